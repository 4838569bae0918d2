# The watchdog's care of a worker that stops making progress or runs into Claude Code's usage
# limit; sourced by watchdog.sh (after engine-common.sh, worker-session.sh and task-run.sh),
# which sets name, instance, project and session and calls care_tick once a second.
#
# Usage limit. When the turn ends on Claude Code's own usage-limit message (an assistant line
# it writes itself, "isApiErrorMessage", model "<synthetic>": "You've hit your limit · resets
# 3pm (Europe/Kyiv)", "5-hour limit reached ∙ resets 11:30am", or the older "Claude AI usage
# limit reached|<epoch>"), paused-for-limit.json {"resume_after","provider":"claude","since",
# "reason"} is written. resume_after is the reset the service sent (its
# anthropic-ratelimit-unified-reset header, which Claude Code 2.1.353 keeps in the line as
# "apiErrorParams": {"rate_limit_info": {"resetsAt"}} when signed in with a subscription), else
# the reset time the message names (its time zone, else the local one; lib/usage_figures.py
# reads both, for the usage figures too), else now +
# SUPERVISOR_LIMIT_RETRY (900 s): signed in with an API key, its line names none. Nothing is
# typed while it stands (worker-send queues instead); SUPERVISOR_LIMIT_MARGIN (60) seconds
# after resume_after the file goes and the worker is told to go on (CARE_RESUME_TEXT), the
# queued messages after it.
#
# Hung worker. A worker that is busy while its transcript has not grown for
# SUPERVISOR_HUNG_AFTER seconds (600), with no question screen and no shell command of Claude
# Code's Bash tool running under its pane, is stalled: stalled.json {"since","recovery":
# "restarting"} and hung-recovery.json {"attempt","step","at"}. The first step presses Escape;
# a worker still busy SUPERVISOR_HUNG_GRACE seconds (60) later is restarted: Claude Code is
# opened again in the same pane on the same conversation (--resume). Either way, once the
# worker is idle it is told to go on (CARE_NUDGE_TEXT). A worker that finishes a turn is
# well again (both files go). After SUPERVISOR_HUNG_TRIES steps (3) without a finished turn
# the engine gives up: stalled.json {"recovery":"hung"}, hung-recovery.json
# {"exhausted":true}, a task ends "stalled", and the session is closed, so the next message
# opens the conversation afresh (worker-send resumes it).
# A worker told to go on that makes progress on it is no longer frozen (both files go): while
# it works on, review-progress.json {"kind":"nudge","round","max","stall","stall_limit"} says
# which step of the recovery told it (of SUPERVISOR_HUNG_TRIES); a review's own progress file
# is never replaced. It goes when the turn ends; a worker that freezes again takes the next step.
#
# Offline. When the turn ends on Claude Code's own connection failure (an assistant line it
# writes itself, "isApiErrorMessage", with "apiError": "connection_failed" or "apiErrorParams":
# {"connection": "network"}: "API Error: Connection refused — a firewall or proxy may be
# blocking it (ECONNREFUSED)"), the worker waits for the network: offline.json {"since" (local
# "yyyy-MM-dd HH:mm:ss"),"reason"} is written and nothing is typed while it stands (worker-send
# queues). Every SUPERVISOR_OFFLINE_RETRY seconds (30) the model service's address is tried
# (ANTHROPIC_BASE_URL, else api.anthropic.com:443; the proxy of HTTPS_PROXY when one is set);
# once it takes a connection the file goes and the worker is told to go on (CARE_ONLINE_TEXT),
# the queued messages after it. A worker seen busy again goes on by itself: the file goes.

CARE_NUDGE_TEXT="You stopped making progress and were interrupted by Corvathane. Continue the work where you left off."
CARE_RESUME_TEXT="Your usage limit has reset. Continue the work where you left off."
CARE_ONLINE_TEXT="The connection to the model service is back. Continue the work where you left off."

care_number() { # VARIABLE_VALUE DEFAULT
    [[ "$1" =~ ^[0-9]+$ ]] && printf '%s' "$1" || printf '%s' "$2"
}
care_hung_after="$(care_number "${SUPERVISOR_HUNG_AFTER:-}" 600)"
care_grace="$(care_number "${SUPERVISOR_HUNG_GRACE:-}" 60)"
care_tries="$(care_number "${SUPERVISOR_HUNG_TRIES:-}" 3)"
care_margin="$(care_number "${SUPERVISOR_LIMIT_MARGIN:-}" 60)"
care_retry="$(care_number "${SUPERVISOR_LIMIT_RETRY:-}" 900)"
care_ready_wait="$(care_number "${SUPERVISOR_HUNG_READY_WAIT:-}" 60)"
care_offline_retry="$(care_number "${SUPERVISOR_OFFLINE_RETRY:-}" 30)"
care_offline_probe_at=$SECONDS

care_progress_at=$SECONDS
care_step_at=0
care_attempts=0
care_nudge_due=0
care_gave_up=0
care_nudged_size=-1

care_log() { echo "$(date -u +%FT%TZ) $*"; }

# The usage-limit message that ended the part of the transcript after OFFSET, as
# "<resume_after>\t<text>", or nothing.
care_limit_reached() { # TRANSCRIPT OFFSET
    [[ -s "$1" ]] || return 0
    tail -c +"$(($2 + 1))" -- "$1" 2>/dev/null | tail -n 20 | "$ENGINE_PYTHON" -c '
import json, sys, time
# The usage figures read the same messages: one reading of them, and of their reset (no
# compiled copy is left in the engine folder).
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[2])
from usage_figures import claude_limit
last = None
for raw in sys.stdin:
    try:
        line = json.loads(raw)
    except ValueError:
        continue
    if not isinstance(line, dict):
        continue
    if line.get("type") == "assistant" or (line.get("type") == "user" and not line.get("isMeta")):
        last = line
now = time.time()
found = claude_limit(last, now) if last else None
if not found:
    sys.exit(0)
when, text = found
if when is None or when <= now - 60:
    when = int(now) + int(sys.argv[1])
print("%d\t%s" % (when, " ".join(text.split())[:500]))
' "$care_retry" "$ENGINE_LIB" 2>/dev/null
}

# The connection failure that ended the part of the transcript after OFFSET, as its text, or
# nothing.
care_offline_reached() { # TRANSCRIPT OFFSET
    [[ -s "$1" ]] || return 0
    tail -c +"$(($2 + 1))" -- "$1" 2>/dev/null | tail -n 20 | "$ENGINE_PYTHON" -c '
import json, sys
last = None
for raw in sys.stdin:
    try:
        line = json.loads(raw)
    except ValueError:
        continue
    if not isinstance(line, dict):
        continue
    if line.get("type") == "assistant" or (line.get("type") == "user" and not line.get("isMeta")):
        last = line
if not last or last.get("type") != "assistant" or last.get("isApiErrorMessage") is not True:
    sys.exit(0)
params = last.get("apiErrorParams")
if last.get("apiError") != "connection_failed" and not (isinstance(params, dict) and params.get("connection") == "network"):
    sys.exit(0)
message = last.get("message")
content = message.get("content") if isinstance(message, dict) else None
texts = [c.get("text") for c in (content if isinstance(content, list) else [])
         if isinstance(c, dict) and c.get("type") == "text" and isinstance(c.get("text"), str)]
print(" ".join(" ".join(texts).split())[:500] or "Claude Code could not reach its service.")
' 2>/dev/null
}

# Whether the model service's address (or the proxy in front of it) takes a connection now.
care_service_reachable() {
    local url="${ANTHROPIC_BASE_URL:-https://api.anthropic.com}" proxy="${HTTPS_PROXY:-${https_proxy:-}}" hostport host port=443
    [[ -n "$proxy" ]] && url="$proxy"
    [[ "$url" == http://* ]] && port=80
    hostport="${url#*://}"
    hostport="${hostport%%/*}"
    hostport="${hostport##*@}"
    if [[ "$hostport" =~ ^\[([^]]*)\](:([0-9]+))?$ ]]; then
        host="${BASH_REMATCH[1]}"
        [[ -n "${BASH_REMATCH[3]}" ]] && port="${BASH_REMATCH[3]}"
    elif [[ "$hostport" =~ ^([^:]+):([0-9]+)$ ]]; then
        host="${BASH_REMATCH[1]}" port="${BASH_REMATCH[2]}"
    else
        host="$hostport"
    fi
    [[ -n "$host" ]] || return 1
    timeout 10 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "$host" "$port" 2>/dev/null
}

# Types TEXT into the idle worker under the delivery lock; 0 when it was typed.
care_type() { # TEXT TRANSCRIPT
    local file status
    file="$(mktemp)" || return 1
    # Never half a message typed: one that could not be written whole is not sent.
    printf '%s' "$1" >"$file" || { rm -f -- "$file"; return 1; }
    (
        flock -w 30 9 || exit 3
        engine_delivery_begins "$instance" "$2"
        engine_type_message "$session" "$2" "$file" "$instance"
    ) 9>>"$instance/delivery.lock"
    status=$?
    rm -f -- "$file"
    [[ $status -eq 0 || $status -eq 2 ]]
}

# Whether a shell command of Claude Code's Bash tool runs under the worker's pane: a long
# build is work, not a hang (the tool bounds it itself).
care_command_running() {
    local pane
    pane="$(tmux display-message -p -t "=$session:" '#{pane_pid}' 2>/dev/null)" || return 1
    [[ "$pane" =~ ^[0-9]+$ ]] || return 1
    ps -e -o pid=,ppid=,args= 2>/dev/null | awk -v root="$pane" '
        { parent[$1] = $2; line[$1] = $0 }
        END {
            for (p in parent) {
                if (line[p] !~ /\/shell-snapshots\/snapshot-/) continue
                q = p
                for (i = 0; i < 64 && q != "" && q != 0; i++) { if (q == root) exit 0; q = parent[q] }
            }
            exit 1
        }'
}

care_reopened=0
care_interrupted_or_reopened() { # TRANSCRIPT
    [[ "$care_reopened" == 1 ]] && { care_reopened=0; return 0; }
    tail -n 3 -- "$1" 2>/dev/null | grep -qF '[Request interrupted by user'
}

care_write() { # FILE JQ_EXPRESSION [ARGS...]
    local file="$1" expr="$2"
    shift 2
    jq -cn "$@" "$expr" | engine_write_atomically "$instance/$file"
}

# The nudge's progress file, and only that: a review's stays.
care_drop_nudge_progress() {
    jq -e '.kind == "nudge"' -- "$instance/review-progress.json" >/dev/null 2>&1 &&
        rm -f -- "$instance/review-progress.json"
    care_nudged_size=-1
}

# The worker was told to go on after recovery step N: that is what its progress file says,
# unless a review's round stands. SIZE is what the transcript held before the nudge.
care_nudge_progress() { # SIZE
    if [[ -f "$instance/review-progress.json" ]] && ! jq -e '.kind == "nudge"' -- "$instance/review-progress.json" >/dev/null 2>&1; then
        :
    else
        care_write review-progress.json '{kind: "nudge", round: $n, max: $m, stall: $n, stall_limit: $m}' \
            --argjson n "$care_attempts" --argjson m "$care_tries"
    fi
    care_nudged_size="$1"
}

care_well_again() {
    if [[ -f "$instance/stalled.json" || -f "$instance/hung-recovery.json" ]]; then
        rm -f -- "$instance/stalled.json" "$instance/hung-recovery.json"
        care_log "the worker finished a turn again; recovery over"
    fi
    care_drop_nudge_progress
    care_attempts=0
    care_nudge_due=0
}

# Opens Claude Code again in the worker's pane on the same conversation.
care_restart() {
    local args=() i
    mapfile -d '' args <"$instance/worker-command" || return 1
    for i in "${!args[@]}"; do
        [[ "${args[$i]}" == --session-id ]] && args[$i]=--resume
    done
    worker_command_write "$name" "$project" "${args[@]}" || return 1
    stat -c %s -- "$1" 2>/dev/null | engine_write_atomically "$instance/transcript-start"
    tmux respawn-pane -k -t "=$session:" -c "$project" -- \
        bash "$ENGINE_DIR/bin/worker-launch.sh" "$instance/worker-command" </dev/null >/dev/null 2>&1
}

care_give_up() {
    care_gave_up=1
    care_drop_nudge_progress
    care_write stalled.json '{since: (now | floor), recovery: "hung"}'
    care_write hung-recovery.json '{exhausted: true, attempt: $n, at: (now | floor)}' --argjson n "$care_attempts"
    care_log "the worker stayed frozen after $care_attempts recovery steps: gave up"
    if [[ -f "$instance/mission.md" && -f "$instance/dispatch.json" && ! -e "$instance/done" ]]; then
        task_finish "$name" stalled
    fi
    tmux kill-session -t "=$session" 2>/dev/null
}

# One look; non-zero while the care holds the worker (the watchdog then skips the rest of its
# round: no task end, no outcome, no pump).
care_tick() { # STATUS GROWN SCREEN TRANSCRIPT SIZE
    local status="$1" grown="$2" screen="$3" transcript="$4" size="$5" offset limit when text
    care_transcript="$transcript"
    [[ "$care_gave_up" == 1 ]] && return 1

    # A usage-limit pause stands until its time has come.
    if [[ -f "$instance/paused-for-limit.json" ]]; then
        when="$(jq -r '.resume_after | numbers | floor' -- "$instance/paused-for-limit.json" 2>/dev/null)" || when=""
        [[ "$when" =~ ^[0-9]+$ ]] || when=0
        (($(date +%s) < when + care_margin)) && return 1
        [[ "$status" == idle ]] || return 1
        rm -f -- "$instance/paused-for-limit.json"
        care_log "the usage limit has reset: the worker goes on"
        care_type "$CARE_RESUME_TEXT" "$transcript" || care_log "could not type the resumption into $session"
        care_progress_at=$SECONDS
        return 1
    fi
    # Waiting for the network until the service takes a connection again.
    if [[ -f "$instance/offline.json" ]]; then
        if [[ "$status" == busy ]]; then
            rm -f -- "$instance/offline.json"
            care_log "the worker works again: no longer offline"
        else
            ((SECONDS - care_offline_probe_at < care_offline_retry)) && return 1
            care_offline_probe_at=$SECONDS
            care_service_reachable || return 1
            [[ "$status" == idle ]] || return 1
            rm -f -- "$instance/offline.json"
            care_log "the model service takes connections again: the worker goes on"
            care_type "$CARE_ONLINE_TEXT" "$transcript" || care_log "could not type the resumption into $session"
            care_progress_at=$SECONDS
            return 1
        fi
    fi
    if [[ "$grown" == 1 && "$status" == idle ]]; then
        offset="$(tr -d '[:space:]' 2>/dev/null <"$instance/transcript-start")" || offset=0
        [[ "$offset" =~ ^[0-9]+$ ]] || offset=0
        text="$(care_offline_reached "$transcript" "$offset")"
        if [[ -n "$text" ]]; then
            care_write offline.json '{since: $since, reason: $reason}' --arg since "$(date '+%Y-%m-%d %H:%M:%S')" --arg reason "$text"
            printf '%s\n' "$size" | engine_write_atomically "$instance/transcript-start"
            care_offline_probe_at=$SECONDS
            care_log "Claude Code cannot reach its service: waiting for the network ($text)"
            return 1
        fi
        limit="$(care_limit_reached "$transcript" "$offset")"
        if [[ -n "$limit" ]]; then
            when="${limit%%$'\t'*}"
            text="${limit#*$'\t'}"
            care_write paused-for-limit.json '{resume_after: $when, provider: "claude", since: (now | floor), reason: $reason}' \
                --argjson when "$when" --arg reason "$text"
            # What the transcript holds now is the pause, not a turn to read again.
            printf '%s\n' "$size" | engine_write_atomically "$instance/transcript-start"
            care_log "Claude Code reached its usage limit; paused until $(date -u -d "@$when" +%FT%TZ)"
            return 1
        fi
    fi

    if [[ "$grown" == 1 || -n "$screen" || "$status" != busy ]]; then
        care_progress_at=$SECONDS
    fi
    # Told to go on, it works again: an answer of its own after the nudge.
    if [[ "$grown" == 1 && "$status" == busy && "$care_nudged_size" -ge 0 ]] &&
        tail -c +"$((care_nudged_size + 1))" -- "$transcript" 2>/dev/null | grep -qF '"type":"assistant"'; then
        care_nudged_size=-1
        if [[ -f "$instance/stalled.json" || -f "$instance/hung-recovery.json" ]]; then
            rm -f -- "$instance/stalled.json" "$instance/hung-recovery.json"
            care_log "the worker works again after recovery step $care_attempts"
        fi
    fi
    if [[ "$status" == idle && "$care_reopened" == 1 ]] &&
        [[ "$(start_screen "$(tmux capture-pane -p -t "=$session:" 2>/dev/null)")" != ready ]]; then
        # Claude Code opened again is not taking prompts yet; past SUPERVISOR_HUNG_READY_WAIT
        # (60 s) it counts as frozen.
        ((SECONDS - care_step_at < care_ready_wait)) && return 1
        care_next_step
        return 1
    fi
    if [[ "$status" == idle ]]; then
        # An Escape that stopped the answer, or Claude Code opened again, leaves the work
        # unfinished: tell it to go on. A turn that ended by itself needs nothing.
        if [[ "$care_nudge_due" == 1 ]] && ! care_interrupted_or_reopened "$transcript"; then
            care_nudge_due=0
        fi
        if [[ "$care_nudge_due" == 1 ]]; then
            care_nudge_due=0
            care_log "the worker is idle after recovery step $care_attempts: told to go on"
            if care_type "$CARE_NUDGE_TEXT" "$transcript"; then
                care_nudge_progress "$size"
            else
                care_log "could not type into $session"
            fi
            care_progress_at=$SECONDS
            return 1
        fi
        if [[ "$care_attempts" -gt 0 ]]; then
            # Idle with nothing left to tell: the turn ended (seen as it ended, or a grace later).
            [[ "$grown" == 1 ]] || ((SECONDS - care_step_at >= 2 * care_grace)) || return 1
            care_well_again
        fi
        return 0
    fi
    [[ "$status" == busy && -z "$screen" ]] || return 0
    if [[ "$care_attempts" -gt 0 ]]; then
        # A step was taken: give it its grace before the next one.
        ((SECONDS - care_step_at < care_grace)) && return 1
        ((SECONDS - care_progress_at < care_grace)) && return 1
    else
        ((SECONDS - care_progress_at < care_hung_after)) && return 0
    fi
    care_command_running && { care_progress_at=$SECONDS; return 0; }
    care_next_step
    return 1
}

# The next step of the recovery: Escape first, then Claude Code opened again, then giving up.
care_next_step() {
    if ((care_attempts >= care_tries)); then
        care_give_up
        return 0
    fi
    care_attempts=$((care_attempts + 1))
    care_step_at=$SECONDS
    care_progress_at=$SECONDS
    care_nudge_due=1
    care_write stalled.json '{since: (now | floor), recovery: "restarting"}'
    if [[ "$care_attempts" -eq 1 ]]; then
        care_write hung-recovery.json '{attempt: 1, step: "interrupt", at: (now | floor)}'
        care_log "no progress for $care_hung_after s: Escape pressed"
        tmux send-keys -t "=$session:" Escape 2>/dev/null
    else
        care_write hung-recovery.json '{attempt: $n, step: "restart", at: (now | floor)}' --argjson n "$care_attempts"
        care_log "still frozen: Claude Code opened again on the conversation (step $care_attempts)"
        care_reopened=1
        care_restart "$care_transcript" || care_log "could not open Claude Code again in $session"
    fi
}

# A new watchdog is a new start: what an earlier one left of its care no longer stands.
care_begin() {
    rm -f -- "$instance/stalled.json" "$instance/hung-recovery.json"
    care_drop_nudge_progress
}
