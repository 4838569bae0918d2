#!/bin/bash
# Refreshes "usage.json" in the state folder with Claude's usage, worked out from Claude Code's
# transcripts (lib/usage_figures.py says how). Without Claude Code or its transcripts the
# file says that nothing is known (or goes, when Claude Code is not there at all); exit 0.
set -u
source "$(dirname "$(readlink -f "$0")")/../lib/engine-common.sh"
exec "$ENGINE_PYTHON" "$(dirname "$(readlink -f "$0")")/../lib/usage_figures.py" claude "$(engine_state_dir)/usage.json"
