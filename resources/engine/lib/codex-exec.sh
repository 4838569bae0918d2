# Running Codex non-interactively (`codex exec --json`) and reading what it printed; sourced
# after engine-common.sh, with ENGINE_DIR and STATE_DIR set.
#
# The command line is the one the application uses for a Codex turn, plus the last-message
# file and the prompt on standard input ("-"): a mission may be longer than one argument,
# and a prompt beginning with "-" stays text.
#   codex exec --sandbox <mode> --skip-git-repo-check -c approval_policy="never"
#              -c model_reasoning_effort="<effort>" [-m <model>] --json -o <file> -
# The effort is SUPERVISOR_CODEX_EFFORT ("medium" when empty, "auto" or not a plain word); the
# model SUPERVISOR_CODEX_MODEL when it is a plain name. Codex's events (one JSON object a
# line) go to a file; its standard error to that file plus ".stderr".
# Every run takes no configuration from the folder: a project's .codex/ (its settings, tool
# servers, hooks, rules) is the agents' and the checks' to write, and Codex loads it for a
# project the user's configuration trusts. So the user's configuration file is not read
# (--ignore-user-config: no project is trusted) but given back as options without its trust
# decisions and tool servers (lib/codex_config.py): a turn has only the tool servers the
# engine gives it.

# shellcheck source=claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

codex_effort() {
    local e="${SUPERVISOR_CODEX_EFFORT:-}"
    [[ "$e" =~ ^[a-z]+$ && "$e" != auto && "$e" != none ]] || e=medium
    printf '%s' "$e"
}

# Sets CODEX_ARGS to the command line (without the program's path). With THREAD the turn goes
# on in that thread: "resume -- THREAD -" after the options, which apply to the resumed turn.
codex_command() { # SANDBOX LAST_MESSAGE_FILE [THREAD]
    local model="${SUPERVISOR_CODEX_MODEL:-}"
    local -a user=()
    CODEX_ARGS=(exec --sandbox "$1" --skip-git-repo-check -c 'approval_policy="never"'
        -c "model_reasoning_effort=\"$(codex_effort)\"")
    # Trimmed at both ends only: a name with a blank inside is no model name.
    model="${model#"${model%%[![:space:]]*}"}"
    model="${model%"${model##*[![:space:]]}"}"
    [[ "$model" =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] && CODEX_ARGS+=(-m "$model")
    mapfile -d '' user < <("$ENGINE_PYTHON" "$ENGINE_DIR/lib/codex_config.py" "${CODEX_HOME:-$HOME/.codex}/config.toml" 2>/dev/null)
    CODEX_ARGS+=(--ignore-user-config "${user[@]}")
    # A worker's turn may have the run's browser tool (browser_tool_codex_args); a review never.
    [[ "$1" == workspace-write ]] && CODEX_ARGS+=("${BROWSER_CODEX_ARGS[@]}")
    CODEX_ARGS+=(--json -o "$2")
    if [[ -n "${3:-}" ]]; then
        CODEX_ARGS+=(resume -- "$3" -)
    else
        CODEX_ARGS+=(-)
    fi
}

# Runs Codex in FOLDER on the prompt in PROMPT_FILE, its events appended to EVENTS, for at most
# LIMIT seconds (then TERM to it and everything it started, KILL 10 s later). With WHILE_FILE,
# Codex is also stopped as soon as that file is gone (the instance was stopped). Returns
# Codex's exit status: 124 when the limit ended it, 127 when it is not installed. CODEX_PID
# names the run while it lasts (see codex_stop). With THREAD the prompt goes on in that thread.
CODEX_PID=""
BROWSER_CODEX_ARGS=()
codex_run() { # SANDBOX FOLDER PROMPT_FILE EVENTS LAST_MESSAGE_FILE LIMIT [WHILE_FILE] [THREAD]
    local sandbox="$1" folder="$2" prompt="$3" events="$4" last="$5" limit="$6" while_file="${7:-}" pid status
    command -v codex >/dev/null 2>&1 || return 127
    [[ "$limit" =~ ^[0-9]+$ && "$limit" -gt 0 ]] || limit=1800
    codex_command "$sandbox" "$last" "${8:-}"
    rm -f -- "$last"
    # What the turn may change in the project's Claude Code settings is seen after it; a turn
    # whose note failed does not start, or a Claude Code could load what it writes.
    [[ "$sandbox" == read-only ]] || claude_sources_note "$folder" || return 1
    # timeout passes a TERM it gets on to Codex.
    # Codex writes in the user's folder: under the user's umask. Its sandbox lets it write its
    # TMPDIR: the user's, never the engine's own.
    (cd -- "$folder" && umask "$CORVATHANE_USER_UMASK" && engine_user_tmpdir && exec timeout --kill-after=10 "$limit" codex "${CODEX_ARGS[@]}") \
        <"$prompt" >>"$events" 2>>"$events.stderr" &
    pid=$!
    CODEX_PID=$pid
    if [[ -n "$while_file" ]]; then
        while kill -0 "$pid" 2>/dev/null; do
            if [[ ! -e "$while_file" ]]; then
                kill -TERM "$pid" 2>/dev/null
                break
            fi
            sleep 1
        done
    fi
    wait "$pid"
    status=$?
    CODEX_PID=""
    [[ "$sandbox" == read-only ]] || claude_sources_settle "$folder"
    return "$status"
}

# Ends a running Codex and all it started: timeout, in a process group of its own, would not
# get the hang-up of a killed tmux session or a signal to its caller.
codex_stop() {
    [[ -n "$CODEX_PID" ]] && kill -TERM "$CODEX_PID" 2>/dev/null
    CODEX_PID=""
}

# The JSON objects of an events file; lines that are no JSON object are skipped.
codex_events() { # EVENTS
    jq -cR 'fromjson? | objects' -- "$1" 2>/dev/null
}

codex_thread_id() { # EVENTS
    codex_events "$1" | jq -rs 'map(select(.type == "thread.started") | .thread_id | strings) | last // ""'
}

# The last answer: the last-message file when Codex wrote one, else the text of the last
# agent_message item of the events.
codex_last_answer() { # EVENTS [LAST_MESSAGE_FILE]
    if [[ -n "${2:-}" && -s "$2" ]] && grep -q '[^[:space:]]' -- "$2"; then
        cat -- "$2"
        return 0
    fi
    codex_events "$1" | jq -rs 'map(select(.type == "item.completed" and .item.type == "agent_message")
        | .item.text | strings) | last // ""'
}

# What a finished run came to, as two lines: a word, then the reason (one line).
#   ok                   the turn completed with an answer
#   exhausted            the usage window is used up (a limit message)
#   signed_out           Codex is not signed in
#   timeout              the run was stopped at its limit
#   silent               it ended without an answer
#   failed               anything else that went wrong
# A word other than ok is also the state of the Codex decision the engine asks.
codex_result() { # EVENTS STATUS [LAST_MESSAGE_FILE]
    local events="$1" status="$2" last="${3:-}" facts failure completed answer
    if [[ "$status" == 124 || "$status" == 137 ]]; then
        printf 'timeout\nCodex did not finish in time and was stopped.\n'
        return 0
    fi
    if [[ "$status" == 127 ]]; then
        printf 'failed\nCodex is not installed or not on PATH.\n'
        return 0
    fi
    facts="$(codex_events "$events" | jq -cs '{
        failure: (map(
            if .type == "turn.failed" then (.error.message // "the turn failed")
            elif .type == "error" then (.message // "an error")
            elif .type == "item.completed" and .item.type == "error" then (.item.message // "an error")
            else empty end | tostring) | last // ""),
        completed: any(.[]; .type == "turn.completed"), events: length}')" || facts='{"failure":"","completed":false,"events":0}'
    failure="$(jq -r '.failure' <<<"$facts")"
    completed="$(jq -r '.completed' <<<"$facts")"
    # A Codex that printed no events at all but ended well and left its last message answered
    # in that message (a command line that does not know --json).
    if [[ "$status" == 0 && "$(jq -r '.events' <<<"$facts")" == 0 && -n "$last" && -s "$last" ]] &&
        grep -q '[^[:space:]]' -- "$last"; then
        completed=true
    fi
    if [[ -z "$failure" && "$status" != 0 ]]; then
        failure="$(grep -v '^[[:space:]]*$' -- "$events.stderr" 2>/dev/null | tail -n 1)"
        [[ -n "$failure" ]] || failure="Codex stopped without answering (exit $status)."
    fi
    if [[ -n "$failure" && ( "$completed" != true || "$status" != 0 ) ]]; then
        failure="$(printf '%s' "$failure" | tr '\n\r' '  ' | cut -c1-500)"
        shopt -s nocasematch
        case "$failure" in
            *"usage limit"*|*"rate limit"*|*quota*|*" 429"*|*"too many requests"*) printf 'exhausted\n%s\n' "$failure" ;;
            *"401"*|*unauthorized*|*"not logged in"*|*"log in"*|*"login"*|*"sign in"*|*"signed out"*|*"authenticat"*)
                printf 'signed_out\n%s\n' "$failure" ;;
            *) printf 'failed\n%s\n' "$failure" ;;
        esac
        shopt -u nocasematch
        return 0
    fi
    answer="$(codex_last_answer "$events" "$last")"
    if [[ "$completed" != true || ! "$answer" =~ [^[:space:]] ]]; then
        printf 'silent\nCodex ended without an answer.\n'
        return 0
    fi
    printf 'ok\n\n'
}

# The verdict of a review answer: PASS or FAIL from its first "VERDICT:" line (any case, Markdown
# emphasis or a list mark around it), else INCONCLUSIVE.
codex_verdict() { # ANSWER
    local v
    v="$(printf '%s\n' "$1" | tr -d '*_`' |
        sed -n 's/^[[:space:]>#-]*[Vv][Ee][Rr][Dd][Ii][Cc][Tt][[:space:]]*:[[:space:]]*\([A-Za-z]*\).*/\1/p' | head -n 1 | tr 'a-z' 'A-Z')"
    case "$v" in PASS|FAIL) printf '%s' "$v" ;; *) printf INCONCLUSIVE ;; esac
}

# One line of the week's statistics (their reader looks only under ~/.claude/supervisor).
codex_week_line() { # KIND DISPATCH_ID
    local line
    line="$(jq -cn --arg k "$1" --arg d "$2" --arg e "$(engine_new_uuid)" --arg ts "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
        '{ts: $ts, kind: $k, dispatch_id: $d, event_id: $e}')" || return 0
    engine_week_line "$line"
}

# Where a run keeps Codex's events: runs/<run-id>/codex/, else the instance's codex/ folder.
codex_events_dir() { # INSTANCE
    local run
    run="$(tr -d '[:space:]' 2>/dev/null <"$1/run-id")" || run=""
    if engine_plain_component "$run"; then
        printf '%s' "$STATE_DIR/runs/$run/codex"
    else
        printf '%s' "$1/codex"
    fi
}

# The events of the worker's current turn: worker.jsonl for the mission, worker-<n>.jsonl for
# the n-th turn ("codex-turn": a fix round, a run again after a wait or a revival).
codex_worker_turn() { # INSTANCE
    local n
    n="$(tr -d '[:space:]' 2>/dev/null <"$1/codex-turn")" || n=1
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || n=1
    printf '%s' "$n"
}
codex_worker_events() { # INSTANCE
    local n
    n="$(codex_worker_turn "$1")"
    if [[ "$n" == 1 ]]; then
        printf '%s/worker.jsonl' "$(codex_events_dir "$1")"
    else
        printf '%s/worker-%s.jsonl' "$(codex_events_dir "$1")" "$n"
    fi
}

# The thread the worker's Codex works in: "codex-thread-id", else the first thread the events
# of its turns name (a run cut short writes no "codex-thread-id").
codex_worker_thread() { # INSTANCE
    local t f
    t="$(tr -d '[:space:]' 2>/dev/null <"$1/codex-thread-id")" || t=""
    if [[ -z "$t" ]]; then
        for f in "$(codex_events_dir "$1")"/worker*.jsonl; do
            [[ -f "$f" ]] || continue
            t="$(codex_thread_id "$f")"
            [[ -n "$t" ]] && break
        done
    fi
    [[ "$t" =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] && printf '%s' "$t"
}

# Starts the worker's next turn in its thread: PROMPT_FILE is what Codex is told (it goes on
# where it stopped); the pane runs bin/codex-worker.sh again. Non-zero when tmux refused.
codex_next_turn() { # NAME FOLDER PROMPT_FILE
    local instance="$STATE_DIR/instances/$1" n
    n="$(codex_worker_turn "$instance")"
    engine_write_atomically "$instance/codex-prompt.md" <"$3" || return 1
    printf '%s\n' "$((n + 1))" | engine_write_atomically "$instance/codex-turn"
    rm -f -- "$instance/codex-exit"
    touch -- "$instance/last-activity"
    open_codex_session "$1" "$2" || { printf '%s\n' "$2" | engine_write_atomically "$instance/project"; return 1; }
}

# The worker a task runs with: the worker step of the run's pipeline (SUPERVISOR_PIPELINE, which
# the application gives each run: agent.codex is Codex, any other agent Claude Code); when it
# names none that can be read, "codex" when the engine's own SUPERVISOR_WORKER_AGENT says so,
# else "claude".
task_worker_agent() {
    local agent=""
    if [[ -n "${SUPERVISOR_PIPELINE:-}" ]] && engine_plain_component "$SUPERVISOR_PIPELINE"; then
        agent="$("$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" worker "$SUPERVISOR_PIPELINE" 2>/dev/null |
            grep '^{' | tail -n 1 | jq -r '.agent // "" | strings' 2>/dev/null)"
    fi
    case "$agent" in
        codex|claude) printf '%s' "$agent"; return 0 ;;
    esac
    case "${SUPERVISOR_WORKER_AGENT:-}" in
        codex|Codex|CODEX) printf codex ;;
        *) printf claude ;;
    esac
}

# The instance's worker as the launch recorded it.
instance_worker_agent() { # INSTANCE
    [[ "$(tr -d '[:space:]' 2>/dev/null <"$1/worker-agent")" == codex ]] && printf codex || printf claude
}

# Opens the tmux session of a Codex task: bin/codex-worker.sh in the work folder, detached.
# The run's Codex settings and PATH go with it: a tmux server started earlier holds the
# environment of its own start. Non-zero (and no "project" left) when tmux refused.
open_codex_session() { # NAME FOLDER
    local name="$1" folder="$2" instance="$STATE_DIR/instances/$1" v
    local env_args=(-e "IDIR=$ENGINE_DIR/idir" -e "SUPERVISOR_STATE_DIR=$STATE_DIR" -e "HOME=$HOME" -e "PATH=$PATH"
        -e "CORVATHANE_ENGINE_DIR=$ENGINE_DIR" -e "CORVATHANE_INSTANCE=$name")
    for v in SUPERVISOR_CODEX_EFFORT SUPERVISOR_CODEX_MODEL SUPERVISOR_CODEX_TASK_LIMIT CODEX_HOME; do
        [[ -n "${!v:-}" ]] && env_args+=(-e "$v=${!v}")
    done
    # A task's worker works without the user.
    SUPERVISOR_UNATTENDED=1 browser_access_grant "$name" || echo "note: no browser access for this run" >&2
    run_marks_auth_mode "$name" codex
    # The run's secret for the application's request doors, as the caller (the application's
    # dispatch, or the watchdog it started) holds it: each turn's new session has it again.
    if ! ENGINE_SESSION_TURN="${ORVANE_CHAT_TURN:-}" ENGINE_SESSION_BROWSER="${BROWSER_ACCESS_TOKEN:-}" engine_open_tmux_session "$instance/engine.log" "corvathane-$name" -x 200 -y 50 -c "$folder" "${env_args[@]}" -- \
            bash "$ENGINE_DIR/bin/codex-worker.sh" "$name"; then
        browser_access_revoke "$name"
        rm -f -- "$instance/project"
        echo "could not open the tmux session corvathane-$name"
        return 1
    fi
}

# The watchdog's work for a Codex task: the worker reads busy (<config>/sessions/<pid>.json of
# the pane) while Codex runs, "last-activity" follows its events, and when the pane ends the
# task is finished ("vanished" when Codex never recorded its end: the session was killed).
# A finish that has the worker work again (a fix round, a run after the Codex decision) is
# watched on; 20 when the task started again with Claude Code (the watchdog then watches it
# as a Claude Code task). Uses the watchdog's status_file, so its exit trap removes the status
# file.
watch_codex_task() { # NAME
    local status
    while true; do
        watch_codex_turn "$1"
        status=$?
        [[ $status -eq 10 ]] || break
        [[ "$TASK_WORKER_NOW" == claude ]] && return 20
    done
    return 0
}

# One turn of the pane: watched until it ends, then finished. 10 when the worker works again.
watch_codex_turn() { # NAME
    local name="$1" instance="$STATE_DIR/instances/$1" session sessions_dir events size last=-1 pid pane sid
    session="$(engine_session_name "$name")"
    sessions_dir="$(engine_claude_config_dir)/sessions"
    events="$(codex_worker_events "$instance")"
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    while engine_session_alive "$session"; do
        size="$(stat -c %s -- "$events" 2>/dev/null)" || size=0
        if [[ "$size" != "$last" ]]; then
            [[ "$last" != -1 ]] && touch -- "$instance/last-activity"
            last="$size"
        fi
        pane="$(tmux display-message -p -t "=$session:" '#{pane_pid} #{session_name}:#{window_index}.#{pane_index}' 2>/dev/null)" || pane=""
        pid="${pane%% *}"
        pane="${pane#* }"
        if [[ "$pid" =~ ^[0-9]+$ && -n "$pane" && "$sessions_dir/$pid.json" != "${status_file:-}" ]]; then
            mkdir -p -- "$sessions_dir"
            jq -cn --argjson pid "$pid" --arg tmux "$pane" --arg sid "$sid" \
                '{pid: $pid, tmux: $tmux, status: "busy", sessionId: $sid}' |
                engine_write_atomically "$sessions_dir/$pid.json" && status_file="$sessions_dir/$pid.json"
        fi
        sleep 1
    done
    [[ -n "${status_file:-}" ]] && rm -f -- "$status_file"
    status_file=""
    [[ -f "$instance/project" && ! -e "$instance/done" ]] || return 0
    if [[ -f "$instance/codex-exit" ]]; then
        task_finish "$name"
        [[ $? -eq 10 ]] && return 10
    else
        task_finish "$name" vanished
    fi
}

# Whether a finished task is also audited: its run settings ask for an audit (mode "audit")
# or for the full verification, or SUPERVISOR_CODEX_AUDIT=1.
task_wants_audit() { # INSTANCE
    [[ "${SUPERVISOR_CODEX_AUDIT:-}" == 1 ]] && return 0
    jq -e '.mode == "audit" or .verification_profile == "full"' -- "$1/runspec.json" >/dev/null 2>&1
}

# When Codex's usage window resets, in seconds since 1970: as its limit message names it,
# else as the thread's session file records it; 0 when neither does.
codex_resets_at() { # EVENTS
    local when
    when="$(codex_message_resets_at "$1")" || when=0
    if [[ "$when" == 0 ]]; then
        when="$(codex_session_resets_at "$(codex_thread_id "$1")")" || when=0
    fi
    echo "${when:-0}"
}

# A limit answer with only "resets_in_seconds" makes Codex say "try again later": no time in
# its message. Its session file of the thread still records the windows the service reported
# with the refusal: the latest reset of a full window (used_percent 100), in seconds since
# 1970; 0 when there is none.
codex_session_resets_at() { # THREAD_ID
    local thread="$1" file
    [[ "$thread" =~ ^[A-Za-z0-9-]+$ ]] || { echo 0; return; }
    file="$(find "${CODEX_HOME:-$HOME/.codex}/sessions" -type f -name "rollout-*-$thread.jsonl" 2>/dev/null | head -n 1)"
    [[ -n "$file" ]] || { echo 0; return; }
    tail -c 4000000 -- "$file" | grep -F '"rate_limits"' | jq -cR 'fromjson? | .payload.rate_limits? | objects' 2>/dev/null |
        tail -n 1 | jq -r --argjson now "$(date +%s)" '
            [.primary, .secondary | objects | select((.used_percent // 0) >= 100) | .resets_at | numbers
             | if . > 1000000000000 then (. / 1000 | floor) else floor end | select(. > $now - 60)] | max // 0' 2>/dev/null ||
        echo 0
}

# The reset Codex's limit message names (the events' errors and its standard error), in
# seconds since 1970; 0 when it names no time. The forms Codex prints: "resets_at": <seconds
# or ms> / "resets_in_seconds": N (its service's error body), "try again in 2 days 3 hours 5
# minutes", "try again at 3:05 PM" or "at Dec 29th, 2025 10:15 PM" (local time; a time of day
# already past is tomorrow's).
codex_message_resets_at() { # EVENTS
    { codex_events "$1" | jq -r 'select(.type == "error" or .type == "turn.failed" or (.type == "item.completed" and .item.type == "error"))
          | (.message // .error.message // .item.message // empty) | tostring' 2>/dev/null
      cat -- "$1.stderr" 2>/dev/null; } | tail -c 20000 | "$ENGINE_PYTHON" -c '
import datetime, re, sys, time
text = sys.stdin.read()
now = time.time()
when = 0
m = re.search(r"resets_at\W{0,4}(\d{9,13})", text)
if m:
    when = int(m.group(1))
    when = when // 1000 if when > 10**12 else when
if not when:
    m = re.search(r"resets_in_seconds\W{0,4}(\d+)", text)
    if m:
        when = int(now) + int(m.group(1))
if not when:
    m = re.search(r"try again in ((?:\s*,?\s*(?:and\s+)?\d+\s*(?:days?|d|hours?|hrs?|h|minutes?|mins?|m|seconds?|secs?|s)\b)+)", text, re.I)
    if m:
        seconds = 0
        for n, unit in re.findall(r"(\d+)\s*([a-z]+)", m.group(1), re.I):
            u = unit.lower()
            seconds += int(n) * (86400 if u.startswith("d") else 3600 if u.startswith("h") else 60 if u.startswith("m") else 1)
        if seconds:
            when = int(now) + seconds
if not when:
    m = re.search(r"(?i:try again at)\s+(?:([A-Z][a-z]{2,8})\.?\s+(\d{1,2})(?:st|nd|rd|th)?,?\s+(?:(\d{4}),?\s+)?)?(\d{1,2}):(\d{2})\s*([AaPp]\.?[Mm]\.?)?", text)
    if m:
        month, day, year, hour, minute, half = m.groups()
        local = datetime.datetime.now().astimezone()
        hour = int(hour)
        if half:
            hour = hour % 12 + (12 if half[0] in "Pp" else 0)
        try:
            moment = local.replace(hour=hour, minute=int(minute), second=0, microsecond=0)
            if month and day:
                mon = None
                for fmt in ("%b", "%B"):
                    try:
                        mon = datetime.datetime.strptime(month[:3] if fmt == "%b" else month, fmt).month
                        break
                    except ValueError:
                        pass
                if mon:
                    moment = moment.replace(year=int(year) if year else local.year, month=mon, day=int(day))
                    if not year and moment < local - datetime.timedelta(days=1):
                        moment = moment.replace(year=moment.year + 1)
            elif moment <= local:
                moment += datetime.timedelta(days=1)
            when = int(moment.timestamp())
        except ValueError:
            when = 0
print(when if when > now - 60 else 0)
' 2>/dev/null || echo 0
}

# How many findings a review answer lists: its lines that begin with a list mark.
codex_findings_count() { # ANSWER
    printf '%s\n' "$1" | grep -c '^[[:space:]]*[-*][[:space:]]' || true
}

# Asks the application which way to go on while Codex cannot do its part (bin/codex-decision.sh:
# "wait" or "claude"); prints the choice; non-zero, with the question taken back, when it did
# not answer within SUPERVISOR_CODEX_DECISION_WAIT (3600 s) or the run was stopped.
codex_decide() { # NAME STATE REASON RESETS_AT STAGE DISPATCH_ID
    local choice question id asked
    # The question's id and time stay here, with the process that waits for its answer.
    question="$(bash "$ENGINE_DIR/bin/codex-decision.sh" ask "$1" "$2" "$3" "${4:-0}" "$5")" || return 1
    read -r id asked <<<"$question"
    codex_week_line codex-decision-asked "$6"
    if choice="$(bash "$ENGINE_DIR/bin/codex-decision.sh" await "$1" "$id" "$asked" "${SUPERVISOR_CODEX_DECISION_WAIT:-3600}")"; then
        printf '%s' "$choice"
        return 0
    fi
    rm -f -- "$STATE_DIR/instances/$1/codex-decision.json"
    return 1
}

# Waits for Codex, with "awaiting-codex" {"await_until","reason"} saying until when and why;
# non-zero when the instance goes meanwhile (stopped). A usage window whose reset Codex named
# is waited out (plus SUPERVISOR_CODEX_RESET_MARGIN, 60 s); otherwise SUPERVISOR_CODEX_RETRY_WAIT
# (900 s).
codex_wait_out() { # INSTANCE STATE RESETS_AT
    local instance="$1" until reason="waiting for Codex to answer again" resets="${3:-0}" margin="${SUPERVISOR_CODEX_RESET_MARGIN:-60}"
    [[ "$margin" =~ ^[0-9]+$ ]] || margin=60
    until=$(($(date +%s) + ${SUPERVISOR_CODEX_RETRY_WAIT:-900}))
    # A reset already past is waited out by its margin alone.
    [[ "$resets" =~ ^[1-9][0-9]*$ ]] && until=$((resets + margin))
    [[ "$2" == exhausted ]] && reason="waiting for Codex's usage window to reset at $(date -d "@$until" '+%Y-%m-%d %H:%M')"
    jq -cn --argjson u "$until" --arg r "$reason" '{await_until: $u, reason: $r}' | engine_write_atomically "$instance/awaiting-codex"
    while (($(date +%s) < until)) && [[ -f "$instance/project" ]]; do
        sleep 1
    done
    rm -f -- "$instance/awaiting-codex"
    [[ -f "$instance/project" ]]
}
