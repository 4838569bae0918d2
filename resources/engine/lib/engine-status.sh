# "corvathane status": what the engine is and what it runs, as text for a person; sourced by
# corvathane.sh after engine-common.sh and worker-session.sh, with ENGINE_DIR and STATE_DIR set.
#
# Exit status 0 when the engine can start workers, 1 when a tool it needs is missing (named in
# the output). Every look is bounded, so the answer comes well within the caller's 25 s.

status_tool_version() { # TOOL ARGS...
    local tool="$1" line
    shift
    command -v "$tool" >/dev/null 2>&1 || { printf 'not found'; return 1; }
    line="$(timeout 5 "$tool" "$@" 2>&1 </dev/null | head -n 1)" || true
    printf '%s' "${line:-found}"
}

cmd_status() {
    [[ $# -eq 0 ]] || usage
    local version missing=() tool
    version="$(tr -d '[:space:]' 2>/dev/null <"$ENGINE_DIR/.engine-version")" || version=""
    echo "Corvathane engine ${version:-(no version)} in $ENGINE_DIR"
    echo "State folder: $STATE_DIR$([[ -d "$STATE_DIR" ]] || echo " (not made yet)")"
    for tool in tmux jq git python3 openssl; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    echo "tmux: $(status_tool_version tmux -V)"
    echo "git: $(status_tool_version git --version)"
    echo "claude: $(status_tool_version claude --version)"
    echo "codex: $(status_tool_version codex --version)"
    if [[ -f "$ENGINE_DIR/decision-key.pem" && ! -L "$ENGINE_DIR/decision-key.pem" ]]; then
        if cmp -s -- "$ENGINE_DIR/decision-key.pem" "$STATE_DIR/decision-key.pem"; then
            echo "Signed answers: checked against the key pinned at install"
        else
            echo "Signed answers: refused (the state folder's key is not the one pinned at install)"
        fi
    else
        echo "Signed answers: refused (no key pinned yet; the application pins its key when it installs the engine)"
    fi

    local folder name project session live=0 total=0 line
    for folder in "$STATE_DIR"/instances/*/; do
        [[ -f "$folder/project" ]] || continue
        name="$(basename "$folder")"
        project="$(head -n 1 -- "$folder/project" 2>/dev/null)"
        session="$(engine_session_name "$name")"
        total=$((total + 1))
        line="  $name: $project"
        if engine_session_alive "$session"; then
            live=$((live + 1))
            line+=", session $session open"
        else
            line+=", no session"
        fi
        if watchdog_alive "$name"; then line+=", watched"; else line+=", not watched"; fi
        [[ -f "$folder/done" ]] && line+=", done: $(head -c 64 -- "$folder/done" | tr -d '\n')"
        [[ -f "$folder/paused-for-limit.json" ]] &&
            line+=", paused on a usage limit until $(jq -r '.resume_after | numbers | todate' "$folder/paused-for-limit.json" 2>/dev/null)"
        [[ -f "$folder/stalled.json" ]] && line+=", stalled"
        status_lines+=("$line")
    done
    echo "Instances: $total ($live with an open session)"
    ((total > 0)) && printf '%s\n' "${status_lines[@]}"

    local pid pending=0 entry
    for entry in "$STATE_DIR"/queue/pending/*/; do [[ -d "$entry" ]] && pending=$((pending + 1)); done
    pid="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/queue/runner.pid")" || pid=""
    if engine_process_runs "$pid"; then
        echo "Queue: running (pid $pid), $pending waiting"
    else
        echo "Queue: not running, $pending waiting"
    fi

    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "Missing: ${missing[*]}. Workers cannot start until they are installed."
        return 1
    fi
    echo "Ready."
}
status_lines=()
