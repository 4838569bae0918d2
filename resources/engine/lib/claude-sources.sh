# What Claude Code loads from a project, and whether the user took it (lib/claude_sources.py);
# sourced after engine-common.sh. A confined agent that works in a folder (a Codex turn, the
# checks) notes it before and settles after; every Claude Code command line the engine writes
# leaves the project's sources out while that folder (or any folder a confined agent may
# write) does not hold what the user took, and the chat's note says so.

claude_sources() { # note|settle|start|changed|take ARGS...
    "$ENGINE_PYTHON" "$ENGINE_LIB/claude_sources.py" "$1" "$(engine_state_dir)" "${@:2}"
}

# Before a confined agent works in FOLDER (and may write each ROOT), HOLDER living as long as it
# does: the folders count as written from now on, and every chat's Claude Code that could read
# what it writes is put on a command line without the project's sources, one already running
# opened again without them, before this returns. Non-zero when that could not be done.
claude_sources_note_for() { # HOLDER FOLDER [ROOT...]
    local names name status=0
    names="$(claude_sources note "$@")" || {
        echo "the project's Claude Code sources could not be noted before a confined agent works in $2" >&2
        return 1
    }
    while IFS= read -r name; do
        [[ -n "$name" ]] || continue
        claude_sources_reopen "$name" || status=1
    done <<<"$names"
    return "$status"
}
claude_sources_settle_for() { # HOLDER FOLDER
    claude_sources settle "$@" || echo "the project's Claude Code sources could not be settled after a confined agent worked in $2" >&2
}

# Around the engine's own Codex turns and checks: this shell is the holder.
claude_sources_note() { claude_sources_note_for "$BASHPID" "$@"; }
claude_sources_settle() { claude_sources_settle_for "$BASHPID" "$@"; }

# The options Claude Code is started with where it does not need the project's sources at all
# (a review standing in for Codex): none of them, whatever they hold.
# shellcheck disable=SC2034
CLAUDE_SOURCE_ARGS=(--setting-sources user --strict-mcp-config)

# The one way the engine writes a chat's Claude Code command line (the pane runs it with
# bin/worker-launch.sh): ARGS as the caller made them, without the options an earlier start
# put in for the project's sources, then those this start needs after the program. The chat's
# note (claude-sources.md) says what was left out, or goes when nothing was.
worker_command_write() { # INSTANCE_NAME FOLDER ARGS...
    local name="$1" folder="$2"
    shift 2
    printf '%s\0' "$@" | claude_sources start "$name" "$folder"
}

# Puts the instance's Claude Code on a command line written anew, and opens a running one
# again on it (its conversation resumed) unless it already runs without the project's sources;
# the old one is gone before this returns, and the new one has shown its prompt box (or the
# start's wait is over).
claude_sources_reopen() { # INSTANCE_NAME
    local name="$1" instance session project sid transcript args=() i pid began running deadline wait
    instance="$(engine_state_dir)/instances/$name"
    [[ -f "$instance/worker-command" ]] || return 0
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 0
    mapfile -d '' args <"$instance/worker-command" || return 1
    ((${#args[@]} > 0)) || return 0
    # A conversation with something in it goes on; one with nothing yet starts under its id.
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    transcript=""
    engine_plain_component "$sid" && transcript="$(engine_transcript_file "$project" "$sid")"
    if [[ -n "$transcript" && -s "$transcript" ]]; then
        for i in "${!args[@]}"; do
            [[ "${args[i]}" == --session-id ]] && args[i]=--resume
        done
    fi
    worker_command_write "$name" "$project" "${args[@]}" || return 1
    session="$(engine_session_name "$name")"
    engine_session_alive "$session" || return 0
    pid="$(tmux display-message -p -t "=$session:" '#{pane_pid}' 2>/dev/null)" || return 0
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    began="$(claude_sources_began "$pid")"
    running="$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null)" || running=""
    # Only a pane that runs (or is about to run) this Claude Code: a Codex worker's is not one.
    grep -qxF -- "${args[0]}" <<<"$running" || grep -q 'worker-launch\.sh$' <<<"$running" || return 0
    grep -qx -- '--setting-sources' <<<"$running" && grep -qx -- '--strict-mcp-config' <<<"$running" &&
        ! grep -q 'worker-launch\.sh$' <<<"$running" && return 0
    echo "$(date -u +%FT%TZ) a confined agent starts to work where Claude Code reads the project's sources: opened again without them" \
        >>"$instance/engine.log" 2>/dev/null
    { stat -c %s -- "$transcript" 2>/dev/null || echo 0; } | engine_write_atomically "$instance/transcript-start"
    tmux respawn-pane -k -t "=$session:" -c "$project" -- \
        bash "$ENGINE_DIR/bin/worker-launch.sh" "$instance/worker-command" </dev/null >/dev/null 2>&1 || return 1
    # Nothing of the old one may still read what the agent is about to write.
    deadline=$((SECONDS + 10))
    while [[ -n "$began" && "$(claude_sources_began "$pid")" == "$began" ]] && ((SECONDS < deadline)); do
        sleep 0.1
    done
    [[ -n "$began" && "$(claude_sources_began "$pid")" == "$began" ]] && kill -KILL "$pid" 2>/dev/null
    # Messages typed next find its prompt box, as after any start.
    wait="${SUPERVISOR_HANDSHAKE_WAIT:-12}"
    [[ "$wait" =~ ^[0-9]+$ ]] || wait=12
    deadline=$((SECONDS + wait))
    while ((SECONDS < deadline)) && engine_session_alive "$session"; do
        case "$(tmux capture-pane -p -t "=$session:" 2>/dev/null)" in
            *"? for shortcuts"*|*"(shift+tab to cycle)"*) return 0 ;;
        esac
        sleep 0.2
    done
    return 0
}

# When the process PID began (clock ticks after boot); nothing once it is gone or a zombie, so a
# later process given the number is never taken for it.
claude_sources_began() { # PID
    local st
    st="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
    st="${st##*) }"
    case "$st" in Z*|X*|"") return 0 ;; esac
    # shellcheck disable=SC2086
    set -- $st
    printf '%s' "${20:-}"
}
