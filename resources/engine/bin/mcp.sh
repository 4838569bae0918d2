#!/bin/bash
# The engine's tool-server inventory: the MCP servers Claude Code is set up with, their state
# and how often agents used them.
#
#   list [--json] [--fast] [--timeout=SECONDS]     one JSON object on standard output
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../lib/mcp_list.py" "$@"
