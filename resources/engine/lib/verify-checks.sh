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
# in bubblewrap, in a sandbox that starts empty and lists what it allows (verify_confine): the
# system's folders and toolchains read-only, the folder and the build folder writable, a fresh
# home and /tmp, no socket of the host; the network as VERIFY_NETWORK says (1, the default:
# outward only, through slirp4netns; none without it). When
# bubblewrap is missing or cannot make its sandbox, nothing of the project is run: each step is
# "skipped" with the reason, and the record says the checks were not confined.

VERIFY_STACKS=()
VERIFY_CRITERIA=""   # JSON lines, one criterion each
VERIFY_SCRATCH=""
VERIFY_DEADLINE=""   # set by verify_start_clock
VERIFY_NETWORK="${VERIFY_NETWORK:-1}"
VERIFY_UNCONFINED=""  # why the checks could not be confined; empty when they are
VERIFY_BWRAP=""
VERIFY_SLIRP=off      # slirp4netns when the checks have an outward network
VERIFY_OFFLINE=""     # why they have none although it was asked for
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
# confine the checks here (no user namespaces, say). With the network asked for, tries
# slirp4netns too: without it the checks have none (VERIFY_OFFLINE says why).
verify_confinement() {
    VERIFY_UNCONFINED=""
    VERIFY_OFFLINE=""
    VERIFY_SLIRP=off
    VERIFY_BWRAP="$(command -v bwrap 2>/dev/null)" || VERIFY_BWRAP=""
    if [[ -z "$VERIFY_BWRAP" ]]; then
        VERIFY_UNCONFINED="bubblewrap (bwrap) is not installed"
    elif ! verify_bounded "$ENGINE_PYTHON" "$ENGINE_LIB/confined_run.py" off "$VERIFY_BWRAP" --unshare-all \
            --die-with-parent --new-session --cap-drop ALL --ro-bind / / --dev /dev --proc /proc -- true \
            </dev/null >/dev/null 2>&1; then
        VERIFY_UNCONFINED="bubblewrap cannot make its sandbox here"
    fi
    [[ -z "$VERIFY_UNCONFINED" ]] || return 1
    [[ "$VERIFY_NETWORK" == 0 ]] && return 0
    local slirp said
    slirp="$(command -v slirp4netns 2>/dev/null)" || slirp=""
    if [[ -z "$slirp" ]]; then
        VERIFY_OFFLINE="slirp4netns, which gives the checks a network of their own, is not installed"
    elif ! said="$(verify_bounded "$ENGINE_PYTHON" "$ENGINE_LIB/confined_run.py" "$slirp" "$VERIFY_BWRAP" \
            --unshare-all --die-with-parent --new-session --cap-drop ALL --ro-bind / / --dev /dev --proc /proc \
            -- true </dev/null 2>&1 >/dev/null)"; then
        VERIFY_OFFLINE="${said:-the network of the checks could not be made}"
    else
        VERIFY_SLIRP="$slirp"
    fi
    return 0
}

# Whether PATH is FOLDER or lies inside it.
verify_inside() { # PATH FOLDER
    [[ "$1" == "$2" || "$1" == "${2%/}/"* ]]
}

# The folders the checks never see, even inside a folder they are given: the engine's state
# folder, the tmux folders (the engine's socket and the user's), the runtime folder and the
# home. Canonical paths, one a line, of those that exist.
verify_forbidden() {
    local path real
    for path in "$(engine_state_dir)" "${TMUX_TMPDIR:-}" "$(engine_tmux_folder)" "${XDG_RUNTIME_DIR:-}" \
        "/run/user/$(id -u)" "$HOME"; do
        [[ "$path" == /* ]] || continue
        real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" && "$real" != / ]] && printf '%s\n' "$real"
    done
}

# The toolchains the stacks run that lie outside the system's folders, read-only: every folder
# on PATH, a "bin" folder's lib, lib64 and libexec beside it (a Node.js or a Python installed in
# a prefix of its own), rustup's home where its cargo is on PATH and pyenv's root where its
# shims are. None that is or holds a forbidden folder, or lies in one.
verify_toolchains() { # FORBIDDEN (lines)
    local IFS=: path real parent extra found=()
    for path in $PATH; do
        [[ "$path" == /* ]] || continue
        real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" ]] || continue
        found+=("$real")
        if [[ "${real##*/}" == bin ]]; then
            parent="${real%/bin}"
            for extra in lib lib64 libexec; do
                [[ -d "$parent/$extra" ]] && found+=("$parent/$extra")
            done
            [[ -x "$real/rustup" ]] && found+=("${RUSTUP_HOME:-$HOME/.rustup}")
        fi
        [[ "${real##*/}" == shims && -x "${real%/shims}/bin/pyenv" ]] && found+=("${real%/shims}")
    done
    unset IFS
    local forbidden="$1" system f ok home
    home="$(realpath -e -- "$HOME" 2>/dev/null)"
    for path in "${found[@]}"; do
        real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" && "$real" != / ]] || continue
        ok=1
        for system in /usr /etc /opt; do
            verify_inside "$real" "$system" && ok=0
        done
        while IFS= read -r f; do
            [[ -n "$f" ]] || continue
            # A toolchain inside the home is taken, the home itself (or a folder holding it) not.
            if verify_inside "$f" "$real"; then
                ok=0
            elif [[ "$f" != "$home" ]] && verify_inside "$real" "$f"; then
                ok=0
            fi
        done <<<"$forbidden"
        ((ok)) && printf '%s\n' "$real"
    done | sort -u
}

# The paths inside the checked folder that stay read-only: what Codex's sandbox keeps so (.git
# and, for a linked work tree, its .git file, its git folder and the repository's; .codex;
# .agents) and what Claude Code loads from a project (.claude, .mcp.json, the CLAUDE.md files at
# any depth). Only those that exist: a mount would leave an empty one behind where none was.
verify_kept() { # FOLDER
    local dir="$1" name path real
    for name in .git .codex .agents .claude .mcp.json CLAUDE.md CLAUDE.local.md; do
        [[ -e "$dir/$name" && ! -L "$dir/$name" ]] && printf '%s\n' "$dir/$name"
    done
    for path in "$(engine_git -C "$dir" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)" \
        "$(engine_git -C "$dir" rev-parse --absolute-git-dir 2>/dev/null)"; do
        [[ -n "$path" ]] && real="$(realpath -e -- "$path" 2>/dev/null)" && [[ -d "$real" ]] && printf '%s\n' "$real"
    done
    # Deeper down, the files and folders Claude Code reads when it works there (not those of
    # dependencies or of the build).
    verify_bounded find "$dir" -xdev \( -name node_modules -o -name .git \) -prune -o \
        \( -name CLAUDE.md -o -name CLAUDE.local.md -o -name .claude -o -name .mcp.json \) \
        ! -type l -print -prune 2>/dev/null
}

# The sandbox of the checks of VERIFY_DIR (VERIFY_FENCE, bwrap's arguments), built from
# nothing once the folder and its build folder (VERIFY_SCRATCH, may be empty) are known:
#   the system's folders read-only (/usr, /etc, /opt, the links /bin, /lib... that lead into
#   /usr), the toolchains (verify_toolchains), a /dev of its own, a /proc of its own;
#   a fresh empty home and /tmp; no state folder, runtime folder or tmux folder, even inside
#   a folder given; the checked folder and its build folder writable, what verify_kept names
#   read-only inside, every unix socket found in them covered;
#   its own namespaces of every kind (so no abstract socket and no loopback service of the
#   host), a new session (no terminal), no capabilities, an end with its caller, and the
#   variables that lead to the user's sockets, the engine or its secrets unset.
# The mounts go in the order of their depth, so none covers one made inside it before.
verify_confine() {
    local dir forbidden path real target mounts=() kind
    dir="$(realpath -e -- "$VERIFY_DIR")" || dir="$VERIFY_DIR"
    forbidden="$(verify_forbidden)"
    VERIFY_FENCE=(--unshare-all --die-with-parent --new-session --cap-drop ALL)
    for path in /usr /etc /opt /bin /sbin /lib /lib32 /lib64 /libx32; do
        if [[ -L "$path" ]]; then
            target="$(readlink -- "$path")" && VERIFY_FENCE+=(--symlink "$target" "$path")
        elif [[ -d "$path" ]]; then
            VERIFY_FENCE+=(--ro-bind "$path" "$path")
        fi
    done
    VERIFY_FENCE+=(--dev /dev --proc /proc)
    # "depth<TAB>order<TAB>kind<TAB>path": sorted by depth, then fresh folders before the
    # writable ones before the read-only ones at the same place.
    mounts+=("1	0	tmpfs	/tmp")
    [[ -d /var/tmp ]] && mounts+=("2	0	tmpfs	/var/tmp")
    real="$(realpath -m -- "$HOME")"
    [[ "$real" == /* && "$real" != / ]] && mounts+=("0	0	tmpfs	$real")
    while IFS= read -r path; do
        [[ -n "$path" ]] && mounts+=("0	2	ro	$path")
    done < <(verify_toolchains "$forbidden")
    mounts+=("0	1	rw	$dir")
    [[ -n "$VERIFY_SCRATCH" ]] && real="$(realpath -e -- "$VERIFY_SCRATCH" 2>/dev/null)" && mounts+=("0	1	rw	$real")
    while IFS= read -r path; do
        [[ -n "$path" ]] && mounts+=("0	2	ro	$path")
    done < <(verify_kept "$dir")
    # A forbidden folder inside a folder given is emptied there, once: not again inside
    # another one that is emptied or not there at all ("closed": all but those that hold the
    # checked folder or its build folder), which would leave a trace in it.
    local m given outer closed=""
    while IFS= read -r path; do
        [[ -n "$path" ]] || continue
        verify_inside "$dir" "$path" && continue
        [[ -n "$VERIFY_SCRATCH" ]] && verify_inside "$(realpath -m -- "$VERIFY_SCRATCH")" "$path" && continue
        closed+="$path"$'\n'
    done <<<"$forbidden"
    while IFS= read -r path; do
        [[ -n "$path" ]] || continue
        while IFS= read -r outer; do
            [[ -n "$outer" && "$outer" != "$path" ]] && verify_inside "$path" "$outer" && continue 2
        done <<<"$closed"
        for m in "${mounts[@]}"; do
            IFS=$'\t' read -r _ _ kind given <<<"$m"
            [[ "$kind" == tmpfs ]] && continue
            if [[ "$path" != "$given" ]] && verify_inside "$path" "$given"; then
                mounts+=("0	0	tmpfs	$path")
                break
            fi
        done
    done <<<"$forbidden"
    # A socket inside a folder given (a service of the user's working there) is covered.
    for path in "$dir" ${VERIFY_SCRATCH:+"$VERIFY_SCRATCH"}; do
        while IFS= read -r -d '' real; do
            while IFS= read -r outer; do
                [[ -n "$outer" ]] && verify_inside "$real" "$outer" && continue 2
            done <<<"$closed"
            mounts+=("0	3	socket	$real")
        done < <(verify_bounded find "$path" -xdev -type s -print0 2>/dev/null)
    done
    local depth order line
    while IFS=$'\t' read -r depth order kind path; do
        case "$kind" in
            tmpfs) VERIFY_FENCE+=(--tmpfs "$path") ;;
            rw) VERIFY_FENCE+=(--bind "$path" "$path") ;;
            ro) VERIFY_FENCE+=(--ro-bind "$path" "$path") ;;
            socket) VERIFY_FENCE+=(--ro-bind /dev/null "$path") ;;
        esac
    done < <(for line in "${mounts[@]}"; do
            IFS=$'\t' read -r depth order kind path <<<"$line"
            depth="$(tr -cd / <<<"${path%/}" | wc -c)"
            printf '%s\t%s\t%s\t%s\n' "$depth" "$order" "$kind" "$path"
        done | sort -t $'\t' -k1,1n -k2,2n -s | awk -F '\t' '!seen[$3 "\t" $4]++')
    local name
    while IFS= read -r name; do
        case "$name" in
            ORVANE_* | ENGINE_* | SUPERVISOR_* | CORVATHANE_* | BROWSER_* | TMUX* | XDG_* | DBUS_* | SSH_AUTH_SOCK | \
                SSH_AGENT_PID | GPG_AGENT_INFO | DISPLAY | WAYLAND_DISPLAY | XAUTHORITY | CODEX_* | CLAUDE_* | IDIR)
                VERIFY_FENCE+=(--unsetenv "$name") ;;
        esac
    done < <(compgen -e)
    VERIFY_FENCE+=(--setenv HOME "$HOME" --setenv TMPDIR /tmp --chdir "$dir")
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

# Runs a command of the project's in the checks' sandbox (built by verify_confine), within
# LIMIT seconds: with the network it was given, only outward (confined_run.py).
verify_confined() { # LIMIT COMMAND ARGS...
    local limit="$1"
    shift
    timeout --kill-after=10 "$limit" "$ENGINE_PYTHON" "$ENGINE_LIB/confined_run.py" "$VERIFY_SLIRP" \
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
    (cd -- "$VERIFY_DIR" && verify_confined "$step" "$@") </dev/null >"$log" 2>&1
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
    local left=$((VERIFY_DEADLINE - SECONDS))
    ((left > 0)) && verify_confined "$left" make -n "$1" </dev/null >/dev/null 2>&1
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
        if [[ -n "$VERIFY_UNCONFINED" ]] || { verify_confine && ((VERIFY_DEADLINE > SECONDS)) &&
            verify_confined $((VERIFY_DEADLINE - SECONDS)) "$ENGINE_PYTHON" -c 'import pytest' </dev/null >/dev/null 2>&1; }; then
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
        local network="off"
        if [[ "$VERIFY_NETWORK" != 0 ]]; then
            [[ "$VERIFY_SLIRP" != off ]] && network="outward only" || network="off ($VERIFY_OFFLINE)"
        fi
        confinement="confined with bubblewrap: the checked folder and its build folder writable, the system's folders read-only, a fresh home and /tmp, no socket of the host, the network $network"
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
