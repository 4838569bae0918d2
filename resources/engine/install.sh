#!/bin/bash
# Installs this engine folder for the current user. Run from the engine folder.
#
#   install.sh                          prepare the engine folder and the state folder, then
#                                       the workers' settings
#   install.sh --worker-settings-only   refresh only the workers' settings
#
# The workers' settings are "worker-settings.json" in the state folder: which engine folder
# and version the workers run with. Exit status 0 on success.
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

# The application's public key, as the state folder holds it now, becomes the one the engine
# trusts (lib/signed.sh): kept read-only in the engine folder, out of the agents' state folder.
pin_decision_key() {
    local key="$state/decision-key.pem" tmp
    [ -f "$key" ] || { echo "note: no decision key in $state yet; signed answers are refused until the next install"; return 0; }
    openssl pkey -pubin -in "$key" -noout >/dev/null 2>&1 || { echo "note: $key is not a public key; no key pinned"; return 0; }
    tmp="$(mktemp "$engine/.decision-key.XXXXXX")" || return 1
    cat -- "$key" >"$tmp" && chmod 0444 "$tmp" && mv -f -- "$tmp" "$engine/decision-key.pem" || { rm -f -- "$tmp"; return 1; }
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

case "${1:-}" in
--worker-settings-only)
    worker_settings || { echo "install.sh: cannot write the workers' settings in $state" >&2; exit 1; }
    echo "workers' settings refreshed"
    exit 0
    ;;
"") ;;
*)
    echo "usage: install.sh [--worker-settings-only]" >&2
    exit 2
    ;;
esac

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
pin_decision_key || exit 1
link_commands || { echo "install.sh: cannot link the commands into $HOME/.local/bin" >&2; exit 1; }
echo "Corvathane engine ${version:-unknown} installed in $engine"
