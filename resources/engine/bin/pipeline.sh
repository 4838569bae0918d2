#!/bin/bash
# The work of a chat's pipeline run outside the worker's session, in two forms:
#
#   pipeline.sh begin NAME PIPELINE MESSAGE_ID MESSAGE_FILE TEXT_FILE
#       the preparation of a message's run before its first agent is given the work (the
#       stages before it: skills, composing, joins; bin/pipeline-run.py begin). Prints what
#       pipeline-run.py answered and exits with its status (2 a bad call).
#   pipeline.sh NAME TEXT_FILE
#       a Codex step (lib/pipeline-codex.sh: Codex's turn in the folder, then the steps after
#       it). A TERM (a stop, the leftover check's end) ends the step and Codex with it.
#
# While either runs, the instance's "pipeline-active.json" {"pid"} names this process: the
# application reads it as the instance being at work on a message it has not delivered to the
# worker (the chat's "preparing" phase, and a holder of the engine for the busy check), and
# finds this script by its name among the engine's leftovers once its instance is gone.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

if [[ "${1:-}" == begin ]]; then
    [[ $# -eq 6 ]] || { echo "usage: pipeline.sh begin NAME PIPELINE MESSAGE_ID MESSAGE_FILE TEXT_FILE" >&2; exit 2; }
    name="$2"
    engine_plain_component "$name" || { echo "unsafe instance name" >&2; exit 2; }
    [[ -f "$(engine_state_dir)/instances/$name/project" ]] || { echo "no instance $name" >&2; exit 2; }
    active="instances/$name/pipeline-active.json"
    # The steps run as a child waited on, so a stop is taken at once: the steps end, the file goes.
    # Both traps stand before the file is written, so no stop leaves it behind.
    child=""
    trap 'engine_state_remove "$active"' EXIT
    trap '[[ -n "$child" ]] && kill -TERM "$child" 2>/dev/null; exit 143' TERM INT HUP
    jq -cn --argjson pid "$$" '{pid: $pid}' | engine_state_write "$active" || exit 1
    "$ENGINE_PYTHON" "$ENGINE_DIR/bin/pipeline-run.py" begin "$name" "$3" "$4" --in "$5" --out "$6" &
    child=$!
    wait "$child"
    exit $?
fi

STATE_DIR="$(engine_state_dir)"
name="${1:-}"
engine_plain_component "$name" && [[ $# -eq 2 ]] || { echo "usage: pipeline.sh INSTANCE TEXT_FILE" >&2; exit 2; }
instance="$STATE_DIR/instances/$name"
[[ -f "$instance/project" ]] || exit 0
jq -cn --argjson pid "$$" '{pid: $pid}' | engine_write_atomically "$instance/pipeline-active.json" || exit 1
child=""
trap '[[ -n "$child" ]] && kill -TERM "$child" 2>/dev/null' TERM HUP INT
bash "$ENGINE_DIR/lib/pipeline-codex.sh" "$name" "$2" &
child=$!
# A signal ends the wait, not the step: it is waited for until it has ended.
until wait "$child"; do
    kill -0 "$child" 2>/dev/null || break
done
# Taken away only while it still names this process (a newer step may have written its own).
[[ "$(jq -r '.pid' -- "$instance/pipeline-active.json" 2>/dev/null)" == "$$" ]] && rm -f -- "$instance/pipeline-active.json"
exit 0
