#!/bin/bash
# The project's tool servers (".mcp.json") and the user's decisions on them. Sourced by
# worker-session.sh: the decisions both gate a start and go into the worker's settings.

mcp_decisions_file() {
    printf '%s/consent/mcp/%s.json' "$STATE_DIR" "$(engine_instance_name "$1")"
}

# The project's tool servers (".mcp.json", "mcpServers") as a JSON array of {name, command}:
# the command is what the server runs (its program and arguments, quoted where a shell would
# need it) or the address it is reached at; environment and headers are left out.
mcp_servers_json() {
    local file="$1/.mcp.json"
    [[ -f "$file" ]] || { echo '[]'; return 0; }
    jq -c '
        def shown: if test("^[A-Za-z0-9_@%+=:,./-]+$") then . else @sh end;
        def command: if type != "object" then ""
            elif (.url | type) == "string" then .url
            else ([.command] + (if (.args | type) == "array" then .args else [] end))
                | map(select(type == "string" or type == "number") | tostring | shown) | join(" ")
            end;
        (.mcpServers // {}) | if type == "object" then [to_entries[] | {name: .key, command: (.value | command)}] else [] end
    ' "$file" 2>/dev/null || { echo "unreadable $file: no tool servers taken from it" >&2; echo '[]'; }
}

# Every server with where it stands: "enabled", "skipped" or "pending". An enabled server
# whose command is no longer the one it was enabled with is pending again: the approval was
# for what the user saw. (Decisions written before commands were kept hold by name.)
mcp_standing_json() {
    local folder="$1" decisions
    decisions="$(mcp_decisions_file "$folder")"
    mcp_servers_json "$folder" | jq -c --slurpfile d <(cat "$decisions" 2>/dev/null || echo '{}') '
        ($d[0] // {}) as $old
        | map(. as $s
            | if (($old.enabled // []) | index([$s.name])) != null then
                (($old.commands // {})[$s.name]) as $was
                | .standing = (if $was == null or $was == $s.command then "enabled" else "pending" end)
              elif (($old.skipped // []) | index([$s.name])) != null then .standing = "skipped"
              else .standing = "pending" end)'
}

mcp_pending_json() {
    mcp_standing_json "$1" | jq -c 'map(select(.standing == "pending") | {name, command}) as $p
        | {pending: ($p | map(.name)), servers: $p}'
}

# Claude Code's own approval of a project's servers, from the user's decisions, so that it
# never stops on its "New MCP server found" question in a pane nobody watches: the enabled
# ones by name, every other server of the file refused.
mcp_claude_settings_json() { # FOLDER
    mcp_standing_json "$1" | jq -c '{enabledMcpjsonServers: map(select(.standing == "enabled") | .name),
        disabledMcpjsonServers: map(select(.standing != "enabled") | .name)}'
}
