#!/bin/bash
# A question Claude Code asks on its own screen while it starts: the start announces it
# (screen-wait.json) and waits for the application's keys. Answered, the start goes on;
# answered so that Claude Code closes, the start says "handshake-blocked=declined";
# unanswered in time, "handshake-blocked=screen". A failed start leaves no instance.
. "${TEST_LIB:?}"

# Claude Code asking, before it takes prompts, whether to accept a permission mode:
# "2" accepts and it goes on; Enter keeps "1. No, exit" and it ends.
cat >"$FAKE_BIN/claude" <<EOF
#!/bin/bash
if [ -n "\${TMUX:-}" ] && [ -t 0 ]; then
  printf 'WARNING: Claude Code running in Bypass Permissions mode\r\n\r\n❯ 1. No, exit\r\n  2. Yes, I accept\r\n\r\nEnter to confirm · Esc to exit\r\n'
  IFS= read -r -s -n 1 key
  [ "\$key" = 2 ] || exit 0
  printf '\033[2J\033[H'
fi
exec "$FIXTURE_BIN/claude" "\$@"
EOF
chmod +x "$FAKE_BIN/claude"

project="$WORLD/asks at start"
git init -q "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
start() { bash "$ENGINE_DIR/bin/corvathane.sh" start "$project" --no-attach >"$WORLD/out" 2>&1; echo $? >"$WORLD/code"; }
ended() { [ -s "$WORLD/code" ]; }
# Each case: how the application answers (keys, or none), the exit wanted, the marker wanted.
while IFS='|' read -r what keys want_code want_marker; do
    rm -f "$WORLD/out" "$WORLD/code"
    # Unanswered, the start waits its whole limit: a short one, counted from the question on,
    # so the outcome does not depend on how fast the machine is. The announcement itself is
    # seen in the answered cases.
    limit=420
    [ -n "$keys" ] || limit=2
    SUPERVISOR_SCREEN_ANSWER_WAIT=$limit start &
    if [ -n "$keys" ]; then
        wait_for "$what: the question is announced" test -f "$instance/screen-wait.json"
        check "$what: with its time" equals "$(jq -r '.at | type' "$instance/screen-wait.json")" "number"
        check "$what: the instance is there while it asks" test -f "$instance/project"
        tmux send-keys -t "=$session:" "$keys"
    fi
    WAIT_LIMIT=120 wait_for "$what: the start ends" ended
    check "$what: exit" equals "$(cat "$WORLD/code")" "$want_code"
    if [ -n "$want_marker" ]; then
        check "$what: the marker line" grep -qx -- "$want_marker" "$WORLD/out"
        check "$what: a sentence before it" test "$(head -n 1 "$WORLD/out")" != "$want_marker"
        check "$what: no instance is left" test ! -e "$instance/project"
        gone() { ! tmux has-session -t "=$session" 2>/dev/null; }
        wait_for "$what: no session is left" gone
    else
        check "$what: no marker" test -z "$(grep -- '^handshake-blocked=' "$WORLD/out")"
        check "$what: the instance stays" test -f "$instance/project"
        check "$what: the session lives" tmux has-session -t "=$session"
        bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
    fi
    check "$what: the announcement is gone" test ! -e "$instance/screen-wait.json"
done <<'EOF'
answered to go on|2|0|
answered so that it closes|Enter|1|handshake-blocked=declined
not answered in time||1|handshake-blocked=screen
EOF
finish
