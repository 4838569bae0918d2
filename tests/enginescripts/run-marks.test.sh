#!/bin/bash
# What the engine records about its runs for the application: how the worker signed in
# (instances/<name>/auth-mode) and whether the engine works without the user (corvathane-mode
# in the state folder). Both are the fixtures' (tests/fixtures/engine/), which the
# application's readers read.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
fixtures="$(dirname "$TEST_LIB")/../fixtures/engine"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
unset ANTHROPIC_API_KEY ANTHROPIC_AUTH_TOKEN CLAUDE_CODE_OAUTH_TOKEN CLAUDE_CODE_USE_BEDROCK CLAUDE_CODE_USE_VERTEX
chat="$WORLD/a chat"
night="$WORLD/night work"
git init -q "$chat"
git init -q "$night"
chat_instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$chat")"
night_instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$night")"
mode="$SUPERVISOR_STATE_DIR/corvathane-mode"
signed_in() { mkdir -p "$HOME/.claude" && printf '{"claudeAiOauth":{"accessToken":"sk-ant-oat01-x","expiresAt":1}}' >"$HOME/.claude/.credentials.json"; }

case_a_start_records_how_claude_signs_in() {
    signed_in
    engine start "$chat" --no-attach >/dev/null 2>&1
    check "a start signed in with a subscription says so, as the fixture" equals "$(cat "$chat_instance/auth-mode")" "$(cat "$fixtures/auth-mode")"
    engine stop "$chat" >/dev/null
    ANTHROPIC_API_KEY=sk-ant-api03-x engine start "$chat" --no-attach >/dev/null 2>&1
    check "an API key in the environment is what Claude Code signs in with" equals "$(cat "$chat_instance/auth-mode")" api-key
    engine stop "$chat" >/dev/null
    rm -f "$HOME/.claude/.credentials.json"
    engine start "$chat" --no-attach >/dev/null 2>&1
    check "a start whose sign-in cannot be told leaves no old word" test ! -e "$chat_instance/auth-mode"
    engine stop "$chat" >/dev/null
}

case_a_codex_task_records_how_codex_signs_in() {
    export CODEX_HOME="$WORLD/codex-home"
    mkdir -p "$CODEX_HOME"
    printf '{"OPENAI_API_KEY":null,"tokens":{"id_token":"x","access_token":"y"}}' >"$CODEX_HOME/auth.json"
    mkdir -p "$night_instance"
    ( STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-marks.sh"; run_marks_auth_mode "$(basename "$night_instance")" codex )
    check "Codex signed in with its own sign-in" equals "$(cat "$night_instance/auth-mode")" subscription
    ( STATE_DIR="$SUPERVISOR_STATE_DIR"; . "$ENGINE_DIR/lib/run-marks.sh"; OPENAI_API_KEY=sk-x run_marks_auth_mode "$(basename "$night_instance")" codex )
    check "Codex with a key" equals "$(cat "$night_instance/auth-mode")" api-key
}

case_the_unattended_mode_stands_while_a_run_without_the_user_lives() {
    engine start "$chat" --no-attach >/dev/null 2>&1
    check "a chat with the user does not put the engine in its unattended mode" test ! -e "$mode"
    SUPERVISOR_UNATTENDED=1 engine start "$night" --no-attach >/dev/null 2>&1
    check "a run without the user does" test -f "$mode"
    check "as the fixture: an empty file" equals "$(stat -c %s "$mode")" "$(stat -c %s "$fixtures/corvathane-mode")"
    engine stop "$chat" >/dev/null
    check "the end of the chat leaves it while the other run lives" test -f "$mode"
    no_mode() { [ ! -e "$mode" ]; }
    tmux kill-session -t "=corvathane-$(basename "$night_instance")"
    wait_for "the end of the last run without the user ends the mode" no_mode
}

run_cases
