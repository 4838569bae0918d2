# The project checks behind an evidence record; sourced after engine-common.sh.
#
# The stacks are found from the files a folder holds; each gives its build and test commands:
#   cmake   CMakeLists.txt: configure and build in a scratch folder, then ctest
#   cargo   Cargo.toml: cargo build, cargo test
#   go      go.mod: go build ./..., go test ./...
#   node    package.json: npm run build and npm test, each when the script is there
#   python  pyproject.toml, setup.py, pytest.ini or tox.ini: python3 -m pytest
#   make    a Makefile with a "check" or "test" target, when no stack above was found
# Every command runs in the folder with no shell between (its arguments are an array), its
# output kept as the criterion's artifact. A step is bounded by SUPERVISOR_VERIFY_STEP_TIMEOUT
# (900 s) and the whole run by SUPERVISOR_VERIFY_TOTAL_TIMEOUT (1500 s), but never past
# VERIFY_BUDGET seconds in all (900), counted from verify_start_clock: the caller stops waiting
# at 1000 s, and evidence written after that is never read. The same deadline bounds what the
# run asks around the steps (make -n, the engine's git calls, which run without the
# repository's hooks and fsmonitor). A step that runs out of time is "inconclusive"; a tool that
# is not installed makes its step "skipped" (exit code 127).
#
# The project's files are a confined worker's to write, so what they run runs confined as well,
# in bubblewrap (verify_confine): the folder and the build folder writable, everything else
# read-only (the home, the folder's own .git and its repository's), /tmp and the user's runtime
# folders private and empty, the network as VERIFY_NETWORK says (1, the default: on). When
# bubblewrap is missing or cannot make its sandbox, nothing of the project is run: each step is
# "skipped" with the reason, and the record says the checks were not confined.

VERIFY_STACKS=()
VERIFY_CRITERIA=""   # JSON lines, one criterion each
VERIFY_SCRATCH=""
VERIFY_DEADLINE=""   # set by verify_start_clock
VERIFY_NETWORK="${VERIFY_NETWORK:-1}"
VERIFY_UNCONFINED=""  # why the checks could not be confined; empty when they are
VERIFY_BWRAP=""
VERIFY_FENCE=()

verify_number() { # VALUE DEFAULT
    [[ "$1" =~ ^[0-9]+$ ]] && printf '%s' "$1" || printf '%s' "$2"
}

# Starts the run's clock: VERIFY_DEADLINE (a value of $SECONDS) for the steps, and
# ENGINE_DEADLINE for the engine's git calls.
verify_start_clock() {
    local total budget
    total="$(verify_number "${SUPERVISOR_VERIFY_TOTAL_TIMEOUT:-}" 1500)"
    budget="$(verify_number "${VERIFY_BUDGET:-}" 900)"
    ((total > budget)) && total=$budget
    VERIFY_DEADLINE=$((SECONDS + total))
    ENGINE_DEADLINE=$VERIFY_DEADLINE
}

# Runs a command within the time the run has left; 124 without running it when none is left.
verify_bounded() {
    local left=$((VERIFY_DEADLINE - SECONDS))
    ((left > 0)) || return 124
    timeout --kill-after=10 "$left" "$@"
}

# Finds bubblewrap and tries it once; sets VERIFY_UNCONFINED to the reason when it cannot
# confine the checks here (no user namespaces, say).
verify_confinement() {
    VERIFY_UNCONFINED=""
    VERIFY_BWRAP="$(command -v bwrap 2>/dev/null)" || VERIFY_BWRAP=""
    if [[ -z "$VERIFY_BWRAP" ]]; then
        VERIFY_UNCONFINED="bubblewrap (bwrap) is not installed"
    elif ! verify_bounded "$VERIFY_BWRAP" --unshare-all --die-with-parent --ro-bind / / --dev /dev --proc /proc \
            -- true </dev/null >/dev/null 2>&1; then
        VERIFY_UNCONFINED="bubblewrap cannot make its sandbox here"
    fi
    [[ -z "$VERIFY_UNCONFINED" ]]
}

# The sandbox of the checks of VERIFY_DIR (VERIFY_FENCE, bwrap's arguments): built once the
# folder and its build folder (VERIFY_SCRATCH, may be empty) are known.
verify_confine() {
    local real path common emptied=(/tmp /run/user)
    [[ -n "${TMUX_TMPDIR:-}" ]] && emptied+=("$TMUX_TMPDIR")
    [[ -n "${XDG_RUNTIME_DIR:-}" ]] && emptied+=("$XDG_RUNTIME_DIR")
    VERIFY_FENCE=(--unshare-all --die-with-parent --new-session --ro-bind / / --dev /dev --proc /proc)
    [[ "$VERIFY_NETWORK" == 0 ]] || VERIFY_FENCE+=(--share-net)
    for path in "${emptied[@]}"; do
        real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" ]] && VERIFY_FENCE+=(--tmpfs "$real")
    done
    # What the checks read from inside an emptied folder: the home and the programs on PATH.
    local IFS=:
    for path in "$HOME" $PATH; do
        real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" ]] && VERIFY_FENCE+=(--ro-bind "$real" "$real")
    done
    unset IFS
    local dir
    dir="$(realpath -e -- "$VERIFY_DIR")" || dir="$VERIFY_DIR"
    VERIFY_FENCE+=(--bind "$dir" "$dir")
    [[ -n "$VERIFY_SCRATCH" ]] && real="$(realpath -e -- "$VERIFY_SCRATCH" 2>/dev/null)" && VERIFY_FENCE+=(--bind "$real" "$real")
    # After the writable folder: its .git (a folder, or a linked work tree's file) and the
    # repository it names stay read-only.
    [[ -e "$dir/.git" && ! -L "$dir/.git" ]] && VERIFY_FENCE+=(--ro-bind "$dir/.git" "$dir/.git")
    common="$(engine_git -C "$dir" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)" &&
        real="$(realpath -e -- "$common" 2>/dev/null)" && [[ -d "$real" ]] && VERIFY_FENCE+=(--ro-bind "$real" "$real")
    VERIFY_FENCE+=(--setenv TMPDIR /tmp --chdir "$dir")
}

# The network the checks of a worker's work get: its own sandbox's. A Codex worker's
# (workspace-write) has none unless Codex's configuration gives it; Claude Code's is not cut off.
verify_worker_network() { # INSTANCE_FOLDER
    [[ "$(tr -d '[:space:]' 2>/dev/null <"$1/worker-agent")" == codex ]] || { echo 1; return; }
    "$ENGINE_PYTHON" - "${CODEX_HOME:-$HOME/.codex}/config.toml" <<'PY' 2>/dev/null || echo 0
import sys, tomllib
try:
    with open(sys.argv[1], "rb") as f:
        config = tomllib.load(f)
except (OSError, ValueError):
    config = {}
section = config.get("sandbox_workspace_write")
print(1 if isinstance(section, dict) and section.get("network_access") is True else 0)
PY
}

# Runs a command of the project's in the checks' sandbox.
verify_confined() { # COMMAND ARGS...
    "$VERIFY_BWRAP" "${VERIFY_FENCE[@]}" -- "$@"
}

verify_criterion() { # CRITERION COMMAND EXIT ARTIFACT STATUS NOTE
    VERIFY_CRITERIA+="$(jq -cn --arg c "$1" --arg cmd "$2" --argjson e "$3" --arg a "$4" --arg s "$5" --arg n "$6" \
        '{criterion: $c, command: $cmd, exit_code: $e, artifact: $a, status: $s, note: $n}')"$'\n'
}

# Runs one step: verify_step CRITERION -- COMMAND ARGS...
verify_step() {
    local criterion="$1" shown log status left step
    shift 2
    VERIFY_LAST=skipped
    shown="$(printf '%q ' "$@")"
    shown="${shown% }"
    VERIFY_STEP_COUNT=$((VERIFY_STEP_COUNT + 1))
    log="$VERIFY_ARTIFACTS/check-$VERIFY_STEP_COUNT.log"
    if ! command -v "$1" >/dev/null 2>&1; then
        verify_criterion "$criterion" "$shown" 127 "" skipped "$1 is not installed"
        return 0
    fi
    if [[ -n "$VERIFY_UNCONFINED" ]]; then
        verify_criterion "$criterion" "$shown" -1 "" skipped "not run: the checks could not be confined ($VERIFY_UNCONFINED)"
        return 0
    fi
    left=$((VERIFY_DEADLINE - SECONDS))
    if ((left <= 0)); then
        verify_criterion "$criterion" "$shown" -1 "" skipped "no time was left within the verifier's limit"
        return 0
    fi
    step="$VERIFY_STEP_LIMIT"
    ((step > left)) && step=$left
    verify_confine
    (cd -- "$VERIFY_DIR" && exec timeout --kill-after=10 "$step" "$VERIFY_BWRAP" "${VERIFY_FENCE[@]}" -- "$@") </dev/null >"$log" 2>&1
    status=$?
    if [[ $status -eq 124 || $status -eq 137 ]]; then
        verify_criterion "$criterion" "$shown" "$status" "$log" inconclusive "stopped after $step s"
        VERIFY_LAST=inconclusive
    elif [[ $status -eq 0 ]]; then
        verify_criterion "$criterion" "$shown" 0 "$log" pass ""
        VERIFY_LAST=pass
    else
        verify_criterion "$criterion" "$shown" "$status" "$log" fail "$(tail -n 3 -- "$log" | cut -c1-300 | tr '\n' ' ')"
        VERIFY_LAST=fail
    fi
}

# A step that cannot run because the one before it did not succeed.
verify_not_reached() { # CRITERION COMMAND_TEXT
    verify_criterion "$1" "$2" -1 "" skipped "not run: the step before it did not succeed"
}

# make -n runs the Makefile's $(shell ...) and its "+" lines: confined like the checks, and not
# at all when they cannot be (the target's line is enough to name the step that is not run).
make_has_target() { # TARGET
    grep -qE "^$1[[:space:]]*:" -- "$VERIFY_DIR"/[Mm]akefile "$VERIFY_DIR"/GNUmakefile 2>/dev/null || return 1
    [[ -n "$VERIFY_UNCONFINED" ]] && return 0
    verify_confine
    verify_bounded "$VERIFY_BWRAP" "${VERIFY_FENCE[@]}" -- make -n "$1" </dev/null >/dev/null 2>&1
}

# Runs every check of FOLDER; artifacts go to ARTIFACTS. Fills VERIFY_STACKS and
# VERIFY_CRITERIA and sets VERIFY_OVERALL.
verify_run_checks() { # FOLDER ARTIFACTS
    VERIFY_DIR="$1"
    VERIFY_ARTIFACTS="$2"
    VERIFY_STACKS=()
    VERIFY_CRITERIA=""
    VERIFY_STEP_COUNT=0
    VERIFY_STEP_LIMIT="$(verify_number "${SUPERVISOR_VERIFY_STEP_TIMEOUT:-}" 900)"
    [[ -n "${VERIFY_DEADLINE:-}" ]] || verify_start_clock
    mkdir -p -- "$VERIFY_ARTIFACTS" || return 1
    VERIFY_SCRATCH=""
    verify_confinement

    if [[ -f "$VERIFY_DIR/CMakeLists.txt" ]]; then
        VERIFY_STACKS+=(cmake)
        VERIFY_SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/verify-build.XXXXXX")"
        verify_step "the project configures" -- cmake -S . -B "$VERIFY_SCRATCH"
        if [[ "$VERIFY_LAST" == pass ]]; then
            verify_step "the project builds" -- cmake --build "$VERIFY_SCRATCH"
        else
            verify_not_reached "the project builds" "cmake --build $VERIFY_SCRATCH"
            VERIFY_LAST=skipped
        fi
        if [[ "$VERIFY_LAST" == pass ]]; then
            verify_step "the tests pass" -- ctest --test-dir "$VERIFY_SCRATCH" --output-on-failure
        else
            verify_not_reached "the tests pass" "ctest --test-dir $VERIFY_SCRATCH --output-on-failure"
        fi
        engine_remove_tree "$VERIFY_SCRATCH"
        VERIFY_SCRATCH=""
    fi
    if [[ -f "$VERIFY_DIR/Cargo.toml" ]]; then
        VERIFY_STACKS+=(cargo)
        verify_step "the project builds" -- cargo build --quiet
        verify_step "the tests pass" -- cargo test --quiet
    fi
    if [[ -f "$VERIFY_DIR/go.mod" ]]; then
        VERIFY_STACKS+=(go)
        verify_step "the project builds" -- go build ./...
        verify_step "the tests pass" -- go test ./...
    fi
    if [[ -f "$VERIFY_DIR/package.json" ]]; then
        VERIFY_STACKS+=(node)
        jq -e '.scripts.build | strings' "$VERIFY_DIR/package.json" >/dev/null 2>&1 &&
            verify_step "the project builds" -- npm run --silent build
        jq -e '.scripts.test | strings' "$VERIFY_DIR/package.json" >/dev/null 2>&1 &&
            verify_step "the tests pass" -- npm test --silent
    fi
    if [[ -f "$VERIFY_DIR/pyproject.toml" || -f "$VERIFY_DIR/setup.py" || -f "$VERIFY_DIR/pytest.ini" || -f "$VERIFY_DIR/tox.ini" ]]; then
        VERIFY_STACKS+=(python)
        # Asked in the folder, whose files python imports first: confined too.
        if [[ -n "$VERIFY_UNCONFINED" ]] || { verify_confine &&
            verify_bounded "$VERIFY_BWRAP" "${VERIFY_FENCE[@]}" -- "$ENGINE_PYTHON" -c 'import pytest' </dev/null >/dev/null 2>&1; }; then
            verify_step "the tests pass" -- "$ENGINE_PYTHON" -m pytest -q
        else
            verify_criterion "the tests pass" "python3 -m pytest -q" 127 "" skipped "pytest is not installed"
        fi
    fi
    if [[ ${#VERIFY_STACKS[@]} -eq 0 ]] && command -v make >/dev/null 2>&1; then
        local target
        for target in check test; do
            if make_has_target "$target"; then
                VERIFY_STACKS+=(make)
                verify_step "the tests pass" -- make --no-print-directory "$target"
                break
            fi
        done
    fi

    # fail wins; pass needs at least one passed step and nothing left open.
    VERIFY_OVERALL="$(printf '%s' "$VERIFY_CRITERIA" | jq -rs '
        map(.status) as $s
        | if ($s | index("fail")) then "fail"
          elif ($s | index("pass")) and ($s | index("inconclusive") | not) then "pass"
          else "inconclusive" end')"
}

# The evidence record of the last checks as one JSON object.
verify_record() { # PROJECT_DIR SESSION BASE HEAD DIGEST PRIMARY_UNTOUCHED(true|false) ELSEWHERE_JSON DIGESTS_JSON
    local stacks confined=true confinement
    stacks="$(printf '%s\n' "${VERIFY_STACKS[@]}" | jq -cRs 'split("\n") | map(select(length > 0))')"
    if [[ -n "$VERIFY_UNCONFINED" ]]; then
        confined=false
        confinement="the checks could not be confined ($VERIFY_UNCONFINED): none was run"
    else
        confinement="confined with bubblewrap: the checked folder and its build folder writable, the rest read-only, /tmp private, the network $([[ "$VERIFY_NETWORK" == 0 ]] && echo off || echo on)"
    fi
    printf '%s' "$VERIFY_CRITERIA" | jq -s --arg dir "$1" --arg sid "$2" --arg base "$3" --arg head "$4" \
        --arg digest "$5" --argjson untouched "$6" --argjson elsewhere "$7" --argjson digests "$8" \
        --argjson stacks "$stacks" --arg overall "$VERIFY_OVERALL" --argjson confined "$confined" --arg confinement "$confinement" '
        {project_dir: $dir, session_id: $sid, base_sha: $base, head_sha: $head, work_tree_digest: $digest,
         stacks: $stacks, criteria: ., overall_status: $overall, primary_untouched: $untouched,
         unverified_elsewhere: $elsewhere, unverified_elsewhere_digests: $digests,
         checks_confined: $confined, confinement: $confinement}'
}

# The primary folder of a work tree: for a linked work tree (git worktree), the folder of the
# repository it belongs to; else the folder itself.
verify_primary_folder() { # FOLDER
    local common
    common="$(engine_git -C "$1" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)" || { engine_canonical_path "$1"; return; }
    if [[ "$(basename -- "$common")" == .git && "$(engine_canonical_path "$(dirname -- "$common")")" != "$(engine_canonical_path "$1")" ]]; then
        engine_canonical_path "$(dirname -- "$common")"
    else
        engine_canonical_path "$1"
    fi
}
