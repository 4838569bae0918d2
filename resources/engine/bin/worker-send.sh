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
#   queued 2  the worker is busy: kept in pending/ for the watchdog's message pump
#   conflict 4  another run holds the session
#   none 3    no live session for the project
# A message that cannot be typed into a live session is recorded in the stuck file and the
# answer is a line beginning with "❌", exit 1. Exit status 2 with a usage line for bad
# arguments.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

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
    printf '%s' "$5" >"$message_file"
fi
if [ ! -d "$project" ]; then
    echo "❌ project folder not found: $project"
    exit 1
fi
if [ ! -s "$message_file" ]; then
    echo "❌ the message is empty"
    exit 1
fi

state="$(engine_state_dir)"
name="$(engine_instance_name "$project")" || exit 1
instance="$state/instances/$name"
session="$(engine_session_name "$name")"

if [ ! -f "$instance/project" ] || ! engine_session_alive "$session"; then
    echo "TIER=none"
    echo "No live Corvathane session for this project: the message was not handed over."
    exit 3
fi
own_run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || own_run=""
if [ "$run" != "-" ] && [ -n "$own_run" ] && [ "$run" != "$own_run" ]; then
    echo "TIER=conflict"
    echo "Another Corvathane run is working in this project."
    exit 4
fi

sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
transcript="$(engine_transcript_file "$(cat "$instance/project")" "$sid")"

# Typing and the pump take turns; a message queued before this one goes first.
exec 9>>"$instance/delivery.lock"
flock -w 30 9 || { echo "TIER=none"; echo "The session is held by another delivery; try again."; exit 3; }

if [ "$(engine_transcript_status "$transcript")" != idle ] || compgen -G "$instance/pending/*.json" >/dev/null; then
    mkdir -p -- "$instance/pending" || exit 1
    jq -n --rawfile text "$message_file" --arg id "$id" \
        '{text: $text, queued_at: (now | floor)} + (if $id == "-" then {} else {message_id: $id} end)' |
        engine_write_atomically "$instance/pending/$(date +%s%N)-${id}.json" ||
        { engine_record_stuck "$name" "$id" "could not be queued"; echo "❌ the message could not be queued"; exit 1; }
    echo "TIER=queued"
    echo "Corvathane is busy; the message is queued and goes in when it is free."
    exit 2
fi

rm -f -- "$instance/outcome.json"
engine_type_message "$session" "$transcript" "$message_file"
case $? in
    0) touch -- "$instance/last-activity"
       echo "TIER=live"; echo "Delivered to the live session."; exit 0 ;;
    2) touch -- "$instance/last-activity"
       echo "TIER=live"; echo "Typed into the live session; not confirmed yet."; exit 2 ;;
    *) engine_record_stuck "$name" "$id" "could not be typed into $session"
       echo "❌ the message could not be typed into the session"; exit 1 ;;
esac
