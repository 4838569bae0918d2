#!/bin/bash
# A run's access to the application's browser: the engine writes instances/<name>/browser.json
# (the digest of a token of the run's own and whether the run works without the user, the
# owner's alone) when a run starts, and takes it away when the run ends; the token itself is
# only in the run's session (ORVANE_BROWSER_TOKEN). The application reads the same file: its
# shape is the fixture's (tests/fixtures/engine/browser.json), which its reader's test reads.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/browser project"
git init -q "$project"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
file="$instance/browser.json"
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/browser.json"
shape() { jq -c 'to_entries | map({key, type: (.value | type)}) | sort_by(.key)' "$1"; }
# The token the run's session was started with.
token() { tmux show-environment -t "=$session" ORVANE_BROWSER_TOKEN 2>/dev/null | sed -n 's/^ORVANE_BROWSER_TOKEN=//p'; }
digest() { printf '%s' "$1" | sha256sum | cut -d' ' -f1; }
# No file of the state folder holds the token in the clear.
in_no_file() { [ -n "$1" ] && ! grep -rqF -- "$1" "$SUPERVISOR_STATE_DIR"; }
no_file() { [ ! -e "$file" ]; }

case_a_chat_start_gives_a_private_token_and_a_stop_takes_it() {
    engine start "$project" --no-attach >/dev/null 2>&1
    check "the start wrote the run's file" test -f "$file"
    check "it has the fixture's fields and kinds" equals "$(shape "$file")" "$(shape "$fixture")"
    check "the session's token is 64 hex digits" grep -qE '^[0-9a-f]{64}$' <(token)
    check "the file holds its digest" equals "$(jq -r .tokenSha256 "$file")" "$(digest "$(token)")"
    check "no file of the state folder holds the token" in_no_file "$(token)"
    check "a chat works with the user" equals "$(jq -r .unattended "$file")" false
    check "the file is the owner's alone" equals "$(stat -c %a "$file")" 600
    no_command_line_holds() { ! grep -qF "$(token)" "$instance/worker-command"; }
    check "no command line holds the token" no_command_line_holds
    engine stop "$project" >/dev/null
    kept="$(ls -d "$SUPERVISOR_STATE_DIR"/runs/*/instances/* 2>/dev/null | head -n1)"
    check "the stopped instance is kept under its run" test -n "$kept"
    check "without its token" test ! -e "$kept/browser.json"
}

case_every_start_is_a_new_token() {
    local first second
    engine start "$project" --no-attach >/dev/null 2>&1
    first="$(token)"
    engine stop "$project" >/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    second="$(token)"
    check "the first start had a token" test -n "$first"
    check "the second start has another" test "$first" != "$second" -a -n "$second"
}

case_a_run_without_the_user_says_so() {
    SUPERVISOR_UNATTENDED=1 engine start "$project" --no-attach >/dev/null 2>&1
    check "an automation's run is unattended" equals "$(jq -r .unattended "$file")" true
}

case_the_end_of_the_session_takes_the_token_away() {
    engine start "$project" --no-attach >/dev/null 2>&1
    check "the run has its token" test -s "$file"
    tmux kill-session -t "=$session"
    wait_for "the watchdog takes the token away when the session has ended" no_file
}

case_a_start_that_fails_leaves_no_token() {
    rm -f "$FAKE_BIN/claude"
    # No claude on PATH beyond the world's own bin: the start is refused.
    PATH="$FAKE_BIN:/usr/bin:/bin" engine start "$project" --no-attach >/dev/null 2>&1
    check "no token for a run that never started" no_file
}

case_a_link_in_its_place_is_replaced_not_written_through() {
    mkdir -p "$instance"
    echo "the user's own file" >"$WORLD/victim"
    ln -s "$WORLD/victim" "$file"
    engine start "$project" --no-attach >/dev/null 2>&1
    check "the file the link named is untouched" equals "$(cat "$WORLD/victim")" "the user's own file"
    check "the run's file is a file of its own" test -f "$file" -a ! -L "$file"
}

# The browser service as the application writes it: on, at a port, its process alive.
browser_on() { # [PID]
    mkdir -p "$SUPERVISOR_STATE_DIR/browser"
    jq -cn --argjson pid "${1:-$$}" '{blocked: [], enabled: true, pid: $pid, port: 47999, sites: []}' \
        >"$SUPERVISOR_STATE_DIR/browser/service.json"
}
export SUPERVISOR_BROWSER_TOOL="$WORLD/chrome-devtools-mcp.js"
echo "// the tool" >"$SUPERVISOR_BROWSER_TOOL"
command_line() { tr '\0' '\n' <"$instance/worker-command"; }

case_the_browser_tool_is_offered_while_the_browser_is_on() {
    browser_on
    engine start "$project" --no-attach >/dev/null 2>&1
    check "Claude Code is given the run's tool server" grep -qxF -- "--mcp-config=$instance/browser-mcp.json" <(command_line)
    check "and may use it without a question in the pane" grep -qxF -- "--allowedTools=mcp__orvane-browser" <(command_line)
    check "the server runs the pinned tool through the launcher, with its settings file" equals \
        "$(jq -c '.mcpServers["orvane-browser"] | [.command, .args]' "$instance/browser-mcp.json")" \
        "$(jq -cn --arg node "$(command -v node)" --arg launch "$ENGINE_DIR/lib/browser-tool-launch.mjs" --arg tool "$SUPERVISOR_BROWSER_TOOL" \
            --arg config "$instance/browser-tool.json" '[$node, [$launch, $tool, "--config", $config]]')"
    check "the server takes the token from the session, as Claude Code fills it in" equals \
        "$(jq -r '.mcpServers["orvane-browser"].env.ORVANE_BROWSER_TOKEN' "$instance/browser-mcp.json")" '${ORVANE_BROWSER_TOKEN}'
    check "the settings reach the broker's port" equals "$(jq -c '[.wsEndpoint, has("wsHeaders")]' "$instance/browser-tool.json")" \
        '["ws://127.0.0.1:47999/devtools/browser",false]'
    check "both files are the owner's alone" equals "$(stat -c %a "$instance/browser-tool.json" "$instance/browser-mcp.json" | sort -u)" 600
    check "no file of the state folder holds the token" in_no_file "$(token)"
    engine stop "$project" >/dev/null
    kept="$(ls -d "$SUPERVISOR_STATE_DIR"/runs/*/instances/* 2>/dev/null | head -n1)"
    check "the stopped run keeps no tool files" test ! -e "$kept/browser-tool.json" -a ! -e "$kept/browser-mcp.json"
}

case_no_browser_tool_while_the_browser_is_off_or_gone() {
    local how dead
    # A process that has ended: the application that wrote the file is gone.
    dead="$(bash -c 'echo $$')"
    for how in absent off gone untooled; do
        rm -rf "$SUPERVISOR_STATE_DIR/browser"
        case "$how" in
            off) browser_on; jq '.enabled = false' "$SUPERVISOR_STATE_DIR/browser/service.json" >"$WORLD/s" &&
                     mv "$WORLD/s" "$SUPERVISOR_STATE_DIR/browser/service.json" ;;
            gone) browser_on "$dead" ;;
            untooled) browser_on; mv "$SUPERVISOR_BROWSER_TOOL" "$WORLD/aside" ;;
        esac
        engine start "$project" --no-attach >"$WORLD/out" 2>&1 || cat "$WORLD/out"
        check "$how: no tool server" test ! -e "$instance/browser-mcp.json" -a ! -e "$instance/browser-tool.json"
        no_tool_option() { ! grep -q -- "--mcp-config\|mcp__orvane-browser" <(command_line); }
        check "$how: nothing of it on Claude Code's command line" no_tool_option
        check "$how: the run still has its token" test -s "$file" -a -n "$(token)"
        engine stop "$project" >/dev/null
        [ -e "$WORLD/aside" ] && mv "$WORLD/aside" "$SUPERVISOR_BROWSER_TOOL"
    done
}

# A revival's caller may not say the run works without the user: the run still does.
case_a_revived_run_without_the_user_stays_so() {
    SUPERVISOR_UNATTENDED=1 engine start "$project" --no-attach >/dev/null 2>&1
    first="$(token)"
    sid="$(cat "$instance/claude-session-id")"
    # A conversation to go on from.
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    mkdir -p "$(dirname "$transcript")" && echo '{"type":"user"}' >>"$transcript"
    tmux kill-session -t "=$session"
    wait_for "the token goes with the session" no_file
    engine revive "$project" >"$WORLD/out" 2>&1 || cat "$WORLD/out"
    check "the revived run has a new token" test -s "$file" -a "$(token)" != "$first"
    check "and still works without the user" equals "$(jq -r .unattended "$file")" true
    engine stop "$project" >/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a new chat's start works with the user again" equals "$(jq -r .unattended "$file")" false
}

# A Codex task gets the same tool server through Codex's own options (it takes no server
# file): the pinned tool through the launcher, handed the token from Codex's environment, which
# is the session's; no command line and no file holds the token. A review gets no tool.
case_a_codex_task_is_given_the_browser_tool_through_codex_options() {
    . "$(dirname "$TEST_LIB")/codex-support.sh"
    use_fake_codex
    browser_on
    printf 'test:\n\ttrue\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@t commit -qm first
    { echo "@wait-file $WORLD/go"; codex_answer_events "done"; } >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    SUPERVISOR_WORKER_AGENT=codex bash "$ENGINE_DIR/bin/dispatch.sh" --report-key b1 "$project" "look at the page" >"$WORLD/out" 2>&1 ||
        cat "$WORLD/out"
    wait_for "Codex runs" test -s "$FAKE_AGENT_LOG/codex.args.1-task"
    local args key='mcp_servers.orvane-browser'
    args="$(cat "$FAKE_AGENT_LOG/codex.args.1-task")"
    option() { grep -qxF -- "$1" <<<"$args"; }
    check "Codex runs the pinned tool through the launcher" option "$key.command=\"$(command -v node)\""
    check "with its settings file" option "$key.args=$(jq -cn --arg launch "$ENGINE_DIR/lib/browser-tool-launch.mjs" \
        --arg tool "$SUPERVISOR_BROWSER_TOOL" --arg config "$instance/browser-tool.json" '[$launch, $tool, "--config", $config]')"
    check "handing it the token from Codex's environment" option "$key.env_vars=[\"ORVANE_BROWSER_TOKEN\"]"
    check "its calls need no question nobody answers" option "$key.default_tools_approval_mode=\"approve\""
    check "the task's session has a token" grep -qE '^[0-9a-f]{64}$' <(token)
    check "no command line holds it" bash -c '! grep -rqF -- "$1" "$2"' _ "$(token)" "$FAKE_AGENT_LOG"
    check "no file of the state folder holds it" in_no_file "$(token)"
    touch "$WORLD/go"
    wait_for "the task finishes" test -s "$instance/done"
    check "the review has no browser tool" bash -c '! grep -q orvane-browser "$1"' _ "$FAKE_AGENT_LOG/codex.args.2-review"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

# A Codex task started while the browser is off has no tool server on Codex's command line.
case_a_codex_task_has_no_browser_tool_while_the_browser_is_off() {
    . "$(dirname "$TEST_LIB")/codex-support.sh"
    use_fake_codex
    printf 'test:\n\ttrue\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@t commit -qm first
    codex_answer_events "done" >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    SUPERVISOR_WORKER_AGENT=codex bash "$ENGINE_DIR/bin/dispatch.sh" --report-key b2 "$project" "look at the page" >"$WORLD/out" 2>&1 ||
        cat "$WORLD/out"
    wait_for "the task finishes" test -s "$instance/done"
    check "no tool server for Codex" bash -c '! grep -q orvane-browser "$1"' _ "$FAKE_AGENT_LOG/codex.args.1-task"
    check "and no tool files" test ! -e "$instance/browser-mcp.json"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

run_cases
