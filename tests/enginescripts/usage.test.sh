#!/bin/bash
. "${TEST_LIB:?}"

for script in claude-usage.sh codex-usage.sh; do
    bash "$ENGINE_DIR/bin/$script" >/dev/null
    check "$script exits 0" equals "$?" "0"
done
check "no usage file is made up" test -z "$(ls -A "$SUPERVISOR_STATE_DIR")"
finish
