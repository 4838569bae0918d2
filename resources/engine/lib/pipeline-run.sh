# A chat message's pipeline run from the shell's side (bin/pipeline-run.py); sourced after
# engine-common.sh with ENGINE_DIR set.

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
    if engine_is_git_work_tree "$project"; then
        printf '%s %s' "$(engine_git -C "$project" rev-parse -q --verify HEAD 2>/dev/null)" "$(engine_dirty_digest "$project" 2>/dev/null)" |
            engine_write_atomically "$instance/chat-review-state"
    fi
    answer="$("$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" begin "$name" "$2" "$3" --in "$4" --out "$5" \
        2>>"$instance/pipeline.log")" || return 1
    answer="$(printf '%s\n' "$answer" | grep '^{' | tail -n 1)"
    case "$(jq -r '.action // ""' <<<"$answer" 2>/dev/null)" in
        work) PIPELINE_AGENT="$(jq -r '.agent' <<<"$answer")"
              PIPELINE_EFFORT="$(jq -r '.effort | strings' <<<"$answer")" ;;
        end) PIPELINE_AGENT=none; return 0 ;;
        *) return 1 ;;
    esac
    if [[ "$PIPELINE_AGENT" == codex ]]; then
        cp -- "$5" "$instance/pipeline-turn.md" || return 1
        printf 'codex\n' | engine_write_atomically "$instance/pipeline-codex.running"
        SUPERVISOR_CODEX_EFFORT="${PIPELINE_EFFORT:-${SUPERVISOR_CODEX_EFFORT:-}}" \
            setsid bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$instance/pipeline-turn.md" \
            </dev/null >>"$instance/pipeline.log" 2>&1 &
    fi
    return 0
}

# The end of the worker's turn in a pipeline run: its checks and reviews. 10 when work went
# back to a worker, 0 when the run ended, 3 when no run of the instance goes on.
pipeline_turn() { # NAME TRANSCRIPT
    local instance status
    instance="$(engine_state_dir)/instances/$1"
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" turn "$1" "$2" >>"$instance/pipeline.log" 2>&1
    status=$?
    # The checks' mark goes with them, also when the tool did not end as it should.
    rm -f -- "$instance/pipeline-gate"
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
