# The project's Claude Code settings and tool servers after a Codex turn; sourced after
# engine-common.sh. A Codex turn that can write a folder notes them before it and settles
# after (lib/claude_sources.py); a file it changed is left out of every Claude Code started
# there until the user takes it (claude-sources.sh take FOLDER), and the chat's note says so.

claude_sources() { # note|settle|changed|take FOLDER
    "$ENGINE_PYTHON" "$ENGINE_LIB/claude_sources.py" "$1" "$(engine_state_dir)" "$2"
}

# Around a Codex turn in FOLDER; a failure is told on standard error and stops nothing.
claude_sources_note() { claude_sources note "$1" || echo "the project's Claude Code settings could not be noted before the Codex turn" >&2; }
claude_sources_settle() { claude_sources settle "$1" || echo "the project's Claude Code settings could not be settled after the Codex turn" >&2; }

# The options that leave the changed files of FOLDER out of a Claude Code start, in
# CLAUDE_SOURCE_ARGS, the files in CLAUDE_SOURCES_LEFT_OUT (one a line): the project's and the
# local settings with "--setting-sources user", its tool servers with "--strict-mcp-config"
# (servers given with --mcp-config, the engine's own, stay). When the check itself fails,
# everything is left out.
claude_sources_args() { # FOLDER
    CLAUDE_SOURCE_ARGS=()
    CLAUDE_SOURCES_LEFT_OUT="$(claude_sources changed "$1" 2>/dev/null)" ||
        CLAUDE_SOURCES_LEFT_OUT=$'.claude/settings.json\n.claude/settings.local.json\n.mcp.json'
    [[ -n "$CLAUDE_SOURCES_LEFT_OUT" ]] || return 0
    CLAUDE_SOURCE_ARGS=(--setting-sources user)
    grep -qx '.mcp.json' <<<"$CLAUDE_SOURCES_LEFT_OUT" && CLAUDE_SOURCE_ARGS+=(--strict-mcp-config)
    return 0
}

# The one way the engine writes a chat's Claude Code command line (the pane runs it with
# bin/worker-launch.sh): ARGS as the caller made them, without the options an earlier start
# put in for the project's sources, then those this start needs after the program. The chat's
# note (claude-sources.md) names the files left out, or goes when none is.
worker_command_write() { # INSTANCE_NAME FOLDER ARGS...
    local name="$1" folder="$2" a args=() skip=0
    shift 2
    for a in "$@"; do
        if ((skip)); then
            skip=0
            continue
        fi
        case "$a" in
            --setting-sources) skip=1 ;;
            --setting-sources=*|--strict-mcp-config) ;;
            *) args+=("$a") ;;
        esac
    done
    claude_sources_args "$folder"
    args=("${args[0]}" "${CLAUDE_SOURCE_ARGS[@]}" "${args[@]:1}")
    printf '%s\0' "${args[@]}" | engine_write_atomically "$(engine_state_dir)/instances/$name/worker-command" || return 1
    claude_sources_tell "$name" "$folder"
}

# The chat's note of what its Claude Code was started without (CLAUDE_SOURCES_LEFT_OUT).
claude_sources_tell() { # INSTANCE_NAME FOLDER
    local rel="instances/$1/claude-sources.md" files
    if [[ -z "$CLAUDE_SOURCES_LEFT_OUT" ]]; then
        [[ -e "$(engine_state_dir)/$rel" || -L "$(engine_state_dir)/$rel" ]] && engine_state_remove "$rel"
        return 0
    fi
    files="$(paste -sd, <<<"$CLAUDE_SOURCES_LEFT_OUT" | sed 's/,/, /g')"
    printf 'Claude Code started without the project'"'"'s own settings and tool servers: a Codex turn changed %s, and nothing a confined agent wrote runs before you have looked at it. To take them as they are now: bash %q take %q (Claude Code reads them from its next start).\n' \
        "$files" "$ENGINE_DIR/bin/claude-sources.sh" "$2" | engine_state_write "$rel"
}
