#!/bin/bash
# The preparation of a chat message's pipeline run, before its first agent is given the work
# (the stages before it: skills, composing, joins; bin/pipeline-run.py begin):
#
#   pipeline.sh begin NAME PIPELINE MESSAGE_ID MESSAGE_FILE TEXT_FILE
#
# While it runs, the instance's "pipeline-active.json" {"pid"} names this process, so the chat
# shows the work being prepared; the file goes when the preparation ends, however it ends.
# Prints what pipeline-run.py answered and exits with its status (2 a bad call).
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

[[ $# -eq 6 && "$1" == begin ]] || { echo "usage: pipeline.sh begin NAME PIPELINE MESSAGE_ID MESSAGE_FILE TEXT_FILE" >&2; exit 2; }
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
