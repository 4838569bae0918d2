#!/bin/bash
# A worker's question nobody answered in time: Codex chooses among its options in the user's
# place, and its choice reaches Claude Code as the user's answer would, logged as "auto"; when
# Codex fails, runs out of time, names no option or may not take part, the wait stays a
# time-out.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"

name="proj-0123456789ab"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
project="$WORLD/project"
mkdir -p "$instance" "$project"
echo "$project" >"$instance/project"
echo run-1 >"$instance/run-id"
printf 'Build the settings page in the framework the team knows.\n' >"$instance/mission.md"
echo 0 >"$SUPERVISOR_STATE_DIR/ask-user-wait"
cat >"$WORLD/hook.json" <<'JSON'
{"session_id":"s","hook_event_name":"PreToolUse","tool_name":"AskUserQuestion","tool_use_id":"toolu_1",
 "tool_input":{"questions":[{"question":"Which framework?","header":"Framework","multiSelect":false,
   "options":[{"label":"React","description":"Popular"},{"label":"Vue","description":"Easy"}]}]}}
JSON
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/decisions-auto.jsonl"
log_file="$SUPERVISOR_STATE_DIR/decisions.jsonl"
use_fake_codex
export FAKE_CODEX=events

hook() { # [INPUT]
    CORVATHANE_INSTANCE="$name" bash "$ENGINE_DIR/bin/ask-user-hook.sh" <"${1:-$WORLD/hook.json}" >"$WORLD/out" 2>"$WORLD/err"
}
# Codex's run answers TEXT.
codex_says() { FAKE_CODEX_EVENTS="$(codex_answer_events "$1")"; export FAKE_CODEX_EVENTS; }
handed() { jq -c '.hookSpecificOutput | [.permissionDecision, .updatedInput.answers]' "$WORLD/out"; }
last_decision() { tail -n 1 "$log_file" | jq -r "$1"; }
# The time-out's own path: the question goes, the worker is told to go on, the log says so.
timed_out() { # WHAT
    check "$1: the worker is told to go on with its own choice" equals \
        "$(jq -r '.hookSpecificOutput | .permissionDecision + "|" + .permissionDecisionReason' "$WORLD/out")" \
        "deny|The user did not answer within 0 seconds. Go on with the option you recommend, and say which one you chose."
    check "$1: logged as a time-out, no choice of Codex's" equals \
        "$(last_decision '[.decision, .summary, (.answer // "none")] | join("|")')" \
        "timeout|No answer within the wait; the worker went on with its own recommendation.|none"
    check "$1: the question is taken back" test ! -e "$instance/ask-user.json"
}

case_chose() {
    codex_says "ANSWER 1: Vue"
    hook
    check "Claude Code gets Codex's choice as the form's answer" equals "$(handed)" '["allow",{"Which framework?":"Vue"}]'
    check "with the questions as Claude Code asked them" equals \
        "$(jq -c '.hookSpecificOutput.updatedInput.questions[0].options[1]' "$WORLD/out")" '{"label":"Vue","description":"Easy"}'
    check "the question is taken back" test ! -e "$instance/ask-user.json"
    check "one line is logged, as Codex's choice" equals \
        "$(jq -sc 'map([.kind, .decision, .slug, .run_id, .questions, .answer, .tool_use_id])' "$log_file")" \
        "[[\"answer\",\"auto\",\"$name\",\"run-1\",[{\"question\":\"Which framework?\"}],\"Vue\",\"toolu_1\"]]"
    check "dated in whole seconds" grep -qE '"at":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"' "$log_file"
    shape() { jq -c 'to_entries | map({key, type: (.value | type)}) | sort_by(.key)' "$1"; }
    check "with the fixture's fields and kinds" equals "$(shape "$log_file")" "$(shape "$fixture")"
    check "and the fixture's words" equals \
        "$(jq -c '[.kind, .decision, .slug, .run_id, .questions, .answer, .tool_use_id]' "$log_file")" \
        "$(jq -c '[.kind, .decision, .slug, .run_id, .questions, .answer, .tool_use_id]' "$fixture")"
    local args="$WORLD/log/codex.args"
    check "Codex read only" grep -qx -- "read-only" "$args"
    check "in the work folder" equals "$(cat "$WORLD/log/codex.cwd")" "$(cd "$project" && pwd -P)"
    check "given the run's task" grep -qF "Build the settings page in the framework the team knows." "$WORLD/log/codex.prompt"
    check "and the question with its options" bash -c "grep -qF 'Which framework?' '$WORLD/log/codex.prompt' &&
        grep -qxF -- '- React (Popular)' '$WORLD/log/codex.prompt' && grep -qxF -- '- Vue (Easy)' '$WORLD/log/codex.prompt'"
}

# The worker's session holds none of the run's Codex settings: the kept ones are used, as the
# reviews use them; the engine's own environment wins where it has them.
case_settings() {
    codex_says "ANSWER 1: React"
    jq -cn '{SUPERVISOR_CODEX_MODEL: "gpt-kept", SUPERVISOR_CODEX_EFFORT: "high"}' >"$instance/run-env.json"
    hook
    check "the kept model" bash -c "grep -qx -- -m '$WORLD/log/codex.args' && grep -qx gpt-kept '$WORLD/log/codex.args'"
    check "the kept effort" grep -qxF 'model_reasoning_effort="high"' "$WORLD/log/codex.args"
    check "answered" equals "$(handed)" '["allow",{"Which framework?":"React"}]'
    codex_says "ANSWER 1: React"
    SUPERVISOR_CODEX_MODEL=gpt-own hook
    check "the environment's model first" grep -qx gpt-own "$WORLD/log/codex.args"
}

case_failed() {
    export FAKE_CODEX=fail FAKE_CODEX_OUTPUT="stream error: connection reset"
    hook
    check "Codex was asked" test -s "$WORLD/log/codex.args"
    timed_out "Codex failed"
    check "the failure is logged" grep -q "could not answer the question in the user's place (failed)" "$instance/engine.log"
}

case_timed_out() {
    export FAKE_CODEX=hang FAKE_CODEX_OUTPUT='{"type":"thread.started","thread_id":"t"}' SUPERVISOR_CODEX_QUESTION_LIMIT=1
    hook
    kill "$(cat "$WORLD/log/codex.child" 2>/dev/null)" 2>/dev/null
    timed_out "Codex ran out of time"
    check "stopped at its limit" grep -q "in the user's place (timeout)" "$instance/engine.log"
}

# Claude Code ending the hook (its own timeout, the worker stopped) ends Codex's run with it.
case_hook_ended() {
    export FAKE_CODEX=hang FAKE_CODEX_OUTPUT='{"type":"thread.started","thread_id":"t"}'
    CORVATHANE_INSTANCE="$name" bash "$ENGINE_DIR/bin/ask-user-hook.sh" <"$WORLD/hook.json" >"$WORLD/out" 2>&1 &
    local hook_pid=$! child
    wait_for "Codex is choosing" test -s "$WORLD/log/codex.child"
    child="$(cat "$WORLD/log/codex.child")"
    local child_start
    child_start="$(process_start "$child")"
    kill -TERM "$hook_pid"
    wait "$hook_pid"
    codex_gone() { ! process_alive "$child" "$child_start"; }
    wait_for "Codex's run ends with the hook" codex_gone
    kill "$child" 2>/dev/null
    check "and no choice is handed on" bash -c "! grep -q allow '$WORLD/out'"
}

# An answer that names no option is no answer: nothing of it is taken, run or shown.
case_invalid_option() {
    local said
    for said in "ANSWER 1: Angular" "I would go with Vue." "ANSWER 1: \$(touch $WORLD/pwned)" "ANSWER 2: Vue" ""; do
        : >"$log_file"
        codex_says "$said"
        hook
        timed_out "Codex said '$said'"
    done
    check "nothing it said was run" test ! -e "$WORLD/pwned"
    check "and no choice was logged" bash -c "! grep -q '\"auto\"' '$log_file'"
}

# In the collaboration mode "legacy" Claude works alone; without codex there is nobody to ask;
# while the run waits out Codex's usage window, or its figures show a full window, Codex is
# not asked either.
case_legacy() {
    codex_says "ANSWER 1: Vue"
    echo legacy >"$instance/collaboration-mode"
    hook
    timed_out "legacy"
    check "legacy: Codex was not asked" test ! -e "$WORLD/log/codex.args"
    rm "$instance/collaboration-mode"
    rm "$FAKE_BIN/codex"
    PATH="$FAKE_BIN:/usr/bin:/bin" hook
    timed_out "no codex"
    ln -sf "$FIXTURE_BIN/codex" "$FAKE_BIN/codex"
    jq -cn '{await_until: (now + 600 | floor), reason: "waiting"}' >"$instance/awaiting-codex"
    hook
    timed_out "awaiting Codex's window"
    rm "$instance/awaiting-codex"
    jq -cn '{ts: (now | floor), five_hour: {used_percentage: 100, resets_at: (now + 3600 | floor)}}' >"$SUPERVISOR_STATE_DIR/codex-usage.json"
    hook
    timed_out "a full window"
    check "none of them asked Codex" test ! -e "$WORLD/log/codex.args"
    # A window that has reset since is no reason.
    jq -cn '{ts: (now | floor), five_hour: {used_percentage: 100, resets_at: (now - 60 | floor)}}' >"$SUPERVISOR_STATE_DIR/codex-usage.json"
    hook
    check "a window that reset: Codex answers" equals "$(handed)" '["allow",{"Which framework?":"Vue"}]'
}

# What Codex may answer, question by question: option labels only (as the question spells
# them), several where several may be chosen, its own words only where the question allows them.
case_answers() {
    local row questions said expected
    while IFS=$'\t' read -r questions said expected; do
        jq -c --argjson q "$questions" '.tool_input.questions = $q' "$WORLD/hook.json" >"$WORLD/hook-row.json"
        codex_says "$(printf '%b' "$said")"
        : >"$log_file"
        hook "$WORLD/hook-row.json"
        if [ "$expected" = none ]; then
            check "'$said' is no answer" equals "$(jq -r '.hookSpecificOutput.permissionDecision' "$WORLD/out"):$(last_decision .decision)" "deny:timeout"
        else
            check "'$said' answers $expected" equals "$(jq -c '.hookSpecificOutput.updatedInput.answers' "$WORLD/out")" "$expected"
        fi
    done <<'ROWS'
[{"question":"Which?","options":[{"label":"Red"},{"label":"Blue"}]}]	**Answer:** `blue`	{"Which?":"Blue"}
[{"question":"Which?","options":[{"label":"Red"},{"label":"Blue"}]}]	ANSWER 1: Red, Blue	none
[{"question":"Which?","multiSelect":true,"options":[{"label":"Red"},{"label":"Blue"}]}]	ANSWER 1: blue, Red	{"Which?":"Blue, Red"}
[{"question":"Which?","multiSelect":true,"options":[{"label":"Red"},{"label":"Blue"}]}]	ANSWER 1: Red, Green	none
[{"question":"Which?","options":[{"label":"Red"},{"label":"Other"}]}]	ANSWER 1: Teal, a calm one	{"Which?":"Teal, a calm one"}
[{"question":"Name it","options":[]}]	ANSWER 1: settings-page	{"Name it":"settings-page"}
[{"question":"First?","options":[{"label":"A"},{"label":"B"}]},{"question":"Second?","options":[{"label":"C"},{"label":"D"}]}]	ANSWER 1: B\nANSWER 2: C	{"First?":"B","Second?":"C"}
[{"question":"First?","options":[{"label":"A"},{"label":"B"}]},{"question":"Second?","options":[{"label":"C"},{"label":"D"}]}]	ANSWER 1: B	none
ROWS
    # Two questions: the log shows both choices, numbered as the questions are.
    jq -c '.tool_input.questions = [{"question":"First?","options":[{"label":"A"},{"label":"B"}]},{"question":"Second?","options":[{"label":"C"},{"label":"D"}]}]' \
        "$WORLD/hook.json" >"$WORLD/hook-row.json"
    codex_says $'ANSWER 1: B\nANSWER 2: C'
    : >"$log_file"
    hook "$WORLD/hook-row.json"
    check "two questions: both choices are logged" equals "$(last_decision .answer)" $'1. B\n2. C'
    # Words of its own are one line, bounded.
    jq -c '.tool_input.questions = [{"question":"Name it","options":[]}]' "$WORLD/hook.json" >"$WORLD/hook-row.json"
    codex_says "ANSWER 1: $(printf 'x%.0s' $(seq 1 1000))"
    hook "$WORLD/hook-row.json"
    check "its own words are cut to 300 characters" equals "$(jq -r '.hookSpecificOutput.updatedInput.answers["Name it"] | length' "$WORLD/out")" 300
}

# The log lies in the state folder, which the agents can write: a link put in its place is
# replaced, never written through; lines already there stay.
case_log_link() {
    echo "kept" >"$WORLD/elsewhere"
    ln -s "$WORLD/elsewhere" "$log_file"
    codex_says "ANSWER 1: Vue"
    hook
    check "the file linked to is untouched" equals "$(cat "$WORLD/elsewhere")" kept
    check "the log is a file of its own" bash -c "[ -f '$log_file' ] && [ ! -L '$log_file' ]"
    check "holding the choice" equals "$(last_decision .decision)" auto
    codex_says "ANSWER 1: React"
    hook
    check "the next line joins it" equals "$(jq -sc 'map(.answer)' "$log_file")" '["Vue","React"]'
}

# Claude Code waits for the hook only for the hook's timeout: the user's wait and Codex's
# longest choice both fit in it.
case_hook_time() {
    (
        . "$ENGINE_DIR/lib/worker-session.sh"
        STATE_DIR="$SUPERVISOR_STATE_DIR"
        timeout_of() { write_worker_settings "$WORLD/settings.json" "$project" && jq '.hooks.PreToolUse[0].hooks[0].timeout' "$WORLD/settings.json"; }
        check "the shortest wait (600 s) and Codex's 120 s, and a minute" equals "$(timeout_of)" 780
        echo 900 >"$SUPERVISOR_STATE_DIR/ask-user-wait"
        check "a longer wait" equals "$(timeout_of)" 1080
        exit "$failures"
    ) || failures=$((failures + 1))
}

# Lines of several writers added at once (the hooks of several workers) all stay: each is added
# in one write, not by rewriting the file.
case_log_together() {
    local i round lost=0
    for round in 1 2 3; do
        : >"$log_file"
        for i in $(seq 1 40); do
            printf '{"n":%d}\n' "$i" | python3 "$ENGINE_DIR/lib/state_file.py" add "$SUPERVISOR_STATE_DIR" decisions.jsonl 4194304 &
        done
        wait
        [ "$(jq -s 'map(.n) | unique | length' "$log_file")" = 40 ] || lost=$((lost + 1))
    done
    check "every line of 40 writers at once is kept, in each of 3 rounds" equals "$lost" 0
    # Past the bound, the oldest lines go, whole.
    printf '%s\n' "$(printf 'y%.0s' $(seq 1 60))" | python3 "$ENGINE_DIR/lib/state_file.py" add "$SUPERVISOR_STATE_DIR" decisions.jsonl 100
    check "past the bound: the new line is last" equals "$(tail -n 1 "$log_file")" "$(printf 'y%.0s' $(seq 1 60))"
    check "and the oldest went, in whole lines, to keep within the bound" \
        bash -c "[ \$(wc -c <'$log_file') -le 100 ] && head -n -1 '$log_file' | jq -e 'has(\"n\")' >/dev/null"
}

run_cases
