#!/bin/bash
. "${TEST_LIB:?}"

vusk() { bash "$ENGINE_DIR/bin/vusk.sh" "$@"; }

# No secret-tool at all: no key, and setting one fails without keeping it anywhere.
hide_secret_tool() { PATH="$FAKE_BIN:/usr/bin:/bin"; [ -x /usr/bin/secret-tool ] && return 1; return 0; }
if hide_secret_tool; then
    check "status without secret-tool" equals "$(vusk status --json)" '{"mode":"off","key":false,"model":"claude-haiku-4-5","decisions":0}'
    printf 'sk-abcdefghijklmnop1234' | vusk key set --stdin 2>/dev/null
    check "no secret store: status 3" equals "$?" "3"
fi

# A secret-tool stand-in that keeps the secret in a file of the test world.
cat >"$FAKE_BIN/secret-tool" <<'TOOL'
#!/bin/bash
store="$HOME/secret"
case "$1" in
store) cat >"$store" ;;
lookup) [ -f "$store" ] && cat "$store" ;;
clear) rm -f "$store" ;;
esac
TOOL
chmod +x "$FAKE_BIN/secret-tool"

check "mode on" equals "$(vusk mode on)" "mode on"
vusk mode sideways >/dev/null 2>&1
check "unknown mode refused" equals "$?" "2"
printf 'not a key!' | vusk key set --stdin 2>"$WORLD/err"
check "bad key: status 1" equals "$?" "1"
check "bad key: the marker text" grep -q "does not look like an API key" "$WORLD/err"
check "bad key is not kept" test ! -e "$HOME/secret"
printf '  sk-abcdefghijklmnop1234\n' | vusk key set --stdin >/dev/null
check "key stored trimmed" equals "$(cat "$HOME/secret")" "sk-abcdefghijklmnop1234"
mkdir -p "$SUPERVISOR_STATE_DIR/vusk"
printf '{"d":1}\n{"d":2}\n' >"$SUPERVISOR_STATE_DIR/vusk/decisions.jsonl"
status="$(vusk status --json)"
check "status with key" equals "$status" '{"mode":"on","key":true,"model":"claude-haiku-4-5","decisions":2}'
check "the key is never printed" bash -c '! grep -rq abcdefghijklmnop "$SUPERVISOR_STATE_DIR"'
result="$(vusk test --json)"
check "test check: status 2" equals "$?" "2"
check "test check: ok false with a reason" equals "$(printf '%s' "$result" | jq -c '[.ok, (.error|length>0)]')" '[false,true]'
vusk key remove >/dev/null
check "key removed" equals "$(vusk status --json | jq .key)" "false"
finish
