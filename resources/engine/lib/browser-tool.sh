# The browser tool of a run: Chrome DevTools' tool server for agents (chrome-devtools-mcp,
# installed by scripts/install-browser-tool.sh) speaking to the application's browser broker
# with the run's token. Sourced after engine-common.sh and browser-access.sh, with STATE_DIR and
# ENGINE_DIR set.
#
# Offered only while the application's browser is on (browser/service.json: "enabled" true, a
# "port", and its "pid" alive) and the run has its token (browser.json, and the token in
# BROWSER_ACCESS_TOKEN from browser_access_grant). Two files of the instance, the owner's
# alone, neither with the token: browser-tool.json, the tool's own settings (the broker's
# address), and browser-mcp.json, the tool server as Claude Code's --mcp-config takes it
# ("orvane-browser"): lib/browser-tool-launch.mjs, given the session's ORVANE_BROWSER_TOKEN
# through "${ORVANE_BROWSER_TOKEN}" (Claude Code fills it from its own environment), hands the
# tool the header. Each run has a tool server of its own, so its tools act on the run's
# selected page (no page ids to carry).

BROWSER_TOOL_VERSION=1.13.0
BROWSER_TOOL_SERVER=orvane-browser

# The tool's program: SUPERVISOR_BROWSER_TOOL, else the pinned install in the user's cache.
browser_tool_program() {
    local program="${SUPERVISOR_BROWSER_TOOL:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/browser-tool-$BROWSER_TOOL_VERSION/node_modules/chrome-devtools-mcp/out/Default/gen/src/bin/chrome-devtools-mcp.js}"
    [[ -f "$program" && -r "$program" ]] || return 1
    printf '%s\n' "$program"
}

# Writes the run's tool files when the tool may be offered; 1 (and no files) when not, with
# the reason on standard error.
browser_tool_offer() { # NAME
    local instance="$STATE_DIR/instances/$1" service="$STATE_DIR/browser/service.json" port pid token program node
    rm -f -- "$instance/browser-tool.json" "$instance/browser-mcp.json"
    token="${BROWSER_ACCESS_TOKEN:-}"
    [[ "$token" =~ ^[0-9A-Za-z._~+/=-]{32,}$ && -f "$instance/browser.json" ]] ||
        { echo "browser tool: this run has no browser token" >&2; return 1; }
    [[ -f "$service" && ! -L "$service" ]] || { echo "browser tool: Orvane's browser is not running" >&2; return 1; }
    port="$(head -c 65536 -- "$service" | jq -r 'select(.enabled == true) | .port | numbers | floor' 2>/dev/null)" || port=""
    pid="$(head -c 65536 -- "$service" | jq -r '.pid | numbers | floor' 2>/dev/null)" || pid=""
    [[ "$port" =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || { echo "browser tool: Orvane's browser is off" >&2; return 1; }
    engine_process_runs "$pid" || { echo "browser tool: Orvane is not running" >&2; return 1; }
    program="$(browser_tool_program)" || { echo "browser tool: chrome-devtools-mcp $BROWSER_TOOL_VERSION is not installed" >&2; return 1; }
    node="$(command -v node)" || { echo "browser tool: node is not installed" >&2; return 1; }
    jq -n --arg endpoint "ws://127.0.0.1:$port/devtools/browser" \
        '{wsEndpoint: $endpoint, usageStatistics: false, performanceCrux: false, pageIdRouting: false}' |
        (umask 077 && engine_write_atomically "$instance/browser-tool.json") || return 1
    jq -n --arg name "$BROWSER_TOOL_SERVER" --arg node "$node" --arg launch "$ENGINE_DIR/lib/browser-tool-launch.mjs" \
        --arg program "$program" --arg config "$instance/browser-tool.json" \
        '{mcpServers: {($name): {type: "stdio", command: $node, args: [$launch, $program, "--config", $config],
            env: {ORVANE_BROWSER_TOKEN: "${ORVANE_BROWSER_TOKEN}",
                  CHROME_DEVTOOLS_MCP_NO_UPDATE_CHECKS: "1", CHROME_DEVTOOLS_MCP_NO_USAGE_STATISTICS: "1"}}}}' |
        (umask 077 && engine_write_atomically "$instance/browser-mcp.json") ||
        { rm -f -- "$instance/browser-tool.json"; return 1; }
}

# The same tool for a turn of Codex, which takes no server file: BROWSER_CODEX_ARGS, the
# options of `codex exec` that give it the tool server of browser-mcp.json ("-c
# mcp_servers.orvane-browser.…", each value TOML). Codex hands the server only the variables it
# is told to (env_vars): the token stays in the environment of Codex, which is the run's
# session's. The tool is the application's own, so its calls need no approval
# (approval_policy "never" would refuse them). Offered afresh at each turn: a browser switched
# on since the run started reaches its next turn. Empty, and 1, when not offered.
browser_tool_codex_args() { # NAME
    local instance="$STATE_DIR/instances/$1" server key="mcp_servers.$BROWSER_TOOL_SERVER" command args
    BROWSER_CODEX_ARGS=()
    BROWSER_ACCESS_TOKEN="${ORVANE_BROWSER_TOKEN:-}" browser_tool_offer "$1" || return 1
    server="$(jq -c --arg n "$BROWSER_TOOL_SERVER" '.mcpServers[$n] | objects' -- "$instance/browser-mcp.json" 2>/dev/null)" || server=""
    command="$(jq -c '.command | strings' <<<"$server" 2>/dev/null)" || command=""
    args="$(jq -c '.args | arrays | map(strings)' <<<"$server" 2>/dev/null)" || args=""
    [[ -n "$command" && -n "$args" ]] || { echo "browser tool: no tool server for Codex" >&2; return 1; }
    BROWSER_CODEX_ARGS=(-c "$key.command=$command" -c "$key.args=$args"
        -c "$key.env_vars=[\"ORVANE_BROWSER_TOKEN\"]"
        -c "$key.env={CHROME_DEVTOOLS_MCP_NO_UPDATE_CHECKS = \"1\", CHROME_DEVTOOLS_MCP_NO_USAGE_STATISTICS = \"1\"}"
        -c "$key.default_tools_approval_mode=\"approve\"")
}
