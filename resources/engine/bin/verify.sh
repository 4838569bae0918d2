#!/bin/bash
# Checks a project's work and records the evidence.
#
#   verify.sh PROJECT_FOLDER SESSION_LABEL
#
# SESSION_LABEL is the session id a task was bound to (or any plain name, such as
# "app-verify-1A2B3C4D"). When an instance of the engine, live or finished, recorded that
# session id, its work branch is what is checked: in the project folder when it has that
# branch checked out, else in a scratch checkout of the branch, so the user's checkout is
# never moved. Otherwise the project folder is checked as it stands.
#
# The record goes to "evidence/<label>/evidence.json" of the run's folder (runs/<run-id>) when
# that exists, else of the instance folder, the checks' output beside it; the record's path is
# the last line of standard output. The checks are those of lib/verify-checks.sh.
# Exit status 0 once a record is written (whatever it says), 1 when none could be, 2 for a bad call.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/verify-checks.sh
source "$ENGINE_DIR/lib/verify-checks.sh"
# shellcheck source=../lib/claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

if [ $# -ne 2 ] || [ -z "$1" ]; then
    echo "usage: verify.sh PROJECT_FOLDER SESSION_LABEL" >&2
    exit 2
fi
label="$2"
if [ ! -d "$1" ]; then
    echo "verify.sh: $1 is not a folder" >&2
    exit 1
fi
# From here on the whole run counts against its budget.
verify_start_clock
project="$(engine_canonical_path "$1")"
state="$(engine_state_dir)"
name="$(engine_instance_name "$project")" || exit 1
# A linked work tree stands for the project it belongs to (asked first, so the record names it
# even when the checks take all the time).
project_dir="$(verify_primary_folder "$project")"
plain_label=0
engine_plain_component "$label" && plain_label=1

# The instance that recorded the label as its session: live ones first, then finished runs'.
owner_instance=""
if [ "$plain_label" = 1 ]; then
    for f in "$state"/instances/*/claude-session-id "$state"/runs/*/instances/*/claude-session-id; do
        [ -f "$f" ] || continue
        if [ "$(tr -d '[:space:]' <"$f")" = "$label" ]; then
            owner_instance="$(dirname -- "$f")"
            break
        fi
    done
fi
[ -n "$owner_instance" ] || owner_instance="$state/instances/$name"

read_plain() { tr -d '[:space:]' 2>/dev/null <"$1"; }
run="$(read_plain "$owner_instance/run-id")" || run=""
owner="$owner_instance"
if [ "$plain_label" = 1 ] && [ -d "$state/runs/$label" ]; then
    owner="$state/runs/$label"
elif [ -n "$run" ] && engine_plain_component "$run" && [ -d "$state/runs/$run" ]; then
    owner="$state/runs/$run"
fi
base_sha="$(read_plain "$owner_instance/base-sha")" || base_sha=""
branch="$(cat -- "$owner_instance/branch" 2>/dev/null | head -n 1)" || branch=""

# Where the checks run. A scratch checkout lies inside a private folder that is kept until
# the end: a name freed in a shared temporary folder could be taken by another user first.
check_dir="$project"
scratch=""
work=""
cleanup() {
    [ -n "$work" ] && engine_remove_tree "$work"
    if [ -n "$scratch" ]; then
        # The record is written by now; taking the checkout away gets a short time of its own.
        ENGINE_DEADLINE=$((SECONDS + 30))
        engine_git -C "$project" worktree remove --force -- "$scratch/checkout" >/dev/null 2>&1
        engine_remove_tree "$scratch"
        engine_git -C "$project" worktree prune >/dev/null 2>&1
    fi
}
trap cleanup EXIT
if engine_is_git_work_tree "$project" && [ -n "$branch" ] &&
    engine_git -C "$project" rev-parse -q --verify "refs/heads/$branch" >/dev/null 2>&1 &&
    [ "$(engine_git -C "$project" symbolic-ref --short -q HEAD 2>/dev/null)" != "$branch" ] &&
    scratch="$(mktemp -d "${TMPDIR:-/tmp}/verify-checkout.XXXXXX")"; then
    if engine_git -C "$project" worktree add -q --detach -- "$scratch/checkout" "refs/heads/$branch" </dev/null >/dev/null 2>&1; then
        check_dir="$scratch/checkout"
    else
        # Whatever the stopped checkout left is taken away at the end all the same.
        echo "could not check out $branch apart; checking the folder as it stands" >&2
    fi
fi

head_sha="$(engine_git -C "$check_dir" rev-parse -q --verify HEAD 2>/dev/null)" || head_sha=""
tree_digest=""
engine_is_git_work_tree "$check_dir" && tree_digest="$(engine_dirty_digest "$check_dir")"
primary_untouched=true
if engine_is_git_work_tree "$project" && [ -n "$(engine_status_z "$project" | head -c1)" ]; then
    primary_untouched=false
fi

if [ "$plain_label" = 1 ]; then
    leaf="$label"
else
    leaf="verify-$(date -u +%Y%m%dT%H%M%SZ)-$$"
fi
folder="$owner/evidence/$leaf"
# Agents can write the state folder and swap any name in it for a link: the evidence is made
# in a fresh folder of its own and moved into place through folder descriptors, never by a
# name that could lead out of the state folder (lib/state_tree.py).
mkdir -p -- "$state" && work="$(mktemp -d "$state/.verify-XXXXXX")" || exit 1
VERIFY_NETWORK="$(verify_worker_network "$owner_instance")"
# The checks are a program an agent may have written: what they write where Claude Code reads
# a project's sources is not read until the user took it, and no Claude Code that reads them
# runs there meanwhile.
claude_sources_note "$check_dir" || exit 1
verify_run_checks "$check_dir" "$work/checks"
claude_sources_settle "$check_dir"
# The artifacts are named by their final place, so the record stays right once moved.
VERIFY_CRITERIA="$(printf '%s' "$VERIFY_CRITERIA" | jq -c --arg from "$work/checks" --arg to "$folder/checks" \
    'if (.artifact | startswith($from + "/")) then .artifact = $to + .artifact[($from | length):] else . end')"$'\n'

# The other folders the run was given and changed since its session opened: not checked here;
# a run's folder lists them for verify-elsewhere.
elsewhere='[]'
elsewhere_digests='{}'
changed="$(elsewhere_changed "$owner_instance")"
if [ -n "$changed" ]; then
    elsewhere="$(printf '%s\n' "$changed" | jq -R -s -c '[split("\n")[] | select(length > 0) | split("\t")[0]]')"
    elsewhere_digests="$(printf '%s\n' "$changed" | jq -R -s -c '[split("\n")[] | select(length > 0) | split("\t") | {(.[0]): .[1]}] | add // {}')"
fi
verify_record "$project_dir" "$label" "$base_sha" "$head_sha" "$tree_digest" "$primary_untouched" "$elsewhere" "$elsewhere_digests" |
    engine_write_atomically "$work/evidence.json" || exit 1
if [ -n "$changed" ] && [ -n "$run" ] && engine_plain_component "$run"; then
    cut -f1 <<<"$changed" >"$work/.elsewhere-folders" &&
        "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" place "$state" "${work##*/}/.elsewhere-folders" "runs/$run/elsewhere-folders" ||
        echo "the run's other folders could not be recorded" >&2
fi
"$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" place "$state" "${work##*/}" "${owner#"$state"/}/evidence/$leaf" || exit 1
work=""
apart=""
[ "$check_dir" != "$project" ] && apart=" (branch $branch)"
echo "checked $project$apart: $VERIFY_OVERALL"
echo "$folder/evidence.json"
