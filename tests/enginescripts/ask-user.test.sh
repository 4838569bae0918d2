#!/bin/bash
# The answer handshake of a worker's question: the hook writes ask-user.json, takes the
# application's answer.json by a rename, confirms it in answer-taken.json and hands it to
# Claude Code; an old answer is set aside; no answer in time is logged and the worker goes on.
. "${TEST_LIB:?}"

name="proj-0123456789ab"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
mkdir -p "$instance"
echo /somewhere >"$instance/project"
echo run-1 >"$instance/run-id"
# The hook's input as Claude Code gives it: options as label and description.
cat >"$WORLD/hook.json" <<'JSON'
{"session_id":"s","hook_event_name":"PreToolUse","tool_name":"AskUserQuestion","tool_use_id":"toolu_1",
 "tool_input":{"questions":[{"question":"Which framework?","header":"Framework","multiSelect":false,
   "options":[{"label":"React","description":"Popular"},{"label":"Vue","description":"Easy"}]}]}}
JSON
hook() { CORVATHANE_INSTANCE="$name" bash "$ENGINE_DIR/bin/ask-user-hook.sh" <"$WORLD/hook.json" >"$WORLD/out" 2>&1; }
answer() { # TEXT AT
    jq -cn --arg a "$1" --argjson at "$2" '{answer: $a, answered_at: $at, id: "8E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F"}' >"$instance/.answer.tmp"
    mv "$instance/.answer.tmp" "$instance/answer.json"
}

sent_at="$(date +%s.%3N)"   # the asking message's time, as the application stamps it
hook & pid=$!
wait_for "the question is written" test -f "$instance/ask-user.json"
check "asked no earlier than the message that asked it (milliseconds, not whole seconds)" \
    jq -e --argjson sent "$sent_at" '.asked_at >= $sent' "$instance/ask-user.json"
check "its items as the application reads them" equals \
    "$(jq -c '.questions[0] | [.question, .header, .options, .multiSelect, .optionDescriptions]' "$instance/ask-user.json")" \
    '["Which framework?","Framework",["React","Vue"],false,{"React":"Popular","Vue":"Easy"}]'
check "with its time, headline and tool call" equals \
    "$(jq -r '[(.asked_at | type), .headline, .tool_use_id] | join("|")' "$instance/ask-user.json")" "number|Which framework?|toolu_1"
# An answer to an earlier question is not this one's.
answer "Svelte" 1000
set_aside() { compgen -G "$instance/answer.stale-*.json" >/dev/null; }
wait_for "an answer older than the question is set aside" set_aside
check "and the question still waits" test -f "$instance/ask-user.json"
answer "Vue" "$(date +%s.%N)"
wait "$pid"
check "the answer is taken by a rename" test ! -e "$instance/answer.json"
check "the pickup names the answer" equals "$(jq -r .id "$instance/answer-taken.json")" "8E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F"
check "the question is gone" test ! -e "$instance/ask-user.json"
check "Claude Code gets the answer as the form's own" equals \
    "$(jq -c '.hookSpecificOutput | [.permissionDecision, .updatedInput.answers, (.updatedInput.questions | length)]' "$WORLD/out")" \
    '["allow",{"Which framework?":"Vue"},1]'
check "with the questions as Claude Code asked them" equals \
    "$(jq -c '.hookSpecificOutput.updatedInput.questions[0].options[1]' "$WORLD/out")" '{"label":"Vue","description":"Easy"}'

# Nobody answers within the wait.
echo 1 >"$SUPERVISOR_STATE_DIR/ask-user-wait"
hook
check "unanswered: the question is taken back" test ! -e "$instance/ask-user.json"
check "the worker is told to go on" grep -q "did not answer within 1 seconds" <(jq -r '.hookSpecificOutput.permissionDecisionReason' "$WORLD/out")
# Nobody chose: the line says so ("timeout"), never "auto", which is Codex answering in the
# user's place. Its shape is the fixture's, which the application's reader reads.
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/decisions-timeout.jsonl"
check "the wait is logged as a time-out, not as Codex's choice" equals \
    "$(jq -r '[.kind, .decision, .slug, .run_id, .questions[0].question, .tool_use_id] | join("|")' "$SUPERVISOR_STATE_DIR/decisions.jsonl")" \
    "answer|timeout|$name|run-1|Which framework?|toolu_1"
shape() { jq -c 'to_entries | map({key, type: (.value | type)}) | sort_by(.key)' "$1"; }
check "with the fixture's fields and kinds" equals "$(shape "$SUPERVISOR_STATE_DIR/decisions.jsonl")" "$(shape "$fixture")"
check "and the fixture's words" equals \
    "$(jq -c '[.kind, .decision, .summary, .tool_use_id]' "$SUPERVISOR_STATE_DIR/decisions.jsonl")" "$(jq -c '[.kind, .decision, .summary, .tool_use_id]' "$fixture")"

# Turned off in the application: Claude Code shows its own form.
echo 0 >"$SUPERVISOR_STATE_DIR/ask-user-enabled"
hook; code=$?
check "off: the hook steps aside" equals "$code:$(cat "$WORLD/out")" "0:"
check "and writes no question" test ! -e "$instance/ask-user.json"
finish
