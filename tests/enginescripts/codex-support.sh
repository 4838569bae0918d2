# For the Codex script tests: the recorded real `codex exec --json` output and the fake codex.
#
# REAL_CODEX: the folder of recorded runs (ORVANE_REALDATA_DIR, else "shared/realdata" found
# in a folder above the sources); empty when there is none.
REAL_CODEX=""
if [ -n "${ORVANE_REALDATA_DIR:-}" ]; then
    REAL_CODEX="$ORVANE_REALDATA_DIR/codex-exec/agentcmd"
else
    d="$(cd "$(dirname "$TEST_LIB")" && pwd)"
    while [ "$d" != / ]; do
        if [ -d "$d/shared/realdata" ]; then
            REAL_CODEX="$d/shared/realdata/codex-exec/agentcmd"
            break
        fi
        d="$(dirname "$d")"
    done
fi
[ -d "$REAL_CODEX" ] || REAL_CODEX=""

# The fake codex on PATH, playing the scripts of $WORLD/codex-plays one per run (name order).
use_fake_codex() {
    ln -sf "$FIXTURE_BIN/codex" "$FAKE_BIN/codex"
    export FAKE_CODEX=sequence FAKE_CODEX_SEQUENCE="$WORLD/codex-plays" FAKE_AGENT_LOG="$WORLD/log"
    mkdir -p "$FAKE_CODEX_SEQUENCE" "$FAKE_AGENT_LOG"
}

# A finished Codex turn whose answer is TEXT, in the shape of the recorded runs.
codex_answer_events() { # TEXT
    jq -cn '{type: "thread.started", thread_id: "019a2d7b-0000-7000-8000-000000000001"}'
    jq -cn '{type: "turn.started"}'
    jq -cn '{type: "item.completed", item: {id: "item_0", type: "reasoning", text: "**Reviewing the change**"}}'
    jq -cn --arg t "$1" '{type: "item.completed", item: {id: "item_1", type: "agent_message", text: $t}}'
    jq -cn '{type: "turn.completed", usage: {input_tokens: 6008, cached_input_tokens: 4096, output_tokens: 51}}'
}

# A run that Codex's usage limit ends, as Codex prints it.
codex_limit_events() {
    jq -cn '{type: "thread.started", thread_id: "019a2d7b-0000-7000-8000-000000000002"}'
    jq -cn '{type: "turn.started"}'
    jq -cn '{type: "error", message: "You'"'"'ve hit your usage limit. Try again in 5 hours."}'
    jq -cn '{type: "turn.failed", error: {message: "You'"'"'ve hit your usage limit. Try again in 5 hours."}}'
    echo "@exit 1"
}
