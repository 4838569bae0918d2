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

# The decision key: only a key handed over is pinned (read-only, byte for byte), never the
# state folder's; a pin that differs, or is a link, is not kept; a bad key fails the install
# and leaves the pin as it was.
keys="$WORLD/keys"
mkdir -p "$keys"
for who in app agent; do
    openssl ecparam -name prime256v1 -genkey -noout -out "$keys/$who.key" 2>/dev/null
    openssl ec -in "$keys/$who.key" -pubout -out "$keys/$who.pem" 2>/dev/null
done
printf 'not a key\n' >"$keys/bad.pem"
pin="$copy/decision-key.pem"
cp "$keys/agent.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"
# before (none, app, agent, link: a link to the state folder's key) | how the key is handed
# (none, file, stdin, bad) | exit status | the pin after (none, app, agent, link) | a word of the output
while IFS='|' read -r before handed status after said; do
    rm -f "$pin"
    case "$before" in
        app|agent) cp "$keys/$before.pem" "$pin" && chmod 0444 "$pin" ;;
        link) ln -s "$SUPERVISOR_STATE_DIR/decision-key.pem" "$pin" ;;
    esac
    case "$handed" in
        none) out="$(cd "$copy" && /bin/bash ./install.sh 2>&1)"; code=$? ;;
        file) out="$(cd "$copy" && /bin/bash ./install.sh --decision-key "$keys/app.pem" 2>&1)"; code=$? ;;
        stdin) out="$(cd "$copy" && /bin/bash ./install.sh --decision-key - <"$keys/app.pem" 2>&1)"; code=$? ;;
        bad) out="$(cd "$copy" && /bin/bash ./install.sh --decision-key "$keys/bad.pem" 2>&1)"; code=$? ;;
    esac
    case "$after" in
        none) now_pinned="$(test -e "$pin" || test -L "$pin" || echo none)" ;;
        link) now_pinned="$(test -L "$pin" && echo link)" ;;
        *) now_pinned="$(test -f "$pin" && ! test -L "$pin" && cmp -s "$pin" "$keys/$after.pem" && echo "$after")" ;;
    esac
    check "pin $before, key handed $handed: exit $status, pinned $after" equals "$code:$now_pinned" "$status:$after"
    [ "$after" = app ] && check "pin $before, key handed $handed: read-only" equals "$(stat -c %a "$pin")" 444
    check "pin $before, key handed $handed: says \"$said\"" grep -qF -- "$said" <<<"$out"
    check "pin $before, key handed $handed: no temporary key is left" test -z "$(find "$copy" -maxdepth 1 -name '.decision-key.*')"
done <<'CASES'
none|none|0|none|no decision key was handed over
none|file|0|app|installed in
none|stdin|0|app|installed in
app|none|0|app|installed in
app|file|0|app|installed in
agent|none|0|agent|installed in
agent|stdin|0|app|was not the application's
link|none|0|none|not a plain file
link|file|0|app|was not the application's
agent|bad|1|agent|not a public key
CASES
check "the state folder's key was never taken" cmp -s "$SUPERVISOR_STATE_DIR/decision-key.pem" "$keys/agent.pem"
(cd "$copy" && /bin/bash ./install.sh --worker-settings-only --decision-key "$keys/app.pem" >/dev/null 2>&1)
check "a key with the settings alone: a bad call" equals "$?" "2"
(cd "$copy" && /bin/bash ./install.sh --decision-key >/dev/null 2>&1)
check "--decision-key without a file: a bad call" equals "$?" "2"

# A state folder that cannot be made (a file stands in its way) fails the installer.
export SUPERVISOR_STATE_DIR="$WORLD/blocker/state"
printf 'x' >"$WORLD/blocker"
(cd "$copy" && /bin/bash ./install.sh --worker-settings-only >/dev/null 2>&1)
check "unwritable state folder: failure" test $? -ne 0
finish
