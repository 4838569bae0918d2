#!/bin/bash
# Watches one instance's live worker while its tmux session lives:
#
#   watchdog.sh INSTANCE_NAME
#
# Once a second it keeps Claude Code's session status file (<config>/sessions/<pid>.json,
# {"pid","tmux","status","sessionId"}) busy or idle as the transcript says, touches
# "last-activity" when the transcript grows, and hands queued messages (pending/*.json) to
# the worker when it is idle, and writes outcome.json when a turn ends. It ends, removing the
# status file, when the session is gone; messages still queued then are owed to the run when
# it can go on (lib/owed-messages.sh), else recorded as stuck (see engine_hold_pending), or
# stay queued when they cannot be.
# A task's instance (mission.md, from dispatch.sh) is also led through its task: once Claude
# Code is idle the mission is typed ("mission-sent"; "mission-start" holds the transcript's
# size before it), and when the turn it started ends the task is finished (task_finish in
# lib/task-run.sh) and the watchdog ends, leaving the session for the review. A mission that
# cannot be typed ends the task "injectfail"; a session that ends first ends it "vanished".
# A review that sends the work back for another round types its findings in; the end of that
# turn finishes the task again.
# Hung workers and usage-limit pauses are cared for by lib/worker-care.sh.
# Started detached by the start; the application recognises it by "watchdog.sh" and the
# instance name on its command line.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=../lib/worker-session.sh
source "$ENGINE_DIR/lib/worker-session.sh"
# shellcheck source=../lib/task-run.sh
source "$ENGINE_DIR/lib/task-run.sh"
# shellcheck source=../lib/worker-care.sh
source "$ENGINE_DIR/lib/worker-care.sh"
# shellcheck source=../lib/chat-review.sh
source "$ENGINE_DIR/lib/chat-review.sh"
# shellcheck source=../lib/run-documents.sh
source "$ENGINE_DIR/lib/run-documents.sh"

name="${1:-}"
engine_plain_component "$name" || { echo "usage: watchdog.sh INSTANCE_NAME" >&2; exit 2; }
instance="$(engine_state_dir)/instances/$name"
[[ -f "$instance/project" ]] || { echo "no instance $name" >&2; exit 1; }
project="$(cat "$instance/project")"
session="$(engine_session_name "$name")"
sessions_dir="$(engine_claude_config_dir)/sessions"
status_file=""
last_size=-1
last_status=""
status_seen=""
status_seen_at=""
plan_transcript=""
plan_offset=0
is_task=0
[[ -f "$instance/mission.md" && -f "$instance/dispatch.json" ]] && is_task=1
finished=0

# The end of a turn: outcome.json says the chat answered (and whether the folder now holds
# changes), so an idle live chat does not look at work; the next delivery removes it.
# An outcome the agent declared itself (idir/report-outcome, "declared": true) stands: the
# turn's end never replaces it.
write_turn_outcome() { # TRANSCRIPT
    local result=succeeded_no_change summary
    if jq -e '.declared == true' -- "$instance/outcome.json" >/dev/null 2>&1; then
        echo "$(date -u +%FT%TZ) turn ended; the declared outcome stands"
        return 0
    fi
    if engine_is_git_work_tree "$project" && [[ -n "$(engine_status_z "$project" | head -c1)" ]]; then
        result=succeeded_changes
    fi
    summary="$(task_last_answer "$1")" || summary=""
    jq -cn --arg result "$result" --arg summary "$summary" '{result: $result, summary: $summary, at: (now | floor)}' |
        engine_write_atomically "$instance/outcome.json"
}

# The outcome of the turn seen ending in the transcript as it was at TIME, unless a delivery
# began since (engine_delivery_begins): that outcome would be an old turn's, read as the new
# message's. Looked at again once written, as a delivery may begin in between; it removes the
# outcome only after its marker is written, so one of the two always takes a stale one away.
write_turn_outcome_if_still() { # TRANSCRIPT TIME
    if engine_after_delivery_start "$instance" "$2"; then
        write_turn_outcome "$1"
        engine_after_delivery_start "$instance" "$2" && return 0
        jq -e '.declared == true' -- "$instance/outcome.json" >/dev/null 2>&1 || rm -f -- "$instance/outcome.json"
    fi
    echo "$(date -u +%FT%TZ) the turn seen ending is older than the last delivery: no outcome for it"
}

# Claude Code's session status file for the pane's process, rewritten when the status or
# the process changed. Claude Code keeps that file itself: what it wrote stays, and only the
# status (and the pane and conversation when it named none) is the watchdog's.
keep_status_file() { # STATUS
    local pane pid new_file
    pane="$(tmux display-message -p -t "=$session:" '#{pane_pid} #{session_name}:#{window_index}.#{pane_index}' 2>/dev/null)" || pane=""
    pid="${pane%% *}"
    pane="${pane#* }"
    [[ "$pid" =~ ^[0-9]+$ && -n "$pane" ]] || return 0
    new_file="$sessions_dir/$pid.json"
    [[ "$new_file" != "$status_file" || "$1" != "$last_status" ]] || return 0
    mkdir -p -- "$sessions_dir"
    [[ -n "$status_file" && "$status_file" != "$new_file" ]] && remove_status_file
    { [[ -f "$new_file" && ! -L "$new_file" ]] && head -c 262144 -- "$new_file"; } 2>/dev/null |
        jq -cRs --argjson pid "$pid" --arg tmux "$pane" --arg status "$1" --arg sid "$sid" --arg session "$session:" '
            ((try fromjson catch {}) | if type == "object" then . else {} end) as $own
            | $own + {pid: $pid, status: $status}
            | .tmux = (if ($own.tmux | type) == "string" and ($own.tmux | startswith($session)) then $own.tmux else $tmux end)
            | .sessionId = (if ($own.sessionId | type) == "string" and $own.sessionId != "" then $own.sessionId else $sid end)' 2>/dev/null |
        engine_write_atomically "$new_file" && { status_file="$new_file"; last_status="$1"; }
    return 0
}

# The status file goes with the watchdog only when it holds nothing but the watchdog's fields
# or its process has ended: a file of Claude Code's own is Claude Code's to remove.
remove_status_file() {
    [[ -n "$status_file" && -f "$status_file" ]] || return 0
    local pid
    pid="$(head -c 262144 -- "$status_file" 2>/dev/null |
        jq -rRs '(try fromjson catch null) | if type == "object" and (keys - ["pid", "tmux", "status", "sessionId"] | length) > 0 then .pid else empty end' 2>/dev/null)"
    engine_process_runs "$pid" && return 0
    rm -f -- "$status_file"
}

# Types a task's mission into the idle worker. Non-zero when it could not be typed (the task
# is then finished as "injectfail").
deliver_mission() { # TRANSCRIPT SIZE
    local status
    (
        flock -w 30 9 || exit 3
        printf '%s\n' "$2" | engine_write_atomically "$instance/mission-start"
        engine_type_message "$session" "$1" "$instance/mission.md" "$instance"
    ) 9>>"$instance/delivery.lock"
    status=$?
    case "$status" in
        0|2) touch -- "$instance/mission-sent" "$instance/last-activity"
             echo "$(date -u +%FT%TZ) mission typed (seen: $([[ $status -eq 0 ]] && echo yes || echo no))"
             return 0 ;;
        3) return 0 ;;
    esac
    echo "$(date -u +%FT%TZ) the mission could not be typed into $session"
    task_finish "$name" injectfail
    finished=1
    return 1
}

# While a screen waits, its file ({"at"}) tells the application to read the pane and answer
# it; the engine waits SUPERVISOR_SCREEN_ANSWER_WAIT seconds (420), then presses Escape (a
# permission declined, a question dismissed) so the worker goes on.
screen_since=0
watch_screen() { # permission|question
    local file="$instance/screen-wait.json" other="$instance/permission-wait.json" limit
    [[ "$1" == permission ]] && { file="$instance/permission-wait.json"; other="$instance/screen-wait.json"; }
    rm -f -- "$other"
    if [[ ! -f "$file" ]]; then
        jq -cn '{at: (now | floor)}' | engine_write_atomically "$file"
        screen_since=$SECONDS
        echo "$(date -u +%FT%TZ) a $1 screen waits for an answer"
    fi
    limit="${SUPERVISOR_SCREEN_ANSWER_WAIT:-420}"
    [[ "$limit" =~ ^[0-9]+$ ]] || limit=420
    if ((SECONDS - screen_since >= limit)); then
        tmux send-keys -t "=$session:" Escape 2>/dev/null
        echo "$(date -u +%FT%TZ) the $1 screen was not answered within $limit s: Escape pressed"
        rm -f -- "$file"
        screen_since=$SECONDS
    fi
}

cleanup() { remove_status_file; }
trap cleanup EXIT
trap 'exit 0' TERM INT
# A Codex task's pane runs `codex exec`, not Claude Code: watched apart (lib/codex-exec.sh).
if [[ "$is_task" == 1 && "$(instance_worker_agent "$instance")" == codex ]]; then
    echo "$(date -u +%FT%TZ) watching Codex in $session"
    watch_codex_task "$name"
    status=$?
    [[ $status -eq 20 ]] || browser_access_revoke "$name"
    if [[ $status -eq 20 ]]; then
        # The task starts again with Claude Code: watched from the start as a Claude Code task.
        cleanup
        exec bash "$ENGINE_DIR/bin/watchdog.sh" "$name"
    fi
    exit 0
fi

echo "$(date -u +%FT%TZ) watching $session"
care_begin
[[ "$is_task" == 1 ]] || chat_review_begin "$name"
while engine_session_alive "$session"; do
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    transcript=""
    [[ -n "$sid" ]] && transcript="$(engine_transcript_file "$project" "$sid")"
    # Its size and modification time in one look: the time tells a turn's end from one seen
    # before a message went in.
    seen="$(stat -c '%s %.9Y' -- "$transcript" 2>/dev/null)" || seen="0 0"
    size="${seen%% *}" seen_time="${seen#* }"
    grown=0
    if [[ "$size" != "$last_size" ]]; then
        [[ "$last_size" != -1 ]] && touch -- "$instance/last-activity"
        last_size="$size"
        grown=1
    fi
    # The plan the worker presents (lib/run-documents.sh), read from where this session began.
    if [[ "$grown" == 1 && -n "$transcript" ]]; then
        if [[ "$transcript" != "$plan_transcript" ]]; then
            plan_transcript="$transcript"
            plan_offset="$(tr -d '[:space:]' 2>/dev/null <"$instance/transcript-start")" || plan_offset=0
        fi
        plan_offset="$(run_documents_plan "$name" "$transcript" "$plan_offset")"
    fi
    # The status is read from the transcript only when it or its start offset changed: an idle
    # round costs a few small processes, not a parse.
    offset="$(tr -d '[:space:]' 2>/dev/null <"$instance/transcript-start")" || offset=0
    if [[ "$transcript|$size|$offset" != "$status_seen_at" ]]; then
        status_seen="$(engine_instance_status "$name")"
        status_seen_at="$transcript|$size|$offset"
    fi
    status="$status_seen"
    screen="$(engine_question_screen "$session")"
    if [[ -n "$screen" ]]; then
        status=waiting
        watch_screen "$screen"
    else
        rm -f -- "$instance/screen-wait.json" "$instance/permission-wait.json"
    fi
    # A hung worker or a usage-limit pause holds the round (lib/worker-care.sh).
    care_held=0
    care_tick "$status" "$grown" "$screen" "$transcript" "$size" || care_held=1
    if [[ "$is_task" == 1 && ! -e "$instance/mission-sent" && "$care_held" == 0 ]]; then
        if [[ "$status" == idle ]]; then
            deliver_mission "$transcript" "$size" || break
        fi
        sleep 1
        continue
    fi
    # A turn ended: the transcript grew past what the conversation held before this session,
    # and the worker is idle (the answer may have come within one look).
    if [[ "$care_held" == 1 ]]; then
        :
    elif [[ "$is_task" == 1 ]]; then
        if [[ "$grown" == 1 && "$status" == idle && "$size" -gt "$(cat "$instance/mission-start" 2>/dev/null || echo 0)" ]] &&
            [[ ! -e "$instance/done" ]]; then
            task_finish "$name"
            # 10: the review sent the work back; the end of the worker's next turn finishes it again.
            if [[ $? -ne 10 ]]; then
                finished=1
                break
            fi
        fi
    elif [[ "$grown" == 1 && "$status" == idle && "$size" -gt "$(cat "$instance/transcript-start" 2>/dev/null || echo 0)" ]]; then
        # Codex reviews what the turn changed (lib/chat-review.sh); findings sent back make
        # another turn, whose end is the outcome.
        if chat_review_turn "$name" "$transcript"; then
            # The status says idle before the outcome says the turn ended: whoever reads the
            # outcome must not find the worker still busy, or without a status at all.
            keep_status_file "$status"
            [[ -f "$instance/project" ]] && write_turn_outcome_if_still "$transcript" "$seen_time"
        else
            # The worker is busy with the findings now: nothing else is typed this round.
            sleep 1
            continue
        fi
    fi
    keep_status_file "$status"
    if [[ "$status" == idle && "$care_held" == 0 ]] && compgen -G "$instance/pending/*.json" >/dev/null; then
        bash "$ENGINE_DIR/bin/message-pump.sh" "$name" || true
    fi
    # Messages taken back or held leave no reason to wait behind.
    engine_queue_wait_settle "$name"
    sleep 1
done
# The run's work is over: its session ended, or its task is finished and waits for the review.
browser_access_revoke "$name"
if [[ "$finished" == 1 ]]; then
    echo "$(date -u +%FT%TZ) task of $session finished; the session stays for the review"
    exit 0
fi
if [[ "$is_task" == 1 && -f "$instance/project" && ! -e "$instance/done" ]]; then
    task_finish "$name" vanished
fi
# A worker that died in the middle of a pipeline run's turn: the run ends there, its events
# saying so, and waits on the message sent again (a stop has ended it already).
if [[ "$is_task" != 1 && -f "$instance/pipeline-run.json" && ! -e "$instance/director-stopped" ]]; then
    pipeline_vanished "$name"
fi
# A run that can go on (revived, or resumed by the next message) is owed what was queued;
# one that is finished, stopped, or whose hung worker the care gave up on holds it as stuck,
# for the user to send again. A message that can be neither stays queued; the stop tries it
# again.
if [[ -f "$instance/project" && ! -e "$instance/done" && ! -e "$instance/director-stopped" ]] &&
    ! jq -e '.exhausted == true' -- "$instance/hung-recovery.json" >/dev/null 2>&1; then
    engine_owe_pending "$name" 2>&1 | sed "s/^/$(date -u +%FT%TZ) /"
else
    engine_hold_pending "$name" 2>&1 | sed "s/^/$(date -u +%FT%TZ) /"
fi
echo "$(date -u +%FT%TZ) $session ended"
