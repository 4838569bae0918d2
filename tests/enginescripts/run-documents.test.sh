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
    cat >"$WORLD/present.sh" <<PRESENT
grep -qF "plan it" || exit 0
jq -cn --rawfile plan "$fixtures/plan.md" '{type: "assistant", message: {id: "msg-plan", role: "assistant",
    content: [{type: "tool_use", id: "toolu_plan", name: "ExitPlanMode", input: {plan: \$plan}}], stop_reason: null}}' >>"$transcript"
PRESENT
    send "look around" >/dev/null
    wait_for "the first answer came" prompts_answered 1
    check "an answer without a plan makes none" test ! -e "$instance/plan.md"
    send "plan it" >/dev/null
    has_plan() { cmp -s "$instance/plan.md" "$fixtures/plan.md"; }
    wait_for "the plan presented is the run's plan, as the fixture" has_plan
    engine stop "$project" >/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a new start has no plan yet" test ! -e "$instance/plan.md"
    engine stop "$project" >/dev/null
}

case_a_line_still_being_written_is_read_once_whole() {
    mkdir -p "$instance"
    local t="$WORLD/transcript.jsonl" line next
    line="$(jq -cn --rawfile plan "$fixtures/plan.md" '{type: "assistant", message: {content: [{type: "tool_use", name: "ExitPlanMode", input: {plan: $plan}}]}}')"
    printf '%s' "${line:0:40}" >"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" 0)"
    check "half a line is no plan" test ! -e "$instance/plan.md"
    check "and is looked at again" equals "$next" 0
    printf '%s\n' "${line:40}" >>"$t"
    next="$(STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-documents.sh"; run_documents_plan "$name" "$t" "$next")"
    check "whole, it is the plan" cmp -s "$instance/plan.md" "$fixtures/plan.md"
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
