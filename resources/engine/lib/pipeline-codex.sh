#!/bin/bash
# A Codex step of a chat's pipeline run: one turn of Codex in the chat's folder on TEXT_FILE,
# then the run goes on as after any worker's turn (bin/pipeline-run.py turn).
#
#   pipeline-codex.sh INSTANCE TEXT_FILE
#
# Codex's answer becomes the turn's outcome.json; its events lie in the instance's
# codex-events folder. It runs in the "codex" window of the chat's tmux session
# (pipeline_codex_turn, through bin/pipeline.sh), which shows what Codex says and runs as it
# goes; its own messages also go to the instance's pipeline.log.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"
# shellcheck source=browser-tool.sh
source "$ENGINE_DIR/lib/browser-tool.sh"

name="${1:-}"
engine_plain_component "$name" || { echo "usage: pipeline-codex.sh INSTANCE TEXT_FILE" >&2; exit 2; }
instance="$STATE_DIR/instances/$name"
project="$(cat -- "$instance/project" 2>/dev/null)" || exit 0
work="$(codex_events_dir "$instance")"
mkdir -p -- "$work" || { rm -f -- "$instance/pipeline-codex.running"; exit 1; }
stamp="$(date -u +%Y%m%dT%H%M%S)-$$"
prompt="$work/pipeline-$stamp.prompt.md"
cp -- "$2" "$prompt" || { rm -f -- "$instance/pipeline-codex.running"; exit 1; }
events="$work/pipeline-$stamp.jsonl"
last="$work/pipeline-$stamp.last.md"
# Its messages are for the window and the log alike.
[[ -t 1 ]] && exec > >(tee -a -- "$instance/pipeline.log") 2>&1
: >"$events"
# The mark holds the queued messages back until the steps after this turn are done too: one
# that went in between would take the worker from the run before its checks.
printf 'codex %s\n' "$$" | engine_write_atomically "$instance/pipeline-codex.running"
rm -f -- "$instance/outcome.json"
echo "Codex works on this step of the pipeline in $project."
# What Codex says and runs, as its events come.
sleep 2147483647 &
keep=$!
tail -n +1 -F --pid="$keep" -- "$events" 2>/dev/null | jq --unbuffered -Rr 'fromjson? | select(.type == "item.completed") | .item
    | if .type == "agent_message" then "codex: " + (.text | tostring)
      elif .type == "command_execution" then "$ " + (.command | tostring) + "  (exit " + (.exit_code | tostring) + ")"
      else empty end' 2>/dev/null &
follower=$!
# A killed session or a stop passed on by bin/pipeline.sh ends Codex with the step: timeout runs
# in a process group of its own.
trap 'codex_stop; kill "$keep" 2>/dev/null; [[ "$(cat -- "$instance/pipeline-codex.running" 2>/dev/null)" == "codex $$" ]] && rm -f -- "$instance/pipeline-codex.running"; exit 129' HUP TERM INT
# The chat's browser token is its session's alone: Codex's turn takes it from there, for the
# run's browser tool.
token="$(tmux show-environment -t "=$(engine_session_name "$name")" ORVANE_BROWSER_TOKEN 2>/dev/null | sed -n 's/^ORVANE_BROWSER_TOKEN=//p')"
ORVANE_BROWSER_TOKEN="$token" browser_tool_codex_args "$name" 2>>"$instance/engine.log"
ORVANE_BROWSER_TOKEN="$token" codex_run workspace-write "$project" "$prompt" "$events" "$last" "${SUPERVISOR_CODEX_WORKER_LIMIT:-1800}" "$instance/project"
status=$?
# The follower reads what is left, then ends with its keeper.
kill "$keep" 2>/dev/null
wait "$follower" 2>/dev/null
echo "Codex ended (exit $status)."
[[ -f "$instance/project" ]] || exit 0
{ read -r word; read -r reason; } < <(codex_result "$events" "$status" "$last")
summary="$(codex_last_answer "$events" "$last" | jq -Rrs '.[0:2000]')"
result=succeeded_no_change
[[ -n "$(engine_status_z "$project" | head -c1)" ]] && result=succeeded_changes
if [[ "$word" != ok ]]; then
    result=failed
    summary="Codex could not do it: ${reason:-$word}"
fi
# Declared: the turn's end of a Claude Code session does not stand in for it.
jq -cn --arg r "$result" --arg s "$summary" '{result: $r, summary: $s, at: (now | floor), declared: ($r == "failed")}' |
    engine_write_atomically "$instance/outcome.json"
touch -- "$instance/last-activity"
pipeline_turn "$name" ""
# Unless the work went back to Codex, whose next turn holds the mark now.
[[ "$(cat -- "$instance/pipeline-codex.running" 2>/dev/null)" == "codex $$" ]] && rm -f -- "$instance/pipeline-codex.running"
exit 0
