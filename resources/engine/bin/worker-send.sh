#!/bin/bash
# Hands a chat message to the live worker of a project.
#
#   worker-send.sh --mode MODE --message-id ID --pipeline PIPELINE \
#                  PROJECT_FOLDER SESSION_ID BRANCH RUN_ID MESSAGE
#
# Absent values arrive as "-". A message too long for one argument arrives as the empty
# MESSAGE with SUPERVISOR_MESSAGE_FILE naming a private file that holds it; the file is the
# caller's and is removed once this script has returned, so anything kept for later is copied.
#
# The answer is a "TIER=<tier>" line with its exit status (live or resumed 0, queued 2,
# conflict 4, none 3, preparing 5). This engine runs no workers of its own, so it never hands
# a message over: it says so on a line beginning with "❌" and exits 1, and the application
# keeps the message as undelivered. Exit status 2 with a usage line for bad arguments.
set -u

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
        *) break ;;
    esac
done
[ $# -eq 5 ] && [ -n "$mode" ] && [ -n "$id" ] && [ -n "$pipeline" ] || usage
project="$1"
message="$5"
if [ -n "${SUPERVISOR_MESSAGE_FILE:-}" ]; then
    [ -r "$SUPERVISOR_MESSAGE_FILE" ] || { echo "❌ the message file cannot be read"; exit 1; }
    message="$(cat -- "$SUPERVISOR_MESSAGE_FILE")"
fi
if [ ! -d "$project" ]; then
    echo "❌ project folder not found: $project"
    exit 1
fi
echo "❌ no live worker for this project: the message (${#message} characters) was not handed over"
exit 1
