#!/bin/bash
# Installs this engine folder for the current user. Run from the engine folder.
#
#   install.sh [--decision-key FILE]   prepare the engine folder and the state folder, then
#                                       the workers' settings; with FILE ("-" for standard
#                                       input), the application's public key is pinned
#   install.sh --worker-settings-only   refresh only the workers' settings
#
# The workers' settings are "worker-settings.json" in the state folder: which engine folder
# and version the workers run with. Exit status 0 on success, 2 for a bad call.
set -u
engine="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)"
. "$engine/lib/engine-common.sh"
state="$(engine_state_dir)"
version="$(tr -d '[:space:]' <"$engine/.engine-version" 2>/dev/null)"

worker_settings() {
    mkdir -p "$state" || return 1
    printf '{"engine":%s,"version":%s,"updated":"%s"}\n' \
        "$(json_string "$engine")" "$(json_string "${version:-unknown}")" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
        | write_atomically "$state/worker-settings.json"
}

# The key the engine checks the application's signed files with (lib/signed.sh) is only ever
# the one the application hands over here: it holds the private half. The copy in the state
# folder is never taken, since every agent can write there. The pin lives in the engine
# folder, beside the code that checks it, read-only; an update leaves it in place. A pin
# that is not the handed key, or not a plain file, is replaced. Without a handed key the
# pin stays as it is.
pin_decision_key() { # [KEY_FILE]
    local pin="$engine/decision-key.pem" tmp size
    if [ -z "${1:-}" ]; then
        if [ -L "$pin" ] || { [ -e "$pin" ] && [ ! -f "$pin" ]; }; then
            rm -f -- "$pin" || return 1
            echo "note: the pinned decision key was not a plain file and is removed; signed answers are refused until the application installs the engine"
        elif [ ! -f "$pin" ]; then
            echo "note: no decision key was handed over; signed answers are refused until the application installs the engine"
        fi
        return 0
    fi
    tmp="$(mktemp "$engine/.decision-key.XXXXXX")" || return 1
    if [ "$1" = - ]; then head -c 16385 >"$tmp"; else head -c 16385 -- "$1" >"$tmp"; fi ||
        { rm -f -- "$tmp"; echo "install.sh: cannot read the decision key from $1" >&2; return 1; }
    size="$(stat -c %s -- "$tmp")"
    if [ "$size" -gt 16384 ] || ! openssl pkey -pubin -in "$tmp" -noout >/dev/null 2>&1; then
        rm -f -- "$tmp"
        echo "install.sh: the decision key handed over is not a public key; the pin is left as it was" >&2
        return 1
    fi
    if [ -f "$pin" ] && [ ! -L "$pin" ] && cmp -s -- "$tmp" "$pin"; then
        rm -f -- "$tmp"
        return 0
    fi
    if [ -e "$pin" ] || [ -L "$pin" ]; then
        echo "note: the pinned decision key was not the application's; the application's key is pinned instead"
    fi
    chmod 0444 "$tmp" && mv -f -T -- "$tmp" "$pin" || { rm -f -- "$tmp"; return 1; }
}

# "corvathane" and "pelquist" on the user's PATH (~/.local/bin) lead to this folder; a file of
# the user's own under those names is left alone.
link_commands() {
    local bin="$HOME/.local/bin" pair name target
    mkdir -p "$bin" || return 1
    for pair in corvathane:bin/corvathane.sh pelquist:bin/queue.sh; do
        name="${pair%%:*}"; target="$engine/${pair#*:}"
        if [ -e "$bin/$name" ] && [ ! -L "$bin/$name" ]; then
            echo "note: $bin/$name is not a link; left as it is"
            continue
        fi
        ln -sfn -- "$target" "$bin/$name" || return 1
    done
}

usage() {
    echo "usage: install.sh [--decision-key FILE] | install.sh --worker-settings-only" >&2
    exit 2
}

settings_only=0
handed_key=""
while [ $# -gt 0 ]; do
    case "$1" in
        --worker-settings-only) settings_only=1 ;;
        --decision-key) [ $# -ge 2 ] && [ -n "$2" ] || usage; handed_key="$2"; shift ;;
        *) usage ;;
    esac
    shift
done
if [ "$settings_only" = 1 ]; then
    [ -z "$handed_key" ] || usage
    worker_settings || { echo "install.sh: cannot write the workers' settings in $state" >&2; exit 1; }
    echo "workers' settings refreshed"
    exit 0
fi

missing=()
for tool in bash git python3 perl flock; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "install.sh: the engine needs ${missing[*]}" >&2
    exit 1
fi
for tool in tmux jq; do
    command -v "$tool" >/dev/null 2>&1 || echo "note: $tool is missing; workers cannot start until it is installed"
done

chmod +x "$engine"/bin/*.sh || exit 1
mkdir -p "$engine/supervisor/memory" "$engine/supervisor/lessons" "$state" || exit 1
worker_settings || { echo "install.sh: cannot write the workers' settings in $state" >&2; exit 1; }
pin_decision_key "$handed_key" || exit 1
link_commands || { echo "install.sh: cannot link the commands into $HOME/.local/bin" >&2; exit 1; }
echo "Corvathane engine ${version:-unknown} installed in $engine"
