# A private world for one road of the real Claude Code and Codex programs: the engine's test
# world (home, state folder, tmux server), the programs from the project's cache, and the
# project's own model service on a loopback port of its own.
# Codex warns on every call when its home lies under /tmp: the world goes elsewhere.
REAL_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SOURCE_DIR="$(cd "$REAL_DIR/../.." && pwd)"

# The programs come from the machine's cache (before the world takes over HOME). A road skips
# (ctest's skip code) with one line when they cannot be had.
agents="$("$SOURCE_DIR/scripts/install-real-agents.sh")"
case $? in
    0) ;;
    77) echo "skipped: the real Claude Code and Codex are not installed (the npm registry cannot be reached)"; exit 77 ;;
    *) echo "FAIL installing the real programs"; exit 1 ;;
esac
worlds="${REAL_WORLDS:?REAL_WORLDS names a folder for the worlds, outside /tmp}"
# A build folder under /tmp (a clone made there) would put the worlds where a confined Codex
# writes everything and where the engine leaves a project's sources out: a folder of the run's
# own outside /tmp then, gone with the world.
made_worlds=
case "$(realpath -m "$worlds")/" in
    /tmp/*)
        made_worlds="$(mktemp -d /var/tmp/orvane-real-worlds.XXXXXX)" ||
            { echo "FAIL no folder for the worlds outside /tmp"; exit 1; }
        worlds="$made_worlds" ;;
esac
export TMPDIR="$worlds"
mkdir -p "$TMPDIR"
. "${TEST_LIB:?}"
# Codex's sandbox cannot start its helper (bwrap: execvp codex-linux-sandbox) when TMPDIR holds
# the working folder: the agents get a temporary folder beside the project, not above it.
export TMPDIR="$WORLD/tmp"
mkdir -p "$TMPDIR"
export PATH="$agents/node_modules/.bin:$PATH"

service_dir="$WORLD/service"
mkdir -p "$service_dir"
python3 "$REAL_DIR/model_service.py" "$service_dir/port" "$service_dir/requests.jsonl" \
    >"$service_dir/out" 2>&1 </dev/null &
service_pid=$!
# REAL_KEEP_WORLD=1 keeps the world for a look after a failed road.
if [ -n "${REAL_KEEP_WORLD:-}" ]; then
    end_world() { [ -d "$WORLD_TMUX_TMPDIR" ] && TMUX_TMPDIR="$WORLD_TMUX_TMPDIR" tmux kill-server 2>/dev/null; echo "world kept: $WORLD"; }
fi
# The service ends with the world, also when it never came to listen.
end_real_world() {
    kill "$service_pid" 2>/dev/null
    end_world
    # What the programs left beside the world (Claude Code's own temporary folders) goes with
    # it; a kept world keeps it.
    if [ -z "${REAL_KEEP_WORLD:-}" ]; then
        case "$made_worlds" in /var/tmp/orvane-real-worlds.?*) rm -rf -- "$made_worlds" ;; esac
    fi
    return 0
}
trap end_real_world EXIT
WAIT_LIMIT=30 wait_for "the model service listens" test -s "$service_dir/port" || exit 1
PORT="$(cat "$service_dir/port")"

export ANTHROPIC_BASE_URL="http://127.0.0.1:$PORT"
# Claude Code remembers a key by its last 20 characters: this one is shorter, so whole.
export ANTHROPIC_API_KEY="sk-ant-test-0000"
export FAKE_OPENAI_KEY="sk-test-0000"
export CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1 DISABLE_TELEMETRY=1 DISABLE_AUTOUPDATER=1
export DISABLE_ERROR_REPORTING=1 DISABLE_BUG_COMMAND=1
export CODEX_HOME="$HOME/.codex"
mkdir -p "$CODEX_HOME"
cat >"$CODEX_HOME/config.toml" <<TOML
model = "gpt-5.5"
model_provider = "stand-in"
[model_providers.stand-in]
name = "Stand-in model service"
base_url = "http://127.0.0.1:$PORT/v1"
wire_api = "responses"
env_key = "FAKE_OPENAI_KEY"
TOML
# The real programs take seconds where the fakes take none.
export SUPERVISOR_HANDSHAKE_WAIT=180
WAIT_LIMIT=180

engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }

# Claude Code's personal file as after a user's first use: onboarding done, and for each
# folder given, its trust answered. With --key, the key in the environment approved too.
claude_home_used() {
    local key=false folders='{}' f
    [ "${1:-}" = --key ] && { key=true; shift; }
    for f in "$@"; do
        folders="$(jq -c --arg f "$f" '.[$f] = {hasTrustDialogAccepted: true}' <<<"$folders")"
    done
    local tail="$ANTHROPIC_API_KEY"
    [ "${#tail}" -le 20 ] || tail="${tail: -20}"
    jq -n --argjson projects "$folders" --argjson key "$key" --arg tail "$tail" \
        '{hasCompletedOnboarding: true, theme: "dark", projects: $projects}
         + (if $key then {customApiKeyResponses: {approved: [$tail], rejected: []}} else {} end)' \
        >"$HOME/.claude.json"
}

# A git project with one commit, at the path given.
make_project() {
    mkdir -p "$1"
    git init -q "$1"
    git -C "$1" -c user.name=t -c user.email=t@t commit -q --allow-empty -m start
}

# Whether any Claude Code transcript under the home holds the text.
transcript_has() {
    grep -rqF -- "$1" "$HOME/.claude/projects" 2>/dev/null
}
# Whether the model service was asked for something holding the text.
service_saw() { grep -qF -- "$1" "$service_dir/requests.jsonl" 2>/dev/null; }
