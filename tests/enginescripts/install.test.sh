#!/bin/bash
. "${TEST_LIB:?}"

copy="$WORLD/engine"
cp -a "$ENGINE_DIR" "$copy"
out="$(cd "$copy" && /bin/bash ./install.sh 2>&1)"
check "install succeeds" equals "$?" "0"
check "install says what it did" grep -q "installed in $copy" <<<"$out"
check "kept folders exist" test -d "$copy/supervisor/memory" -a -d "$copy/supervisor/lessons"
check "worker settings name the engine" equals "$(jq -r .engine "$SUPERVISOR_STATE_DIR/worker-settings.json")" "$copy"
check "worker settings carry the version" equals "$(jq -r .version "$SUPERVISOR_STATE_DIR/worker-settings.json")" "$(tr -d '[:space:]' <"$copy/.engine-version")"

rm "$SUPERVISOR_STATE_DIR/worker-settings.json"
out="$(cd "$copy" && /bin/bash ./install.sh --worker-settings-only 2>&1)"
check "worker settings only" equals "$?" "0"
check "worker settings written again" test -s "$SUPERVISOR_STATE_DIR/worker-settings.json"

(cd "$copy" && /bin/bash ./install.sh --bogus >/dev/null 2>&1)
check "unknown option: status 2" equals "$?" "2"

# A state folder that cannot be made (a file stands in its way) fails the installer.
export SUPERVISOR_STATE_DIR="$WORLD/blocker/state"
printf 'x' >"$WORLD/blocker"
(cd "$copy" && /bin/bash ./install.sh --worker-settings-only >/dev/null 2>&1)
check "unwritable state folder: failure" test $? -ne 0
finish
