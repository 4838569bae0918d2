#!/usr/bin/env bash
# dispatch.sh: start one task at once, beside the queue.
#
#   dispatch.sh [--report-key KEY] [--dispatch-id ID] [--runspec FILE] FOLDER MISSION
#
# A mission too long for one argument arrives as the empty MISSION with SUPERVISOR_MISSION_FILE
# naming a file that holds it. The runspec and mission files are the caller's and is removed once this script has returned:
# whatever a start needs of it is read (or copied) before returning.
#
# Environment: the run's SUPERVISOR_* settings, and the answer to uncommitted changes
# (SUPERVISOR_DIRTY = commit|keep, SUPERVISOR_DIRTY_DIGEST, SUPERVISOR_COMMIT_MESSAGE).
#
# Exit statuses the application acts on: 76 git is not set up in FOLDER and was not allowed
# (allow-git), 77 FOLDER has uncommitted changes without an answer (or the answer was given
# for other changes), 78 the project's tool servers wait for a decision (mcp-decide).
# 2 is a bad call (unknown option, unreadable runspec or mission file, unsafe id), 1 a missing folder.
#
# 0: the task's worker was started (see lib/task-run.sh: its instance and branch, Claude Code
# in the tmux session, the watchdog that types the mission and finishes the task) and the
# script returns while it works. 3: Claude Code is not installed ("start-refused=tool:claude"),
# nothing done. With SUPERVISOR_WORKER_AGENT=codex the worker is `codex exec` instead
# (bin/codex-worker.sh; "start-refused=tool:codex" when it is not installed). Uncommitted changes answered with "commit" are committed only when a worker
# is about to start.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/worker-session.sh
source "$ENGINE_DIR/lib/worker-session.sh"
# shellcheck source=../lib/task-run.sh
source "$ENGINE_DIR/lib/task-run.sh"

STATE_DIR="$(engine_state_dir)"

usage() {
    echo "usage: dispatch.sh [--report-key KEY] [--dispatch-id ID] [--runspec FILE] FOLDER MISSION" >&2
    exit 2
}

report_key=""
dispatch_id=""
runspec=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --report-key) [[ $# -ge 2 ]] || usage; report_key="$2"; shift 2 ;;
        --dispatch-id) [[ $# -ge 2 ]] || usage; dispatch_id="$2"; shift 2 ;;
        --runspec) [[ $# -ge 2 ]] || usage; runspec="$2"; shift 2 ;;
        --) shift; break ;;
        --*) usage ;;
        *) break ;;
    esac
done
[[ $# -eq 2 ]] || usage
folder="$1"
mission="$2"
if [[ -n "${SUPERVISOR_MISSION_FILE:-}" ]]; then
    [[ -r "$SUPERVISOR_MISSION_FILE" ]] || { echo "unreadable mission file: $SUPERVISOR_MISSION_FILE" >&2; exit 2; }
    mission="$(cat -- "$SUPERVISOR_MISSION_FILE")"
fi

if [[ -n "$report_key" ]] && ! engine_plain_component "$report_key"; then
    echo "unsafe report key" >&2
    exit 2
fi
if [[ -n "$dispatch_id" ]] && ! engine_plain_component "$dispatch_id"; then
    echo "unsafe dispatch id" >&2
    exit 2
fi
if [[ -n "$runspec" ]] && ! jq -e 'type == "object"' "$runspec" >/dev/null 2>&1; then
    echo "unreadable runspec: $runspec" >&2
    exit 2
fi
if [[ -z "$folder" || ! -d "$folder" ]]; then
    echo "no such folder: $folder" >&2
    exit 1
fi
# A regular-expression search: removing every blank by substitution takes seconds on a long text.
if [[ ! "$mission" =~ [^[:space:]] ]]; then
    echo "empty mission" >&2
    exit 2
fi

name="$(engine_instance_name "$folder")" || exit 1
task_gates "$folder" "$name" || exit $?

# The mission and runspec are the caller's files; the launch keeps copies.
mission_file="$(mktemp)" || exit 1
trap 'rm -f -- "$mission_file"' EXIT
printf '%s' "$mission" >"$mission_file" || exit 1
task_launch "$folder" "$mission_file" "$report_key" "$dispatch_id" "$runspec"
