#!/bin/bash
# The engine's roads with the real Claude Code and Codex programs against the project's own
# model service: the first-run screens a start meets, a chat turn with a tool, messages while
# busy, pasted messages and long folder paths.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"
. "$ENGINE_DIR/lib/worker-session.sh"

project="$WORLD/project"
start() { engine start "$project" --no-attach >"$WORLD/out" 2>&1; echo $? >"$WORLD/code"; }
ended() { [ -s "$WORLD/code" ]; }
session_of() { echo "corvathane-$(engine_instance_name "$project")"; }
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"; }
send() { # send TEXT: one chat message, its answer in $WORLD/sent and its status in $WORLD/sent-code
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "$project" - - - "$1" >"$WORLD/sent" 2>&1
    echo $? >"$WORLD/sent-code"
}
started() {
    start
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return 1; }
}

# A home where Claude Code was never set up: its first-run screens end at the connectivity
# check (no internet), and the start says the set-up is missing.
case_first_run() {
    make_project "$project"
    start
    check "the start fails" equals "$(cat "$WORLD/code")" 1
    check "with the set-up marker" grep -qx "handshake-blocked=onboarding" "$WORLD/out"
    check "no session is left" bash -c "! tmux has-session -t '=$(session_of)' 2>/dev/null"
}

# A folder Claude Code was never told to trust: the start stops at the trust question and
# says so, before anything is typed.
case_untrusted() {
    make_project "$project"
    claude_home_used --key
    start
    check "the start fails" equals "$(cat "$WORLD/code")" 1
    check "saying why" grep -qF "Claude Code asks whether to trust" "$WORLD/out"
}

# The key in the environment was never approved: the question is announced for the user, and
# once answered (Yes is above the preselected No) the start goes on.
case_api_key() {
    make_project "$project"
    claude_home_used "$project"
    start &
    wait_for "the question is announced" test -f "$(instance_of)/screen-wait.json"
    check "the pane shows the key question" pane_shows "$(session_of)" "Detected a custom API key"
    tmux send-keys -t "=$(session_of):" Up
    tmux send-keys -t "=$(session_of):" Enter
    wait_for "the start ends" ended
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0
    send "after the key question"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "it is answered" transcript_has "Answer to: after the key question"
    engine stop "$project" >/dev/null
}

# A chat turn that runs a shell command through Claude Code's tool.
case_chat_tool() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[bash echo real-tool-ok]"
    check "the message is typed and confirmed" grep -qx "TIER=live" "$WORLD/sent"
    check "exit 0" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "the tool's output comes back" transcript_has "The tool answered: real-tool-ok"
    engine stop "$project" >/dev/null
}

# A message typed while the worker is busy waits in the engine's queue and reaches Claude
# Code at its next stop.
case_busy() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[slow 15] a long answer"
    check "the first is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "the worker streams" service_saw "[slow 15]"
    send "second while busy"
    check "the second is queued" grep -qx "TIER=queued" "$WORLD/sent"
    wait_for "the first ends" transcript_has "Slow answer done."
    wait_for "the second is answered" transcript_has "Answer to: second while busy"
    engine stop "$project" >/dev/null
}

# A message of several lines is pasted, and Claude Code records it wrapped: still confirmed.
case_pasted() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "$(printf 'pasted line one\nline two\nline three\nline four\nline five\nline six')"
    check "the pasted message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    check "typed live" grep -qx "TIER=live" "$WORLD/sent"
    wait_for "it is answered" transcript_has "Answer to: pasted line one"
    engine stop "$project" >/dev/null
}

# A folder whose path runs past 200 characters: Claude Code shortens its transcript folder,
# and the engine still finds the transcript to confirm the message.
case_long_path() {
    project="$(python3 -c '
import sys
base, total = sys.argv[1], 250
parts = []
while len(base) + sum(len(p) + 1 for p in parts) < total:
    room = total - len(base) - sum(len(p) + 1 for p in parts) - 1
    parts.append("p" * min(60, room if room != 61 else 59))
print(base + "".join("/" + p for p in parts))' "$WORLD")"
    check "the path is 250 characters" equals "${#project}" 250
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "from a long path"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "it is answered" transcript_has "Answer to: from a long path"
    engine stop "$project" >/dev/null
}

run_cases
