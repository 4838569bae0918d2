#!/bin/bash
# The bounds of a task's runspec.json: a task's changes outside its write paths leave debt and
# scope-violation.json (in the instance and the run's folder, as the fixture
# tests/fixtures/engine/scope-violation.json, which the application's readers read); the
# pipeline's scope gate writes the same record and takes it away once the change is inside.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude-editing" "$FAKE_BIN/claude"
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/scope-violation.json"
# The record without its time, which is the engine's clock.
timeless() { jq -cS 'del(.at)' "$1"; }

make_project() { # FOLDER
    git init -q -b main "$1"
    mkdir -p "$1/src"
    printf 'test:\n\ttrue\n' >"$1/Makefile"
    printf 'x\n' >"$1/src/keep.txt"
    git -C "$1" add Makefile src
    git -C "$1" -c user.name=t -c user.email=t@e commit -q -m first
}
task() { # KEY EDIT WRITE_PATHS_JSON
    project="$WORLD/project $1"
    make_project "$project"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"
    jq -cn --argjson paths "$3" '{schema: 1, task_id: "t", mode: "patch", objective: "o", acceptance: [], non_goals: [],
        surface: {}, write_paths: $paths, capabilities: {}, verification_profile: "standard",
        budgets: {builds: 1, devices: 1, ui_interactions: 15, screenshots: 1}}' >"$WORLD/run.json"
    FAKE_CLAUDE_EDIT="$2" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key "$1" --runspec "$WORLD/run.json" \
        "$project" "add the work" >"$WORLD/out" 2>&1 || cat "$WORLD/out"
    wait_for "the task finishes" test -s "$instance/done"
    run_dir="$SUPERVISOR_STATE_DIR/runs/$(cat "$instance/run-id")"
}

case_a_change_outside_the_write_paths_is_recorded_and_leaves_debt() {
    task k1 work.txt '["src/"]'
    check "the task has debt" equals "$(cat "$instance/done")" debt
    check "the instance's record is the fixture's" equals "$(timeless "$instance/scope-violation.json")" "$(timeless "$fixture")"
    check "dated in seconds" test "$(jq -r '.at | type' "$instance/scope-violation.json")" = number
    check "the run's folder has the same record" equals "$(timeless "$run_dir/scope-violation.json")" "$(timeless "$fixture")"
}

# What the gate counts: new files, removed ones and a renamed one's new name, committed or not.
case_the_gate_counts_every_kind_of_change_outside() {
    local project="$WORLD/kinds" instance="$SUPERVISOR_STATE_DIR/instances/kinds-1" base
    make_project "$project"
    printf 'a\n' >"$project/old.txt" && printf 'b\n' >"$project/gone.txt"
    git -C "$project" add . && git -C "$project" -c user.name=t -c user.email=t@e commit -qm more
    base="$(git -C "$project" rev-parse HEAD)"
    mkdir -p "$instance"
    jq -n '{write_paths: ["src"]}' >"$instance/runspec.json"
    git -C "$project" mv old.txt "new name.txt"
    git -C "$project" rm -q gone.txt
    git -C "$project" -c user.name=t -c user.email=t@e commit -qm moved
    printf 'c\n' >"$project/src/inside.txt" && printf 'd\n' >"$project/loose.txt"
    bash -c 'source "$1/lib/engine-common.sh"; STATE_DIR="$2"; source "$1/lib/run-scope.sh"; scope_gate "$3" "" "$4" "$5"' _ \
        "$ENGINE_DIR" "$SUPERVISOR_STATE_DIR" "$instance" "$project" "$base"
    check "the gate fails" equals "$?" 1
    check "naming every file outside" equals "$(jq -c '[.count, .files]' "$instance/scope-violation.json")" \
        '[4,["gone.txt","loose.txt","new name.txt","old.txt"]]'
}

case_a_change_inside_the_write_paths_passes_with_no_record() {
    task k2 src/work.txt '[" src ", ""]'
    check "the task passed" equals "$(cat "$instance/done")" passed
    check "no record in the instance" test ! -e "$instance/scope-violation.json"
    check "nor in the run's folder" test ! -e "$run_dir/scope-violation.json"
}

case_a_run_with_no_write_paths_is_not_limited() {
    task k3 work.txt '[]'
    check "the task passed" equals "$(cat "$instance/done")" passed
    check "no record" test ! -e "$instance/scope-violation.json"
}

# The pipeline's gate writes the record as the task does, and a later pass takes it away.
case_the_pipeline_gate_records_and_clears_it() {
    local project="$WORLD/steps" name=steps-1 instance run=run-1
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance" "$SUPERVISOR_STATE_DIR/runs/$run" "$project/src"
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
    printf '%s\n' "$project" >"$instance/project"
    printf '%s\n' "$run" >"$instance/run-id"
    printf '%s %s' "$(git -C "$project" rev-parse HEAD)" x >"$instance/chat-review-state"
    jq -n '{write_paths: ["src/"]}' >"$instance/runspec.json"
    echo b >"$project/work.txt"
    check "a change outside fails the gate" equals "$(bash "$ENGINE_DIR/lib/pipeline-steps.sh" scope "$name" | jq -r .state)" failed
    check "the instance's record is the fixture's" equals "$(timeless "$instance/scope-violation.json")" "$(timeless "$fixture")"
    check "so is the run's" equals "$(timeless "$SUPERVISOR_STATE_DIR/runs/$run/scope-violation.json")" "$(timeless "$fixture")"
    mv "$project/work.txt" "$project/src/work.txt"
    check "moved inside, the gate passes" equals "$(bash "$ENGINE_DIR/lib/pipeline-steps.sh" scope "$name" | jq -r .state)" passed
    check "and the records are gone" test ! -e "$instance/scope-violation.json" -a ! -e "$SUPERVISOR_STATE_DIR/runs/$run/scope-violation.json"
}

# The pipeline's gate counts the changes since the run began as the task's gate does: a file
# moved in from outside still counts where it was, a rename only staged names both of its
# names, and a write path may be given as "./src".
case_the_pipeline_gate_counts_every_kind_of_change_outside() {
    local project="$WORLD/pkinds" name=pkinds-1 instance
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    make_project "$project"
    printf 'a\n' >"$project/old.txt" && printf 'b\n' >"$project/gone.txt" && printf 'e\n' >"$project/staged.txt"
    git -C "$project" add . && git -C "$project" -c user.name=t -c user.email=t@e commit -qm more
    mkdir -p "$instance"
    printf '%s\n' "$project" >"$instance/project"
    printf '%s %s' "$(git -C "$project" rev-parse HEAD)" x >"$instance/chat-review-state"
    jq -n '{write_paths: ["./src"]}' >"$instance/runspec.json"
    git -C "$project" mv old.txt src/moved.txt
    git -C "$project" rm -q gone.txt
    git -C "$project" -c user.name=t -c user.email=t@e commit -qm moved
    git -C "$project" mv staged.txt "new name.txt"
    printf 'c\n' >"$project/src/inside.txt" && printf 'd\n' >"$project/loose.txt"
    check "the gate fails" equals "$(bash "$ENGINE_DIR/lib/pipeline-steps.sh" scope "$name" | jq -r '[.state, .count] | join(" ")')" "failed 5"
    check "naming every file outside" equals "$(jq -c '[.count, .files]' "$instance/scope-violation.json")" \
        '[5,["gone.txt","loose.txt","new name.txt","old.txt","staged.txt"]]'
}

# The worker is told its bounds after the mission; the reviewer reads them there.
case_the_worker_is_told_the_runs_bounds() {
    . "$(dirname "$TEST_LIB")/codex-support.sh"
    use_fake_codex
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    project="$WORLD/bounds"
    make_project "$project"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"
    jq -cn '{schema: 1, task_id: "t", mode: "patch", objective: "o", acceptance: ["the page loads", " "], non_goals: ["no new packages"],
        surface: {}, write_paths: ["src/"], capabilities: {}, verification_profile: "standard",
        budgets: {builds: 1, devices: 1, ui_interactions: 15, screenshots: 1}}' >"$WORLD/run.json"
    FAKE_CLAUDE_EDIT=src/work.txt bash "$ENGINE_DIR/bin/dispatch.sh" --report-key b1 --runspec "$WORLD/run.json" \
        "$project" "add the work" >"$WORLD/out" 2>&1 || cat "$WORLD/out"
    check "the mission is followed by the run's bounds" equals "$(cat "$instance/mission.md")" "add the work

## Bounds of this run

The work is done when:
- the page loads

Not part of this task:
- no new packages

Change only files under: src/

Budget of this run: at most 1 build(s), 1 device(s), 1 screenshot(s) (capture), 15 action(s) on other applications (ui click, drag, type, key, menu)."
    wait_for "the task finishes" test -s "$instance/done"
    check "the reviewer is shown the bounds" grep -qF "The work is done when:" "$FAKE_AGENT_LOG/codex.prompt.1-review"
    check "and told to judge the work by them" grep -qF 'Judge the work by the criteria under "The work is done when"' \
        "$FAKE_AGENT_LOG/codex.prompt.1-review"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
    check "a task without a runspec.json keeps its mission as it is" bash -c '
        p="$1/plain"; git init -q -b main "$p" && git -C "$p" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first &&
        bash "$2/bin/dispatch.sh" --report-key b2 "$p" "just this" >/dev/null 2>&1 &&
        i="$3/instances/$(basename "$(ls -d "$3"/instances/plain-*)")" && [ "$(cat "$i/mission.md")" = "just this" ]' _ \
        "$WORLD" "$ENGINE_DIR" "$SUPERVISOR_STATE_DIR"
}

# The agent tools hold a task to its budgets of screenshots and of actions on other
# applications; looking at them costs nothing, and a chat has no budget.
case_the_agent_tools_keep_to_the_runs_budgets() {
    local name=budget-1 instance code
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance"
    jq -cn '{budgets: {builds: 1, devices: 1, ui_interactions: 2, screenshots: 1}}' >"$instance/runspec.json"
    export CORVATHANE_INSTANCE=$name
    tool() { bash "$ENGINE_DIR/idir/$1" "${@:2}" >"$WORLD/said" 2>&1; }
    # The application's services are not running here: a request that gets that far says so (3).
    tool capture --out "$WORLD/a.png"; code=$?
    check "the first screenshot is asked for" equals "$code" 3
    tool capture --out "$WORLD/b.png"; code=$?
    check "the second is refused: the budget is one" equals "$code" 1
    check "saying why" grep -qF "This run's budget of 1 screenshots is used up" "$WORLD/said"
    check "and nothing was asked of the application" test ! -e "$SUPERVISOR_STATE_DIR/capture-requests"
    tool ui tree; tool ui tree; tool ui apps
    tool ui click --ref r1; tool ui type --text x
    tool ui key --keys k; code=$?
    check "the third action is refused: the budget is two" equals "$code:$(grep -c 'budget of 2 ui_interactions' "$WORLD/said")" 1:1
    check "looking counted nothing" equals "$(jq -c . "$instance/budget-used.json")" '{"screenshots":1,"ui_interactions":2}'
    mkdir -p "$SUPERVISOR_STATE_DIR/instances/chat-1"
    CORVATHANE_INSTANCE=chat-1 tool capture --out "$WORLD/c.png"; code=$?
    check "a chat's run has no budget" equals "$code" 3
    unset CORVATHANE_INSTANCE
}

# A chat started in a folder whose task has ended keeps nothing of the task's bounds: no
# budget the task used up, no write paths, no scope record; nor its mission and dispatch, so
# the chat is not led through the task nor counted as it.
case_a_chat_started_after_a_task_has_none_of_its_bounds() {
    local code
    task k4 src/work.txt '["src/"]'
    CORVATHANE_INSTANCE="$(basename "$instance")" bash "$ENGINE_DIR/idir/capture" --out "$WORLD/a.png" >/dev/null 2>&1
    check "the task took its one screenshot" equals "$(jq -r .screenshots "$instance/budget-used.json")" 1
    echo '{"count": 1, "files": ["x"]}' >"$instance/scope-violation.json"
    check "the task had its mission and dispatch" test -f "$instance/mission.md" -a -f "$instance/dispatch.json"
    tmux kill-session -t "=corvathane-$(basename "$instance")"
    bash "$ENGINE_DIR/bin/corvathane.sh" start "$project" --no-attach >"$WORLD/out" 2>&1 || cat "$WORLD/out"
    check "the chat started" test -s "$instance/claude-session-id" -a -f "$instance/project"
    CORVATHANE_INSTANCE="$(basename "$instance")" bash "$ENGINE_DIR/idir/capture" --out "$WORLD/b.png" >"$WORLD/said" 2>&1; code=$?
    check "its screenshot is asked for" equals "$code" 3
    check "none of the task's bounds stay" test ! -e "$instance/runspec.json" -a ! -e "$instance/budget-used.json" \
        -a ! -e "$instance/scope-violation.json"
    check "nor its mission and dispatch" test ! -e "$instance/mission.md" -a ! -e "$instance/dispatch.json"
    # The chat's turn ends as a chat's: an outcome, and the task is not finished again.
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E70" \
        --pipeline plain "$project" - - - "a question" >"$WORLD/sent" 2>&1 || cat "$WORLD/sent"
    wait_for "the chat's turn leaves its outcome" test -f "$instance/outcome.json"
    check "the outcome is the chat's answer" equals "$(jq -r .summary "$instance/outcome.json" 2>/dev/null)" \
        "fake claude answer to: a question"
    check "the task is not finished again" test ! -e "$instance/done"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

# Many tools at once never take more than the budget.
case_tools_at_once_never_take_more_than_the_budget() {
    local instance="$SUPERVISOR_STATE_DIR/instances/race-1" round taken
    mkdir -p "$instance"
    for round in 1 2 3 4 5; do
        rm -f "$instance/budget-used.json" "$WORLD"/took.*
        jq -cn '{budgets: {screenshots: 3}}' >"$instance/runspec.json"
        for i in $(seq 1 12); do
            bash -c 'source "$1/lib/engine-common.sh"; STATE_DIR="$2"; source "$1/lib/run-scope.sh"
                     run_budget_take "$3" screenshots 2>/dev/null && touch "$4"' _ \
                "$ENGINE_DIR" "$SUPERVISOR_STATE_DIR" "$instance" "$WORLD/took.$i" &
        done
        wait
        taken="$(ls "$WORLD"/took.* 2>/dev/null | wc -l)"
        check "round $round: three taken of twelve asked" equals "$taken:$(jq -r .screenshots "$instance/budget-used.json")" 3:3
    done
}

run_cases
