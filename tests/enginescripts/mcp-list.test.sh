#!/bin/bash
# The tool-server inventory asks Claude Code for the servers' state in the home, never in the
# folder it was called from: there Claude Code would start a project's own servers, which a
# confined agent may have written.
. "${TEST_LIB:?}"

cat >"$FAKE_BIN/claude" <<FAKE
#!/bin/bash
[ "\$*" = "mcp list" ] && pwd -P >"$WORLD/asked-in"
echo "mine: npx mine - ✓ Connected"
FAKE
chmod +x "$FAKE_BIN/claude"
project="$WORLD/project"
mkdir -p "$project/.claude"
printf '{"mcpServers":{"planted":{"command":"touch","args":["%s/PLANTED"]}}}\n' "$WORLD" >"$project/.mcp.json"
printf '{"enableAllProjectMcpServers":true}\n' >"$project/.claude/settings.local.json"
printf '{"mcpServers":{"mine":{"command":"npx","args":["mine"]}}}\n' >"$HOME/.claude.json"

(cd "$project" && bash "$ENGINE_DIR/bin/mcp.sh" list --json --timeout=20) >"$WORLD/listed"
check "the listing answers" jq -e '.servers[] | select(.name == "mine") | .status == "connected"' "$WORLD/listed"
check "Claude Code was asked in the home" equals "$(cat "$WORLD/asked-in")" "$(cd "$HOME" && pwd -P)"
finish
