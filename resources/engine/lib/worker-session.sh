# Opening a worker's tmux session with Claude Code in it; sourced by the scripts that start or
# resume workers, after engine-common.sh, with ENGINE_DIR and STATE_DIR set.
# shellcheck source=tool-servers.sh
source "$ENGINE_DIR/lib/tool-servers.sh"
# shellcheck source=browser-access.sh
source "$ENGINE_DIR/lib/browser-access.sh"
# shellcheck source=browser-tool.sh
source "$ENGINE_DIR/lib/browser-tool.sh"
# shellcheck source=run-env.sh
source "$ENGINE_DIR/lib/run-env.sh"
# shellcheck source=claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

# The screens Claude Code may stop on before it takes a prompt, by what they say. Its hints
# are matched in either case: 2.1 writes them in lower case ("enter to confirm").
start_screen() { # PANE_TEXT
    # A resumed session shows its conversation first: an answer of it ("⎿ …", such as an
    # earlier "Please run /login") says nothing of the screen now.
    local shown
    shown="$(grep -v '⎿' <<<"$1")"
    local lower="${shown,,}"
    case "$shown" in
        *"Trust this folder?"*|*"Do you trust the files in this folder"*|*"project you created or one you trust"*) echo trust ;;
        *"Select login method"*|*"Please run /login"*|*"Not logged in"*|*"Invalid API key"*) echo login ;;
        *"Choose the text style"*) echo onboarding ;;
        # The prompt box's footer, in every permission mode.
        *"? for shortcuts"*|*"(shift+tab to cycle)"*) echo ready ;;
        # A home where Claude Code was never set up: its first-run check failed offline. Its
        # banner alone may be the start of another screen: "first-run", waited on.
        *"Unable to connect to Anthropic services"*) echo onboarding ;;
        *"Welcome to Claude Code"*) echo first-run ;;
        *)
            # A choice of its own before it takes prompts (a key found in the environment,
            # tool servers, a permission mode to accept).
            case "$lower" in *"enter to confirm"*|*"enter to select"*) echo question ;; esac ;;
    esac
}

# A question Claude Code asks on its own screen while starting: screen-wait.json {"at"} tells
# the application to read the pane and answer it with its keys, for up to
# SUPERVISOR_SCREEN_ANSWER_WAIT seconds (420). 0 once the screen is gone (answered, or Claude
# Code closed); unanswered, the session is ended, "handshake-blocked=screen" printed, 1.
start_question() { # INSTANCE SESSION
    local instance="$1" session="$2" limit deadline text
    limit="${SUPERVISOR_SCREEN_ANSWER_WAIT:-420}"
    [[ "$limit" =~ ^[0-9]+$ ]] || limit=420
    jq -cn '{at: (now | floor)}' | engine_write_atomically "$instance/screen-wait.json"
    deadline=$((SECONDS + limit))
    while ((SECONDS < deadline)); do
        engine_session_alive "$session" || break
        text="$(tmux capture-pane -p -t "=$session:" 2>/dev/null)" || text=""
        [[ "$(start_screen "$text")" == question ]] || break
        sleep 0.2
    done
    rm -f -- "$instance/screen-wait.json" "$instance/screen-answer.json"
    ((SECONDS < deadline)) && return 0
    tmux kill-session -t "=$session" 2>/dev/null
    rm -f -- "$instance/project"
    echo "Claude Code asked something on its own screen while starting, and it was not answered in time."
    echo "handshake-blocked=screen"
    return 1
}

# Whether Claude Code's first-run set-up is done: its personal file (.claude.json in
# CLAUDE_CONFIG_DIR, else in the home) says so.
claude_onboarded() {
    local file="$HOME/.claude.json"
    [[ -n "${CLAUDE_CONFIG_DIR:-}" ]] && file="$CLAUDE_CONFIG_DIR/.claude.json"
    [[ -f "$file" ]] || return 1
    head -c 8388608 -- "$file" 2>/dev/null | jq -e '.hasCompletedOnboarding == true' >/dev/null 2>&1
}

# The command line of Claude Code in the worker's pane, one argument a line of the array.
# The chat's context goes by its file's name: a context over 128 KiB is more than one argument
# may hold.
claude_command() { # SESSION_ID RESUME(0|1) [CONTEXT_FILE]
    local claude
    claude="$(command -v claude)" || return 1
    CLAUDE_ARGS=("$claude")
    if [[ "$2" == 1 ]]; then
        CLAUDE_ARGS+=(--resume "$1")
    else
        CLAUDE_ARGS+=(--session-id "$1")
    fi
    [[ -n "${SUPERVISOR_CLAUDE_MODEL:-}" ]] && CLAUDE_ARGS+=(--model "$SUPERVISOR_CLAUDE_MODEL")
    case "${SUPERVISOR_CLAUDE_EFFORT:-}" in
        ""|none) ;;
        *) CLAUDE_ARGS+=(--effort "$SUPERVISOR_CLAUDE_EFFORT") ;;
    esac
    [[ -n "${3:-}" ]] && CLAUDE_ARGS+=(--append-system-prompt-file "$3")
    if [[ -n "${SUPERVISOR_EXTRA_DIRS_FILE:-}" && -r "$SUPERVISOR_EXTRA_DIRS_FILE" ]]; then
        local dir
        while IFS= read -r dir || [[ -n "$dir" ]]; do
            [[ -n "$dir" ]] && CLAUDE_ARGS+=("--add-dir=$dir")
        done <"$SUPERVISOR_EXTRA_DIRS_FILE"
    fi
    # Always named: left out, Claude Code picks its own default (auto mode in 2.1), whose
    # screens nobody answers.
    if [[ "${SUPERVISOR_UNATTENDED:-}" == 1 ]]; then
        CLAUDE_ARGS+=(--permission-mode acceptEdits)
    else
        CLAUDE_ARGS+=(--permission-mode default)
    fi
    [[ -n "${CLAUDE_ALLOWED_TOOLS:-}" ]] && CLAUDE_ARGS+=("--allowedTools=$CLAUDE_ALLOWED_TOOLS")
    [[ -n "${CLAUDE_SETTINGS_FILE:-}" ]] && CLAUDE_ARGS+=("--settings=$CLAUDE_SETTINGS_FILE")
    # The run's browser tool (lib/browser-tool.sh), when it is offered.
    [[ -n "${CLAUDE_BROWSER_TOOL:-}" && -f "$CLAUDE_BROWSER_TOOL" ]] && CLAUDE_ARGS+=("--mcp-config=$CLAUDE_BROWSER_TOOL")
    return 0
}

# The tool servers an automation's job may use without asking (SUPERVISOR_ALLOW_TOOLS, server
# names joined with ","), as Claude Code's permission rules: "mcp__<name>" each, joined with
# ",". Only plain server names count (ASCII letters, digits, "-" and "_", a letter or digit
# first; a given "mcp__" prefix is kept): nothing else, such as "Bash(*)", can be let through
# this way. Names that do not count are told on standard error.
allowed_tool_rules() { # LIST
    local item rules="" seen=","
    local IFS=,
    for item in $1; do
        item="${item#"${item%%[![:space:]]*}"}"
        item="${item%"${item##*[![:space:]]}"}"
        [[ -n "$item" ]] || continue
        item="${item#mcp__}"
        if [[ ! "$item" =~ ^[A-Za-z0-9][A-Za-z0-9_-]*$ ]]; then
            echo "not a tool server name, left out: $item" >&2
            continue
        fi
        [[ "$seen" == *",$item,"* ]] && continue
        seen+="$item,"
        rules+="${rules:+,}mcp__$item"
    done
    printf '%s' "$rules"
}

# The worker's own settings: the hook that takes Claude Code's questions to the application
# (bin/ask-user-hook.sh). Its command is fixed text; the engine folder and the instance reach
# it through the worker's environment. Claude Code waits for a hook only for its timeout, so
# that is the longest answer wait, plus the longest Codex may take to choose in the user's
# place (120 s), plus a minute.
write_worker_settings() { # FILE FOLDER
    local wait servers
    wait="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/ask-user-wait")" || wait=600
    [[ "$wait" =~ ^[0-9]+$ ]] || wait=600
    ((wait < 600)) && wait=600
    servers="$(mcp_claude_settings_json "$2")" || servers='{}'
    jq -n --argjson timeout "$((wait + 120 + 60))" --argjson servers "$servers" '{hooks: {PreToolUse: [{matcher: "AskUserQuestion",
        hooks: [{type: "command", command: "bash \"$CORVATHANE_ENGINE_DIR/bin/ask-user-hook.sh\"", timeout: $timeout}]}]}}
        + $servers' |
        engine_write_atomically "$1"
}

# Opens the worker's tmux session with Claude Code in the folder and waits, for at most
# SUPERVISOR_HANDSHAKE_WAIT seconds, for it to take prompts; prints the marker of a screen
# it stopped on and returns non-zero then (a failed open leaves no "project" file). The tmux server, once started, holds no caller pipe.
# Each start is a new run of the browser: a new token, taken away again when the start fails.
open_worker_session() { # NAME FOLDER SESSION_ID RESUME
    # Before the worker can touch them: how the other folders it is given stand now.
    elsewhere_note_start "$1"
    # The application's run settings, kept for a revival that is not its own.
    run_env_settle "$1" "$4"
    collaboration_mode_keep "$STATE_DIR/instances/$1"
    browser_access_grant "$1" "$4" || echo "note: no browser access for this run" >&2
    run_marks_auth_mode "$1" claude
    # Why a run has no browser tool goes to its log, not to the start's answer.
    browser_tool_offer "$1" 2>>"$STATE_DIR/instances/$1/engine.log"
    open_claude_session "$@" && return 0
    local status=$?
    browser_access_revoke "$1"
    return "$status"
}

open_claude_session() { # NAME FOLDER SESSION_ID RESUME
    local name="$1" folder="$2" sid="$3" session instance wait deadline screen="" text answered=0
    instance="$STATE_DIR/instances/$name"
    session="corvathane-$name"
    write_worker_settings "$instance/claude-settings.json" "$folder"
    # The chat's context as it stands at this start, in the instance: Claude Code reads it again
    # whenever the pane starts it again, and the application may rewrite its own copy meanwhile.
    local context=""
    rm -f -- "$instance/chat-context.md"
    if [[ -n "${SUPERVISOR_CHAT_CONTEXT_FILE:-}" && -f "$SUPERVISOR_CHAT_CONTEXT_FILE" && -r "$SUPERVISOR_CHAT_CONTEXT_FILE" ]]; then
        context="$instance/chat-context.md"
        if ! engine_write_atomically "$context" <"$SUPERVISOR_CHAT_CONTEXT_FILE"; then
            rm -f -- "$instance/project"
            echo "could not copy the chat's context into $instance"
            return 1
        fi
    fi
    # The allowed tool servers of a fresh start are kept in the instance: a resumed session
    # whose caller names none (a revival) keeps them, one that names them takes those.
    local allowed=""
    if [[ -n "${SUPERVISOR_ALLOW_TOOLS+set}" || "$4" != 1 ]]; then
        allowed="$(allowed_tool_rules "${SUPERVISOR_ALLOW_TOOLS:-}")"
        if [[ -n "$allowed" ]]; then
            printf '%s\n' "$allowed" | engine_write_atomically "$instance/allowed-tools"
        else
            rm -f -- "$instance/allowed-tools"
        fi
    else
        allowed="$(tr -d '[:space:]' 2>/dev/null <"$instance/allowed-tools")" || allowed=""
        allowed="$(allowed_tool_rules "$allowed")"
    fi
    # The browser tool is the application's own: the broker's rules, not a question in the pane,
    # keep it from what the user keeps to himself.
    local browser_tool=""
    if [[ -f "$instance/browser-mcp.json" ]]; then
        browser_tool="$instance/browser-mcp.json"
        allowed+="${allowed:+,}mcp__$BROWSER_TOOL_SERVER"
    fi
    if ! CLAUDE_ALLOWED_TOOLS="$allowed" CLAUDE_SETTINGS_FILE="$instance/claude-settings.json" CLAUDE_BROWSER_TOOL="$browser_tool" \
            claude_command "$sid" "$4" "$context"; then
        echo "Claude Code (claude) is not installed or not on PATH."
        echo "start-refused=tool:claude"
        rm -f -- "$instance/project"
        return 1
    fi
    local env_args=(-e "IDIR=$ENGINE_DIR/idir" -e "SUPERVISOR_STATE_DIR=$STATE_DIR" -e "HOME=$HOME"
        -e "CORVATHANE_ENGINE_DIR=$ENGINE_DIR" -e "CORVATHANE_INSTANCE=$name")
    # The chat's secret for the application's request doors goes into the session's own
    # environment (engine_open_tmux_session), never into a file an agent could read; one an
    # older engine wrote is taken away.
    rm -f -- "$instance/chat-turn"
    [[ -n "${CLAUDE_CONFIG_DIR:-}" ]] && env_args+=(-e "CLAUDE_CONFIG_DIR=$CLAUDE_CONFIG_DIR")
    # What the conversation held before this session does not say whether it is busy.
    stat -c %s -- "$(engine_transcript_file "$folder" "$sid")" 2>/dev/null | engine_write_atomically "$instance/transcript-start" ||
        echo 0 | engine_write_atomically "$instance/transcript-start"
    # The command line goes through a file: tmux's own messages are too small for a long context.
    worker_command_write "$name" "$folder" "${CLAUDE_ARGS[@]}" || return 1
    # Under the user's umask: the agent's files in the user's folders are the user's kind of files,
    # and a tmux server this starts hands its umask to every pane it opens later.
    if ! ENGINE_SESSION_TURN="${ORVANE_CHAT_TURN:-}" ENGINE_SESSION_BROWSER="${BROWSER_ACCESS_TOKEN:-}" engine_open_tmux_session "$instance/engine.log" "$session" -x 200 -y 50 -c "$folder" "${env_args[@]}" -- \
            bash "$ENGINE_DIR/bin/worker-launch.sh" "$instance/worker-command"; then
        rm -f -- "$instance/project"
        echo "could not open the tmux session $session"
        return 1
    fi
    wait="${SUPERVISOR_HANDSHAKE_WAIT:-12}"
    [[ "$wait" =~ ^[0-9]+$ ]] || wait=12
    deadline=$((SECONDS + wait))
    while ((SECONDS < deadline)); do
        if ! engine_session_alive "$session"; then
            rm -f -- "$instance/project"
            # Its first-run check ends Claude Code in a home where it was never set up, often
            # before its banner could be read.
            if [[ "$screen" == onboarding || "$screen" == first-run ]] ||
                { [[ "$answered" == 0 ]] && ! claude_onboarded; }; then
                echo "Claude Code needs its setup finished first."
                echo "handshake-blocked=onboarding"
            elif [[ "$answered" == 1 ]]; then
                echo "Claude Code closed after its question at start was answered."
                echo "handshake-blocked=declined"
            else
                echo "Claude Code ended as soon as it started."
            fi
            return 1
        fi
        text="$(tmux capture-pane -p -t "=$session:" 2>/dev/null)" || text=""
        screen="$(start_screen "$text")"
        if [[ "$screen" == question ]]; then
            start_question "$instance" "$session" || return 1
            # Answered: the start goes on, with its whole wait for the next screen.
            answered=1
            screen=""
            deadline=$((SECONDS + wait))
            continue
        fi
        [[ -n "$screen" && "$screen" != first-run ]] && break
        sleep 0.2
    done
    # A start that fails leaves no instance behind ("project" is what makes one).
    [[ "$screen" == ready ]] || { tmux kill-session -t "=$session" 2>/dev/null; rm -f -- "$instance/project"; }
    [[ "$screen" == first-run ]] && screen=onboarding
    case "$screen" in
        ready) return 0 ;;
        trust) echo "Claude Code asks whether to trust $folder."; return 1 ;;
        login|onboarding) echo "Claude Code needs its setup finished first."; echo "handshake-blocked=$screen"; return 1 ;;
    esac
    echo "Claude Code did not show its prompt within $wait seconds."
    return 1
}

start_watchdog() { # NAME
    local instance="$STATE_DIR/instances/$1"
    # What an ended session of this run still owed goes back in front of the queue first.
    engine_settle_owed "$1" requeue >>"$instance/watchdog.log" 2>&1 ||
        echo "$(date -u +%FT%TZ) some owed messages of $1 could not be put back in the queue" >>"$instance/watchdog.log"
    setsid bash "$ENGINE_DIR/bin/watchdog.sh" "$1" </dev/null >>"$instance/watchdog.log" 2>&1 &
    printf '%s\n' "$!" | engine_write_atomically "$instance/watchdog.pid"
}

watchdog_alive() { # NAME
    local pid
    pid="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/instances/$1/watchdog.pid")" || return 1
    engine_process_runs "$pid" &&
        ps -ww -p "$pid" -o command= 2>/dev/null | grep -qF -- "watchdog.sh $1"
}

