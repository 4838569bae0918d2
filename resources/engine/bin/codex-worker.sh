#!/bin/bash
# The program of a Codex task's tmux pane: runs `codex exec --json` once on the task's mission
# in the work folder, with writes allowed there (lib/codex-exec.sh gives the command line).
#
#   codex-worker.sh INSTANCE_NAME
#
# Codex's events go to runs/<run-id>/codex/worker.jsonl (standard error beside it, .stderr),
# its last message to codex-last-message.md in the instance folder, its thread id to
# codex-thread-id; "codex-exit" holds its exit status once it has ended. The watchdog finishes
# the task when the pane ends. SUPERVISOR_CODEX_TASK_LIMIT (14400 s) bounds the run.
# A later turn ("codex-turn" above 1: a fix round after a review, a run again after a wait or
# a revival) tells Codex "codex-prompt.md" in its thread (`codex exec … resume -- THREAD -`),
# its events in worker-<turn>.jsonl; without a thread it starts afresh on the mission and that
# prompt.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=../lib/codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=../lib/browser-tool.sh
source "$ENGINE_DIR/lib/browser-tool.sh"

name="${1:-}"
engine_plain_component "$name" || { echo "usage: codex-worker.sh INSTANCE_NAME" >&2; exit 2; }
instance="$STATE_DIR/instances/$name"
[[ -f "$instance/project" && -f "$instance/mission.md" ]] || { echo "no task in instance $name" >&2; exit 1; }
project="$(cat -- "$instance/project")"
events="$(codex_worker_events "$instance")" || exit 1
mkdir -p -- "$(dirname -- "$events")" || exit 1
rm -f -- "$instance/codex-exit"
# A killed session (stop) ends Codex with the pane; "codex-exit" is then not written.
trap 'codex_stop; exit 129' HUP TERM INT

prompt="$instance/mission.md" thread=""
if [[ "$(codex_worker_turn "$instance")" != 1 && -s "$instance/codex-prompt.md" ]]; then
    thread="$(codex_worker_thread "$instance")"
    prompt="$instance/codex-prompt.md"
    if [[ -z "$thread" ]]; then
        prompt="$(dirname -- "$events")/$(basename -- "$events" .jsonl).prompt.md"
        { cat -- "$instance/mission.md"; printf '\n\n'; cat -- "$instance/codex-prompt.md"; } >"$prompt" || exit 1
    fi
fi

echo "Codex works on the task in $project${thread:+ (thread $thread)}."
# The run's browser tool, when it is offered now; the token is the pane's own.
browser_tool_codex_args "$name" 2>>"$instance/engine.log"
codex_run workspace-write "$project" "$prompt" "$events" "$instance/codex-last-message.md" \
    "${SUPERVISOR_CODEX_TASK_LIMIT:-14400}" "" "$thread"
status=$?
new_thread="$(codex_thread_id "$events")"
[[ -n "$new_thread" ]] || new_thread="$thread"
printf '%s\n' "$new_thread" | engine_write_atomically "$instance/codex-thread-id"
printf '%s\n' "$status" | engine_write_atomically "$instance/codex-exit"
echo "Codex ended (exit $status)."
exit 0
