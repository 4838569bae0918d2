#!/bin/bash
# Claude Code's own screens: while its permission prompt or question form waits, the watchdog
# keeps permission-wait.json or screen-wait.json and the status "waiting"; the application's
# keys answer it and the file goes; unanswered past SUPERVISOR_SCREEN_ANSWER_WAIT, the engine
# presses Escape itself.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude-asking" "$FAKE_BIN/claude"
export FAKE_AGENT_LOG="$WORLD/log"
project="$WORLD/screens"
git init -q "$project"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
status_file() { grep -l "\"tmux\":\"$session:" "$HOME"/.claude/sessions/*.json 2>/dev/null | head -n1; }
has_status() { local f; f="$(status_file)"; [ -n "$f" ] && [ "$(jq -r .status "$f")" = "$1" ]; }
answered() { [ "$(cat "$FAKE_AGENT_LOG/screen.answer" 2>/dev/null)" = "$1" ]; }

engine start "$project" --no-attach >/dev/null 2>&1
check "the start goes through" test -f "$instance/project"
wait_for "a permission prompt is announced" test -f "$instance/permission-wait.json"
check "with its time" equals "$(jq -r '.at | type' "$instance/permission-wait.json")" "number"
wait_for "the worker reads as waiting" has_status waiting
tmux send-keys -t "=$session:" Enter
gone() { [ ! -e "$instance/permission-wait.json" ]; }
wait_for "answered: the file goes" gone
check "the prompt took the answer" answered taken
wait_for "the worker reads as idle again" has_status idle
engine stop "$project" >/dev/null

rm -f "$FAKE_AGENT_LOG/screen.answer"
FAKE_CLAUDE_ASK=question SUPERVISOR_SCREEN_ANSWER_WAIT=2 engine start "$project" --no-attach >/dev/null 2>&1
# The file lives only the two seconds of the wait, which a slow machine can miss: its
# announcement is read from the watchdog's log instead.
logged() { grep -qF -- "$1" "$instance/watchdog.log" 2>/dev/null; }
wait_for "a question form is announced" logged "a question screen waits for an answer"
wait_for "unanswered, the engine dismisses it" answered declined
screen_gone() { [ ! -e "$instance/screen-wait.json" ]; }
wait_for "and the file goes" screen_gone
engine stop "$project" >/dev/null

# Auto mode's notice that its safety check cannot run holds the turn until a key answers it.
rm -f "$FAKE_AGENT_LOG/screen.answer"
FAKE_CLAUDE_ASK=auto-check engine start "$project" --no-attach >/dev/null 2>&1
wait_for "auto mode's notice is announced" test -f "$instance/screen-wait.json"
wait_for "the worker reads as waiting there" has_status waiting
tmux send-keys -t "=$session:" Enter
wait_for "answered: the file goes" screen_gone
check "the notice took the answer" answered taken
engine stop "$project" >/dev/null
finish
