#!/usr/bin/env bash
# Installs the real Claude Code and Codex programs, at the versions the engine and the
# application are tested with, into a cache folder of the project's own (about 710 MB), once
# per machine; later runs find them there. Prints the folder on success.
# Exit 0: installed; 77: npm is missing or the npm registry cannot be reached (one line
# says so), or ORVANE_REAL_AGENTS_NO_INSTALL is set and they are not installed yet; 1: the
# install failed otherwise.
set -uo pipefail
CLAUDE_CODE_VERSION=2.1.353
CODEX_VERSION=0.177.3
dir="${ORVANE_REAL_AGENTS:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/real-agents-$CLAUDE_CODE_VERSION-$CODEX_VERSION}"

mkdir -p "$(dirname "$dir")"
# Parallel tests ask at once: one installs, the others wait and then find it.
exec 9>"$dir.lock"
flock 9
installed_version() { # package: its version in the cache, if any
    sed -n 's/^  "version": "\(.*\)",$/\1/p' "$dir/node_modules/$1/package.json" 2>/dev/null | head -1
}
if [ "$(installed_version @anthropic-ai/claude-code)" = "$CLAUDE_CODE_VERSION" ] &&
    [ "$(installed_version @openai/codex)" = "$CODEX_VERSION" ] &&
    [ -x "$dir/node_modules/.bin/claude" ] && [ -x "$dir/node_modules/.bin/codex" ]; then
    echo "$dir"
    exit 0
fi
# A caller with less time than an install takes only asks whether they are there.
if [ -n "${ORVANE_REAL_AGENTS_NO_INSTALL:-}" ]; then
    echo "real agents: not installed yet; this test is skipped" >&2
    exit 77
fi
# npm comes with the project's packages (scripts/install-deps.sh).
command -v npm >/dev/null 2>&1 || { echo "real agents: npm is not installed; the real-agent suite is skipped" >&2; exit 77; }
mkdir -p "$dir"
log="$dir/install.log"
# A registry that cannot be reached fails fast instead of retrying for minutes, and well
# within a test's own time limit, which waits for this install.
timeout 600 npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 \
    --fetch-timeout=30000 "@anthropic-ai/claude-code@$CLAUDE_CODE_VERSION" "@openai/codex@$CODEX_VERSION" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    # Only an unreachable registry skips; any other failure of the install is a failure.
    if [ "$status" -eq 124 ] ||
        grep -qE 'ENOTFOUND|EAI_AGAIN|ETIMEDOUT|ECONNREFUSED|ECONNRESET|EHOSTUNREACH|ENETUNREACH|ERR_SOCKET_TIMEOUT|network' "$log"; then
        echo "real agents: the npm registry cannot be reached (see $log); the real-agent suite is skipped" >&2
        exit 77
    fi
    echo "real agents: installing the real programs failed (see $log)" >&2
    exit 1
fi
echo "$dir"
