#!/bin/bash
# The project's Claude Code settings and tool servers around a Codex turn (lib/claude_sources.py).
#
#   claude-sources.sh note FOLDER     before a Codex turn that can write FOLDER
#   claude-sources.sh settle FOLDER   after it
#   claude-sources.sh changed FOLDER  the files a Codex turn changed and nobody took, one a line
#   claude-sources.sh take FOLDER     the user has looked at them: Claude Code reads them again
#                                     from its next start, and the chats' notes go
#
# Exit status 0 when done, 1 when the record could not be read or written, 2 for a bad call.
set -u -o pipefail
ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/claude-sources.sh
source "$ENGINE_DIR/lib/claude-sources.sh"

case "${1:-}" in
    note|settle|changed|take) ;;
    *) echo "usage: claude-sources.sh note|settle|changed|take FOLDER" >&2; exit 2 ;;
esac
if [ $# -ne 2 ] || [ ! -d "$2" ]; then
    echo "claude-sources.sh: ${2:-} is not a folder" >&2
    exit 2
fi
folder="$(engine_canonical_path "$2")"
claude_sources "$1" "$folder" || exit 1
if [ "$1" = take ]; then
    state="$(engine_state_dir)"
    for f in "$state"/instances/*/project; do
        [ -f "$f" ] && [ "$(cat -- "$f" 2>/dev/null)" = "$folder" ] || continue
        name="$(basename -- "$(dirname -- "$f")")"
        [ -e "$state/instances/$name/claude-sources.md" ] && engine_state_remove "instances/$name/claude-sources.md"
    done
    echo "taken: Claude Code reads the settings and tool servers of $folder from its next start"
fi
