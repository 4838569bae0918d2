#!/bin/bash
# The background work of a chat's pipeline run, bin/pipeline.sh (a Codex step): while it runs,
# pipeline-active.json names its own process, whose command line runs pipeline.sh from the
# engine folder (as the fixture tests/fixtures/engine/pipeline-active.json, which the
# application's reader and busy check read); it is taken away when the step ends, and a TERM
# ends the step with Codex.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
use_fake_codex
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/pipeline-active.json"
shape() { jq -c 'to_entries | map({key, type: (.value | type)})' "$1"; }

name=chat-1
instance="$SUPERVISOR_STATE_DIR/instances/$name"
project="$WORLD/project"
git init -q -b main "$project"
git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
mkdir -p "$instance"
printf '%s\n' "$project" >"$instance/project"
echo "look at it" >"$WORLD/step.md"
active="$instance/pipeline-active.json"
named_pid() { jq -r .pid "$active" 2>/dev/null; }
started() { [ -s "$active" ]; }
gone() { [ ! -e "$active" ]; }

case_the_step_names_its_process_while_it_runs() {
    { echo "@wait-file $WORLD/go"; codex_answer_events "looked"; } >"$FAKE_CODEX_SEQUENCE/1-step.jsonl"
    setsid bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$WORLD/step.md" </dev/null >"$WORLD/out" 2>&1 &
    local pid=$!
    wait_for "the step names its process" started
    check "the file has the fixture's fields and kinds" equals "$(shape "$active")" "$(shape "$fixture")"
    check "it names the script's own process" equals "$(named_pid)" "$pid"
    check "whose command line runs pipeline.sh from the engine folder" grep -qF "$ENGINE_DIR/bin/pipeline.sh" \
        <(tr '\0' ' ' <"/proc/$pid/cmdline")
    wait_for "Codex works on the step" test -s "$FAKE_AGENT_LOG/codex.args.1-step"
    touch "$WORLD/go"
    wait_for "the step ends and takes the file away" gone
    wait "$pid"
    check "the step's answer is the turn's outcome" equals "$(jq -r .summary "$instance/outcome.json")" looked
}

case_a_term_ends_the_step_with_codex() {
    echo "@hang" >"$FAKE_CODEX_SEQUENCE/1-step.jsonl"
    setsid bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$WORLD/step.md" </dev/null >"$WORLD/out" 2>&1 &
    local pid=$!
    wait_for "the step names its process" started
    wait_for "Codex works on the step" test -s "$FAKE_AGENT_LOG/codex.args.1-step"
    kill -TERM "$pid"
    wait_for "the file is taken away" gone
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_for "the script ends" ended
    # Codex's command line names its files in this world's state folder.
    codex_ended() { ! pgrep -f -- "$SUPERVISOR_STATE_DIR/" >/dev/null; }
    wait_for "and Codex with it" codex_ended
    check "no step is marked running" test ! -e "$instance/pipeline-codex.running"
}

# A file a newer step wrote is not taken away by an older one's end.
case_a_newer_steps_file_is_left_in_place() {
    { echo "@wait-file $WORLD/go"; codex_answer_events "looked"; } >"$FAKE_CODEX_SEQUENCE/1-step.jsonl"
    setsid bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$WORLD/step.md" </dev/null >"$WORLD/out" 2>&1 &
    local pid=$!
    wait_for "the step names its process" started
    jq -cn '{pid: 999999}' >"$active.new" && mv "$active.new" "$active"
    touch "$WORLD/go"
    wait "$pid"
    check "the newer file stays" equals "$(named_pid)" 999999
}

# A Codex step of a chat is given the run's browser tool as a Codex task is: the token from the
# chat's session's environment, handed to the tool server by Codex, on no command line.
case_a_codex_step_is_given_the_chats_browser_tool() {
    local token
    token="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
    mkdir -p "$SUPERVISOR_STATE_DIR/browser"
    jq -cn --argjson pid "$$" '{enabled: true, pid: $pid, port: 47999, sites: [], blocked: []}' >"$SUPERVISOR_STATE_DIR/browser/service.json"
    echo '{"tokenSha256": "x", "unattended": false}' >"$instance/browser.json"
    export SUPERVISOR_BROWSER_TOOL="$WORLD/chrome-devtools-mcp.js"
    echo "// the tool" >"$SUPERVISOR_BROWSER_TOOL"
    tmux new-session -d -s "corvathane-$name" -e "ORVANE_BROWSER_TOKEN=$token" sleep 600
    codex_answer_events "looked" >"$FAKE_CODEX_SEQUENCE/1-step.jsonl"
    bash "$ENGINE_DIR/bin/pipeline.sh" "$name" "$WORLD/step.md" </dev/null >"$WORLD/out" 2>&1
    check "Codex is given the tool server" grep -qxF 'mcp_servers.orvane-browser.env_vars=["ORVANE_BROWSER_TOKEN"]' "$FAKE_AGENT_LOG/codex.args.1-step"
    check "with the launcher and the tool" grep -qF "$SUPERVISOR_BROWSER_TOOL" "$FAKE_AGENT_LOG/codex.args.1-step"
    check "no command line holds the token" bash -c '! grep -rqF -- "$1" "$2"' _ "$token" "$FAKE_AGENT_LOG"
    check "no file of the state folder holds it" bash -c '! grep -rqF -- "$1" "$2"' _ "$token" "$SUPERVISOR_STATE_DIR"
}

run_cases
