#!/bin/bash
# What Claude Code loads from a project, and whether the user took it (lib/claude_sources.py).
#
#   claude-sources.sh note FOLDER [ROOT...]  before a Codex turn that can write FOLDER (and
#                                            each ROOT); the caller is the turn's holder and
#                                            lives until it settles
#   claude-sources.sh settle FOLDER          after it
#   claude-sources.sh changed FOLDER         what a Claude Code started there leaves out, one a line
#   claude-sources.sh take FOLDER            the user has looked at what Claude Code would load
#                                            there: it reads it again from its next start, and the
#                                            chats' notes go
#
# Exit status 0 when done, 1 when the record could not be read or written (or, for take, a
# Codex turn is at work there), 2 for a bad call.
set -u -o pipefail
ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

case "${1:-}" in
    note) [ $# -ge 2 ] ;;
    settle|changed|take) [ $# -eq 2 ] ;;
    *) false ;;
esac || { echo "usage: claude-sources.sh note FOLDER [ROOT...] | settle|changed|take FOLDER" >&2; exit 2; }
for f in "${@:2}"; do
    if [ ! -d "$f" ]; then
        echo "claude-sources.sh: $f is not a folder" >&2
        exit 2
    fi
done
case "$1" in
    note) claude_sources_note_for "$PPID" "${@:2}" || exit 1 ;;
    settle) claude_sources settle "$PPID" "$2" || exit 1 ;;
    changed) claude_sources changed "$2" || exit 1 ;;
    take)
        folder="$(engine_canonical_path "$2")"
        claude_sources take "$folder" || exit 1
        echo "taken: Claude Code reads what it loads from $folder as it is now, from its next start"
        ;;
esac
