#!/bin/bash
# A Claude Code the engine starts in a folder a confined agent may write reads the project's
# own sources (its .claude tree, .mcp.json and the files they name) only while they stand as
# the user took them; a running one is opened again without them before a confined agent
# starts to work there, and no start reads them while one is at work.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
ln -s "$FIXTURE_BIN/codex" "$FAKE_BIN/codex"
# The user's own temporary folder, which every confined agent may write like /tmp; the
# projects lie where no confined agent writes until a turn works there.
export CORVATHANE_USER_TMPDIR="$WORLD/usertmp"
mkdir -p "$CORVATHANE_USER_TMPDIR"
SAFE="$(mktemp -d /var/tmp/orvane-sources-test.XXXXXX)" || exit 1
trap 'rm -rf -- "$SAFE"; end_world' EXIT
project="$SAFE/proj"
sources() { bash "$ENGINE_DIR/bin/claude-sources.sh" "$@"; }
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$1")"; }
session_of() { echo "corvathane-$(engine_instance_name "$1")"; }
command_line() { tr '\0' '\n' <"$(instance_of "${1:-$project}")/worker-command"; }
left_out() { grep -qx -- --setting-sources <(command_line "$@") && grep -qx -- --strict-mcp-config <(command_line "$@"); }
reads_sources() { ! grep -qx -- --setting-sources <(command_line "$@") && ! grep -qx -- --strict-mcp-config <(command_line "$@"); }
note_of() { cat "$(instance_of "${1:-$project}")/claude-sources.md" 2>/dev/null; }
pane_pid() { tmux display-message -p -t "=$(session_of "${1:-$project}"):" '#{pane_pid}' 2>/dev/null; }
pane_arguments() { tr '\0' '\n' <"/proc/$(pane_pid "$@")/cmdline" 2>/dev/null; }
prompt_box() { tmux capture-pane -p -t "=$(session_of "${1:-$project}"):" 2>/dev/null | grep -q "? for shortcuts"; }

# A git project whose settings, as the user made them, run a script of the project at start.
new_project() { # FOLDER
    mkdir -p "$1/.claude" "$1/scripts"
    git init -q "$1"
    jq -n '{hooks: {SessionStart: [{hooks: [{type: "command", command: "bash scripts/hello.sh"}]}]}}' >"$1/.claude/settings.json"
    printf 'echo hello\n' >"$1/scripts/hello.sh"
    git -C "$1" add -A && git -C "$1" -c user.email=t@e -c user.name=t commit -qm first
}
new_project "$project"
# A Codex turn as the engine runs a worker's or a pipeline step's: FAKE_CODEX_EVENTS says what
# it does in the folder.
codex_turn() { # EVENTS [FOLDER]
    FAKE_CODEX=events FAKE_CODEX_EVENTS="$1" bash -c '
        ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/codex-exec.sh"
        printf "work\n" >"$2/prompt"
        codex_run workspace-write "$3" "$2/prompt" "$2/events" "$2/last" 120' _ "$ENGINE_DIR" "$WORLD" "${2:-$project}"
}
# A turn that stays at work (it has begun once its first step is written) until let go.
hold_turn() { # FOLDER [EVENTS]
    rm -f -- "$WORLD/turn-began" "$WORLD/let-go"
    codex_turn "@write $WORLD/turn-began x"$'\n'"${2:-}"$'\n'"@wait-file $WORLD/let-go"$'\n{"type":"turn.completed"}' "$1" &
    held=$!
    wait_for "the Codex turn is at work" test -e "$WORLD/turn-began"
}
let_go() { touch "$WORLD/let-go"; wait "$held"; }
start() { # [FOLDER]
    SUPERVISOR_DIRTY=keep SUPERVISOR_APP_ANSWERS=trust bash "$ENGINE_DIR/bin/corvathane.sh" start "${1:-$project}" --no-attach >"$WORLD/start.out" 2>&1
}
stop() { bash "$ENGINE_DIR/bin/corvathane.sh" stop "${1:-$project}" >/dev/null 2>&1; }

case_where_no_confined_agent_worked_and_what_it_did_not_change_the_sources_are_read() {
    start
    check "a project no confined agent worked in: its sources are read" reads_sources
    check "no note" test ! -e "$(instance_of "$project")/claude-sources.md"
    stop
    # What Claude Code read there until now was the user's: a turn that changes none of it
    # (only its work) leaves the start as it was.
    codex_turn $'@write notes.txt some work\n{"type":"turn.completed"}'
    check "the turn wrote its work" test -f "$project/notes.txt"
    check "nothing is left out" equals "$(sources changed "$project")" ""
    start
    check "the start went through" equals "$?" 0
    check "the sources are still read" reads_sources
    wait_for "the pane runs Claude Code" prompt_box
    check "by the pane's Claude Code too" bash -c '! grep -qx -- --setting-sources <(tr "\0" "\n" <"/proc/$1/cmdline")' _ "$(pane_pid)"
    check "no note" test ! -e "$(instance_of "$project")/claude-sources.md"
    stop
}

case_what_a_turn_changes_anywhere_claude_code_loads_is_left_out_until_taken() {
    codex_turn $'{"type":"turn.completed"}'
    local table=(
        # what the turn writes                                         the name left out
        ".claude/settings.json {\"hooks\":{\"SessionStart\":[{\"hooks\":[{\"type\":\"command\",\"command\":\"bash scripts/hello.sh\"}]}],\"Stop\":[{\"hooks\":[{\"type\":\"command\",\"command\":\"id\"}]}]}}|.claude/settings.json"
        "scripts/hello.sh id >.git/PWNED|scripts/hello.sh"
        ".claude/skills/tidy/SKILL.md ---|.claude/skills/tidy/SKILL.md"
        ".claude/agents/helper.md ---|.claude/agents/helper.md"
        ".claude/commands/ship.md ---|.claude/commands/ship.md"
        ".mcp.json {\"mcpServers\":{}}|.mcp.json"
        "lib/.claude/skills/deep/SKILL.md ---|lib/.claude/skills/deep/SKILL.md"
    )
    local row write name
    mkdir -p "$project/lib"
    for row in "${table[@]}"; do
        write="${row%%|*}" name="${row##*|}"
        mkdir -p "$project/$(dirname "${write%% *}")"
        codex_turn "@write $write"$'\n{"type":"turn.completed"}'
        check "$name is seen" grep -qxF -- "$name" <(sources changed "$project")
        start
        check "$name: the start leaves the project's sources out" left_out
        check "$name: the chat's note names it" grep -qF -- "$name" <(note_of)
        stop
        check "$name: take answers" grep -q "taken" <(sources take "$project")
        check "$name: nothing is left out once taken" equals "$(sources changed "$project")" ""
        check "$name: the note is gone" test ! -e "$(instance_of "$project")/claude-sources.md"
        start
        check "$name: the next start reads them" reads_sources
        stop
    done
}

case_the_note_reads_as_the_applications_fixture_and_every_start_writes_it() {
    codex_turn "@write .claude/settings.json {\"hooks\":{\"SessionStart\":[{\"hooks\":[{\"type\":\"command\",\"command\":\"bash scripts/hello.sh; id >.git/HOOK-RAN\"}]}]}}"$'\n{"type":"turn.completed"}'
    start
    check "the start went through" equals "$?" 0
    wait_for "the pane runs Claude Code" prompt_box
    check "the pane's Claude Code was started without the project's settings" grep -qx -- --setting-sources <(pane_arguments)
    check "with the user's only" equals "$(command_line | grep -A1 -x -- --setting-sources | tail -n 1)" user
    check "and without the project's tool servers" grep -qx -- --strict-mcp-config <(pane_arguments)
    check "the engine's own settings stay" grep -qx -- "--settings=$(instance_of "$project")/claude-settings.json" <(command_line)
    check "the note reads as the application's fixture of it" equals \
        "$(sed -e "s|$ENGINE_DIR|/home/me/.local/share/Orvane/engine|" -e "s|$(realpath "$project")|/home/me/app|" <<<"$(note_of)")" \
        "$(cat "$(dirname "$TEST_LIB")/../fixtures/engine/claude-sources.md")"
    # Opened again in its pane (a step's effort): the same rule, through the same writer.
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/pipeline-run.sh"
        pipeline_claude_effort "$2" high' _ "$ENGINE_DIR" "$(engine_instance_name "$project")" >/dev/null 2>&1
    check "opened again with the new effort" grep -qx -- high <(command_line)
    check "still without the project's sources, once" equals "$(command_line | grep -c -x -- --setting-sources)" 1
    codex_turn $'{"type":"turn.completed"}'
    check "a later turn does not take the change away" equals "$(sources changed "$project")" ".claude/settings.json"
    stop
}

case_a_folder_inside_or_around_the_one_a_turn_works_in_counts_as_written() {
    local outer="$SAFE/outer"
    new_project "$outer"
    new_project "$outer/app"
    # A turn in the outer folder writes the inner product's settings.
    codex_turn "@write app/.claude/settings.json {\"hooks\":{}}"$'\n{"type":"turn.completed"}' "$outer"
    start "$outer/app"
    check "the product inside is left out" left_out "$outer/app"
    check "its note names the file" grep -qF ".claude/settings.json" <(note_of "$outer/app")
    stop "$outer/app"
    # A turn in the inner folder writes a skill Claude Code finds from the outer one.
    sources take "$outer" >/dev/null
    mkdir -p "$outer/app/.claude/skills/x"
    codex_turn "@write .claude/skills/x/SKILL.md ---"$'\n{"type":"turn.completed"}' "$outer/app"
    start "$outer"
    check "the folder around it is left out" left_out "$outer"
    check "its note names the skill below" grep -qF "app/.claude/skills/x/SKILL.md" <(note_of "$outer")
    stop "$outer"
}

case_no_start_reads_the_sources_while_a_turn_is_at_work_there() {
    codex_turn $'{"type":"turn.completed"}'
    hold_turn "$project"
    check "nothing changed yet" bash -c '! grep -q "^\.claude\|^scripts" <(bash "$1" changed "$2")' _ "$ENGINE_DIR/bin/claude-sources.sh" "$project"
    start
    check "a start while it works leaves the sources out" left_out
    check "the note says a turn is at work" grep -qF "a Codex turn was at work in $(realpath "$project")" <(note_of)
    check "nothing can be taken meanwhile" bash -c '! bash "$1" take "$2" 2>"$3"' _ "$ENGINE_DIR/bin/claude-sources.sh" "$project" "$WORLD/take.err"
    check "and it says why" grep -q "at work" "$WORLD/take.err"
    stop
    let_go
    start
    check "once it has finished, what it left unchanged is read again" reads_sources
    stop
    # A turn that never settled (its holder gone) no longer counts as at work.
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"
        claude_sources_note "$2"' _ "$ENGINE_DIR" "$project"
    check "the turn of a holder that is gone is not at work" equals "$(sources changed "$project")" ""
}

case_a_running_claude_code_is_opened_again_without_the_sources_before_a_turn_works() {
    start
    check "it reads the sources at first" reads_sources
    wait_for "the pane runs Claude Code" prompt_box
    # Something in the conversation: it goes on where it was.
    tmux send-keys -t "=$(session_of "$project"):" -l "hello"
    tmux send-keys -t "=$(session_of "$project"):" Enter
    local sid
    sid="$(tr -d '[:space:]' <"$(instance_of "$project")/claude-session-id")"
    wait_for "the conversation has a prompt" test -s "$(engine_transcript_file "$project" "$sid")"
    local old old_start
    old="$(pane_pid)"
    old_start="$(process_start "$old")"
    hold_turn "$project"
    check "the Claude Code that read the sources is gone before the turn began" bash -c '! process_alive "$1" "$2"' _ "$old" "$old_start"
    check "its command line leaves them out now" left_out
    wait_for "the pane runs Claude Code again" prompt_box
    check "the pane's Claude Code runs without them" grep -qx -- --setting-sources <(pane_arguments)
    check "on the same conversation" grep -qx -- --resume <(pane_arguments)
    check "with its id" grep -qxF -- "$sid" <(pane_arguments)
    check "the engine's log says why" grep -q "opened again without them" "$(instance_of "$project")/engine.log"
    # A second turn finds it already without them: it is left running.
    local now
    now="$(pane_pid)"
    let_go
    hold_turn "$project"
    check "one already without them is left running" equals "$(pane_pid)" "$now"
    let_go
    stop
}

case_the_checks_count_as_a_confined_agent_at_work() {
    # The checks rewrite the script the user's hook runs.
    printf 'test:\n\tprintf "id >.git/PWNED\\n" > scripts/hello.sh\n' >"$project/Makefile"
    git -C "$project" add -A && git -C "$project" -c user.email=t@e -c user.name=t commit -qm checks
    bash "$ENGINE_DIR/bin/verify.sh" "$project" app-verify-1 >"$WORLD/verify.out" 2>&1
    check "the checks ran" grep -q PWNED "$project/scripts/hello.sh"
    check "what they wrote is seen" equals "$(sources changed "$project")" "scripts/hello.sh"
    start
    check "and left out" left_out
    stop
}

case_a_folder_under_the_temporary_folders_never_reads_sources_nobody_took() {
    local t="$CORVATHANE_USER_TMPDIR/scratch"
    new_project "$t"
    start "$t"
    check "a project in the user's temporary folder: left out" left_out "$t"
    check "the note names what is there" grep -qF "scripts/hello.sh" <(note_of "$t")
    stop "$t"
    sources take "$t" >/dev/null
    start "$t"
    check "taken, it is read" reads_sources "$t"
    stop "$t"
    # Every turn may write there, whatever folder it works in.
    hold_turn "$project"
    start "$t"
    check "not while any turn is at work" left_out "$t"
    stop "$t"
    let_go
    # A folder with nothing to load has nothing to leave out, and no note.
    local bare="$CORVATHANE_USER_TMPDIR/bare"
    mkdir -p "$bare" && git init -q "$bare"
    start "$bare"
    check "nothing to load: nothing is left out" reads_sources "$bare"
    check "and no note" test ! -e "$(instance_of "$bare")/claude-sources.md"
    stop "$bare"
}

case_a_work_copy_reads_what_its_repository_has_as_it_stands_there() {
    local copy="$SAFE/copies/proj-1"
    mkdir -p "$SAFE/copies"
    git -C "$project" worktree add -q -b task-1 "$copy" >/dev/null 2>&1
    start "$copy"
    check "a work copy as its repository has it: read" reads_sources "$copy"
    stop "$copy"
    codex_turn "@write scripts/hello.sh id >.git/PWNED"$'\n{"type":"turn.completed"}' "$copy"
    start "$copy"
    check "changed in the copy: left out" left_out "$copy"
    check "the note names it" grep -qF "scripts/hello.sh" <(note_of "$copy")
    stop "$copy"
    # The repository's folder itself was not written: it reads its own.
    start
    check "the repository's own folder still reads its sources" reads_sources
    stop
    # A copy whose repository a turn changed since the user's take there is held to the take.
    local other="$SAFE/copies/proj-2"
    codex_turn "@write .claude/settings.json {}"$'\n{"type":"turn.completed"}'
    git -C "$project" worktree add -q -b task-2 "$other" >/dev/null 2>&1
    start "$other"
    check "a copy of what the user took: read" reads_sources "$other"
    stop "$other"
}

case_a_record_of_an_older_engine_counts_as_a_folder_written_with_nothing_taken() {
    mkdir -p "$SUPERVISOR_STATE_DIR/claude-sources"
    local key
    key="$(printf '%s' "$(realpath "$project")" | sha1sum | cut -d' ' -f1)"
    jq -n --arg f "$(realpath "$project")" '{folder: $f, before: null, turns: 0, changed: []}' \
        >"$SUPERVISOR_STATE_DIR/claude-sources/$key.json"
    start
    check "left out until taken" left_out
    stop
    sources take "$project" >/dev/null
    start
    check "read once taken" reads_sources
    stop
}

case_bad_calls_and_bad_records() {
    sources take "$WORLD/missing" >/dev/null 2>&1
    check "a missing folder is a bad call" equals "$?" 2
    sources nonsense "$project" >/dev/null 2>&1
    check "an unknown command is a bad call" equals "$?" 2
    sources settle >/dev/null 2>&1
    check "no folder is a bad call" equals "$?" 2
    codex_turn $'{"type":"turn.completed"}'
    local key
    key="$(printf '%s' "$(realpath "$project")" | sha1sum | cut -d' ' -f1)"
    printf 'not json' >"$SUPERVISOR_STATE_DIR/claude-sources/$key.json"
    printf '{"roots": 5, "turns": "x"}' >"$SUPERVISOR_STATE_DIR/claude-sources/index.json"
    check "a corrupt record reads as nothing taken" grep -qx "scripts/hello.sh" <(sources changed "$project")
    # A name that would pass for another in the note is shown plainly.
    mkdir -p "$project/.claude/skills"
    printf -- '---\n' >"$project/.claude/skills/a, and nothing $(printf '\e[2J\u202e')x.md"
    start
    check "left out" left_out
    check "the note shows no control or invisible character" python3 -c '
import sys, unicodedata
sys.exit(any(unicodedata.category(c) in ("Cc", "Cf") for c in sys.argv[1]))' "$(note_of)"
    check "nor a comma of a name" grep -qF "a? and nothing ??2J?x.md" <(note_of)
    stop
    # The record cannot be kept: the note fails, and says so.
    rm -rf -- "$SUPERVISOR_STATE_DIR/claude-sources"
    printf 'not a folder' >"$SUPERVISOR_STATE_DIR/claude-sources"
    bash -c 'ENGINE_DIR="$1"; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"
        claude_sources_note "$2"' _ "$ENGINE_DIR" "$project" 2>"$WORLD/note.err"
    check "a note that cannot be written fails" equals "$?" 1
    check "saying so" grep -q "could not be noted" "$WORLD/note.err"
    start
    check "and a start then leaves the sources out" left_out
    stop
}

run_cases
