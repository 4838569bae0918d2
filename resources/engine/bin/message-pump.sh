#!/bin/bash
# Hands an instance's queued messages (pending/*.json, oldest first) to its worker while it is
# idle, one at a time:
#
#   message-pump.sh INSTANCE_NAME
#
# A message that was typed is removed from pending/ (seen in the transcript or not: typing it
# again could give it twice); one that cannot be typed, or that Claude Code took for a command
# opening a screen of its own, goes to the stuck file, never lost. A
# file that cannot be read is recorded stuck by the id in its name and kept in held/ (see
# engine_hold_message); while that cannot be written it stays in pending/.
# Run by the watchdog.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"

name="${1:-}"
engine_plain_component "$name" || { echo "usage: message-pump.sh INSTANCE_NAME" >&2; exit 2; }
instance="$(engine_state_dir)/instances/$name"
[[ -f "$instance/project" ]] || exit 0
session="$(engine_session_name "$name")"
exec 9>>"$instance/delivery.lock"
flock -n 9 || exit 0
work="$(mktemp -d)" || exit 1
trap 'rm -rf -- "$work"' EXIT

while :; do
    engine_session_alive "$session" || exit 0
    # A pipeline's checks or a Codex turn of it hold the queue.
    [[ -e "$instance/pipeline-gate" || -e "$instance/pipeline-codex.running" ]] && exit 0
    # An engine older than the one the application ships types nothing; reinstalled, it goes on.
    if engine_is_outdated "$name"; then
        engine_queue_wait_settle "$name"
        exit 0
    fi
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    transcript="$(engine_transcript_file "$(cat "$instance/project")" "$sid")"
    [[ "$(engine_instance_status "$name")" == idle ]] || exit 0
    next=""
    for f in "$instance"/pending/*.json; do
        [[ -f "$f" ]] && { next="$f"; break; }
    done
    if [[ -z "$next" ]]; then
        engine_queue_wait_settle "$name"
        exit 0
    fi
    id="$(engine_pending_id "$next")"
    if ! jq -j '.text | strings' -- "$next" >"$work/message" 2>/dev/null || [[ ! -s "$work/message" ]]; then
        if ! engine_hold_message "$name" "$next" "unreadable queued message"; then
            # Left in front of the queue: the next round tries again, nothing is typed past it.
            echo "$(date -u +%FT%TZ) unreadable queued message $(basename "$next") could not be recorded as stuck; it stays queued"
            exit 1
        fi
        echo "$(date -u +%FT%TZ) unreadable queued message $(basename "$next"): recorded as stuck, its bytes kept in held/"
        continue
    fi
    # A message that came with a pipeline begins its run as it goes in (lib/pipeline-run.sh).
    pipeline="$(jq -r '.pipeline | strings' -- "$next" 2>/dev/null)" || pipeline=""
    if [[ -n "$pipeline" && "$id" =~ ^[0-9A-Fa-f-]{36}$ ]]; then
        if ! pipeline_begin "$name" "$pipeline" "$id" "$work/message" "$work/turn"; then
            engine_hold_message "$name" "$next" "its pipeline could not begin" || exit 1
            echo "$(date -u +%FT%TZ) message $id: its pipeline could not begin; recorded as stuck"
            continue
        fi
        if [[ "$PIPELINE_AGENT" != claude ]]; then
            rm -f -- "$next"
            echo "$(date -u +%FT%TZ) message $id handed to its pipeline ($PIPELINE_AGENT)"
            [[ "$PIPELINE_AGENT" == codex ]] && exit 0
            continue
        fi
        mv -f -- "$work/turn" "$work/message"
    fi
    engine_delivery_begins "$instance" "$transcript"
    engine_type_message "$session" "$transcript" "$work/message" "$instance"
    status=$?
    if [[ $status -eq 1 || $status -eq 4 ]]; then
        reason="could not be typed into $session"
        [[ $status -eq 4 ]] && reason="Claude Code opened a screen of its own for it, which was closed"
        if ! engine_hold_message "$name" "$next" "$reason"; then
            echo "$(date -u +%FT%TZ) message $id could not be typed nor recorded as stuck; it stays queued"
            exit 1
        fi
        echo "$(date -u +%FT%TZ) message $id $reason: recorded as stuck"
        continue
    fi
    touch -- "$instance/last-activity"
    echo "$(date -u +%FT%TZ) message $id delivered (confirmed: $([[ $status -eq 0 ]] && echo yes || echo no))"
    rm -f -- "$next"
done
