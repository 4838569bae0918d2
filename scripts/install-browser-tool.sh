#!/usr/bin/env bash
# Installs the browser tool the engine gives its runs (Chrome DevTools' own tool server for
# agents, chrome-devtools-mcp, at the version the engine is tested with) into a cache folder
# of the project's own, once per machine; later runs find it there. The engine looks for it
# in the same folder (lib/browser-tool.sh). Prints the folder on success.
# Exit 0: installed; 77: npm is missing or the npm registry cannot be reached (one line says
# so); 1: the install failed otherwise.
set -uo pipefail
BROWSER_TOOL_VERSION=1.13.0
dir="${ORVANE_BROWSER_TOOL_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/browser-tool-$BROWSER_TOOL_VERSION}"

mkdir -p "$(dirname "$dir")"
# Parallel tests ask at once: one installs, the others wait and then find it.
exec 9>"$dir.lock"
flock 9
if [ -f "$dir/node_modules/chrome-devtools-mcp/package.json" ] &&
    grep -q "\"version\": \"$BROWSER_TOOL_VERSION\"" "$dir/node_modules/chrome-devtools-mcp/package.json"; then
    echo "$dir"
    exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "browser tool: npm is not installed" >&2; exit 77; }
mkdir -p "$dir"
log="$dir/install.log"
timeout 300 npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 \
    --fetch-timeout=30000 "chrome-devtools-mcp@$BROWSER_TOOL_VERSION" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] ||
        grep -qE 'ENOTFOUND|EAI_AGAIN|ETIMEDOUT|ECONNREFUSED|ECONNRESET|EHOSTUNREACH|ENETUNREACH|ERR_SOCKET_TIMEOUT|network' "$log"; then
        echo "browser tool: the npm registry cannot be reached (see $log)" >&2
        exit 77
    fi
    echo "browser tool: installing chrome-devtools-mcp failed (see $log)" >&2
    exit 1
fi
echo "$dir"
