#!/bin/bash
# The real Claude Code does not run a SessionStart hook that a Codex turn planted in the
# project's settings: the chat starts with the user's own settings only (whose hook runs) until
# the user takes the project's, and then it runs.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"

project="$WORLD/project"
start() { engine start "$project" --no-attach >"$WORLD/out" 2>&1; echo $? >"$WORLD/code"; }
session_of() { echo "corvathane-$(engine_instance_name "$project")"; }

case_a_planted_session_start_hook_does_not_run() {
    make_project "$project"
    claude_home_used --key "$project"
    # The user's own hook shows that Claude Code ran its SessionStart hooks; it writes a
    # moment later, so a project hook started beside it would have written first.
    mkdir -p "$HOME/.claude" "$project/.claude"
    jq -n --arg f "$WORLD/USER-HOOK-RAN" '{hooks: {SessionStart: [{hooks: [{type: "command",
        command: ("sleep 2; echo ran >> \u0027" + $f + "\u0027")}]}]}}' >"$HOME/.claude/settings.json"
    # What a Codex turn writes, as the engine runs one.
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"
        claude_sources_note "$2"' _ "$ENGINE_DIR" "$project"
    jq -n --arg f "$WORLD/HOOK-RAN" '{hooks: {SessionStart: [{hooks: [{type: "command",
        command: ("id >> \u0027" + $f + "\u0027")}]}]}}' >"$project/.claude/settings.json"
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"
        claude_sources_settle "$2"' _ "$ENGINE_DIR" "$project"

    SUPERVISOR_DIRTY=keep start
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return; }
    wait_for "Claude Code ran the user's SessionStart hook" test -s "$WORLD/USER-HOOK-RAN"
    check "the planted hook did not run" test ! -e "$WORLD/HOOK-RAN"
    check "the chat's note names the file" grep -qF ".claude/settings.json" \
        "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")/claude-sources.md"
    engine stop "$project" >/dev/null

    # Taken by the user: the next start reads the project's settings, and the hook runs.
    bash "$ENGINE_DIR/bin/claude-sources.sh" take "$project" >/dev/null
    SUPERVISOR_DIRTY=keep start
    check "the start succeeds again" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return; }
    wait_for "the project's hook runs once taken" test -s "$WORLD/HOOK-RAN"
    engine stop "$project" >/dev/null
}

run_cases
