# A chat message's pipeline run from the shell's side (bin/pipeline-run.py); sourced after
# engine-common.sh with ENGINE_DIR set.
# shellcheck source=claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

# Begins the run of a message as it goes in: TEXT_FILE receives what the first agent is given.
# PIPELINE_AGENT says who works on it: claude (the caller types TEXT_FILE), codex (a Codex turn
# was started here), none (the run ended without an agent). Non-zero when it could not begin.
PIPELINE_AGENT="" PIPELINE_EFFORT=""
pipeline_begin() { # NAME PIPELINE MESSAGE_ID MESSAGE_FILE TEXT_FILE
    local name="$1" answer instance project
    instance="$(engine_state_dir)/instances/$name"
    PIPELINE_AGENT=""
    # A review in this run is shown the change from here.
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 1
    # Each review step of the run starts from here too.
    rm -f -- "$instance"/review-state.*
    if engine_is_git_work_tree "$project"; then
        printf '%s %s' "$(engine_git -C "$project" rev-parse -q --verify HEAD 2>/dev/null)" "$(engine_dirty_digest "$project" 2>/dev/null)" |
            engine_write_atomically "$instance/chat-review-state"
    fi
    # Prepared by bin/pipeline.sh, which the chat shows at work (pipeline-active.json).
    answer="$(bash "$ENGINE_DIR/bin/pipeline.sh" begin "$name" "$2" "$3" "$4" "$5" \
        2>>"$instance/pipeline.log")" || return 1
    answer="$(printf '%s\n' "$answer" | grep '^{' | tail -n 1)"
    case "$(jq -r '.action // ""' <<<"$answer" 2>/dev/null)" in
        work) PIPELINE_AGENT="$(jq -r '.agent' <<<"$answer")"
              PIPELINE_EFFORT="$(jq -r '.effort | strings' <<<"$answer")" ;;
        end) PIPELINE_AGENT=none; return 0 ;;
        *) return 1 ;;
    esac
    if [[ "$PIPELINE_AGENT" == claude && -n "$PIPELINE_EFFORT" ]]; then
        pipeline_claude_effort "$1" "$PIPELINE_EFFORT" >>"$instance/pipeline.log" 2>&1 ||
            echo "$(date -u +%FT%TZ) the step's effort $PIPELINE_EFFORT could not be given to Claude Code" >>"$instance/pipeline.log"
    fi
    if [[ "$PIPELINE_AGENT" == codex ]]; then
        cp -- "$5" "$instance/pipeline-turn.md" || return 1
        pipeline_codex_turn "$name" "$instance/pipeline-turn.md" "$PIPELINE_EFFORT"
    fi
    return 0
}

# Starts a Codex step's turn (bin/pipeline.sh, lib/pipeline-codex.sh) in a window of the chat's own tmux session,
# named "codex", beside Claude Code's: whoever looks at the session sees Codex at work. It opens
# detached, so Claude Code's window stays the session's own, where the engine's keys go and the
# application's view of the pane looks. The run's settings go with it (a tmux server holds the
# environment of its own start). Without a live session the turn runs in the background.
pipeline_codex_turn() { # NAME TEXT_FILE [EFFORT]
    local name="$1" file="$2" effort="${3:-}" instance session project v env_args=()
    instance="$(engine_state_dir)/instances/$name"
    session="$(engine_session_name "$name")"
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 1
    printf 'codex\n' | engine_write_atomically "$instance/pipeline-codex.running"
    case "$effort" in ""|auto|none) effort="${SUPERVISOR_CODEX_EFFORT:-}" ;; esac
    if engine_session_alive "$session"; then
        env_args=(-e "SUPERVISOR_STATE_DIR=$(engine_state_dir)" -e "HOME=$HOME" -e "PATH=$PATH")
        [[ -n "$effort" ]] && env_args+=(-e "SUPERVISOR_CODEX_EFFORT=$effort")
        while IFS= read -r v; do
            [[ "$v" == SUPERVISOR_CODEX_EFFORT || "$v" == SUPERVISOR_STATE_DIR ]] && continue
            env_args+=(-e "$v=${!v}")
        done < <(compgen -e | grep -E '^(SUPERVISOR_|CODEX_|CORVATHANE_USER_UMASK$|CLAUDE_CONFIG_DIR$|TMUX_TMPDIR$)')
        if tmux new-window -d -t "=$session:" -n codex -c "$project" "${env_args[@]}" -- \
                bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$file" 2>>"$instance/pipeline.log"; then
            return 0
        fi
    fi
    SUPERVISOR_CODEX_EFFORT="$effort" setsid bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$file" \
        </dev/null >>"$instance/pipeline.log" 2>&1 &
    disown 2>/dev/null || true
    return 0
}

# The end of the worker's turn in a pipeline run: its checks and reviews. 10 when work went
# back to a worker, 0 when the run ended, 3 when no run of the instance goes on.
pipeline_turn() { # NAME TRANSCRIPT
    local instance status
    instance="$(engine_state_dir)/instances/$1"
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" turn "$1" "$2" >>"$instance/pipeline.log" 2>&1
    status=$?
    # The marks of the steps after the turn go with them, also when the tool did not end as
    # it should (killed): the chat no longer reads as checking.
    rm -f -- "$instance"/{pipeline-gate,review-active,review-stage}
    return $status
}

# Whether a run of the instance goes on.
pipeline_active() { # NAME
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" active "$1" >/dev/null 2>&1
}

# The run was stopped: its last event says so.
pipeline_stop() { # NAME NOTE
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" stop "$1" "$2" >/dev/null 2>&1 || true
}

# The worker's session ended in the middle of a run's turn: the run's events say so.
pipeline_vanished() { # NAME
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" vanished "$1" >/dev/null 2>&1 || true
}

# An agent step's effort for Claude Code's session. Claude Code takes a session's effort as it
# starts (--effort); its /effort command would also make the level the user's own default for
# new sessions. So a step whose effort is not the session's opens the same conversation again
# in the pane with it (--resume keeps the conversation's id; one with nothing in it yet starts
# afresh under the same id), and waits for the prompt box.
# "auto" (or none) keeps the session as it is. Non-zero when the session did not come back.
pipeline_claude_effort() { # NAME EFFORT
    local name="$1" effort="$2" instance session sid args=() new=() now="" i deadline text
    case "$effort" in low|medium|high|xhigh|max) ;; *) return 0 ;; esac
    instance="$(engine_state_dir)/instances/$name"
    session="$(engine_session_name "$name")"
    engine_session_alive "$session" || return 1
    mapfile -d '' args <"$instance/worker-command" || return 1
    ((${#args[@]} > 0)) || return 1
    for ((i = 1; i < ${#args[@]}; i++)); do
        [[ "${args[i]}" == --effort ]] && now="${args[i + 1]:-}"
    done
    [[ "$now" == "$effort" ]] && return 0
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || return 1
    engine_plain_component "$sid" || return 1
    # A conversation that has nothing yet is no conversation to resume: the same id starts it.
    local transcript how=--session-id
    transcript="$(engine_transcript_file "$(cat -- "$instance/project")" "$sid")"
    [[ -s "$transcript" ]] && how=--resume
    new=("${args[0]}" --effort "$effort")
    for ((i = 1; i < ${#args[@]}; i++)); do
        case "${args[i]}" in
            --session-id|--resume) new+=("$how" "$sid"); i=$((i + 1)) ;;
            --effort) i=$((i + 1)) ;;
            *) new+=("${args[i]}") ;;
        esac
    done
    worker_command_write "$name" "$(cat -- "$instance/project")" "${new[@]}" || return 1
    # What the conversation held before the session opened again does not say whether it is busy.
    { stat -c %s -- "$transcript" 2>/dev/null || echo 0; } | engine_write_atomically "$instance/transcript-start"
    echo "$(date -u +%FT%TZ) Claude Code opens the conversation again with effort $effort (it had ${now:-its default})"
    tmux respawn-pane -k -t "=$session:" 2>/dev/null || return 1
    deadline=$((SECONDS + ${SUPERVISOR_HANDSHAKE_WAIT:-12}))
    while ((SECONDS < deadline)); do
        engine_session_alive "$session" || return 1
        text="$(tmux capture-pane -p -t "=$session:" 2>/dev/null)" || text=""
        case "$text" in *"? for shortcuts"*|*"(shift+tab to cycle)"*) return 0 ;; esac
        sleep 0.2
    done
    return 1
}
