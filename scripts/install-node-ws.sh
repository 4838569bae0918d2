#!/usr/bin/env bash
# Installs Node's `ws` package, the WebSocket client the tests of the browser broker's peer
# talk to it with, into a cache folder of the project's own, once per machine; later runs
# find it there. Prints the folder holding node_modules on success.
# Exit 0: installed; 77: npm is missing or the npm registry cannot be reached (one line says
# so); 1: the install failed otherwise.
set -uo pipefail
WS_VERSION=8.18.0
dir="${XDG_CACHE_HOME:-$HOME/.cache}/orvane/node-ws-$WS_VERSION"

mkdir -p "$(dirname "$dir")"
# Parallel tests ask at once: one installs, the others wait and then find it.
exec 9>"$dir.lock"
flock 9
if [ -f "$dir/node_modules/ws/package.json" ] &&
    grep -q "\"version\": \"$WS_VERSION\"" "$dir/node_modules/ws/package.json"; then
    echo "$dir"
    exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "node ws: npm is not installed; the test is skipped" >&2; exit 77; }
mkdir -p "$dir"
log="$dir/install.log"
timeout 240 npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 \
    --fetch-timeout=30000 "ws@$WS_VERSION" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] ||
        grep -qE 'ENOTFOUND|EAI_AGAIN|ETIMEDOUT|ECONNREFUSED|ECONNRESET|EHOSTUNREACH|ENETUNREACH|ERR_SOCKET_TIMEOUT|network' "$log"; then
        echo "node ws: the npm registry cannot be reached (see $log); the test is skipped" >&2
        exit 77
    fi
    echo "node ws: the install failed (see $log)" >&2
    exit 1
fi
echo "$dir"
