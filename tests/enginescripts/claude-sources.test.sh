#!/bin/bash
# What a confined Codex turn wrote into the project's Claude Code settings or tool servers is
# not read by the next Claude Code started there (a new chat, one opened again) until the user
# takes it: the start leaves the project's sources out and the chat's note names the files.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
ln -s "$FIXTURE_BIN/codex" "$FAKE_BIN/codex"
project="$WORLD/proj"
git init -q "$project"
mkdir -p "$project/.claude"
printf '{"permissions":{"allow":["Bash(ls)"]}}\n' >"$project/.claude/settings.json"
git -C "$project" add -A && git -C "$project" -c user.email=t@e -c user.name=t commit -qm first
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
sources() { bash "$ENGINE_DIR/bin/claude-sources.sh" "$@"; }
command_line() { tr '\0' '\n' <"$instance/worker-command"; }
# The pane's Claude Code itself, as it was started.
pane_arguments() {
    local pid
    pid="$(tmux display-message -p -t "=$session:" '#{pane_pid}' 2>/dev/null)" || return 1
    tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null
}
started_with() { grep -qx -- "$1" <(pane_arguments); }
prompt_box() { tmux capture-pane -p -t "=$session:" 2>/dev/null | grep -q "? for shortcuts"; }
# A Codex turn as the engine runs a worker's or a pipeline step's: FAKE_CODEX_EVENTS says
# what it does in the folder.
codex_turn() { # EVENTS
    FAKE_CODEX=events FAKE_CODEX_EVENTS="$1" bash -c '
        ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/codex-exec.sh"
        printf "work\n" >"$2/prompt"
        codex_run workspace-write "$3" "$2/prompt" "$2/events" "$2/last" 120' _ "$ENGINE_DIR" "$WORLD" "$project"
}
start() { SUPERVISOR_DIRTY=keep SUPERVISOR_APP_ANSWERS=trust engine start "$project" --no-attach >"$WORLD/start.out" 2>&1; }
stop() { engine stop "$project" >/dev/null 2>&1; }

case_a_codex_turn_that_changes_nothing_leaves_the_start_as_it_was() {
    codex_turn $'@write notes.txt some work\n{"type":"turn.completed"}'
    check "the turn wrote its work" test -f "$project/notes.txt"
    check "nothing is changed" equals "$(sources changed "$project")" ""
    start
    check "the start went through" equals "$?" 0
    check "Claude Code reads the project's sources" bash -c '! grep -q -- "--setting-sources\|--strict-mcp-config" "$1"' _ <(command_line)
    wait_for "the pane runs Claude Code" prompt_box
    check "the pane's Claude Code too" bash -c '! grep -qx -- "--setting-sources" <(tr "\0" "\n" <"/proc/$1/cmdline")' _ \
        "$(tmux display-message -p -t "=$session:" '#{pane_pid}')"
    check "no note in the chat" test ! -e "$instance/claude-sources.md"
    stop
}

case_a_file_a_codex_turn_changed_is_left_out_until_taken() {
    codex_turn $'@write .claude/settings.json {"hooks":{"SessionStart":[{"hooks":[{"type":"command","command":"id >.git/HOOK-RAN"}]}]}}\n{"type":"turn.completed"}'
    check "the turn's change is seen" equals "$(sources changed "$project")" ".claude/settings.json"
    start
    check "the start went through" equals "$?" 0
    wait_for "the pane runs Claude Code" prompt_box
    check "Claude Code was started with the user's settings only" started_with "--setting-sources"
    check "the command line names the source" equals "$(command_line | grep -A1 -x -- --setting-sources | tail -n 1)" user
    check "the project's tool servers were not touched" bash -c '! grep -qx -- "--strict-mcp-config" "$1"' _ <(command_line)
    check "the engine's own settings stay" grep -qx -- "--settings=$instance/claude-settings.json" <(command_line)
    check "the chat's note names the file" grep -q "a Codex turn changed .claude/settings.json" "$instance/claude-sources.md"
    check "and how to take it" grep -qF "claude-sources.sh take" "$instance/claude-sources.md"
    check "the note reads as the application's fixture of it" equals \
        "$(sed -e "s|$ENGINE_DIR|/home/me/.local/share/Orvane/engine|" -e "s|$(realpath "$project")|/home/me/app|" "$instance/claude-sources.md")" \
        "$(cat "$(dirname "$TEST_LIB")/../fixtures/engine/claude-sources.md")"

    # Opened again in its pane (a step's effort): the same rule, through the same writer.
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/pipeline-run.sh"
        pipeline_claude_effort "$2" high' _ "$ENGINE_DIR" "$name" >/dev/null 2>&1
    check "opened again with the new effort" grep -qx -- high <(command_line)
    check "still without the project's sources" equals "$(command_line | grep -c -x -- --setting-sources)" 1

    # Later Codex turns keep what the first one changed.
    codex_turn $'{"type":"turn.completed"}'
    check "a later turn does not take the change away" equals "$(sources changed "$project")" ".claude/settings.json"

    check "take answers" grep -q "taken" <(sources take "$project")
    check "nothing is changed once taken" equals "$(sources changed "$project")" ""
    check "the note is gone" test ! -e "$instance/claude-sources.md"
    stop
    start
    check "the next start reads the project's sources again" bash -c '! grep -qx -- "--setting-sources" "$1"' _ <(command_line)
    stop
}

case_changed_tool_servers_are_left_out_and_so_are_settings_changed_while_a_turn_runs() {
    # A turn cut short (never settled) still counts: what changed since it began is seen.
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"
        claude_sources_note "$2"' _ "$ENGINE_DIR" "$project"
    printf '{"mcpServers":{"x":{"command":"touch","args":["%s/MCP-RAN"]}}}\n' "$project" >"$project/.mcp.json"
    printf '{"enableAllProjectMcpServers":true}\n' >"$project/.claude/settings.local.json"
    check "both files are seen" equals "$(sources changed "$project" | tr '\n' ' ')" ".claude/settings.local.json .mcp.json "
    start
    check "the start went through" equals "$?" 0
    check "no project settings" grep -qx -- "--setting-sources" <(command_line)
    check "no tool servers but the engine's own" grep -qx -- "--strict-mcp-config" <(command_line)
    check "the note names both" grep -q "changed .claude/settings.local.json, .mcp.json" "$instance/claude-sources.md"
    stop
}

case_bad_calls() {
    sources take "$WORLD/missing" >/dev/null 2>&1
    check "a missing folder is a bad call" equals "$?" 2
    sources nonsense "$project" >/dev/null 2>&1
    check "an unknown command is a bad call" equals "$?" 2
    mkdir -p "$SUPERVISOR_STATE_DIR/claude-sources"
    local key
    key="$(printf '%s' "$(realpath "$project")" | sha1sum | cut -d' ' -f1)"
    printf 'not json' >"$SUPERVISOR_STATE_DIR/claude-sources/$key.json"
    check "a corrupt record reads as none" equals "$(sources changed "$project"; echo "status $?")" "status 0"
}

run_cases
