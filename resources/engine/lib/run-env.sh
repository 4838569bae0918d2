# What the application says about a run through its environment; sourced after
# engine-common.sh, with STATE_DIR set.
#
# SUPERVISOR_APP_ANSWERS: the kinds of question the caller answers for the engine ("dirty mcp
# git heavy" from the application). A kind it names is left to it: the engine refuses with its
# marker and the caller asks the user. Unset, every kind is the caller's (the engine's own
# callers answer them all). Of a kind a caller that sets the list does not name, the engine
# takes the safe way itself: undecided tool servers stay off for the run (Claude Code's settings
# switch off every server not enabled), and the start goes on. Uncommitted changes and a
# folder without git are never settled by the engine: those refusals stand.
#
# SUPERVISOR_RUN_ENV_FROM_APP=1: the run's settings (models, efforts, report language,
# collaboration mode) are the application's, every one it means given, so an absent one means
# none. They are kept in the instance (run-env.json); a resumed session whose caller is not the
# application (a revival by hand, the engine's own queue) goes on with the kept ones.
#
# SUPERVISOR_COLLABORATION_MODE: how a chat's turns are checked: "adaptive_peer" (Claude works,
# Codex reviews and can send it back) or "legacy" (Claude alone: no review of its turns). Kept
# in the instance (collaboration-mode) by each start and message that gives it, for the
# watchdog's review at the end of a turn; a pipeline run is checked by its document alone.

RUN_ENV_VARIABLES=(SUPERVISOR_CLAUDE_MODEL SUPERVISOR_CLAUDE_EFFORT SUPERVISOR_CODEX_MODEL SUPERVISOR_CODEX_EFFORT
    SUPERVISOR_REPORT_LANGUAGE SUPERVISOR_COLLABORATION_MODE)

# Whether the caller answers questions of KIND.
engine_app_answers() { # KIND
    [[ -z "${SUPERVISOR_APP_ANSWERS+set}" ]] && return 0
    [[ " $SUPERVISOR_APP_ANSWERS " == *" $1 "* ]]
}

# Keeps the application's run settings, or takes the kept ones back for a resumed session
# that was not started by the application. RESUME 1 for a resumed session.
run_env_settle() { # NAME RESUME
    local instance="$STATE_DIR/instances/$1" v kept value
    if [[ "${SUPERVISOR_RUN_ENV_FROM_APP:-}" == 1 ]]; then
        local pairs=()
        for v in "${RUN_ENV_VARIABLES[@]}"; do
            [[ -n "${!v:-}" ]] && pairs+=("$v" "${!v}")
        done
        jq -cn '$ARGS.positional as $p | [range(0; $p | length; 2) | {($p[.]): $p[. + 1]}] | add // {}' --args "${pairs[@]}" |
            engine_write_atomically "$instance/run-env.json"
        return 0
    fi
    [[ "$2" == 1 && -f "$instance/run-env.json" ]] || return 0
    kept="$(head -c 65536 -- "$instance/run-env.json" 2>/dev/null)" || return 0
    for v in "${RUN_ENV_VARIABLES[@]}"; do
        [[ -n "${!v:-}" ]] && continue
        value="$(jq -r --arg k "$v" '.[$k] | strings' <<<"$kept" 2>/dev/null)" || value=""
        # A plain word only: the file lies where the agent can write.
        [[ "$value" =~ ^[A-Za-z0-9][A-Za-z0-9._\ -]*$ ]] && export "$v=$value"
    done
    return 0
}

# Keeps the collaboration mode a start or a message gives.
collaboration_mode_keep() { # INSTANCE
    case "${SUPERVISOR_COLLABORATION_MODE:-}" in
        adaptive_peer|legacy) printf '%s\n' "$SUPERVISOR_COLLABORATION_MODE" | engine_write_atomically "$1/collaboration-mode" ;;
    esac
    return 0
}

# Whether the chat's turns are Claude's alone (no Codex review).
collaboration_is_legacy() { # INSTANCE
    [[ "$(head -n 1 -- "$1/collaboration-mode" 2>/dev/null)" == legacy ]]
}
