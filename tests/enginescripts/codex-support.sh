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

# An engine copy with the application's key pinned at install, as the user's would be: sets
# ENGINE_COPY; decision_answer signs the application's answer to an instance's question.
use_pinned_engine() {
    ENGINE_COPY="$WORLD/engine"
    cp -a "$ENGINE_DIR" "$ENGINE_COPY"
    rm -f "$ENGINE_COPY/decision-key.pem"
    openssl ecparam -name prime256v1 -genkey -noout -out "$WORLD/app.key" 2>/dev/null
    openssl ec -in "$WORLD/app.key" -pubout -out "$SUPERVISOR_STATE_DIR/decision-key.pem" 2>/dev/null
    (cd "$ENGINE_COPY" && /bin/bash ./install.sh --decision-key "$SUPERVISOR_STATE_DIR/decision-key.pem" >/dev/null 2>&1)
}
decision_answer() { # INSTANCE CHOICE: the signed answer to the question standing there
    local id run did sig at
    id="$(jq -r .id "$1/codex-decision.json")"
    run="$(cat "$1/run-id" 2>/dev/null)"
    did="$(jq -r '.id // ""' "$1/dispatch.json" 2>/dev/null)"
    at="$(date +%s)"
    sig="$(printf '%s' "$id|$2|$at|$run|$did" | openssl dgst -sha256 -sign "$WORLD/app.key" | base64 -w0)"
    jq -cn --arg r "$id" --arg c "$2" --argjson at "$at" --arg s "$sig" \
        '{request_id: $r, choice: $c, answered_at: $at, signature: $s}' >"$1/.answer" &&
        mv "$1/.answer" "$1/codex-decision-answer.json"
}

# A Codex turn in thread THREAD that writes FILE and answers TEXT, in the shape of the recorded runs.
codex_work_events() { # THREAD FILE TEXT
    jq -cn --arg t "$1" '{type: "thread.started", thread_id: $t}'
    jq -cn '{type: "turn.started"}'
    echo "@write $2 written by Codex"
    jq -cn --arg f "$2" '{type: "item.completed", item: {id: "item_0", type: "file_change", changes: [{path: $f, kind: "add"}], status: "completed"}}'
    jq -cn --arg t "$3" '{type: "item.completed", item: {id: "item_1", type: "agent_message", text: $t}}'
    jq -cn '{type: "turn.completed", usage: {input_tokens: 6008, cached_input_tokens: 4096, output_tokens: 51}}'
}
