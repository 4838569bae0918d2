#!/bin/bash
# Stops the current answer of a project's live worker without ending its session: Escape,
# as a user would press it in Claude Code.
#
#   worker-interrupt.sh PROJECT_FOLDER RUN_ID
#
# RUN_ID is "-" for any run. Exit 0 when Escape was pressed, 2 when there is no live session
# (nothing to stop), 4 when another run holds the session, 1 when tmux refused; 2 with a
# usage line for bad arguments.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"

[ "${1:-}" = "--" ] && shift
[ $# -eq 2 ] || { echo "usage: worker-interrupt.sh PROJECT RUN" >&2; exit 2; }
project="$1"
run="$2"
name="$(engine_instance_name "$project")" || exit 1
instance="$(engine_state_dir)/instances/$name"
session="$(engine_session_name "$name")"
if [ ! -f "$instance/project" ] || ! engine_session_alive "$session"; then
    echo "No live session: nothing to stop."
    exit 2
fi
own_run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || own_run=""
if [ "$run" != "-" ] && [ -n "$own_run" ] && [ "$run" != "$own_run" ]; then
    echo "Another Corvathane run is working in this project."
    exit 4
fi
# The message's pipeline run ends with the stop: no check runs on the cut-off turn. It is
# written before Escape is pressed, or the watchdog may carry the run on from the turn's end
# first; a stop the session then misses still stands, as the user asked for it.
pipeline_stop "$name" "Stopped by you."
if ! tmux send-keys -t "=$session:" Escape; then
    echo "Could not reach the session $session."
    exit 1
fi
echo "Stopped the current answer."
