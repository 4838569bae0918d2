#!/bin/bash
# The engine addresses a worker's tmux session by its exact name. tmux takes a plain target as
# a prefix when no session has that name, so a project whose session is gone would otherwise
# reach another session whose name starts with its own: read it as alive, type into it, end it.
. "${TEST_LIB:?}"

project="$WORLD/app"
mkdir -p "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
mine="corvathane-app"
other="corvathane-app-2"

# The project's instance, its worker session recorded as corvathane-app.
make_instance() {
    mkdir -p "$instance"
    realpath "$project" >"$instance/project"
    printf '%s\n' "$mine" >"$instance/session"
}
open_session() { tmux new-session -d -s "$1" -x 200 -y 50 -- cat; }
alive() { tmux has-session -t "=$1" 2>/dev/null; }
shows() { tmux capture-pane -p -t "=$1:" 2>/dev/null | grep -qF -- "$2"; }
# Whether SESSION's pane lacks TEXT once a line the test types after the engine's keys has
# arrived there: tmux hands keys over in order, so anything the engine typed stands before it.
never_shown() { # SESSION TEXT
    local marker="marker-$RANDOM$RANDOM"
    tmux send-keys -t "=$1:" -l -- "$marker" && tmux send-keys -t "=$1:" Enter
    wait_for "a line typed after the engine's reached $1" shows "$1" "$marker" || return 1
    ! shows "$1" "$2"
}
message_file() { # TEXT
    printf '%s' "$1" >"$WORLD/message"
    printf '%s' "$WORLD/message"
}

case_a_gone_session_is_not_read_as_alive_through_a_longer_name() {
    make_instance
    open_session "$other"
    check "the longer session lives" alive "$other"
    engine_session_alive "$mine"
    check "the project's own session reads as gone" equals "$?" "1"
    out="$(bash "$ENGINE_DIR/bin/worker-interrupt.sh" "$project" -)"; code=$?
    check "interrupting finds no live session (2)" equals "$code" "2"
    check "and says so" equals "$out" "No live session: nothing to stop."
    open_session "$mine"
    engine_session_alive "$mine"
    check "once open, the project's session reads as alive" equals "$?" "0"
}

case_keys_reach_only_the_exact_session() {
    open_session "$other"
    : >"$WORLD/transcript.jsonl"
    SUPERVISOR_DELIVERY_WAIT=0 engine_type_message "$mine" "$WORLD/transcript.jsonl" "$(message_file "meant for app")"
    check "typing into a gone session fails (1)" equals "$?" "1"
    SUPERVISOR_DELIVERY_WAIT=0 engine_type_message "$mine" "$WORLD/transcript.jsonl" "$(message_file $'two lines\nmeant for app')"
    check "pasting into a gone session fails (1)" equals "$?" "1"
    check "nothing reached the longer session" never_shown "$other" "meant for app"

    open_session "$mine"
    SUPERVISOR_DELIVERY_WAIT=0 engine_type_message "$mine" "$WORLD/transcript.jsonl" "$(message_file "now for app")"
    check "typed but not seen in the transcript (2)" equals "$?" "2"
    wait_for "the project's session shows the message" shows "$mine" "now for app"
    check "the longer session still shows none of it" never_shown "$other" "for app"
}

case_stop_ends_only_the_exact_session() {
    make_instance
    open_session "$other"
    out="$(bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" 2>&1)"
    check "a stop of the gone session says it found none" equals "$out" "no running session $mine"
    check "and leaves the longer session running" alive "$other"

    make_instance
    open_session "$mine"
    out="$(bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" 2>&1)"
    check "a stop of the live session ends it" equals "$out" "stopped $mine"
    check "it is gone" bash -c '! tmux has-session -t "=$1" 2>/dev/null' qv "$mine"
    check "the longer session still runs" alive "$other"
}

run_cases
