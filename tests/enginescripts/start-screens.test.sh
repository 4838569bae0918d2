#!/bin/bash
# What a start makes of the screens Claude Code 2.1 shows before it takes a prompt: it goes
# on only from the prompt box, stops at the trust, sign-in and first-run screens, announces
# its questions, and fails when no prompt box came within the handshake wait.
. "${TEST_LIB:?}"
. "$ENGINE_DIR/lib/worker-session.sh"

engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/project"
git init -q "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
alive() { tmux has-session -t "=$session" 2>/dev/null; }
gone() { ! alive; }
start() { engine start "$project" --no-attach >"$WORLD/out" 2>&1; echo $? >"$WORLD/code"; }
ended() { [ -s "$WORLD/code" ]; }

# Pane texts as Claude Code 2.1.353 showed them (cut to the lines that tell), and what a
# start reads in each.
case_kinds() {
    local text want
    while IFS='|' read -r want text; do
        printf -v text '%b' "$text"
        check "$want: $(head -n1 <<<"$text")" equals "$(start_screen "$text")" "$want"
    done <<'CASES'
trust| Trust this folder?\n\n /srv/work/untrusted\n\n ❯ No, exit\n   Yes, I trust this folder\n\n enter to confirm · esc to cancel
question|  Detected a custom API key in your environment\n\n  Do you want to use this API key?\n\n    Yes\n  ❯ No (recommended)\n\n  enter to confirm · esc to cancel
question|WARNING: Bypass Permissions mode\n❯ 1. No, exit\n  2. Yes, I accept\nEnter to confirm · Esc to exit
login|❯ hello\n  ⎿  Not logged in · Please run /login\n                    Not logged in · run /login\n❯ Once fixed, send a message\n  ⏸ manual mode on · ? for shortcuts
ready|❯ hello\n  ⎿  Not logged in · Please run /login\n     ANTHROPIC_API_KEY not used here · turn on "Use custom API key" in /config\n❯ \n  ⏸ manual mode on · ? for shortcuts
login| ▝▝   ▝▝   /srv/work/chat\n  Not logged in · run /login\n❯ \n  ⏵⏵ auto mode on (shift+tab to cycle)
onboarding|Welcome to Claude Code v2.1.353\n Unable to connect to Anthropic services\n Failed to connect to api.anthropic.com: ENOTFOUND
first-run|Welcome to Claude Code v2.1.353\n..........................................................
ready| ▐▛███▛█   Claude Code v2.1.353\n ▝▝   ▝▝   /srv/work/chat\n❯ \n  ⏸ manual mode on · ? for shortcuts · ← for agents
ready| ▐▛███▛█   Claude Code v2.1.353\n❯ \n  ⏵⏵ accept edits on (shift+tab to cycle) · ← for agents
ready|▎ Auto mode is now Claude Code's default permission mode.\n❯ \n  ⏵⏵ auto mode on (shift+tab to cycle)
|
CASES
}

# The trust screen picks "No, exit" on Enter: the start stops there, before anything is typed.
case_trust() {
    FAKE_CLAUDE_SCREEN=trust start &
    WAIT_LIMIT=120 wait_for "the start ends" ended
    check "failed" equals "$(cat "$WORLD/code")" "1"
    check "saying why" grep -qF "Claude Code asks whether to trust" "$WORLD/out"
    check "no instance is left" test ! -e "$instance/project"
    wait_for "no session is left" gone
}

# Claude Code's question about the key in the environment, hinted in lower case: announced,
# answered with the application's keys ("Yes" is above the preselected "No"), and the start
# goes on.
case_api_key() {
    FAKE_CLAUDE_SCREEN=api-key start &
    wait_for "the question is announced" test -f "$instance/screen-wait.json"
    check "the start waits for it" test ! -s "$WORLD/code"
    tmux send-keys -t "=$session:" Up
    tmux send-keys -t "=$session:" Enter
    WAIT_LIMIT=120 wait_for "the start ends" ended
    check "it went on" equals "$(cat "$WORLD/code")" "0"
    check "the announcement is gone" test ! -e "$instance/screen-wait.json"
    check "the session lives" alive
    engine stop "$project" >/dev/null
}

# A home where Claude Code was never set up: its first-run check ends it, and the start says
# the set-up is missing rather than that it started.
case_first_run() {
    FAKE_CLAUDE_SCREEN=first-run start &
    WAIT_LIMIT=120 wait_for "the start ends" ended
    check "failed" equals "$(cat "$WORLD/code")" "1"
    check "with the set-up marker" grep -qx "handshake-blocked=onboarding" "$WORLD/out"
    check "no instance is left" test ! -e "$instance/project"
    wait_for "no session is left" gone
}

# Claude Code often ends at its first-run check before its banner can be read: what its
# personal file says about the set-up tells that end from any other.
case_ends_at_once() {
    printf '#!/bin/bash\nexit 1\n' >"$WORLD/ends"
    chmod +x "$WORLD/ends"
    ln -sf "$WORLD/ends" "$FAKE_BIN/claude"
    local what config marker
    while IFS='|' read -r what config marker; do
        rm -f "$HOME/.claude.json" "$WORLD/code"
        [ -n "$config" ] && printf '%s' "$config" >"$HOME/.claude.json"
        start
        check "$what: failed" equals "$(cat "$WORLD/code")" "1"
        check "$what: marker" equals "$(grep '^handshake-blocked=' "$WORLD/out")" "$marker"
        check "$what: no instance is left" test ! -e "$instance/project"
    done <<'CASES'
no personal file||handshake-blocked=onboarding
set-up not done|{"hasCompletedOnboarding":false}|handshake-blocked=onboarding
set-up done|{"hasCompletedOnboarding":true}|
CASES
}

# No prompt box within the handshake wait is a failed start, not a started one.
case_no_prompt() {
    cat >"$WORLD/silent" <<'EOF'
#!/bin/bash
printf 'starting…\r\n'
exec sleep 600
EOF
    chmod +x "$WORLD/silent"
    ln -sf "$WORLD/silent" "$FAKE_BIN/claude"
    SUPERVISOR_HANDSHAKE_WAIT=1 start &
    WAIT_LIMIT=120 wait_for "the start ends" ended
    check "failed" equals "$(cat "$WORLD/code")" "1"
    check "saying why" grep -qF "did not show its prompt" "$WORLD/out"
    check "no instance is left" test ! -e "$instance/project"
    wait_for "no session is left" gone
}

run_cases
