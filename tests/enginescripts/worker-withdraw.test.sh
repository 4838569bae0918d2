#!/bin/bash
# Taking back a message the worker has not read: from the undelivered files, and from the
# queue of a busy worker, each under the lock its writers take.
. "${TEST_LIB:?}"

project="$WORLD/my project"
mkdir -p "$project"
name="$(instance_name "$project")"
first="$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered.jsonl"
second="$SUPERVISOR_STATE_DIR/instances/$name/undelivered.jsonl"
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
M=6F9619FF-8B86-D011-B42D-00C04FC964FF
m="$(printf '%s' "$M" | tr 'A-F' 'a-f')"

withdraw() { bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$@"; }

# The undelivered files, tried in order under their locks.
case_undelivered_files() {
    out="$(bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$M")"
    check "no file: not pending" equals "$out" "not-pending"

    printf '{"id":"A"}\n\n{"id":"%s","text":"m"}\nnot json\n{"id":"%s","text":"again"}\n{"id":"B"}\n' "$m" "$m" >"$first"
    printf '{"id":"%s"}\n' "$M" >"$second"
    out="$(bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$M")"
    check "first file: withdrawn" equals "$out" "withdrawn"
    check "only the first matching line goes, blank lines too" equals "$(cat "$first")" "$(printf '{"id":"A"}\nnot json\n{"id":"%s","text":"again"}\n{"id":"B"}' "$m")"
    check "the second file is not touched" equals "$(cat "$second")" "{\"id\":\"$M\"}"

    rm -f "$first"
    out="$(bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$m")"
    check "second file: withdrawn" equals "$out" "withdrawn"
    check "a file left empty is deleted" test ! -e "$second"

    # The lock is honoured: while another holder keeps it, the script waits.
    printf '{"id":"%s"}\n{"id":"C"}\n' "$M" >"$first"
    exec 8>>"$first.lock"
    flock 8
    bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$M" >"$WORLD/out" &
    waiter=$!
    check "queued behind the lock" wait_for_lock_waiter "$first.lock"
    check "waits for the lock" equals "$(cat "$first")" "$(printf '{"id":"%s"}\n{"id":"C"}' "$M")"
    printf '{"id":"D"}\n' >>"$first"   # an append made under the lock survives the withdrawal
    flock -u 8
    wait "$waiter"
    check "withdrawn after the lock was released" equals "$(cat "$WORLD/out")" "withdrawn"
    check "the line appended meanwhile is kept" equals "$(cat "$first")" "$(printf '{"id":"C"}\n{"id":"D"}')"

    # Appends through the shared helper take the same lock.
    undelivered_append "$first" '{"id":"E"}'
    check "append helper" equals "$(tail -n 1 "$first")" '{"id":"E"}'
}

case_usage() {
    bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" >/dev/null 2>&1
    check "missing argument: status 2" equals "$?" "2"
}

# A message queued for a busy worker (pending/, as worker-send files it) is taken out of the
# queue, found by its id in any letter case, by the id in its name when the file cannot be
# read; the other queued messages stay.
case_queued() {
    local pending="$SUPERVISOR_STATE_DIR/instances/$name/pending" form id file out code
    mkdir -p "$pending"
    for form in upper lower unreadable; do
        rm -f "$pending"/*
        id="$M"
        [ "$form" = lower ] && id="$m"
        file="$pending/1700000000000000001-$id.json"
        if [ "$form" = unreadable ]; then
            printf '{"message_id": "%s", "te' "$M" >"$file"
        else
            jq -n --arg id "$id" '{text: "take me back", queued_at: 1700000000, message_id: $id}' >"$file"
        fi
        jq -n '{text: "other", queued_at: 1700000000, message_id: "C0FFEE00-8B86-D011-B42D-00C04FC964FF"}' \
            >"$pending/1700000000000000002-C0FFEE00-8B86-D011-B42D-00C04FC964FF.json"
        out="$(withdraw "$M")"; code=$?
        check "$form: withdrawn" equals "$code:$out" "0:withdrawn"
        check "$form: out of the queue" test ! -e "$file"
        check "$form: the other message stays" test -f "$pending/1700000000000000002-C0FFEE00-8B86-D011-B42D-00C04FC964FF.json"
        out="$(withdraw "$M")"; code=$?
        check "$form: a second time: not pending" equals "$code:$out" "0:not-pending"
    done
}

# The queue is read and changed only under the delivery lock: while a delivery holds it the
# withdrawal waits, and then finds the message still queued, or typed meanwhile; a lock that
# stays taken is a failure that leaves the queue alone, never "not-pending".
case_queued_lock() {
    local instance="$SUPERVISOR_STATE_DIR/instances/$name" meanwhile file waiter code
    file="$instance/pending/1700000000000000001-$M.json"
    mkdir -p "$instance/pending"
    for meanwhile in nothing typed; do
        jq -n --arg id "$M" '{text: "m", queued_at: 1700000000, message_id: $id}' >"$file"
        exec 8>>"$instance/delivery.lock"
        flock 8
        withdraw "$M" >"$WORLD/out" 8>&- &
        waiter=$!
        check "$meanwhile: queued behind the lock" wait_for_lock_waiter "$instance/delivery.lock"
        check "$meanwhile: the queue is untouched while it waits" test -f "$file"
        [ "$meanwhile" = typed ] && rm -f "$file"
        exec 8>&-
        wait "$waiter"
        if [ "$meanwhile" = typed ]; then
            check "typed meanwhile: not pending" equals "$(cat "$WORLD/out")" "not-pending"
        else
            check "still queued: withdrawn" equals "$(cat "$WORLD/out")" "withdrawn"
            check "still queued: out of the queue" test ! -e "$file"
        fi
    done
    jq -n --arg id "$M" '{text: "m", queued_at: 1700000000, message_id: $id}' >"$file"
    exec 8>>"$instance/delivery.lock"
    flock 8
    SUPERVISOR_WITHDRAW_LOCK_WAIT=1 withdraw "$M" >"$WORLD/out" 2>"$WORLD/err" 8>&-; code=$?
    exec 8>&-
    check "a lock never given up: exit 1 and no answer" equals "$code:$(cat "$WORLD/out")" "1:"
    check "with a reason" test -s "$WORLD/err"
    check "the message stays queued" test -f "$file"
}

run_cases
