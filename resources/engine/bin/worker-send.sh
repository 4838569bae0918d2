#!/bin/bash
# Hands a chat message to the live worker of a project.
#
#   worker-send.sh --mode MODE --message-id ID --pipeline PIPELINE [--] \
#                  PROJECT_FOLDER SESSION_ID BRANCH RUN_ID MESSAGE
#
# Absent values arrive as "-". A message too long for one argument arrives as the empty
# MESSAGE with SUPERVISOR_MESSAGE_FILE naming a private file that holds it; the file is the
# caller's and is removed once this script has returned, so anything kept for later is copied.
# A MESSAGE beginning with "-" is text like any other.
#
# The answer is a "TIER=<tier>" line, then a sentence for the user, with its exit status:
#   live 0    typed into the idle worker and seen in its transcript (2: typed, not seen yet)
#   queued 2  the worker is busy (or waits, or this engine is older than the one the
#             application ships, SUPERVISOR_APP_ENGINE_VERSION): kept in pending/ for the
#             watchdog's message pump
#   conflict 4  another run holds the session
#   resumed 0 no live session, SESSION_ID given and SUPERVISOR_ENABLE_RESUME=1: Claude Code
#             resumed that conversation in a new session and took it (2: not seen yet);
#             "resume-refused=transcript" with none 3 when its transcript is gone
#   none 3    no live session for the project
# A message that cannot be typed into a live session, or that Claude Code takes for a command
# opening a screen of its own (closed again at once), is recorded in the stuck file and the
# answer is a line beginning with "❌", exit 1. Exit status 2 with a usage line for bad
# arguments.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/worker-session.sh
source "$ENGINE_DIR/lib/worker-session.sh"
# shellcheck source=../lib/pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"

usage() {
    echo "usage: worker-send.sh --mode MODE --message-id ID --pipeline PIPELINE PROJECT SESSION BRANCH RUN MESSAGE" >&2
    exit 2
}

mode="" id="" pipeline=""
while [ $# -gt 0 ]; do
    case "$1" in
        --mode) [ $# -ge 2 ] || usage; mode="$2"; shift 2 ;;
        --message-id) [ $# -ge 2 ] || usage; id="$2"; shift 2 ;;
        --pipeline) [ $# -ge 2 ] || usage; pipeline="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -eq 5 ] && [ -n "$mode" ] && [ -n "$id" ] && [ -n "$pipeline" ] || usage
project="$1"
run="$4"
[[ "$id" == "-" || "$id" =~ ^[0-9A-Fa-f-]{36}$ ]] || usage

work="$(mktemp -d)" || exit 1
trap 'rm -rf -- "$work"' EXIT
message_file="$work/message"
if [ -n "${SUPERVISOR_MESSAGE_FILE:-}" ]; then
    cat -- "$SUPERVISOR_MESSAGE_FILE" >"$message_file" 2>/dev/null || { echo "❌ the message file cannot be read"; exit 1; }
else
    printf '%s' "$5" >"$message_file" || { echo "❌ the message cannot be written for sending"; exit 1; }
fi
if [ ! -d "$project" ]; then
    echo "❌ project folder not found: $project"
    exit 1
fi
if [ ! -s "$message_file" ]; then
    echo "❌ the message is empty"
    exit 1
fi

# The chat's pipeline runs each message (bin/pipeline-run.py); one that cannot run as it is
# (unreadable, with faults, switched off) is refused before anything is handed over.
runs_pipeline=0
if [ "$pipeline" != "-" ] && [ "$id" != "-" ]; then
    runs_pipeline=1
    if ! check="$("$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" check "$pipeline" 2>/dev/null)"; then
        reason="$(printf '%s\n' "$check" | grep '^{' | tail -n 1 | jq -r '.reason // "cannot be read"' 2>/dev/null)"
        echo "pipeline-refused=${reason:-cannot be read}"
        echo "❌ This pipeline cannot run as it is. Open it to see why. (${reason:-cannot be read})"
        exit 1
    fi
fi

STATE_DIR="$(engine_state_dir)"
name="$(engine_instance_name "$project")" || exit 1
instance="$STATE_DIR/instances/$name"
session="$(engine_session_name "$name")"
sid_given="$2"

# Claude Code resumed in a new session for the conversation SESSION_ID names, registered as a
# start registers it; the message is then typed as into a live one.
resume_worker() {
    local canonical sid="$sid_given" own_run
    canonical="$(engine_canonical_path "$project")"
    if [ ! -f "$(engine_transcript_file "$canonical" "$sid")" ]; then
        echo "resume-refused=transcript"
        echo "TIER=none"
        echo "The conversation to continue is gone: the message was not handed over."
        exit 3
    fi
    own_run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || own_run=""
    [ "$run" != "-" ] && engine_plain_component "$run" && own_run="$run"
    [ -n "$own_run" ] || own_run="run-$(date -u +%Y%m%d-%H%M%S)-${sid:0:8}"
    mkdir -p -- "$instance" || exit 1
    rm -f -- "$instance"/{done,outcome.json,screen-wait.json,permission-wait.json,stalled.json}
    printf '%s\n' "$canonical" | engine_write_atomically "$instance/project" || exit 1
    printf '%s\n' "corvathane-$name" | engine_write_atomically "$instance/session"
    printf '%s\n' "$own_run" | engine_write_atomically "$instance/run-id"
    printf '%s\n' "$sid" | engine_write_atomically "$instance/claude-session-id"
    touch -- "$instance/started-at" "$instance/last-activity"
    session="corvathane-$name"
    if ! open_worker_session "$name" "$canonical" "$sid" 1; then
        echo "❌ Claude Code could not be resumed for this conversation"
        exit 1
    fi
    start_watchdog "$name"
}

tier=live
if [ ! -f "$instance/project" ] || ! engine_session_alive "$session"; then
    if [ "${SUPERVISOR_ENABLE_RESUME:-}" = 1 ] && [[ "$sid_given" =~ ^[0-9A-Fa-f-]{36}$ ]]; then
        resume_worker
        tier=resumed
    else
        echo "TIER=none"
        echo "No live Corvathane session for this project: the message was not handed over."
        exit 3
    fi
fi
own_run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || own_run=""
if [ "$run" != "-" ] && [ -n "$own_run" ] && [ "$run" != "$own_run" ]; then
    echo "TIER=conflict"
    echo "Another Corvathane run is working in this project."
    exit 4
fi
# A live session keeps the secret it was started with; a file of an older engine that held
# it where any agent could read it is taken away.
rm -f -- "$instance/chat-turn"

sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
transcript="$(engine_transcript_file "$(cat "$instance/project")" "$sid")"

# Typing and the pump take turns; a message queued before this one goes first.
# A delivery that holds the session longer than SUPERVISOR_DELIVERY_LOCK_WAIT (30 s) leaves this message queued for the pump.
exec 9>>"$instance/delivery.lock"
lock_wait="${SUPERVISOR_DELIVERY_LOCK_WAIT:-30}"
[[ "$lock_wait" =~ ^[0-9]+$ ]] || lock_wait=30
locked=1
flock -w "$lock_wait" 9 || locked=0

# While the worker is paused on its usage limit, messages wait for the watchdog's resumption;
# while Codex reviews its last change, for the review's end (a fix round goes first); while
# Claude Code cannot reach its service, for the network. While this engine is older than the
# one the application ships, for its reinstallation: nothing of an older engine goes in.
engine_app_version_note "$name"
paused=0
[ -f "$instance/paused-for-limit.json" ] && paused=1
[ "$paused" = 0 ] && [ -f "$instance/offline.json" ] && paused=4
# A pipeline's checks mark the chat busy as a review does, with the stage "verifying".
[ -f "$instance/review-active" ] && [ "$(head -c 64 -- "$instance/review-stage" 2>/dev/null)" != verifying ] && paused=2
[ "$paused" = 0 ] && { [ -f "$instance/pipeline-gate" ] || [ -f "$instance/pipeline-codex.running" ]; } && paused=3
engine_is_outdated "$name" && paused=5
# The chat's review asks which pipeline its messages came with ("plain": none).
engine_plain_component "$pipeline" && printf '%s\n' "$pipeline" | engine_write_atomically "$instance/pipeline"
collaboration_mode_keep "$instance"
if [ "$locked" = 0 ] || [ "$paused" != 0 ] || [ "$(engine_instance_status "$name")" != idle ] || compgen -G "$instance/pending/*.json" >/dev/null; then
    mkdir -p -- "$instance/pending" || exit 1
    jq -n --rawfile text "$message_file" --arg id "$id" --arg p "$([ "$runs_pipeline" = 1 ] && printf '%s' "$pipeline")" \
        '{text: $text, queued_at: (now | floor)} + (if $id == "-" then {} else {message_id: $id} end)
         + (if $p == "" then {} else {pipeline: $p} end)' |
        engine_write_atomically "$instance/pending/$(date +%s%N)-${id}.json" ||
        { engine_record_stuck "$name" "$id" "could not be queued"; echo "❌ the message could not be queued"; exit 1; }
    engine_queue_wait "$name"
    echo "TIER=queued"
    if [ "$paused" = 5 ]; then
        echo "The installed engine is older than this app; the message is queued and goes in once the engine is reinstalled."
    elif [ "$paused" = 1 ]; then
        echo "Claude Code is paused on its usage limit; the message is queued and goes in when it resumes."
    elif [ "$paused" = 2 ]; then
        echo "Codex is reviewing the last change; the message is queued and goes in after the review."
    elif [ "$paused" = 4 ]; then
        echo "Claude Code cannot reach its service; the message is queued and goes in when the network is back."
    elif [ "$paused" = 3 ]; then
        echo "The pipeline is still at work on the last message; the message is queued and goes in after it."
    else
        echo "Corvathane is busy; the message is queued and goes in when it is free."
    fi
    exit 2
fi

# The run begins as its message goes in: the text typed is what the pipeline gives its first
# agent (the message itself, with the steps before it).
if [ "$runs_pipeline" = 1 ]; then
    if ! pipeline_begin "$name" "$pipeline" "$id" "$message_file" "$work/turn"; then
        engine_record_stuck "$name" "$id" "its pipeline could not begin"
        echo "❌ the pipeline could not begin; the message was not delivered"
        exit 1
    fi
    if [ "$PIPELINE_AGENT" != claude ]; then
        touch -- "$instance/last-activity"
        echo "TIER=$tier"; echo "Handed to the pipeline."; exit 0
    fi
    message_file="$work/turn"
fi
engine_delivery_begins "$instance" "$transcript"
engine_type_message "$session" "$transcript" "$message_file" "$instance"
case $? in
    0) touch -- "$instance/last-activity"
       echo "TIER=$tier"; echo "Delivered to the $tier session."; exit 0 ;;
    2) touch -- "$instance/last-activity"
       echo "TIER=$tier"; echo "Typed into the $tier session; not confirmed yet."; exit 2 ;;
    4) engine_record_stuck "$name" "$id" "Claude Code opened a screen of its own for it, which was closed"
       echo "❌ Claude Code took the message for a command that opens a screen of its own; the screen was closed and the message was not delivered."
       exit 1 ;;
    *) engine_record_stuck "$name" "$id" "could not be typed into $session"
       echo "❌ the message could not be typed into the session"; exit 1 ;;
esac
