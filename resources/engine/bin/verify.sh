#!/bin/bash
# Records verification evidence for a project folder.
#
#   verify.sh PROJECT_FOLDER SESSION_LABEL
#
# Writes an evidence record ("evidence.json") into a new folder below "evidence" of the
# run's folder (runs/SESSION_LABEL in the state folder, when it exists) or else of the
# project's instance folder, and prints the record's path as the last line of its output.
# SUPERVISOR_VERIFY_STEP_TIMEOUT and SUPERVISOR_VERIFY_TOTAL_TIMEOUT bound the checks.
#
# This first form of the engine runs no checks yet: the record carries the folder's git
# state (head, base, a digest of the work tree) and no criteria, so its overall status is
# "inconclusive", never "pass".
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../lib/engine-common.sh"

if [ $# -ne 2 ] || [ -z "$1" ]; then
    echo "usage: verify.sh PROJECT_FOLDER SESSION_LABEL" >&2
    exit 2
fi
project="$(canonical_path "$1")"
label="$2"
if [ ! -d "$project" ]; then
    echo "verify.sh: $project is not a folder" >&2
    exit 1
fi
state="$(engine_state_dir)"
name="$(instance_name "$project")" || exit 1

# A label is used as a folder name only when it is a plain name.
owner="$state/instances/$name"
if [[ "$label" =~ ^[A-Za-z0-9._-]+$ ]] && [ "$label" != "." ] && [ "$label" != ".." ] && [ -d "$state/runs/$label" ]; then
    owner="$state/runs/$label"
fi

head_sha="$(git -C "$project" rev-parse HEAD 2>/dev/null || true)"
base_sha="$(cat "$state/instances/$name/base-sha" 2>/dev/null | tr -d '[:space:]' || true)"
tree_digest=""
if [ -n "$head_sha" ]; then
    tree_digest="$({ printf '%s\n' "$head_sha"; git -C "$project" status --porcelain=v1 -z 2>/dev/null; git -C "$project" diff HEAD 2>/dev/null; } | sha256sum | cut -c1-64)"
fi

folder="$owner/evidence/$(date -u +%Y%m%dT%H%M%SZ)-$$"
mkdir -p "$folder" || exit 1
{
    printf '{"project_dir":%s,' "$(json_string "$project")"
    printf '"session_id":%s,' "$(json_string "$label")"
    printf '"base_sha":%s,"head_sha":%s,"work_tree_digest":%s,' "$(json_string "$base_sha")" "$(json_string "$head_sha")" "$(json_string "$tree_digest")"
    printf '"stacks":[],"criteria":[],"overall_status":"inconclusive","primary_untouched":true,'
    printf '"unverified_elsewhere":[],"unverified_elsewhere_digests":{}}\n'
} | write_atomically "$folder/evidence.json" || exit 1
echo "no checks configured: evidence records the work tree only"
echo "$folder/evidence.json"
