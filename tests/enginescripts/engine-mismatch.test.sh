#!/bin/bash
# The application says which engine it ships (SUPERVISOR_APP_ENGINE_VERSION); an installed
# engine older than that types nothing: the message waits in the queue, queue-wait.json says
# "engine-mismatch" (held to its fixture, tests/fixtures/engine/, which the application's
# readers read), and once the engine is reinstalled the watchdog's pump hands it over.
. "${TEST_LIB:?}"

fixtures="$(cd "$(dirname "$TEST_LIB")/../fixtures/engine" && pwd)"
WAIT_LIMIT="${WAIT_LIMIT:-300}"
shape() { jq -cS 'map_values(type)' "$1" 2>/dev/null; }

case_an_older_engine_holds_the_message_until_reinstalled() {
    ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    local copy="$WORLD/engine" project="$WORLD/older" name instance sid transcript out
    cp -a "$ENGINE_DIR" "$copy"
    echo 3 >"$copy/.engine-version"
    git init -q "$project"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    bash "$copy/bin/corvathane.sh" start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    send() { SUPERVISOR_APP_ENGINE_VERSION="$1" bash "$copy/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" - - - "$2"; }
    prompts() { jq -r 'select(.type == "user" and (.message.content | type) == "string") | .message.content' "$transcript" 2>/dev/null; }
    out="$(send 3 "look at the build")"
    check "the engine the application ships takes the message" grep -qx "TIER=live" <<<"$out"
    wait_for "it reached the worker" bash -c "$(declare -f prompts); transcript='$transcript'; prompts | grep -qx 'look at the build'"
    idle() { [ "$(engine_instance_status "$name")" = idle ]; }
    wait_for "the worker is idle again" idle
    out="$(send 4 "and the tests")"
    check "from an application shipping a newer engine the message is queued" grep -qx "TIER=queued" <<<"$out"
    check "saying the engine must be reinstalled" grep -q "engine is older than this app" <<<"$out"
    check "queue-wait.json has the fixture's shape" equals "$(shape "$instance/queue-wait.json")" "$(shape "$fixtures/queue-wait-engine-mismatch.json")"
    check "its reason is the fixture's" equals "$(jq -r .reason "$instance/queue-wait.json")" "$(jq -r .reason "$fixtures/queue-wait-engine-mismatch.json")"
    # The pump the watchdog runs while the worker is idle, run here once to its end.
    bash "$copy/bin/message-pump.sh" "$name" >/dev/null
    check "the pump leaves it queued" equals "$(ls "$instance/pending" | wc -l)" 1
    check "nothing reached the worker" equals "$(prompts | grep -c "and the tests")" "0"
    check "the reason still stands" equals "$(jq -r .reason "$instance/queue-wait.json")" engine-mismatch
    # Reinstalled: the engine's own version is the application's now.
    echo 4 >"$copy/.engine-version.new" && mv "$copy/.engine-version.new" "$copy/.engine-version"
    wait_for "once reinstalled the held message is delivered" bash -c "$(declare -f prompts); transcript='$transcript'; prompts | grep -qx 'and the tests'"
    wait_for "and nothing is left waiting" test ! -e "$instance/queue-wait.json"
    # The pump takes a message from the queue once its typing has returned, a moment after the
    # transcript shows it.
    queue_empty() { [ -z "$(ls -A "$instance/pending" 2>/dev/null)" ]; }
    wait_for "nor queued" queue_empty
    bash "$copy/bin/corvathane.sh" stop "$project" >/dev/null 2>&1
}

# Which versions make a mismatch: only a whole number on both sides, the engine's lower.
case_only_an_older_engine_is_a_mismatch() {
    local copy="$WORLD/engine" name=versions-000000000000 instance row own given expect
    cp -a "$ENGINE_DIR" "$copy"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance/pending"
    reason() { (. "$copy/lib/engine-common.sh"; SUPERVISOR_APP_ENGINE_VERSION="$1" engine_app_version_note "$name"; engine_queue_reason "$name"); }
    # own|given|reason ("-": no .engine-version; "unset": the application says nothing)
    for row in "3|4|engine-mismatch" "9|10|engine-mismatch" "007|8|engine-mismatch" "4|4|" "5|4|" "10|9|" \
        "3|4x|" "3| 4|" "3|-4|" "3|+4|" "3|4.0|" "3||" "3|unset|" "3|$(printf '9%.0s' {1..19})|" \
        "abc|4|" "|4|" "-|4|" " 3 |4|engine-mismatch"; do
        IFS='|' read -r own given expect <<<"$row"
        rm -f "$copy/.engine-version"
        [ "$own" = - ] || printf '%s\n' "$own" >"$copy/.engine-version"
        if [ "$given" = unset ]; then
            check "engine '$own', nothing given: '$expect'" equals "$(unset SUPERVISOR_APP_ENGINE_VERSION; (. "$copy/lib/engine-common.sh"; engine_app_version_note "$name"; engine_queue_reason "$name"))" "$expect"
        else
            check "engine '$own', application '$given': '$expect'" equals "$(reason "$given")" "$expect"
        fi
    done
    # A message without a version (a development engine) takes away what an earlier one said.
    echo 3 >"$copy/.engine-version"
    reason 4 >/dev/null
    check "the application's version is kept for the pump" equals "$(cat "$instance/app-engine-version")" 4
    reason 5 >/dev/null
    check "a later application's version replaces it" equals "$(cat "$instance/app-engine-version")" 5
    reason "" >/dev/null
    check "and taken away by a message that gives none" test ! -e "$instance/app-engine-version"
    # What an agent puts there is read only as a regular file holding a number.
    mkfifo "$instance/app-engine-version"
    # Its answer with its status: a wait cut short by the time-out (124) would answer nothing too.
    check "a pipe in its place is no mismatch, and not waited on" equals \
        "$(timeout 20 bash -c '. "$1/lib/engine-common.sh"; engine_queue_reason "$2"' _ "$copy" "$name"; echo ":$?")" ":0"
    rm -f "$instance/app-engine-version"
    echo 9 >"$WORLD/elsewhere"
    ln -s "$WORLD/elsewhere" "$instance/app-engine-version"
    check "a link in its place is no mismatch" equals "$( (. "$copy/lib/engine-common.sh"; engine_queue_reason "$name"))" ""
    reason 4 >/dev/null
    check "the note replaced the link" test -f "$instance/app-engine-version" -a ! -L "$instance/app-engine-version"
    check "the link's target is untouched" equals "$(cat "$WORLD/elsewhere")" 9
}

run_cases
