#!/bin/bash
# A run's access to the application's browser: the engine writes instances/<name>/browser.json
# (a token of its own and whether the run works without the user, the owner's alone) when a
# run starts, and takes it away when the run ends. The application reads the same file: its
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
token() { jq -r .token "$file"; }
no_file() { [ ! -e "$file" ]; }

case_a_chat_start_gives_a_private_token_and_a_stop_takes_it() {
    engine start "$project" --no-attach >/dev/null 2>&1
    check "the start wrote the run's file" test -f "$file"
    check "it has the fixture's fields and kinds" equals "$(shape "$file")" "$(shape "$fixture")"
    check "its token is 64 hex digits" grep -qE '^[0-9a-f]{64}$' <(token)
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

run_cases
