#!/bin/bash
# Refreshes "codex-usage.json" in the state folder with the limits Codex last reported in its
# session files (lib/usage_figures.py says how). Without Codex or its sessions the file says
# that nothing is known (or goes, when Codex is not there at all); exit 0.
set -u
source "$(dirname "$(readlink -f "$0")")/../lib/engine-common.sh"
exec "$ENGINE_PYTHON" "$(dirname "$(readlink -f "$0")")/../lib/usage_figures.py" codex "$(engine_state_dir)/codex-usage.json"
