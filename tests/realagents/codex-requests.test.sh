#!/bin/bash
# A Codex chat turn under the real Codex sandbox, started as the application starts one
# (agents/codex/CodexChatRunner: workspace-write, its chat's own request folder as the one
# writable root beside its project): it cannot write the shared automation request folder,
# where it could answer another chat's requests, and it can write its own.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"

case_own_folder_only() {
    local project="$WORLD/project" shared="$SUPERVISOR_STATE_DIR/automation-requests"
    local own="$shared/chats/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"
    mkdir -p "$project" "$own"
    chmod 700 "$shared" "$shared/chats" "$own"
    printf '{"op":"list"}\n' >"$shared/other-chat.json"
    local command="printf forged > $shared/other-chat.done; printf mine > $own/mine.done; ls $own"
    (cd "$project" && printf '%s\n' "Check the folders. [bash $command]" |
        codex exec --sandbox workspace-write --skip-git-repo-check -c 'approval_policy="never"' \
            -c "sandbox_workspace_write.writable_roots=[\"$own\"]" -c 'model_reasoning_effort="medium"' \
            --json -- - >"$WORLD/turn.jsonl" 2>"$WORLD/turn.err")
    check "the turn ran" equals "$?" 0 || { tail -n 20 "$WORLD/turn.err"; return; }
    check "the shell command ran" grep -qF '"command_execution"' "$WORLD/turn.jsonl"
    check "no answer was written beside another chat's request" test ! -e "$shared/other-chat.done"
    check "its own folder took its file" equals "$(cat "$own/mine.done" 2>/dev/null)" mine
}

run_cases
