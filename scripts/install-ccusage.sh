#!/usr/bin/env bash
# Installs `ccusage`, the usage counter the week collector's totals are compared with over the
# same transcripts, into a cache folder of the project's own, once per machine; later runs
# find it there. Prints the folder holding node_modules on success.
# Usage: install-ccusage.sh [VERSION]: the tests' version unless another is named (the week
# benchmark times the collector against a later, native one).
# Exit 0: installed; 77: npm is missing or the npm registry cannot be reached (one line says
# so); 1: the install failed otherwise.
set -uo pipefail
# The last version written in JavaScript, which the tests run with node: later ones are a
# native binary per platform, shipped in the registry's packages.
CCUSAGE_VERSION="${1:-18.0.11}"
case "$CCUSAGE_VERSION" in
    *[!0-9.]*|'') echo "ccusage: not a version: $CCUSAGE_VERSION" >&2; exit 1 ;;
esac
dir="${XDG_CACHE_HOME:-$HOME/.cache}/orvane/ccusage-$CCUSAGE_VERSION"

mkdir -p "$(dirname "$dir")"
# Parallel tests ask at once: one installs, the others wait and then find it.
exec 9>"$dir.lock"
flock 9
if [ -f "$dir/node_modules/ccusage/package.json" ] &&
    grep -q "\"version\": \"$CCUSAGE_VERSION\"" "$dir/node_modules/ccusage/package.json"; then
    echo "$dir"
    exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "ccusage: npm is not installed; the test is skipped" >&2; exit 77; }
mkdir -p "$dir"
log="$dir/install.log"
timeout 240 npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 \
    --fetch-timeout=30000 "ccusage@$CCUSAGE_VERSION" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] ||
        grep -qE 'ENOTFOUND|EAI_AGAIN|ETIMEDOUT|ECONNREFUSED|ECONNRESET|EHOSTUNREACH|ENETUNREACH|ERR_SOCKET_TIMEOUT|network' "$log"; then
        echo "ccusage: the npm registry cannot be reached (see $log); the test is skipped" >&2
        exit 77
    fi
    echo "ccusage: the install failed (see $log)" >&2
    exit 1
fi
echo "$dir"
