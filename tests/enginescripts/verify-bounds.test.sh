#!/bin/bash
# Verification ends within its budget, all of it: the project's steps, what it asks make and
# git around them, and the scratch checkout of a task's branch. The repository's own hooks
# and fsmonitor never run for the engine's git calls. The cases use a small whole-run cap
# (VERIFY_BUDGET) under the totals the application hands over, and things that would each
# take far longer than it.
. "${TEST_LIB:?}"

project="$WORLD/repo"
budget=10
in_repo() { git -C "$project" -c user.email=t@e -c user.name=t "$@"; }
git init -q -b main "$project"
in_repo commit -q --allow-empty -m first
name="$(engine_instance_name "$project")"

commit_file() { # FILE TEXT MESSAGE
    printf '%b' "$2" >"$project/$1"
    in_repo add -- "$1" && in_repo commit -q -m "$3"
}
# Runs the verifier as the application does, with the test's patience as the outer bound;
# leaves its exit status in $code and the record it names in $evidence.
run_verify() { # LABEL
    VERIFY_BUDGET=$budget SUPERVISOR_VERIFY_STEP_TIMEOUT=900 SUPERVISOR_VERIFY_TOTAL_TIMEOUT=1500 \
        timeout 200 bash "$ENGINE_DIR/bin/verify.sh" "$project" "$1" >"$WORLD/out" 2>"$WORLD/err"
    code=$?
    evidence="$(tail -n 1 "$WORLD/out")"
}
record() { jq -r "$1" "$evidence" 2>/dev/null; }
# A program that notes it ran, then takes far longer than the budget.
slow_program() { # FILE MARKER
    printf '#!/bin/sh\necho ran >"%s"\nexec sleep 250\n' "$2" >"$1"
    chmod +x "$1"
}

case_the_applications_totals_are_capped_at_900_s() {
    local left
    left="$(unset VERIFY_BUDGET; SUPERVISOR_VERIFY_TOTAL_TIMEOUT=1500; source "$ENGINE_DIR/lib/verify-checks.sh"
        verify_start_clock; echo "$((VERIFY_DEADLINE - SECONDS)) $((ENGINE_DEADLINE - SECONDS))")"
    check "the run and its git calls get 900 s of the 1500 handed over" bash -c '[[ "$1" =~ ^(899|900)\ (899|900)$ ]]' qv "$left"
    left="$(unset VERIFY_BUDGET; SUPERVISOR_VERIFY_TOTAL_TIMEOUT=60; source "$ENGINE_DIR/lib/verify-checks.sh"
        verify_start_clock; echo "$((VERIFY_DEADLINE - SECONDS))")"
    check "a smaller total is kept" bash -c '[[ "$1" =~ ^(59|60)$ ]]' qv "$left"
}

case_a_step_stops_at_the_whole_runs_cap() {
    commit_file Makefile 'test:\n\tsleep 250\n' "a slow test"
    run_verify cap-step
    check "the run ends with a record" equals "$code" "0"
    check "one criterion, out of time" equals "$(record '[.overall_status, .criteria[0].status, (.criteria | length)] | join(" ")')" "inconclusive inconclusive 1"
    check "stopped within the cap, not the step's 900 s" equals \
        "$(record ".criteria[0].note | capture(\"stopped after (?<s>[0-9]+) s\").s | tonumber <= $budget")" "true"
}

case_make_n_is_bounded_by_the_run() {
    commit_file Makefile 'SLOW := $(shell sleep 250)\ntest:\n\ttrue\n' "make -n itself is slow"
    run_verify cap-make
    check "the run ends with a record" equals "$code" "0"
    check "no check could be found in time: inconclusive, nothing passed" equals \
        "$(record '[.overall_status, (.criteria | length)] | join(" ")')" "inconclusive 0"
}

case_hooks_do_not_run_in_the_scratch_checkout() {
    local instance="$SUPERVISOR_STATE_DIR/instances/$name" feature
    in_repo checkout -q -b feature
    commit_file Makefile 'test:\n\ttrue\n' "the task's check"
    feature="$(in_repo rev-parse HEAD)"
    in_repo checkout -q main
    slow_program "$project/.git/hooks/post-checkout" "$WORLD/hook-ran"
    mkdir -p "$instance"
    echo sess-hook >"$instance/claude-session-id"
    echo feature >"$instance/branch"
    run_verify sess-hook
    check "the run ends with a record" equals "$code" "0"
    check "the post-checkout hook never ran" test ! -e "$WORLD/hook-ran"
    check "the branch was checked apart and its check passed" equals "$(record '[.overall_status, .head_sha] | join(" ")')" "pass $feature"
    check "the output says so" grep -q "(branch feature): pass" "$WORLD/out"
    check "the scratch checkout is gone again" equals "$(in_repo worktree list | wc -l)" "1"
    check "the user's checkout did not move" equals "$(in_repo symbolic-ref --short HEAD)" "main"
}

case_a_slow_checkout_of_the_branch_is_bounded_by_the_run() {
    local instance="$SUPERVISOR_STATE_DIR/instances/$name"
    in_repo checkout -q -b feature
    printf '* filter=slow\n' >"$project/.gitattributes"
    commit_file Makefile 'test:\n\ttrue\n' "a file the checkout must filter"
    in_repo add .gitattributes && in_repo commit -q -m "attributes"
    in_repo checkout -q main
    slow_program "$WORLD/filter" "$WORLD/filter-ran"
    # The user's own filter (a repository's own never runs in the engine's git calls).
    git config --global filter.slow.smudge "$WORLD/filter"
    mkdir -p "$instance"
    echo sess-filter >"$instance/claude-session-id"
    echo feature >"$instance/branch"
    run_verify sess-filter
    check "the run ends with a record" equals "$code" "0"
    check "the checkout did start" test -e "$WORLD/filter-ran"
    check "it was given up: the folder is checked as it stands" grep -q "could not check out feature apart" "$WORLD/err"
    check "with the time spent, nothing was checked" equals "$(record '[.overall_status, (.criteria | length)] | join(" ")')" "inconclusive 0"
    check "nothing of the stopped checkout stays registered" equals "$(in_repo worktree list | wc -l)" "1"
}

case_fsmonitor_does_not_run() {
    commit_file Makefile 'test:\n\ttrue\n' "a check"
    slow_program "$WORLD/monitor" "$WORLD/monitor-ran"
    in_repo config core.fsmonitor "$WORLD/monitor"
    echo changed >"$project/dirty.txt"
    run_verify cap-monitor
    check "the run ends with a record" equals "$code" "0"
    check "the fsmonitor command never ran" test ! -e "$WORLD/monitor-ran"
    check "the check passed and the change was seen" equals "$(record '[.overall_status, .primary_untouched] | join(" ")')" "pass false"
    check "the digest of the changed tree is there" bash -c '[[ -n "$1" ]]' qv "$(record .work_tree_digest)"
}

run_cases
