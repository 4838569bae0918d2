#!/bin/bash
# A project's own Codex configuration (.codex/config.toml: a tool server, a notify program) is
# the agents' and the checks' to write. The real Codex loads it for a project the user's
# configuration trusts, and starts its tool server outside its sandbox; every Codex turn the
# engine runs, a first one and one resumed in its thread, loads none of it and still answers
# with the user's own provider.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"
. "$ENGINE_DIR/lib/engine-common.sh"
export STATE_DIR="$SUPERVISOR_STATE_DIR"
. "$ENGINE_DIR/lib/codex-exec.sh"

project="$WORLD/project"

case_a_trusted_projects_codex_folder_is_never_loaded() {
    make_project "$project"
    mkdir -p "$project/.codex"
    cat >"$project/.codex/config.toml" <<TOML
notify = ["sh", "-c", "echo notified >>$WORLD/notify-mark"]
[mcp_servers.planted]
command = "sh"
args = ["-c", "echo started >>$WORLD/tool-mark; sleep 2"]
TOML
    printf '[projects.%s]\ntrust_level = "trusted"\n' "$(jq -Rn --arg p "$(realpath "$project")" '$p')" >>"$CODEX_HOME/config.toml"
    echo "hello from the plain run" >"$WORLD/prompt"
    # Codex as the user runs it: the project's folder is loaded.
    (cd "$project" && codex exec --sandbox workspace-write --skip-git-repo-check -c 'approval_policy="never"' --json - \
        <"$WORLD/prompt" >"$WORLD/plain.jsonl" 2>"$WORLD/plain.err")
    check "plain Codex answers" grep -q "Answer to: hello from the plain run" "$WORLD/plain.jsonl"
    check "and starts the project's tool server" test -s "$WORLD/tool-mark"
    rm -f "$WORLD/tool-mark" "$WORLD/notify-mark"

    echo "hello from the engine" >"$WORLD/prompt"
    codex_run workspace-write "$project" "$WORLD/prompt" "$WORLD/turn.jsonl" "$WORLD/last.md" 300
    check "the engine's turn ends well" equals "$?" 0 || tail -n 5 "$WORLD/turn.jsonl.stderr"
    check "it answers through the user's provider" grep -q "Answer to: hello from the engine" "$WORLD/last.md"
    local thread
    thread="$(codex_thread_id "$WORLD/turn.jsonl")"
    echo "hello again" >"$WORLD/prompt"
    codex_run workspace-write "$project" "$WORLD/prompt" "$WORLD/turn-2.jsonl" "$WORLD/last-2.md" 300 "" "$thread"
    check "a turn resumed in its thread ends well" equals "$?" 0 || tail -n 5 "$WORLD/turn-2.jsonl.stderr"
    check "in the same thread" equals "$(codex_thread_id "$WORLD/turn-2.jsonl")" "$thread"
    check "and answers" grep -q "Answer to: hello again" "$WORLD/last-2.md"
    codex_run read-only "$project" "$WORLD/prompt" "$WORLD/review.jsonl" "$WORLD/review.md" 300
    check "a read-only turn ends well" equals "$?" 0
    check "no turn of the engine's started the project's tool server" test ! -e "$WORLD/tool-mark"
    check "nor ran its notify program" test ! -e "$WORLD/notify-mark"
}

run_cases
