#!/bin/bash
# Runs in a worker's tmux pane: replaces itself with the command line the start wrote
# (NUL-separated arguments), so the pane's process is Claude Code itself.
#
#   worker-launch.sh COMMAND_FILE
set -u
mapfile -d '' args <"${1:?usage: worker-launch.sh COMMAND_FILE}" || exit 1
[ "${#args[@]}" -gt 0 ] || { echo "empty worker command" >&2; exit 1; }
# The chat's secret, written beside the command by the start (never on a command line).
turn_file="$(dirname -- "$1")/chat-turn"
unset ORVANE_CHAT_TURN
if [ -f "$turn_file" ]; then
    ORVANE_CHAT_TURN="$(cat -- "$turn_file")" && export ORVANE_CHAT_TURN
fi
# The agent's context names deep-audit as a command of its own.
export PATH="$(cd "$(dirname "$(readlink -f "$0")")/../idir/path" && pwd):$PATH"
exec "${args[@]}"
