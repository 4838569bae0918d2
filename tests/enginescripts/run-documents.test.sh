#!/bin/bash
# The documents the application shows as a run's milestones: the plan the worker presents on
# leaving Claude Code's plan mode (instances/<name>/plan.md) and the notes of research declared
# done (research.md). Both are the fixtures' (tests/fixtures/engine/), which the application's
# reader reads.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
fixtures="$(dirname "$TEST_LIB")/../fixtures/engine"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
project="$WORLD/documents"
git init -q "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
send() { bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" - - - "$1"; }
prompts_answered() { [ "$(grep -c '"fake claude answer to' "$transcript" 2>/dev/null)" -ge "$1" ]; }

case_the_plan_presented_on_leaving_plan_mode_is_the_runs_plan() {
    # The worker's answer to "plan it" presents the fixture's plan, as Claude Code's
    # ExitPlanMode tool call is written.
    export FAKE_CLAUDE_ON_PROMPT="bash $WORLD/present.sh"
    engine start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    # Claude Code 2.1.353 accepts a plan in plan mode and refuses one outside it, each call
    # followed by its tool_result.
    cat >"$WORLD/present.sh" <<PRESENT
text="\$(cat)"
case "\$text" in *"plan it"*|*"refused plan"*) ;; *) exit 0 ;; esac
id="toolu_\$RANDOM\$RANDOM"
jq -cn --rawfile plan "$fixtures/plan.md" --arg id "\$id" '{type: "assistant", message: {id: "msg-plan", role: "assistant",
    content: [{type: "tool_use", id: \$id, name: "ExitPlanMode", input: {plan: \$plan}}], stop_reason: null}}' >>"$transcript"
if [[ "\$text" == *"refused plan"* ]]; then
    jq -cn --arg id "\$id" '{type: "user", message: {role: "user", content: [{type: "tool_result", tool_use_id: \$id, is_error: true,
        content: "<tool_use_error>You are not in plan mode. This tool is only for exiting plan mode after writing a plan. If your plan was already approved, continue with implementation.</tool_use_error>"}]},
        toolUseResult: "Error: You are not in plan mode. This tool is only for exiting plan mode after writing a plan. If your plan was already approved, continue with implementation."}' >>"$transcript"
else
    jq -cn --rawfile plan "$fixtures/plan.md" --arg id "\$id" '{type: "user", message: {role: "user", content: [{type: "tool_result", tool_use_id: \$id,
        content: "User has approved your plan. You can now start coding. Start with updating your todo list if applicable"}]},
        toolUseResult: {plan: \$plan, isAgent: false, filePath: "/home/u/.claude/plans/plan.md"}}' >>"$transcript"
fi
PRESENT
    send "look around" >/dev/null
    wait_for "the first answer came" prompts_answered 1
    check "an answer without a plan makes none" test ! -e "$instance/plan.md"
    send "a refused plan" >/dev/null
    wait_for "the second answer came" prompts_answered 2
    check "a plan Claude Code refused (not in plan mode) makes none" test ! -e "$instance/plan.md"
    send "plan it" >/dev/null
    has_plan() { cmp -s "$instance/plan.md" "$fixtures/plan.md"; }
    wait_for "the plan presented is the run's plan, as the fixture" has_plan
    engine stop "$project" >/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a new start has no plan yet" test ! -e "$instance/plan.md"
    engine stop "$project" >/dev/null
}

case_a_plan_claude_code_refused_is_no_plan() {
    mkdir -p "$instance"
    local t="$WORLD/refused.jsonl" next
    {
        jq -cn '{type: "assistant", message: {content: [{type: "tool_use", id: "toolu_r", name: "ExitPlanMode", input: {plan: "# A plan outside plan mode\n"}}]}}'
        jq -cn '{type: "user", message: {content: [{type: "tool_result", tool_use_id: "toolu_r", is_error: true,
            content: "<tool_use_error>You are not in plan mode. This tool is only for exiting plan mode after writing a plan. If your plan was already approved, continue with implementation.</tool_use_error>"}]}}'
        jq -cn '{type: "assistant", message: {content: [{type: "tool_use", id: "toolu_n", name: "ExitPlanMode", input: {plan: "# A plan the user turned down\n"}}]}}'
        jq -cn '{type: "user", message: {content: [{type: "tool_result", tool_use_id: "toolu_n", is_error: true,
            content: "The user doesn'"'"'t want to proceed with this tool use. The tool use was rejected."}]}}'
    } >"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" 0)"
    check "a refused call writes no plan" test ! -e "$instance/plan.md"
    check "and is read past" equals "$next" "$(stat -c %s "$t")"
}

case_a_line_still_being_written_is_read_once_whole() {
    mkdir -p "$instance"
    local t="$WORLD/transcript.jsonl" line next asked
    line="$(jq -cn --rawfile plan "$fixtures/plan.md" '{type: "assistant", message: {content: [{type: "tool_use", id: "toolu_1", name: "ExitPlanMode", input: {plan: $plan}}]}}')"
    printf '%s' "${line:0:40}" >"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" 0)"
    check "half a line is no plan" test ! -e "$instance/plan.md"
    check "and is looked at again" equals "$next" 0
    printf '%s\n' "${line:40}" >>"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" "$next")"
    check "a call not yet answered is no plan" test ! -e "$instance/plan.md"
    check "and is looked at again with its answer" equals "$next" 0
    asked="$(stat -c %s "$t")"
    jq -cn '{type: "user", message: {content: [{type: "tool_result", tool_use_id: "toolu_1", content: "User has approved your plan. You can now start coding."}]}}' >>"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" "$next")"
    check "whole and accepted, it is the plan" cmp -s "$instance/plan.md" "$fixtures/plan.md"
    check "the call was read once its answer came" test "$next" -gt "$asked"
    check "read to its end" equals "$next" "$(stat -c %s "$t")"
    printf 'not json\n' >>"$t"
    check "a line that is not JSON is passed over" equals "$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" "$next")" "$(stat -c %s "$t")"
}

case_research_declared_done_leaves_its_notes() {
    engine start "$project" --no-attach >/dev/null 2>&1
    report() { (cd "$project" && CORVATHANE_INSTANCE="$name" bash "$ENGINE_DIR/idir/report-outcome" "$@" >/dev/null); }
    report succeeded_no_change "nothing to do"
    check "another outcome leaves no research notes" test ! -e "$instance/research.md"
    report succeeded_research - <"$fixtures/research.md"
    check "research declared done leaves its summary as the notes, as the fixture" cmp -s "$instance/research.md" "$fixtures/research.md"
    report failed "it broke"
    check "a later outcome keeps the notes" test -s "$instance/research.md"
    engine stop "$project" >/dev/null
}

run_cases
