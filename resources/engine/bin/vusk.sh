#!/bin/bash
# Vusk, the engine's task-continuity judge: its mode, its API key and a test check.
#
#   vusk.sh status --json      {"mode": ..., "key": true|false, "model": ..., "decisions": N}
#   vusk.sh mode on|shadow|off
#   vusk.sh key set --stdin    the key on standard input, kept in the Secret Service
#   vusk.sh key remove
#   vusk.sh test --json        {"ok": ..., "model": ..., "seconds": ..., "input_tokens": ...,
#                               "verdict": ..., "error": ...}
#
# The key is never written to a file or printed: it goes from standard input to secret-tool
# (libsecret-tools). This first form of the engine does not call the model service yet: the
# judge records nothing and the test check says so.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../lib/engine-common.sh"

state="$(engine_state_dir)/vusk"
model="claude-haiku-4-5"
secret=(service corvathane-vusk account api-key)

current_mode() {
    local mode
    mode="$(cat "$state/mode" 2>/dev/null)"
    case "$mode" in
        on|shadow|off) printf '%s' "$mode" ;;
        *) printf 'off' ;;
    esac
}

has_key() {
    command -v secret-tool >/dev/null 2>&1 || return 1
    [ -n "$(secret-tool lookup "${secret[@]}" 2>/dev/null | head -c 1)" ]
}

decisions() {
    local n=0
    [ -f "$state/decisions.jsonl" ] && n="$(grep -c . "$state/decisions.jsonl")"
    printf '%s' "${n:-0}"
}

case "${1:-} ${2:-}" in
"status --json")
    key=false
    has_key && key=true
    printf '{"mode":"%s","key":%s,"model":"%s","decisions":%s}\n' "$(current_mode)" "$key" "$model" "$(decisions)"
    ;;
"mode on"|"mode shadow"|"mode off")
    mkdir -p "$state" && printf '%s\n' "$2" | write_atomically "$state/mode" || exit 1
    echo "mode $2"
    ;;
"key set")
    if [ "${3:-}" != "--stdin" ]; then
        echo "usage: vusk.sh key set --stdin" >&2
        exit 2
    fi
    key="$(cat)"
    key="${key#"${key%%[![:space:]]*}"}"
    key="${key%"${key##*[![:space:]]}"}"
    if ! [[ "$key" =~ ^[A-Za-z0-9._-]{16,200}$ ]]; then
        echo "vusk.sh: this does not look like an API key" >&2
        exit 1
    fi
    if ! command -v secret-tool >/dev/null 2>&1; then
        echo "vusk.sh: secret-tool is missing (install libsecret-tools)" >&2
        exit 3
    fi
    if ! printf '%s' "$key" | secret-tool store --label="Corvathane Vusk API key" "${secret[@]}"; then
        echo "vusk.sh: the Secret Service did not take the key" >&2
        exit 3
    fi
    echo "key stored"
    ;;
"key remove")
    command -v secret-tool >/dev/null 2>&1 && secret-tool clear "${secret[@]}" 2>/dev/null
    echo "key removed"
    ;;
"test --json")
    if ! has_key; then
        printf '{"ok":false,"model":"%s","error":"No API key is set."}\n' "$model"
    else
        printf '{"ok":false,"model":"%s","error":"This engine does not reach the model service yet."}\n' "$model"
    fi
    exit 2
    ;;
*)
    echo "usage: vusk.sh status --json | mode on|shadow|off | key set --stdin | key remove | test --json" >&2
    exit 2
    ;;
esac
