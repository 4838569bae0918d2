#!/bin/bash
# The engine's git calls in a user's repository run none of the repository's own programs:
# hooks, filters (clean, smudge, process), diff drivers (textconv, external diff, a driver's
# command), merge drivers and fsmonitor, each planted to leave a mark when it runs
# (tests/fixtures/git/plant-programs.sh). Under plain git the same repository leaves them all.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/../fixtures/git/plant-programs.sh"

marks="$WORLD/marks"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
# A repository with history, then the programs planted, then a.txt and b.txt changed.
planted_repo() { # FOLDER
    git init -q -b main "$1"
    printf 'test:\n\ttrue\n' >"$1/Makefile"
    printf '1\n2\n3\n' >"$1/a.txt"
    echo b >"$1/b.txt"
    echo c >"$1/c.txt"
    plant_attributes "$1"
    git -C "$1" add -A && git -C "$1" -c user.name=t -c user.email=t@e commit -q -m first
    plant_programs "$1" "$marks"
}
dirty() { # FOLDER
    printf '1\n2\n3\n4\n' >"$1/a.txt"
    echo bb >"$1/b.txt"
    echo cc >"$1/c.txt"
}
no_marks() { [ -z "$(plant_marks "$marks")" ] || { echo "  ran: $(plant_marks "$marks" | tr '\n' ' ')"; return 1; }; }
nested_marks="$WORLD/nested-marks"
# A repository of its own at FOLDER/vendor/lib, as a worker can make one, with every kind of
# program planted in its own configuration under driver names of its own (the project's guard
# overrides those the project names), its files' stat data then stale so that a git looking
# inside it reads them again.
nested_repo() { # FOLDER
    local lib="$1/vendor/lib"
    mkdir -p "$lib"
    git init -q -b main "$lib"
    printf '1\n2\n3\n' >"$lib/a.txt"
    echo b >"$lib/b.txt"
    echo c >"$lib/c.txt"
    plant_programs "$lib" "$nested_marks"
    perl -pi -e 's/\b(fx|fp|dx|dc|mx)\b/n$1/g' "$lib/.git/config" "$lib/.gitattributes"
    git -C "$lib" -c core.hooksPath=/dev/null -c core.fsmonitor=false add -A
    git -C "$lib" -c core.hooksPath=/dev/null -c core.fsmonitor=false -c user.name=t -c user.email=t@e commit -q -m nested
    rm -rf -- "$nested_marks" && mkdir -p "$nested_marks"
    touch -d '2001-01-01' "$lib/a.txt" "$lib/b.txt" "$lib/c.txt"
}
nested_quiet() {
    [ -z "$(plant_marks "$nested_marks")" ] || { echo "  ran inside: $(plant_marks "$nested_marks" | tr '\n' ' ')"; return 1; }
}

case_the_planted_programs_run_under_plain_git() {
    local repo="$WORLD/plain" kind
    planted_repo "$repo"
    dirty "$repo"
    (
        cd "$repo" || exit 1
        g() { git -c user.name=t -c user.email=t@e "$@"; }
        g status >/dev/null 2>&1
        g diff >/dev/null 2>&1
        g diff --no-ext-diff >/dev/null 2>&1
        g add -A >/dev/null 2>&1
        g commit -q -m two >/dev/null 2>&1
        g checkout -q -b side HEAD~1 >/dev/null 2>&1
        printf '0\n1\n2\n3\n' >a.txt
        g commit -q -am side >/dev/null 2>&1
        g merge -q -m merged main >/dev/null 2>&1
        g fetch -q origin >/dev/null 2>&1
    )
    for kind in filter-clean filter-smudge filter-process textconv diff-command diff-external merge-driver fsmonitor upload-pack \
        hook-pre-commit hook-commit-msg hook-post-commit hook-post-checkout hook-reference-transaction; do
        check "plain git runs the planted $kind" test -e "$marks/$kind"
    done
}

case_the_engines_reads_run_none() {
    local repo="$WORLD/reads" out
    planted_repo "$repo"
    dirty "$repo"
    # Stat data that no longer matches makes git read the files again.
    touch -d '2001-01-01' "$repo/a.txt" "$repo/b.txt" "$repo/c.txt"
    out="$(engine_status_z "$repo" | tr '\0' ' ')"
    check "the status sees the changes" equals "$out" " M a.txt  M b.txt  M c.txt "
    check "the diff holds the change" grep -q '^+4$' <(engine_work_tree_diff "$repo")
    check "a digest" bash -c '[[ "$1" =~ ^[0-9a-f]{16}$ ]]' qv "$(engine_dirty_digest "$repo")"
    engine dirty-state "$repo" >/dev/null 2>&1
    engine commit-preview "$repo" >/dev/null 2>&1
    engine heavy-state "$repo" >/dev/null 2>&1
    engine scan-folder "$repo" >/dev/null 2>&1
    engine_git -C "$repo" fetch -q origin 2>/dev/null
    check "nothing planted ran" no_marks
}

case_verification_of_a_branch_runs_none() {
    local repo="$WORLD/verified" instance evidence
    planted_repo "$repo"
    git -C "$repo" -c core.hooksPath=/dev/null -c core.fsmonitor=false branch feature
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$repo")"
    mkdir -p "$instance"
    echo sess-v >"$instance/claude-session-id"
    echo feature >"$instance/branch"
    dirty "$repo"
    evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$repo" sess-v 2>"$WORLD/err" | tail -n 1)"
    check "the branch was checked apart and passed" equals "$(jq -r .overall_status "$evidence" 2>/dev/null)" "pass"
    check "nothing planted ran" no_marks
}

case_a_task_from_dispatch_to_its_commit_runs_none() {
    local repo="$WORLD/task" instance digest out
    ln -sf "$FIXTURE_BIN/claude-editing" "$FAKE_BIN/claude"
    planted_repo "$repo"
    dirty "$repo"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$repo")"
    digest="$(engine dirty-state "$repo" | tail -n 1 | jq -r .digest)"
    # The user's changes committed first, the task's branch made, the worker's edit committed.
    out="$(SUPERVISOR_DIRTY=commit SUPERVISOR_DIRTY_DIGEST="$digest" SUPERVISOR_COMMIT_MESSAGE="before the task" \
        bash "$ENGINE_DIR/bin/dispatch.sh" --report-key g1 "$repo" "add the work" 2>&1)"; code=$?
    check "dispatched" equals "$code" "0"
    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$instance/done"
    engine stop "$repo" >/dev/null 2>&1
    check "the user's changes were committed" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null log -1 --format=%s main)" "before the task"
    check "the worker's edit is committed on the branch" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null rev-list --count main..corvathane/g1)" "1"
    check "nothing planted ran" no_marks
}

# A submodule (here a gitlink the project has, its .gitmodules asking for every change inside
# it to be shown) whose git folder a worker made its own: git looking inside would run that
# folder's programs, which no guard of the project's configuration names.
case_a_submodule_the_worker_made_its_own_runs_nothing() {
    local repo="$WORLD/sub"
    planted_repo "$repo"
    nested_repo "$repo"
    printf '[submodule "lib"]\n\tpath = vendor/lib\n\tignore = none\n' >"$repo/.gitmodules"
    git -C "$repo" -c core.hooksPath=/dev/null -c core.fsmonitor=false add .gitmodules vendor/lib
    git -C "$repo" -c core.hooksPath=/dev/null -c core.fsmonitor=false -c user.name=t -c user.email=t@e commit -q -m lib
    check "it is a gitlink" equals "$(git -C "$repo" ls-files -s vendor/lib | cut -c1-6)" "160000"
    git -C "$repo" -c core.hooksPath=/dev/null -c core.fsmonitor=false status --porcelain >/dev/null 2>&1
    check "plain git runs its programs" test -n "$(plant_marks "$nested_marks")"
    rm -rf -- "$nested_marks" "$marks" && mkdir -p "$nested_marks" "$marks"
    touch -d '2002-02-02' "$repo/vendor/lib/a.txt" "$repo/vendor/lib/b.txt" "$repo/vendor/lib/c.txt"
    dirty "$repo"
    check "the status sees the changes" equals "$(engine_status_z "$repo" | tr '\0' ' ')" " M a.txt  M b.txt  M c.txt "
    engine_work_tree_diff "$repo" >/dev/null
    engine_dirty_digest "$repo" >/dev/null
    engine dirty-state "$repo" >/dev/null 2>&1
    engine commit-preview "$repo" >/dev/null 2>&1
    engine heavy-state "$repo" >/dev/null 2>&1
    engine scan-folder "$repo" >/dev/null 2>&1
    engine_git -C "$repo" diff-files >/dev/null 2>&1
    engine_git -C "$repo" diff-index HEAD >/dev/null 2>&1
    check "nothing ran inside the submodule" nested_quiet
    # What a commit of the engine's stages: the changes, never the submodule.
    engine_add_all "$repo" engine_git -C "$repo"
    check "the changes are staged" equals "$(engine_git -C "$repo" diff --cached --name-only | tr '\n' ' ')" "a.txt b.txt c.txt "
    # What a reviewer changed, put aside.
    touch -d '2003-03-03' "$repo/vendor/lib/a.txt" "$repo/vendor/lib/b.txt" "$repo/vendor/lib/c.txt"
    check "the changes are put aside" engine_stash_all "$repo" "aside"
    check "nothing is left" equals "$(engine_status_z "$repo" | tr '\0' ' ')" ""
    check "nothing ran inside it on the way" nested_quiet
    check "nothing planted ran" no_marks
}

# A repository a worker made inside the project is never committed as a gitlink: neither with
# the user's changes before the task nor with the task's work, and the start says it was left
# out. Nothing of its own runs on the way.
case_a_repository_a_worker_made_is_left_out_of_the_commits() {
    local repo="$WORLD/made" instance digest out code
    ln -sf "$FIXTURE_BIN/claude-editing" "$FAKE_BIN/claude"
    planted_repo "$repo"
    dirty "$repo"
    nested_repo "$repo"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$repo")"
    digest="$(engine dirty-state "$repo" | tail -n 1 | jq -r .digest)"
    out="$(SUPERVISOR_DIRTY=commit SUPERVISOR_DIRTY_DIGEST="$digest" SUPERVISOR_COMMIT_MESSAGE="before the task" \
        bash "$ENGINE_DIR/bin/dispatch.sh" --report-key g2 "$repo" "add the work" 2>&1)"; code=$?
    check "dispatched" equals "$code" "0"
    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$instance/done"
    engine stop "$repo" >/dev/null 2>&1
    check "the user's changes were committed" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null log -1 --format=%s main)" "before the task"
    check "the worker's edit is committed on the branch" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null rev-list --count main..corvathane/g2)" "1"
    check "no commit holds a gitlink" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null log --all --format= --raw | grep -c ' 160000 ')" "0"
    check "the start says what it left out" grep -q "Left out of the commit.*vendor/lib" <<<"$out"
    check "the repository stays as it was" equals "$(git -C "$repo/vendor/lib" -c core.hooksPath=/dev/null \
        -c core.fsmonitor=false log -1 --format=%s)" "nested"
    check "nothing ran inside it" nested_quiet
    check "nothing planted ran" no_marks
}

# The same for a chat's start told to commit the uncommitted changes first.
case_a_chats_start_leaves_a_repository_a_worker_made_out_of_its_commit() {
    local repo="$WORLD/chat" out code
    ln -sf "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    planted_repo "$repo"
    git -C "$repo" config user.name t && git -C "$repo" config user.email t@e
    dirty "$repo"
    nested_repo "$repo"
    out="$(SUPERVISOR_DIRTY=commit SUPERVISOR_COMMIT_MESSAGE="before the chat" engine start "$repo" --no-attach 2>&1)"; code=$?
    engine stop "$repo" >/dev/null 2>&1
    check "started" equals "$code" "0"
    check "the user's changes were committed" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null log -1 --format=%s main)" "before the chat"
    check "no commit holds a gitlink" equals \
        "$(git -C "$repo" -c core.hooksPath=/dev/null log --all --format= --raw | grep -c ' 160000 ')" "0"
    check "the start says what it left out" grep -q "Left out of the commit.*vendor/lib" <<<"$out"
    check "nothing ran inside it" nested_quiet
    check "nothing planted ran" no_marks
}

case_the_guard_leaves_the_users_own_filters() {
    local repo="$WORLD/own"
    git init -q -b main "$repo"
    printf 'x filter=mine\n' >"$repo/.gitattributes"
    echo x >"$repo/x"
    git config --global filter.mine.clean "touch '$marks/users-own-filter'; cat"
    mkdir -p "$marks"
    engine_git -C "$repo" add -A
    check "a filter of the user's own configuration still runs" test -e "$marks/users-own-filter"
    git config --global --unset filter.mine.clean
}

case_driver_names_are_never_split() {
    local repo="$WORLD/names"
    git init -q -b main "$repo"
    # A name with "=" and a dot in it: a "-c name=value" override would set another key.
    printf 'x filter=a.clean=b\n' >"$repo/.gitattributes"
    echo x >"$repo/x"
    mkdir -p "$marks"
    git -C "$repo" config 'filter.a.clean=b.clean' "touch '$marks/odd-name'; cat"
    engine_git -C "$repo" add -A
    check "the oddly named filter did not run" test ! -e "$marks/odd-name"
    # Changed, so git cleans it again whatever the index's time says.
    echo y >"$repo/x"
    git -C "$repo" add -A
    check "it is one git runs otherwise" test -e "$marks/odd-name"
}

# A real submodule (cloned in, its git folder in the project's, its own programs planted under
# driver names the project's guard does not know), with the user's own configuration asking
# every command to go into submodules and show their diffs: git going in would run the
# submodule's programs. The engine's git goes into none, whatever the command.
case_the_users_submodule_settings_take_the_engines_git_into_no_submodule() {
    local lib_source="$WORLD/lib-source" repo="$WORLD/super" lib
    g() { git -c core.hooksPath=/dev/null -c core.fsmonitor=false -c protocol.file.allow=always \
        -c user.name=t -c user.email=t@e "$@"; }
    git init -q -b main "$lib_source"
    printf '1\n2\n3\n' >"$lib_source/a.txt"
    echo b >"$lib_source/b.txt"
    echo c >"$lib_source/c.txt"
    g -C "$lib_source" add -A && g -C "$lib_source" commit -q -m lib
    git init -q -b main "$repo"
    echo x >"$repo/x.txt"
    g -C "$repo" add -A && g -C "$repo" commit -q -m x
    g -C "$repo" submodule add -q "$lib_source" vendor/lib && g -C "$repo" commit -q -m lib
    lib="$repo/vendor/lib"
    plant_programs "$lib" "$nested_marks"
    perl -pi -e 's/\b(fx|fp|dx|dc|mx)\b/n$1/g' "$(git -C "$lib" rev-parse --absolute-git-dir)/config" "$lib/.gitattributes"
    printf '1\n2\n3\n4\n' >"$lib/a.txt"
    g -C "$lib" add -A && g -C "$lib" commit -q -m planted
    g -C "$repo" add vendor/lib && g -C "$repo" commit -q -m bump
    git init -q --bare "$WORLD/remote.git"
    g -C "$repo" remote add up "$WORLD/remote.git" && g -C "$repo" push -q up main
    g -C "$lib" commit -q --allow-empty -m unpushed && g -C "$repo" add vendor/lib && g -C "$repo" commit -q -m bump-again
    cat >"$HOME/.gitconfig" <<'CONFIG'
[submodule]
	recurse = true
[diff]
	ignoreSubmodules = none
	submodule = diff
[status]
	submoduleSummary = true
[fetch]
	recurseSubmodules = true
[push]
	recurseSubmodules = on-demand
[protocol "file"]
	allow = always
CONFIG
    local what
    while IFS='|' read -r what; do
        rm -rf -- "$nested_marks" && mkdir -p "$nested_marks"
        printf '1\n2\n3\n4\n5\n' >"$lib/a.txt"
        echo bb >"$lib/b.txt"
        echo y >"$repo/x.txt"
        touch -d '2001-01-01' "$lib/a.txt" "$lib/b.txt" "$lib/c.txt"
        # shellcheck disable=SC2086
        engine_git -C "$repo" $what >/dev/null 2>&1
        check "$what goes into no submodule" nested_quiet
    done <<'TABLE'
reset -q --hard
restore .
log -p -2
show
status
diff
stash
fetch up
push --dry-run up main
TABLE
    # The same commands under plain git go in.
    rm -rf -- "$nested_marks" && mkdir -p "$nested_marks"
    printf '1\n2\n3\n4\n5\n' >"$lib/a.txt"
    git -C "$repo" -c core.hooksPath=/dev/null reset -q --hard >/dev/null 2>&1
    git -C "$repo" -c core.hooksPath=/dev/null log -p -2 >/dev/null 2>&1
    check "plain git runs the submodule's programs" test -n "$(plant_marks "$nested_marks")"
}

run_cases
