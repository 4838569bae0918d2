#!/bin/bash
# The background work of a chat's pipeline run outside the worker's session: a Codex step
# (lib/pipeline-codex.sh: Codex's turn in the folder, then the steps after it), with
# pipeline-active.json {"pid"} naming this process while it lasts. The application reads the
# file as the instance being at work on a message it has not delivered to the worker (its
# "preparing" phase, and a holder of the engine for the busy check), and finds this script by
# its name among the engine's leftovers once its instance is gone.
#
#   pipeline.sh INSTANCE TEXT_FILE
#
# A TERM (a stop, the leftover check's end) ends the step and Codex with it.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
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
