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
# This form of the engine starts no workers: after its checks it reports that nothing was
# started and exits 3, and it acts on nothing (no commit is made for SUPERVISOR_DIRTY=commit,
# since that commit belongs to the start of a worker).
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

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

if ! engine_is_git_work_tree "$folder"; then
    if [[ ! -f "$STATE_DIR/consent/git/$name" ]]; then
        echo "git is not set up in $folder, and creating it was not allowed"
        exit 76
    fi
else
    dirty="$(bash "$ENGINE_DIR/bin/corvathane.sh" dirty-state "$folder" 2>/dev/null | tail -1)"
    if [[ "$(jq -r '.dirty' <<<"$dirty" 2>/dev/null)" == "true" ]]; then
        case "${SUPERVISOR_DIRTY:-}" in
            commit)
                if [[ "${SUPERVISOR_DIRTY_DIGEST:-}" != "$(jq -r '.digest' <<<"$dirty")" ]]; then
                    echo "the uncommitted changes in $folder differ from those answered"
                    exit 77
                fi
                ;;
            keep)
                if [[ "$(jq -r '.keep_possible' <<<"$dirty")" != "true" ]]; then
                    echo "the uncommitted changes in $folder cannot be kept: the repository has no commit"
                    exit 77
                fi
                ;;
            *)
                echo "uncommitted changes in $folder"
                exit 77
                ;;
        esac
    fi
fi

pending="$(bash "$ENGINE_DIR/bin/corvathane.sh" mcp-state "$folder" 2>/dev/null | tail -1)"
if [[ "$(jq -r '.pending | length' <<<"$pending" 2>/dev/null)" != "0" && -n "$pending" ]]; then
    echo "tool servers wait for a decision: $(jq -r '.pending | join(", ")' <<<"$pending")"
    exit 78
fi

echo "this form of the engine starts no workers yet: nothing was started for $folder"
exit 3
