#!/bin/bash
# The project's tool servers (".mcp.json") and the user's decisions on them. Sourced by
# worker-session.sh: the decisions both gate a start and go into the worker's settings.

mcp_decisions_file() {
    printf '%s/consent/mcp/%s.json' "$STATE_DIR" "$(engine_instance_name "$1")"
}

# The project's tool servers (".mcp.json", "mcpServers") as a JSON array of {name, command,
# definition}. The command is what the user is shown: the environment it sets (values of keys
# named like secrets hidden), its program and arguments, quoted where a shell would need it,
# or the address it is reached at, with its type where that is not the plain one, and every
# field beyond these (a "headersHelper" is a command Claude Code runs too). Headers are left
# out of what is shown. The definition is what an approval holds for: the whole server as the
# file gives it, keys sorted, so a change of anything in it (an LD_PRELOAD in env, a url
# server turned into a program, a field added) asks again.
mcp_servers_json() {
    local file="$1/.mcp.json"
    [[ -f "$file" ]] || { echo '[]'; return 0; }
    jq -c '
        def shown: if test("^[A-Za-z0-9_@%+=:,./-]+$") then . else @sh end;
        def word: if type == "string" or type == "number" or type == "boolean" then tostring else tojson end;
        def environment: if (.env | type) == "object" then
                [.env | to_entries | sort_by(.key)[]
                    | if (.key | test("pass|secret|token|key|auth|credential"; "i")) then (.key + "=" | shown) + "•••"
                      else .key + "=" + (.value | word) | shown end]
            else [] end;
        def program: environment + (([.command] + (if (.args | type) == "array" then .args else [] end))
                | map(select(type == "string" or type == "number") | tostring | shown))
            | join(" ");
        def others: [to_entries | sort_by(.key)[]
                | select(.key as $k | ["type", "command", "args", "env", "url", "headers"] | index([$k]) == null)
                | if (.key | test("pass|secret|token|key|auth|credential"; "i")) then (.key + "=" | shown) + "•••"
                  else .key + "=" + (.value | word) | shown end];
        def command: if type != "object" then ""
            else (if (.type | type) == "string" then .type else null end) as $t
                | (if (.url | type) == "string" then .url else "" end) as $u
                | program as $p
                | (if ($t == null or $t == "stdio") and $u == "" then $p
                  elif ($t == null or $t == "http" or $t == "sse") and $p == "" then $u
                  # Anything else is shown whole: which of the parts Claude Code uses is its type.
                  else [if $t != null then "type=" + ($t | shown) else empty end,
                        if $p != "" then $p else empty end,
                        if $u != "" then "url=" + $u else empty end] | join(" ")
                  end) as $main
                | [if $main != "" then $main else empty end] + others | join(" ")
            end;
        def sorted: if type == "object" then . as $o | reduce keys[] as $k ({}; .[$k] = ($o[$k] | sorted))
            elif type == "array" then map(sorted) else . end;
        def definition: sorted;
        (.mcpServers // {}) | if type == "object" then
            [to_entries[] | {name: .key, command: (.value | command), definition: (.value | definition)}] else [] end
    ' "$file" 2>/dev/null || { echo "unreadable $file: no tool servers taken from it" >&2; echo '[]'; }
}

# The decisions file's record with its lists and tables of the right kinds (a record from an
# older engine, or one damaged by hand, reads as fewer decisions, never as more).
MCP_DECISIONS_JQ='
    def decisions: (if type == "object" then . else {} end)
        | .enabled = (if (.enabled | type) == "array" then .enabled else [] end)
        | .skipped = (if (.skipped | type) == "array" then .skipped else [] end)
        | .commands = (if (.commands | type) == "object" then .commands else {} end)
        | .definitions = (if (.definitions | type) == "object" then .definitions else {} end);'

# Every server with where it stands: "enabled", "skipped" or "pending". An enabled server is
# enabled only while its definition is the one it was enabled with: the approval was for what
# the user saw. An approval recorded without a definition, or with the part of one an older
# engine kept, asks again.
mcp_standing_json() {
    local folder="$1" decisions
    decisions="$(mcp_decisions_file "$folder")"
    mcp_servers_json "$folder" | jq -c --slurpfile d <(cat "$decisions" 2>/dev/null || echo '{}') "$MCP_DECISIONS_JQ"'
        ($d[0] | decisions) as $old
        | map(. as $s
            | if ($old.enabled | index([$s.name])) != null then
                .standing = (if ($old.definitions | has($s.name)) and $old.definitions[$s.name] == $s.definition
                             then "enabled" else "pending" end)
              elif ($old.skipped | index([$s.name])) != null then .standing = "skipped"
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
