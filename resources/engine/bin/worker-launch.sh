#!/bin/bash
# Runs in a worker's tmux pane: replaces itself with the command line the start wrote
# (NUL-separated arguments), so the pane's process is Claude Code itself.
#
#   worker-launch.sh COMMAND_FILE
set -u
mapfile -d '' args <"${1:?usage: worker-launch.sh COMMAND_FILE}" || exit 1
[ "${#args[@]}" -gt 0 ] || { echo "empty worker command" >&2; exit 1; }
# The chat's secret comes in the session's own environment (the start put it there), never
# from a file beside the instance, which any agent could read or plant.
# The agent's context names deep-audit as a command of its own.
export PATH="$(cd "$(dirname "$(readlink -f "$0")")/../idir/path" && pwd):$PATH"
exec "${args[@]}"
