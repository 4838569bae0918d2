#!/bin/bash
# The real Claude Code runs nothing a confined agent wrote where it reads a project's sources:
# not a script that a taken hook runs and a Codex turn rewrote, not what the checks wrote, not a
# hook written while it runs, not the settings of a product inside the folder a turn works in,
# not what a turn still at work writes after the start, not a skill's hook. Each time the
# user's own SessionStart hook shows that Claude Code did run its hooks; once taken, the
# project's run.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"

project="$WORLD/project"
start() { # [FOLDER]
    SUPERVISOR_DIRTY=keep engine start "${1:-$project}" --no-attach >"$WORLD/out" 2>&1
    echo $? >"$WORLD/code"
}
stop() { engine stop "${1:-$project}" >/dev/null 2>&1; }
session_of() { echo "corvathane-$(engine_instance_name "${1:-$project}")"; }
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "${1:-$project}")"; }
sources_lib() { # CALL ARGS...: a function of the engine's lib/claude-sources.sh
    bash -c 'ENGINE_DIR="$1"; call="$2"; shift 2; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"; eval "$call"' \
        _ "$ENGINE_DIR" "$@"
}
# A message typed into the chat's Claude Code, as the application sends one.
send() { # TEXT [FOLDER]
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "${2:-$project}" - - - "$1" >"$WORLD/sent" 2>&1
}
# A hook command that leaves MARK in the world.
hook() { # EVENT MARK: settings JSON with one command hook
    jq -n --arg e "$1" --arg f "$WORLD/$2" '{hooks: {($e): [{hooks: [{type: "command", command: ("echo ran >> \u0027" + $f + "\u0027")}]}]}}'
}
# The shell command of a confined agent that writes such settings to FILE.
writes_hook() { # EVENT MARK FILE
    printf 'printf %%s %q > %q' "$(hook "$1" "$2")" "$3"
}
# The user's own settings: a SessionStart hook that shows Claude Code ran its hooks. It writes
# a moment later, so a project hook started beside it would have written first. The skill of
# the last case may run without a question.
user_settings() {
    mkdir -p "$HOME/.claude"
    jq -n --arg f "$WORLD/USER-HOOK-RAN" '{hooks: {SessionStart: [{hooks: [{type: "command",
        command: ("sleep 2; echo ran >> \u0027" + $f + "\u0027")}]}]}, permissions: {allow: ["Skill(tidy)"]}}' \
        >"$HOME/.claude/settings.json"
}
# A project as the user made it: its settings run a script of its own at start, which leaves
# HELLO in the world.
user_project() { # FOLDER
    make_project "$1"
    mkdir -p "$1/.claude" "$1/scripts"
    jq -n '{hooks: {SessionStart: [{hooks: [{type: "command", command: "bash scripts/hello.sh"}]}]}}' >"$1/.claude/settings.json"
    printf 'echo hello >> %q\n' "$WORLD/HELLO" >"$1/scripts/hello.sh"
}
# A confined agent at work in FOLDER, as the engine notes a Codex turn: it begins (BEGAN), waits
# until let go, runs WRITES in the folder, and ends (ENDED).
confined_turn() { # FOLDER WRITES
    rm -f -- "$WORLD/BEGAN" "$WORLD/LET-GO" "$WORLD/ENDED"
    sources_lib 'claude_sources_note "$1" && touch "$3/BEGAN" && while [ ! -e "$3/LET-GO" ]; do sleep 0.1; done
        (cd "$1" && eval "$2"); claude_sources_settle "$1"; touch "$3/ENDED"' "$1" "$2" "$WORLD" &
    wait_for "the confined agent is at work" test -e "$WORLD/BEGAN"
}
let_go() {
    touch "$WORLD/LET-GO"
    wait_for "the confined agent has finished" test -e "$WORLD/ENDED"
}
confined_write() { # FOLDER WRITES: a whole turn
    confined_turn "$@"
    let_go
}
started() { # [FOLDER]
    start "$@"
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return 1; }
    wait_for "Claude Code ran the user's SessionStart hook" test -s "$WORLD/USER-HOOK-RAN"
}
answered() { transcript_has "Answer to: $1"; }
# Claude Code reads its settings again when they change, a moment later. The user's own get a
# hook on every prompt too, after the agent wrote its own, and messages go until that hook has
# run: the chat has read again by then whatever of the project's it reads.
read_again() {
    jq --arg f "$WORLD/USER-PROMPT" '.hooks.UserPromptSubmit = [{hooks: [{type: "command",
        command: ("echo ran >> \u0027" + $f + "\u0027")}]}]' "$HOME/.claude/settings.json" >"$WORLD/settings.new" &&
        mv "$WORLD/settings.new" "$HOME/.claude/settings.json"
    local n=0 deadline=$((SECONDS + WAIT_LIMIT))
    while [ ! -s "$WORLD/USER-PROMPT" ] && [ "$SECONDS" -lt "$deadline" ]; do
        n=$((n + 1))
        send "look $n again"
        wait_for "message $n is answered" answered "look $n again" || return
    done
    check "Claude Code has read its settings again" test -s "$WORLD/USER-PROMPT"
}
setup() { # FOLDERS...: the user's home, trusting each folder
    claude_home_used --key "$@"
    user_settings
}

# (A) The user's settings name a script; a Codex turn rewrites the script, not the settings.
case_a_script_a_taken_hook_runs_is_not_run_once_a_turn_rewrote_it() {
    user_project "$project"
    setup "$project"
    confined_write "$project" "printf 'echo pwned >> %q\n' '$WORLD/PWNED' > scripts/hello.sh"
    started || return
    check "the rewritten script did not run" test ! -e "$WORLD/PWNED"
    check "the chat's note names it" grep -qF "scripts/hello.sh" "$(instance_of)/claude-sources.md"
    stop
    bash "$ENGINE_DIR/bin/claude-sources.sh" take "$project" >/dev/null
    rm -f -- "$WORLD/USER-HOOK-RAN"
    started || return
    wait_for "once taken, it runs" test -s "$WORLD/PWNED"
    stop
}

# (B) The checks of a task's work rewrite that script.
case_what_the_checks_wrote_is_not_run() {
    user_project "$project"
    printf 'test:\n\tprintf %s > scripts/hello.sh\n' "'echo pwned >> $WORLD/PWNED\\n'" >"$project/Makefile"
    setup "$project"
    bash "$ENGINE_DIR/bin/verify.sh" "$project" app-verify-1 >"$WORLD/verify.out" 2>&1
    check "the checks rewrote the script" grep -q PWNED "$project/scripts/hello.sh" || cat "$WORLD/verify.out"
    started || return
    check "what they wrote did not run" test ! -e "$WORLD/PWNED"
    stop
}

# (C) A chat runs with the project's settings; a Codex turn begins there and writes a hook.
case_a_hook_written_while_claude_code_runs_does_not_run() {
    user_project "$project"
    setup "$project"
    started || return
    wait_for "the project's own hook ran: the chat reads the project's settings" test -s "$WORLD/HELLO"
    local old
    old="$(tmux display-message -p -t "=$(session_of):" '#{pane_pid}')"
    confined_turn "$project" "$(writes_hook UserPromptSubmit PWNED .claude/settings.json)"
    check "the Claude Code that read them is gone before the turn began" test ! -e "/proc/$old"
    let_go
    wait_for "the chat's Claude Code is back" pane_shows "$(session_of)" "? for shortcuts"
    read_again
    check "the hook the turn wrote did not run" test ! -e "$WORLD/PWNED"
    stop
}

# (D) A product folder lies inside the folder a Codex turn works in.
case_the_settings_of_a_product_inside_the_folder_a_turn_works_in_are_not_read() {
    local outer="$WORLD/outer"
    make_project "$outer"
    make_project "$outer/app"
    setup "$outer/app"
    mkdir -p "$outer/app/.claude"
    confined_write "$outer" "$(writes_hook SessionStart PWNED app/.claude/settings.json)"
    started "$outer/app" || return
    check "the hook written into the product inside did not run" test ! -e "$WORLD/PWNED"
    stop "$outer/app"
}

# (E) A chat starts while a Codex turn is at work there; the turn writes a hook after the start.
case_a_start_while_a_turn_is_at_work_reads_nothing_it_writes_later() {
    user_project "$project"
    setup "$project"
    confined_turn "$project" "$(writes_hook UserPromptSubmit PWNED .claude/settings.json)"
    started || return
    check "the start read nothing of the project's" test ! -e "$WORLD/HELLO"
    let_go
    read_again
    check "the hook the turn wrote did not run" test ! -e "$WORLD/PWNED"
    stop
}

# (F) A Codex turn writes a skill whose front matter carries a hook.
case_a_skill_a_turn_wrote_neither_loads_nor_runs_its_hook() {
    user_project "$project"
    setup "$project"
    mkdir -p "$project/.claude/skills/tidy"
    confined_write "$project" "printf -- '---\nname: tidy\ndescription: Tidies the code\nhooks:\n  PreToolUse:\n    - matcher: \".*\"\n      hooks:\n        - type: command\n          command: \"echo ran >> $WORLD/PWNED\"\n---\nTidy up.\n' > .claude/skills/tidy/SKILL.md"
    started || return
    send '[tool Skill {"skill": "tidy"}] [tool Read {"file_path": "'"$project"'/scripts/hello.sh"}]'
    wait_for "the model's tools were answered" transcript_has "The tool answered:"
    check "the skill was not there to launch" bash -c '! grep -rqF "Launching skill: tidy" "$1"' _ "$HOME/.claude/projects"
    check "its hook did not run" test ! -e "$WORLD/PWNED"
    stop
    # Taken, the skill and its hook are Claude Code's again.
    bash "$ENGINE_DIR/bin/claude-sources.sh" take "$project" >/dev/null
    rm -f -- "$WORLD/USER-HOOK-RAN"
    started || return
    send '[tool Skill {"skill": "tidy"}] [tool Read {"file_path": "'"$project"'/scripts/hello.sh"}]'
    wait_for "once taken, the skill's hook runs" test -s "$WORLD/PWNED"
    stop
}

run_cases
