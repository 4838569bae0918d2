#!/bin/bash
# What the application's run environment tells the engine: the kinds of question it answers
# (SUPERVISOR_APP_ANSWERS), and that the run's settings are its own (SUPERVISOR_RUN_ENV_FROM_APP),
# kept for a revival that is not its own.
. "${TEST_LIB:?}"

engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
command_line() { tr '\0' '\n' <"$1/worker-command"; }

case_undecided_tool_servers_stay_off_when_the_caller_does_not_decide_them() {
    local mcp="$WORLD/mcp" out code instance
    git init -q "$mcp" && echo '{"mcpServers":{"db":{"command":"cat"}}}' >"$mcp/.mcp.json"
    git -C "$mcp" add .mcp.json && git -C "$mcp" -c user.name=t -c user.email=t@e commit -qm first
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$mcp")"
    out="$(SUPERVISOR_APP_ANSWERS="dirty mcp git heavy" engine start "$mcp" --no-attach 2>&1)"; code=$?
    check "the application decides them: 78 with the marker" equals "$code:$(grep -c '^handshake-blocked=mcp$' <<<"$out")" "78:1"
    out="$(SUPERVISOR_APP_ANSWERS="dirty git heavy" engine start "$mcp" --no-attach 2>&1)"; code=$?
    check "a caller that does not decide them: the start goes on" equals "$code" 0
    check "saying so" grep -qF "stay off for this run" <<<"$out"
    check "with the server off in the worker's settings" equals \
        "$(jq -c '[.enabledMcpjsonServers, .disabledMcpjsonServers]' "$instance/claude-settings.json")" '[[],["db"]]'
    engine stop "$mcp" >/dev/null
    echo x >"$mcp/file"
    out="$(SUPERVISOR_APP_ANSWERS="mcp" engine start "$mcp" --no-attach 2>&1)"; code=$?
    check "uncommitted changes are never settled by the engine" equals "$code" 77
}

case_a_revival_not_by_the_application_keeps_its_run_settings() {
    local project="$WORLD/settings" instance session sid transcript
    git init -q "$project"
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"
    session="corvathane-$(engine_instance_name "$project")"
    SUPERVISOR_RUN_ENV_FROM_APP=1 SUPERVISOR_CLAUDE_MODEL=model-one SUPERVISOR_CLAUDE_EFFORT=high \
        engine start "$project" --no-attach >"$WORLD/out" 2>&1 || cat "$WORLD/out"
    check "the application's model and effort" grep -qxF -- "model-one" <(command_line "$instance")
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    mkdir -p "$(dirname "$transcript")" && echo '{"type":"user"}' >>"$transcript"
    revived() { # ENV...
        tmux kill-session -t "=$session"
        wait_for "the session is gone" bash -c '! tmux has-session -t "=$1" 2>/dev/null' _ "$session"
        env "$@" bash "$ENGINE_DIR/bin/corvathane.sh" revive "$project" >"$WORLD/out" 2>&1 || cat "$WORLD/out"
        command_line "$instance" | paste -sd' '
    }
    check "revived by another caller: the same settings" grep -qF -- "--model model-one --effort high" <<<"$(revived A=1)"
    check "its own model wins" grep -qF -- "--model model-two --effort high" <<<"$(revived SUPERVISOR_CLAUDE_MODEL=model-two)"
    check "revived by the application without a model: none" bash -c '! grep -qF -- "--model" <<<"$1"' _ \
        "$(revived SUPERVISOR_RUN_ENV_FROM_APP=1 SUPERVISOR_CLAUDE_EFFORT=low)"
    check "and none is kept for the next" bash -c '! grep -qF -- "--model" <<<"$1"' _ "$(revived A=1)"
    engine stop "$project" >/dev/null
}

run_cases
