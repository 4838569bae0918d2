#!/bin/bash
# The project's checks are the worker's files: they run in bubblewrap, writing only the checked
# folder (and its build folder), never its .git, the home or the engine's state, with a /tmp of
# their own and the network of the worker's own sandbox. Without a working bubblewrap nothing
# of the project runs, and the record says so rather than passing.
. "${TEST_LIB:?}"

project="$WORLD/repo"
in_repo() { git -C "$project" -c user.email=t@e -c user.name=t "$@"; }
git init -q -b main "$project"
in_repo commit -q --allow-empty -m first
mark="planted-$(basename -- "$WORLD")"

commit_makefile() { # RECIPE_LINES...
    printf 'test:\n' >"$project/Makefile"
    printf '\t%s\n' "$@" >>"$project/Makefile"
    in_repo add Makefile && in_repo commit -q -m checks
}
run_verify() { # LABEL
    timeout 300 bash "$ENGINE_DIR/bin/verify.sh" "$project" "$1" >"$WORLD/out" 2>"$WORLD/err"
    code=$?
    evidence="$(tail -n 1 "$WORLD/out")"
}
record() { jq -r "$1" "$evidence" 2>/dev/null; }

case_the_checks_write_the_checkout_and_nothing_else() {
    # Each write is tried on its own ("-"), so the check passes and the log tells each outcome.
    commit_makefile \
        "-echo planted >.git/$mark && echo git-written" \
        "-echo planted >\"\$\$(git rev-parse --git-common-dir)/hooks/$mark\" && echo hooks-written" \
        "-echo planted >\"\$(HOME)/$mark\" && echo home-written" \
        "-echo planted >\"$SUPERVISOR_STATE_DIR/$mark\" && echo state-written" \
        "echo planted >/tmp/$mark && echo tmp-written" \
        "echo inside >inside.txt"
    run_verify confined-1
    check "a record is written" equals "$code" 0
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    check "the write inside the checkout went through" equals "$(cat "$project/inside.txt" 2>/dev/null)" inside
    check "the top .git was not written" test ! -e "$project/.git/$mark"
    check "nor its hooks" test ! -e "$project/.git/hooks/$mark"
    check "the home was not written" test ! -e "$HOME/$mark"
    check "the state folder was not written" test ! -e "$SUPERVISOR_STATE_DIR/$mark"
    check "the checks' /tmp is their own" test ! -e "/tmp/$mark"
    local log
    log="$(record '.criteria[0].artifact')"
    check "their own /tmp took the write" grep -qx tmp-written "$log"
    check "and their own fresh home" grep -qx home-written "$log"
    check "no refused write claims success" bash -c '! grep -qE "^(git|hooks|state)-written$" "$1"' _ "$log"
    check "the evidence says the checks ran confined" equals "$(record .checks_confined)" true
    check "and how" bash -c '[[ "$1" == *bubblewrap* && "$1" == *"network outward only"* ]]' _ "$(record .confinement)" || record .confinement
}

case_a_codex_workers_checks_have_its_sandboxs_network() {
    unset CODEX_HOME
    local instance="$SUPERVISOR_STATE_DIR/instances/codex-task"
    mkdir -p "$instance"
    echo codex-session >"$instance/claude-session-id"
    echo codex >"$instance/worker-agent"
    commit_makefile "tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' >interfaces.txt"
    run_verify codex-session
    check "the check passed" equals "$(record .overall_status)" pass
    check "a Codex worker's checks have no network but loopback" equals "$(cat "$project/interfaces.txt")" lo
    check "the evidence says so" bash -c '[[ "$1" == *"network off"* ]]' _ "$(record .confinement)"
    # Codex's own configuration opens its sandbox's network: then the checks have it too,
    # outward only, through a network namespace of their own.
    mkdir -p "$HOME/.codex"
    printf '[sandbox_workspace_write]\nnetwork_access = true\n' >"$HOME/.codex/config.toml"
    run_verify codex-session
    check "with the network Codex's sandbox has, outward only" equals "$(sort "$project/interfaces.txt" | tr '\n' ' ')" "lo tap0 "
    check "the evidence says so" bash -c '[[ "$1" == *"network outward only"* ]]' _ "$(record .confinement)"
    # Without slirp4netns there is no way out that keeps the host's loopback apart: none.
    local bare="$WORLD/no-slirp" program
    mkdir -p "$bare"
    for program in /usr/local/bin/* /usr/bin/* /bin/*; do
        [[ "${program##*/}" == slirp4netns || -e "$bare/${program##*/}" ]] || ln -s "$program" "$bare/${program##*/}"
    done
    PATH="$FAKE_BIN:$bare" run_verify codex-session
    check "without slirp4netns: loopback only" equals "$(cat "$project/interfaces.txt")" lo
    check "and the evidence says why" bash -c '[[ "$1" == *"network off (slirp4netns"*"is not installed)"* ]]' _ "$(record .confinement)"
}

case_without_a_working_bubblewrap_nothing_runs_and_nothing_passes() {
    commit_makefile "echo ran >ran.txt"
    # A PATH of every program but bwrap; then a bwrap that cannot make its sandbox.
    local bare="$WORLD/bare-bin" folder program
    mkdir -p "$bare"
    for folder in /usr/local/bin /usr/bin /bin; do
        for program in "$folder"/*; do
            [[ "${program##*/}" == bwrap || -e "$bare/${program##*/}" ]] || ln -s "$program" "$bare/${program##*/}"
        done
    done
    printf '#!/bin/sh\necho "bwrap: No permissions to create new namespace" >&2\nexit 1\n' >"$FAKE_BIN/bwrap"
    chmod +x "$FAKE_BIN/bwrap"
    local how path want
    while IFS='|' read -r how path want; do
        rm -f "$project/ran.txt"
        PATH="$path" run_verify "unconfined-${how// /-}"
        check "$how: a record is written" equals "$code" 0
        check "$how: the project's check did not run" test ! -e "$project/ran.txt"
        check "$how: not verified, not passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "inconclusive skipped"
        check "$how: the step says why" bash -c '[[ "$1" == *"could not be confined"*"$2"* ]]' _ "$(record '.criteria[0].note')" "$want"
        check "$how: the record says the checks were not confined" equals "$(record .checks_confined)" false
        check "$how: and why" bash -c '[[ "$1" == *"$2"* ]]' _ "$(record .confinement)" "$want"
    done <<TABLE
bwrap missing|$bare|bwrap) is not installed
bwrap refused|$FAKE_BIN:$bare|cannot make its sandbox
TABLE
}

# What the next program loads stays as it was: in a linked work tree (its .git a file naming
# its git folder in the repository's), the checks can neither rewrite that file nor write the
# repository, yet git works for them; nor can they change what Codex's sandbox keeps read-only
# (.codex, .agents) or what Claude Code loads from a project (.claude, .mcp.json, CLAUDE.md
# files at any depth).
case_a_linked_work_trees_checks_keep_its_git_and_what_agents_load() {
    local linked="$WORLD/linked" kept=(.codex/config.toml .agents/skills/x.md .claude/settings.json .mcp.json CLAUDE.md
        CLAUDE.local.md sub/CLAUDE.md sub/.claude/settings.json) path recipe=()
    for path in "${kept[@]}"; do
        mkdir -p "$project/$(dirname -- "$path")"
        echo "as the user took it" >"$project/$path"
        recipe+=("-echo planted >$path && echo written $path")
    done
    in_repo add -A && in_repo commit -q -m sources
    in_repo worktree add -q "$linked" -b linked
    local git_file common
    git_file="$(cat "$linked/.git")"
    common="$(git -C "$linked" rev-parse --path-format=absolute --git-common-dir)"
    project="$linked"
    commit_makefile "${recipe[@]}" \
        "-echo 'gitdir: /tmp/elsewhere' >.git && echo written .git" \
        "-echo planted >$common/hooks/$mark && echo written hooks" \
        "-echo planted >\"\$\$(git rev-parse --absolute-git-dir)/$mark\" && echo written gitdir" \
        "git rev-parse HEAD >head.txt" "echo inside >inside.txt"
    run_verify linked-1
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    check "git works for the checks" equals "$(cat "$linked/head.txt" 2>/dev/null)" "$(git -C "$linked" rev-parse HEAD)"
    check "the checkout is theirs to write" equals "$(cat "$linked/inside.txt" 2>/dev/null)" inside
    check "the .git file is as it was" equals "$(cat "$linked/.git")" "$git_file"
    check "the repository's hooks were not written" test ! -e "$common/hooks/$mark"
    check "nor the work tree's git folder" test ! -e "$common/worktrees/linked/$mark"
    for path in "${kept[@]}"; do
        check "$path is as it was" equals "$(cat "$linked/$path")" "as the user took it"
    done
    check "no refused write claims success" bash -c '! grep -q "^written" "$1"' _ "$(record '.criteria[0].artifact')"
}

# make -n (asking whether the target is there) runs the Makefile's $(shell ...): in the sandbox,
# so a mark it leaves outside the checked folder never appears.
case_make_n_runs_in_the_sandbox() {
    local outside="$WORLD/outside"
    mkdir -p "$outside"
    printf 'X := $(shell echo ran >%s/mark)\ntest:\n\ttrue\n' "$outside" >"$project/Makefile"
    in_repo add Makefile && in_repo commit -q -m checks
    run_verify make-n-1
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    check "nothing of the Makefile ran outside the sandbox" test ! -e "$outside/mark"
}

# On a busy machine bubblewrap now and then fails to make a sandbox (its loopback set-up in a
# new network namespace): nothing ran then, and the sandbox is made again; the check runs
# once and passes.
case_a_sandbox_that_failed_in_the_making_is_made_again() {
    commit_makefile "echo ran >>ran.txt"
    local real
    real="$(command -v bwrap)"
    cat >"$FAKE_BIN/bwrap" <<FAKE
#!/bin/bash
# Every third sandbox fails in the making, as bubblewrap does, before it runs anything.
n=\$((\$(cat "$WORLD/bwrap-calls" 2>/dev/null || echo 0) + 1))
echo "\$n" >"$WORLD/bwrap-calls"
if [ \$((n % 3)) -ne 0 ]; then
    echo "bwrap: loopback: Failed RTM_NEWADDR: No child processes" >&2
    exit 1
fi
exec "$real" "\$@"
FAKE
    chmod +x "$FAKE_BIN/bwrap"
    for network in 0 1; do
        rm -f "$project/ran.txt"
        if [ "$network" = 0 ]; then
            local instance="$SUPERVISOR_STATE_DIR/instances/codex-made-again"
            mkdir -p "$instance" && echo codex-made-again >"$instance/claude-session-id" && echo codex >"$instance/worker-agent"
            run_verify codex-made-again
        else
            run_verify made-again
        fi
        check "network $network: the check passed" equals "$(record '[.overall_status, .checks_confined] | join(" ")')" "pass true"
        check "network $network: it ran once" equals "$(cat "$project/ran.txt" 2>/dev/null)" ran
    done
    check "sandboxes failed in the making on the way" test "$(cat "$WORLD/bwrap-calls")" -ge 6
}

run_cases
