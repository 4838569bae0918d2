#!/bin/bash
# Queued messages that will not be typed are held: their ids go to the stuck file and their
# bytes to held/, both outside the instance. One that cannot be held stays queued where it
# was, and whoever gave up on it says so; nothing is dropped on the way.
. "${TEST_LIB:?}"

project="$WORLD/my project"
mkdir -p "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
kept="$SUPERVISOR_STATE_DIR/undelivered/$name"
stuck="$kept/undelivered-stuck.jsonl"
ID1=6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F
ID2=0E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E70

# An instance whose session is gone, with the messages queued as worker-send queues them.
make_instance() { # [ID TEXT]...
    rm -rf -- "$instance" "$kept" "$SUPERVISOR_STATE_DIR/runs"
    mkdir -p "$instance/pending"
    realpath "$project" >"$instance/project"
    echo run-one >"$instance/run-id"
    while [ $# -ge 2 ]; do
        jq -n --arg text "$2" --arg id "$1" '{text: $text, queued_at: 1700000000, message_id: $id}' \
            >"$instance/pending/$(date +%s%N)-$1.json"
        shift 2
    done
    cp -a "$instance/pending" "$WORLD/queued-before"
}
# Ways the held copy or the stuck record cannot be written: a file or folder in the way, and
# for a user other than root (whom no mode stops) a read-only folder.
blockers="undelivered-folder held-folder stuck-file"
[ "$(id -u)" = 0 ] || blockers="$blockers read-only"
block() { # how
    mkdir -p "$SUPERVISOR_STATE_DIR/undelivered"
    case "$1" in
        undelivered-folder) : >"$kept" ;;
        held-folder) mkdir -p "$kept" && : >"$kept/held" ;;
        stuck-file) mkdir -p "$stuck" ;;
        read-only) mkdir -p "$kept" && chmod 0555 "$kept" ;;
    esac
}
unblock() { chmod -R u+w -- "$kept" 2>/dev/null; rm -rf -- "$kept"; }
stuck_ids() { jq -r .id "$stuck" 2>/dev/null | sort | tr '\n' ' '; }
# Every queued file is still in pending/, byte for byte.
still_queued() { diff -r "$WORLD/queued-before" "$instance/pending" >/dev/null; }
# Every queued file is in held/, byte for byte, and pending/ holds none.
all_held() {
    [ -z "$(ls "$instance/pending" 2>/dev/null)" ] || [ ! -d "$instance" ] || return 1
    diff -r "$WORLD/queued-before" "$kept/held" >/dev/null
}
no_held_copy() { [ ! -d "$kept/held" ] || [ -z "$(ls -A "$kept/held")" ]; }
done_with_instance() { rm -rf -- "$WORLD/queued-before"; }

# A stop whose messages cannot be held keeps the instance with them and says so; once the
# way is free, the next stop holds both and retires the instance.
case_stop() {
    local how form out code
    for how in $blockers; do
        for form in folder all; do
            make_instance "$ID1" "first" "$ID2" "second line
and more"
            block "$how"
            if [ "$form" = all ]; then
                out="$(bash "$ENGINE_DIR/bin/corvathane.sh" stop --all 2>&1)"; code=$?
            else
                out="$(bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" 2>&1)"; code=$?
            fi
            check "$how, stop $form: exits 1" equals "$code" "1"
            check "$how, stop $form: names the first message" grep -q "$ID1" <<<"$out"
            check "$how, stop $form: names the second message" grep -q "$ID2" <<<"$out"
            check "$how, stop $form: says the instance is kept" grep -q "instance $name is kept" <<<"$out"
            check "$how, stop $form: both stay queued, unchanged" still_queued
            check "$how, stop $form: the instance stays" test -f "$instance/project"
            out="$(bash "$ENGINE_DIR/bin/corvathane.sh" revive "$project" 2>&1)"; code=$?
            check "$how, stop $form: and stays stopped: no revival" equals "$code" "4"
            check "$how, stop $form: because it was stopped" grep -q "was stopped" <<<"$out"
            check "$how, stop $form: nothing went to the run" test ! -e "$SUPERVISOR_STATE_DIR/runs"
            check "$how, stop $form: no stuck record" equals "$(stuck_ids)" ""
            check "$how, stop $form: no held copy" no_held_copy
            unblock
            out="$(bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" 2>&1)"; code=$?
            check "$how, stop $form: the next stop succeeds" equals "$code" "0"
            check "$how, stop $form: both are stuck" equals "$(stuck_ids)" "$(printf '%s\n' "$ID1" "$ID2" | sort | tr '\n' ' ')"
            check "$how, stop $form: both are held whole" all_held
            check "$how, stop $form: the instance went to its run" test -d "$SUPERVISOR_STATE_DIR"/runs/run-one/instances/"$name"-*
            done_with_instance
        done
    done
}

# The watchdog of a finished run's session that ended leaves what it cannot hold queued, in
# its log; a later end holds it.
case_watchdog() {
    local how
    for how in undelivered-folder stuck-file; do
        make_instance "$ID1" "first" "$ID2" "second"
        : >"$instance/done"
        block "$how"
        bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
        check "$how: both stay queued, unchanged" still_queued
        check "$how: the log names the message left" grep -q "$ID2.*stays in" "$WORLD/watchdog.log"
        check "$how: no stuck record" equals "$(stuck_ids)" ""
        check "$how: no held copy" no_held_copy
        unblock
        bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
        check "$how: the next end holds both" equals "$(stuck_ids)" "$(printf '%s\n' "$ID1" "$ID2" | sort | tr '\n' ' ')"
        check "$how: whole" all_held
        done_with_instance
    done
}

# A session that ended while its run can go on owes its queued messages: listed in the
# state-level undelivered file (whose lines are the fixture's, which the application reads)
# and put back in front of the queue when the run goes on; one taken back meanwhile stays
# out, and a stop or a new run makes the rest stuck.
owed="$kept/undelivered.jsonl"
owed_ids() { jq -r .id "$owed" 2>/dev/null | sort | tr '\n' ' '; }
settle() { bash -c '. "$1/lib/engine-common.sh" && engine_settle_owed "$2" "$3"' - "$ENGINE_DIR" "$name" "$1"; }
both="$(printf '%s\n' "$ID1" "$ID2" | sort | tr '\n' ' ')"
case_owed() {
    local fixture shape
    fixture="$(dirname "$TEST_LIB")/../fixtures/engine/undelivered.jsonl"
    shape() { jq -c 'to_entries | map({key, type: (.value | type)}) | sort_by(.key)' "$1" | sort -u; }
    make_instance "$ID1" "first" "$ID2" "second line
and more"
    bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
    check "ended: both are listed as undelivered" equals "$(owed_ids)" "$both"
    check "with the fixture's fields and kinds" equals "$(shape "$owed")" "$(shape "$fixture")"
    check "for this run, by their queued files" equals "$(jq -r '[.run_id, .file] | join(" ")' "$owed" | sort | tr '\n' ' ')" \
        "$(cd "$WORLD/queued-before" && for f in *.json; do printf 'run-one %s ' "$f"; done)"
    check "out of the queue" test -z "$(ls "$instance/pending")"
    check "not stuck" equals "$(stuck_ids)" ""
    check "the application may still take one back" equals "$(bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" "$ID2")" "withdrawn"
    check "its line is gone" equals "$(owed_ids)" "$ID1 "
    # The run's next watchdog (as a revival or a resumption starts it).
    bash -c '. "$1/lib/engine-common.sh" && STATE_DIR="$(engine_state_dir)" ENGINE_DIR="$1" && . "$1/lib/worker-session.sh" && start_watchdog "$2"' \
        - "$ENGINE_DIR" "$name"
    # It may already have ended (no session here) and owed it again.
    requeued_or_owed() { [ -f "$instance/pending/$(cd "$WORLD/queued-before" && ls | grep "$ID1")" ] || [ "$(owed_ids)" = "$ID1 " ]; }
    check "the next watchdog of the run puts the rest back" requeued_or_owed
    check "the message taken back stays out" equals "$(ls "$instance/pending" "$kept/owed" 2>/dev/null | grep -c "$ID2")" 0
    check "whole" cmp -s "$WORLD/queued-before/$(cd "$WORLD/queued-before" && ls | grep "$ID1")" \
        "$(ls "$instance/pending/"*"$ID1"* "$kept/owed/"*"$ID1"* 2>/dev/null | head -n 1)"
    done_with_instance

    # Requeued in front of what came later, under its own name.
    make_instance "$ID1" "first"
    bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
    printf '{"message_id":"%s","text":"later"}' "$ID2" >"$instance/pending/$(date +%s%N)-$ID2.json"
    settle requeue
    check "requeued first" equals "$(ls "$instance/pending" | head -n 1)" "$(ls "$WORLD/queued-before")"
    check "and no longer listed" test ! -e "$owed"
    done_with_instance

    # A new run in the folder: the old run's messages are stuck, not typed into it.
    make_instance "$ID1" "first" "$ID2" "second"
    bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
    echo run-two >"$instance/run-id"
    settle requeue
    check "another run: none requeued" test -z "$(ls "$instance/pending")"
    check "another run: both stuck" equals "$(stuck_ids)" "$both"
    check "another run: held whole" all_held
    check "another run: no longer listed" test ! -e "$owed"
    done_with_instance

    # A stop ends the run: what it owed is stuck.
    make_instance "$ID1" "first" "$ID2" "second"
    bash "$ENGINE_DIR/bin/watchdog.sh" "$name" >"$WORLD/watchdog.log" 2>&1
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null 2>&1
    check "stop: both stuck" equals "$(stuck_ids)" "$both"
    check "stop: held whole" all_held
    check "stop: no longer listed" test ! -e "$owed"
    check "stop: the instance went to its run" test -d "$SUPERVISOR_STATE_DIR"/runs/run-one/instances/"$name"-*
    done_with_instance
}

# The pump meets a message it cannot type: a file it cannot read (held by the id in its file
# name), a text that is no text, or keys tmux refuses. Held when it can be; otherwise it stays
# in front of the queue and nothing behind it is typed.
case_pump() {
    local kind how code
    tmux new-session -d -s "corvathane-$name" -- cat
    for kind in not-json no-text refused; do
        for how in free undelivered-folder stuck-file; do
            make_instance
            case "$kind" in
                not-json) printf '{"message_id":"%s","text":"cut sho' "$ID1" >"$instance/pending/100-$ID1.json" ;;
                no-text) printf '{"message_id":"%s","text":17}' "$ID1" >"$instance/pending/100-$ID1.json" ;;
                refused) printf '{"message_id":"%s","text":"refused"}' "$ID1" >"$instance/pending/100-$ID1.json" ;;
            esac
            printf '{"message_id":"%s","text":"behind"}' "$ID2" >"$instance/pending/200-$ID2.json"
            rm -f "$FAKE_BIN/tmux"
            if [ "$kind" = refused ]; then
                # Every key is refused; the session itself is there.
                printf '#!/bin/bash\n[ "$1" = send-keys ] && exit 1\nexec %q "$@"\n' "$(command -v tmux)" >"$FAKE_BIN/tmux"
                chmod +x "$FAKE_BIN/tmux"
            fi
            cp -a "$instance/pending/100-$ID1.json" "$WORLD/first-before"
            [ "$how" = free ] || block "$how"
            SUPERVISOR_DELIVERY_WAIT=0 bash "$ENGINE_DIR/bin/message-pump.sh" "$name" >"$WORLD/pump.log" 2>&1; code=$?
            if [ "$how" = free ]; then
                check "$kind: stuck by its id" equals "$(jq -r .id "$stuck" 2>/dev/null | head -n 1)" "$ID1"
                check "$kind: its bytes are held" cmp -s "$WORLD/first-before" "$kept/held/100-$ID1.json"
                check "$kind: out of the queue" test ! -e "$instance/pending/100-$ID1.json"
            else
                check "$kind, $how: the pump says it stopped" equals "$code" "1"
                check "$kind, $how: it stays in front, unchanged" cmp -s "$WORLD/first-before" "$instance/pending/100-$ID1.json"
                check "$kind, $how: the message behind waits" test -f "$instance/pending/200-$ID2.json"
                check "$kind, $how: the log says it stays" grep -q "stays queued" "$WORLD/pump.log"
                check "$kind, $how: no stuck record" equals "$(stuck_ids)" ""
                check "$kind, $how: no held copy" no_held_copy
                unblock
            fi
            rm -f "$WORLD/first-before"
            done_with_instance
        done
    done
    rm -f "$FAKE_BIN/tmux"
}

run_cases
