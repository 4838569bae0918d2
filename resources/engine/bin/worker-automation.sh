#!/bin/bash
# The agent's door to the automations of its chat's product (the application answers).
#
#   worker-automation.sh list
#   worker-automation.sh create --name NAME --brief-file FILE [--when WHEN] [--job | --check]
#                               [--reads DIR]... [--tools NAME]... [--confirm-first]
#                               [--report | --no-report]
#   worker-automation.sh update --name NAME --brief-file FILE
#
# WHEN is "manual", "hourly N", "daily HH:MM", "weekdays HH:MM", "weekly mon,thu HH:MM" or
# "monthly D HH:MM", optionally followed by "away". The request goes to
# automation-requests/<id>.json of the state folder ({"op","project" (the working folder),
# "run"} and the operation's keys, proven under the asking chat's secret, $ORVANE_CHAT_TURN,
# which its session was started with and which no file holds: lib/agent-request.sh
# agent_request_proven; a session without it asks nothing), or to ORVANE_AUTOMATION_REQUESTS
# when set (a Codex chat turn's own folder); the answer <id>.done is printed once it proves the
# application under that secret (agent_await_answer: anything else there is not believed).
# Exit 0 when it says "ok", 1 when it refuses (its "error" printed), 3 when no proven answer
# came within SUPERVISOR_REQUEST_WAIT seconds (120; the application removes older requests
# unanswered), 2 a bad call.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/agent-request.sh
source "$ENGINE_DIR/lib/agent-request.sh"
STATE_DIR="$(engine_state_dir)"

usage() {
    sed -n '4,9p' "${BASH_SOURCE[0]}" | sed 's/^# //' >&2
    exit 2
}

[[ $# -ge 1 ]] || usage
op="$1"
shift
case "$op" in list|create|update) ;; *) usage ;; esac
name="" brief_file="" when="" mode="" confirm=false report=""
reads=() tools=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --name) [[ $# -ge 2 ]] || usage; name="$2"; shift 2 ;;
        --brief-file) [[ $# -ge 2 ]] || usage; brief_file="$2"; shift 2 ;;
        --when) [[ $# -ge 2 ]] || usage; when="$2"; shift 2 ;;
        --reads) [[ $# -ge 2 ]] || usage; reads+=("$2"); shift 2 ;;
        --tools) [[ $# -ge 2 ]] || usage; tools+=("$2"); shift 2 ;;
        --job) mode=job; shift ;;
        --check) mode=check; shift ;;
        --confirm-first) confirm=true; shift ;;
        --report) report=true; shift ;;
        --no-report) report=false; shift ;;
        *) usage ;;
    esac
done
[[ "$op" == list || -n "$name" ]] || { echo "--name: which automation" >&2; exit 2; }
brief=""
if [[ "$op" != list ]]; then
    [[ -n "$brief_file" && -r "$brief_file" ]] || { echo "--brief-file: the brief cannot be read" >&2; exit 2; }
    brief="$(cat -- "$brief_file")"
fi
run=""
if engine_plain_component "${CORVATHANE_INSTANCE:-}"; then
    run="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/instances/$CORVATHANE_INSTANCE/run-id")" || run=""
fi

list_json() { printf '%s\n' "$@" | jq -cRs 'split("\n") | map(select(length > 0))'; }
request="$(jq -cn --arg op "$op" --arg project "$(pwd -P)" --arg run "$run" \
    --arg name "$name" --arg brief "$brief" --arg when "$when" --arg mode "$mode" --argjson confirm "$confirm" \
    --arg report "$report" --argjson reads "$(list_json "${reads[@]}")" --argjson tools "$(list_json "${tools[@]}")" '
    {op: $op, project: $project}
    + (if $run != "" then {run: $run} else {} end)
    + (if $op == "list" then {} else {name: $name, brief: $brief} end)
    + (if $op == "create" then
         (if $when != "" then {when: $when} else {} end)
         + (if $mode != "" then {mode: $mode} else {} end)
         + {reads: $reads, tools: $tools, confirmFirst: $confirm}
         + (if $report != "" then {report: ($report == "true")} else {} end)
       else {} end)')" || exit 1

# A Codex chat turn may write only its own chat's request folder, which it is told in
# ORVANE_AUTOMATION_REQUESTS; every other session asks in the shared one.
folder="${ORVANE_AUTOMATION_REQUESTS:-$STATE_DIR/automation-requests}"
if [[ -z "${ORVANE_CHAT_TURN:-}" ]]; then
    echo "this session was started without its secret, so no answer of Orvane's could be told from another agent's text; nothing was asked"
    exit 1
fi
mkdir -p -- "$folder" || exit 1
id="$(engine_new_uuid)"
proven="$(agent_request_proven "$id" "$request")" || { echo "could not prove the request"; exit 1; }
# Written aside under a name the application does not take for a request, then renamed.
printf '%s\n' "$proven" >"$folder/.$id.new" && mv -f -- "$folder/.$id.new" "$folder/$id.json" || exit 1
# Only an answer the application proved to this session counts (lib/agent-request.sh).
wait="${SUPERVISOR_REQUEST_WAIT:-120}"; [[ "$wait" =~ ^[0-9]+$ ]] || wait=120
if ! agent_await_answer "$folder" "$id" "$wait"; then
    rm -f -- "$folder/$id.json"
    agent_unanswered "$wait" 2>&1
    exit 3
fi
reply="$AGENT_ANSWER"
rm -f -- "$folder/$id.json" "$folder/$id.done"
if [[ "$(jq -r '.ok' <<<"$reply" 2>/dev/null)" == true ]]; then
    printf '%s\n' "$reply"
    exit 0
fi
jq -r '.error // "the application refused the request"' <<<"$reply" 2>/dev/null || printf '%s\n' "$reply"
exit 1
