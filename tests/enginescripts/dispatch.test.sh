#!/bin/bash
# A task from dispatch to review: dispatch.sh returns at once with the worker started in its
# folder on the task's branch; the fake agent edits a file; the end of its turn leaves the
# commit, the evidence of the project's own check, the outcome, the report and "done".
# Then verify.sh checks the branch apart from the user's checkout.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude-editing" "$FAKE_BIN/claude"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }

# A project whose own check passes once the agent has written work.txt.
make_project() { # FOLDER
    git init -q -b main "$1"
    printf 'test:\n\ttest -s work.txt\n' >"$1/Makefile"
    git -C "$1" add Makefile
    git -C "$1" -c user.name=t -c user.email=t@e commit -q -m first
}
# A task through to its review, then checked by verify.sh.
case_task() {
    project="$WORLD/task project"
    make_project "$project"
    base="$(git -C "$project" rev-parse HEAD)"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    session="corvathane-$name"
    printf '{"schema":"runspec/1","objective":"o"}' >"$WORLD/run.json"

    # Through a pipe that closes only when nothing left running holds it.
    out="$(bash "$ENGINE_DIR/bin/dispatch.sh" --report-key k1 --dispatch-id D-1 --runspec "$WORLD/run.json" \
        "$project" "-add the work \$(touch x)" 2>&1)"; code=$?
    check "dispatch exits 0" equals "$code" "0"
    check "it says what it started" grep -q "Dispatched D-1" <<<"$out"
    check "the worker's session is open" tmux has-session -t "=$session"
    check "the instance names the folder" equals "$(cat "$instance/project")" "$(realpath "$project")"
    check "dispatch.json" equals "$(jq -c '[.id, .task, .report_key, .chat]' "$instance/dispatch.json")" \
        '["D-1","-add the work $(touch x)","k1",false]'
    check "dispatch.json's time is ISO without fractions" grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$' \
        <(jq -r .at "$instance/dispatch.json")
    check "the dispatch is listed" cmp -s "$instance/dispatch.json" "$instance/dispatches/D-1.json"
    check "the run settings are kept" equals "$(jq -r .objective "$instance/runspec.json")" "o"
    check "branch, base branch and base commit" equals \
        "$(cat "$instance/branch" "$instance/base-branch" "$instance/base-sha" | tr '\n' ' ')" "corvathane/k1 main $base "
    check "the folder is on the task's branch" equals "$(git -C "$project" symbolic-ref --short HEAD)" "corvathane/k1"
    check "the worker runs with accepted edits" grep -qx -- "acceptEdits" <(tr '\0' '\n' <"$instance/worker-command")
    check "the watchdog runs" grep -qF "watchdog.sh $name" <(ps -ww -p "$(cat "$instance/watchdog.pid")" -o command=)

    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$instance/done"
    sid="$(cat "$instance/claude-session-id")"
    run="$(cat "$instance/run-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    check "the mission was typed as the first prompt" equals \
        "$(jq -r 'select(.type == "user") | .message.content' "$transcript" | head -n 1)" "-add the work \$(touch x)"
    check "done says passed" equals "$(cat "$instance/done")" "passed"
    check "the outcome: changes, with the answer" equals "$(jq -r '[.result, .summary] | join("|")' "$instance/outcome.json")" \
        "succeeded_changes|fake claude answer to: -add the work \$(touch x)"
    check "the outcome's time is a number" equals "$(jq -r '.at | type' "$instance/outcome.json")" "number"
    check "the dispatch's end" equals "$(cat "$instance/dispatches/D-1.done")" "passed"
    check "the agent's edit is committed on the branch" equals \
        "$(git -C "$project" show corvathane/k1:work.txt)" "-add the work \$(touch x)"
    check "the branch holds one commit over the base" equals "$(git -C "$project" rev-list --count "$base..corvathane/k1")" "1"
    check "no uncommitted changes are left" equals "$(git -C "$project" status --porcelain)" ""
    evidence="$SUPERVISOR_STATE_DIR/runs/$run/evidence/$sid/evidence.json"
    check "evidence under the run and the session" test -f "$evidence"
    check "the project's check passed" equals "$(jq -r '[.overall_status, (.stacks | join(","))] | join("|")' "$evidence")" "pass|make"
    check "every criterion has the six keys" equals \
        "$(jq '[.criteria[] | (keys == (["artifact","command","criterion","exit_code","note","status"])) and (.exit_code | type == "number")] | all' "$evidence")" "true"
    check "the check's output is its artifact" test -f "$(jq -r '.criteria[0].artifact' "$evidence")"
    check "evidence of this base and head" equals "$(jq -r '[.base_sha, .head_sha, .project_dir] | join(" ")' "$evidence")" \
        "$base $(git -C "$project" rev-parse corvathane/k1) $(realpath "$project")"
    check "a report for the review" equals "$(jq -r '[.format, .summary] | join("|")' "$SUPERVISOR_STATE_DIR/runs/$run/report/report.json")" \
        "notes|fake claude answer to: -add the work \$(touch x)"
    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    wd_gone() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog ends with the task" wd_gone
    check "the session stays for the review" tmux has-session -t "=$session"

    out="$(bash "$ENGINE_DIR/bin/dispatch.sh" --report-key k2 "$project" "again" 2>&1)"; code=$?
    check "no second task while a worker's session is open" equals "$code" "1"
    check "and the folder keeps its branch" equals "$(git -C "$project" symbolic-ref --short HEAD)" "corvathane/k1"

    engine stop "$project" >/dev/null
    gone() { ! tmux has-session -t "=$session" 2>/dev/null && [ ! -d "$instance" ]; }
    wait_for "stop takes the finished task away" gone

    # The user went back to main; verification of the task's session checks its branch apart.
    git -C "$project" switch -q main
    out="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "$sid" 2>/dev/null)"
    evidence="$(tail -n 1 <<<"$out")"
    check "verify names evidence in the run's folder" equals "$evidence" "$SUPERVISOR_STATE_DIR/runs/$run/evidence/$sid/evidence.json"
    check "it checked the branch's commit" equals "$(jq -r '[.overall_status, .head_sha] | join(" ")' "$evidence")" \
        "pass $(git -C "$project" rev-parse corvathane/k1)"
    check "the user's checkout did not move" equals "$(git -C "$project" symbolic-ref --short HEAD)" "main"
    check "no scratch checkout is left" equals "$(git -C "$project" worktree list | wc -l)" "1"
}

# Dispatch's refusals before anything starts, and the answer that lets it go on.
case_dirty() {
    dirty="$WORLD/dirty"
    make_project "$dirty"
    echo change >>"$dirty/Makefile"
    bash "$ENGINE_DIR/bin/dispatch.sh" --report-key d "$dirty" "m" >/dev/null 2>&1; code=$?
    check "uncommitted changes: 77" equals "$code" "77"
    digest="$(engine dirty-state "$dirty" | tail -n 1 | jq -r .digest)"
    out="$(SUPERVISOR_DIRTY=commit SUPERVISOR_DIRTY_DIGEST="$digest" SUPERVISOR_COMMIT_MESSAGE="before the task" \
        bash "$ENGINE_DIR/bin/dispatch.sh" --report-key d "$dirty" "m" 2>&1)"; code=$?
    check "answered with commit: started" equals "$code" "0"
    check "the changes were committed on the base branch first" equals "$(git -C "$dirty" log -1 --format=%s main)" "before the task"
    WAIT_LIMIT=120 wait_for "that task finishes too" test -s "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$dirty")/done"
    engine stop "$dirty" >/dev/null
}

# The commit of the work is named by the worker's answer, cut at a word: a path that does not
# fit the subject is left out whole, never cut inside.
case_subject() {
    local folder="$WORLD/subject" instance
    make_project "$folder"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$folder")"
    bash "$ENGINE_DIR/bin/dispatch.sh" --report-key s1 "$folder" \
        "Note it in /home/user/.local/share/Orvane/copies/a-rather-long-folder/note.txt" >/dev/null 2>&1
    check "started" equals "$?" "0"
    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$instance/done"
    check "the subject ends at a word" equals "$(git -C "$folder" log -1 --format=%s corvathane/s1)" \
        "fake claude answer to: Note it in"
    engine stop "$folder" >/dev/null
}

# The work branch the application asks for is the task's branch; a name git refuses starts
# nothing and says why.
case_work_branch() {
    local folder="$WORLD/asked" out code
    make_project "$folder"
    out="$(SUPERVISOR_WORK_BRANCH="feature/login form" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key w1 "$folder" "m" 2>&1)"; code=$?
    check "a name git refuses: refused" test "$code" -ne 0
    check "saying why" grep -q "no branch name: feature/login form" <<<"$out"
    check "and the folder stays on its branch" equals "$(git -C "$folder" symbolic-ref --short HEAD)" "main"
    SUPERVISOR_WORK_BRANCH="feature/login" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key w1 "$folder" "m" >/dev/null 2>&1; code=$?
    check "asked for a branch: started" equals "$code" "0"
    check "on that branch" equals "$(git -C "$folder" symbolic-ref --short HEAD)" "feature/login"
    check "which the instance names" equals "$(cat "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$folder")/branch")" "feature/login"
    check "and no branch of the engine's own" equals "$(git -C "$folder" branch --list 'corvathane/*')" ""
    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$folder")/done"
    engine stop "$folder" >/dev/null
}

# Claude Code stops on its trust screen: nothing is left started, the folder is as it was.
case_trust() {
    trusting="$WORLD/trusting"
    make_project "$trusting"
    # A claude of its own: a running tmux server gives new sessions the server's environment.
    mkdir -p "$WORLD/trusting-bin"
    printf '#!/bin/bash\nFAKE_CLAUDE_SCREEN=trust exec %q "$@"\n' "$FIXTURE_BIN/claude" >"$WORLD/trusting-bin/claude"
    chmod +x "$WORLD/trusting-bin/claude"
    PATH="$WORLD/trusting-bin:$PATH" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key t1 "$trusting" "m" >/dev/null 2>&1; code=$?
    check "a start that stops on the trust screen fails" test "$code" -ne 0
    check "and leaves no instance" test ! -e "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$trusting")/project"
    check "the folder is back on its branch, the task's branch gone" equals \
        "$(git -C "$trusting" symbolic-ref --short HEAD):$(git -C "$trusting" branch --list 'corvathane/*')" "main:"
}

run_cases
