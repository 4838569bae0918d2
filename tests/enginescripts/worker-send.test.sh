#!/bin/bash
# worker-send's answers without a worker, its argument rules, and the pump's stuck file.
. "${TEST_LIB:?}"

project="$WORLD/my project"
mkdir -p "$project"
send() { bash "$ENGINE_DIR/bin/worker-send.sh" "$@"; }

out="$(send --mode conversation --message-id - --pipeline plain "$project" - - - '-n "x" $HOME')"; code=$?
check "no instance: TIER=none with exit 3" equals "$code:$(head -n1 <<<"$out")" "3:TIER=none"
check "a sentence follows the marker" test "$(tail -n1 <<<"$out")" != "TIER=none"

out="$(send --mode conversation --message-id - --pipeline plain -- "$project" - - - '--x')"; code=$?
check "-- before the positionals is taken" equals "$code" "3"

out="$(SUPERVISOR_MESSAGE_FILE="$WORLD/missing" send --mode conversation --message-id - --pipeline plain "$project" - - - '')"; code=$?
check "an unreadable message file: refused before any tier" equals "$code:$out" "1:❌ the message file cannot be read"
printf 'long\nmessage' >"$WORLD/message"
SUPERVISOR_MESSAGE_FILE="$WORLD/message" send --mode conversation --message-id - --pipeline plain "$project" - - - '' >/dev/null
check "the caller's file is left to the caller" test -f "$WORLD/message"
out="$(send --mode conversation --message-id - --pipeline plain "$project" - - - '')"; code=$?
check "an empty message is refused" equals "$code:$out" "1:❌ the message is empty"

send --mode conversation "$project" - - - m >/dev/null 2>&1; code=$?
check "missing options: usage" equals "$code" "2"
send --mode conversation --message-id - --pipeline plain "$project" - - m >/dev/null 2>&1; code=$?
check "four positional values: usage" equals "$code" "2"
send --mode conversation --message-id '../x' --pipeline plain "$project" - - - m >/dev/null 2>&1; code=$?
check "a message id that is no id: usage" equals "$code" "2"

# A queued message the pump cannot read is never dropped silently: it is recorded as stuck.
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
mkdir -p "$instance/pending"
realpath "$project" >"$instance/project"
tmux new-session -d -s "corvathane-$name" -- cat
id="6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F"
printf '{"message_id":"%s","text":17}' "$id" >"$instance/pending/1-$id.json"
bash "$ENGINE_DIR/bin/message-pump.sh" "$name" >/dev/null
stuck="$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"
check "the unreadable message is in the stuck file" equals "$(jq -r .id "$stuck" 2>/dev/null)" "$id"
check "and out of the queue" test ! -e "$instance/pending/1-$id.json"

# While another delivery holds the session, a message is queued, not refused.
exec 8>>"$instance/delivery.lock"
flock 8
out="$(SUPERVISOR_DELIVERY_LOCK_WAIT=1 send --mode conversation --message-id "$id" --pipeline plain "$project" - - - "later")"; code=$?
exec 8>&-
check "a held session queues the message" equals "$code:$(head -n1 <<<"$out")" "2:TIER=queued"
check "with its text" equals "$(jq -r .text "$instance"/pending/*.json)" "later"

finish
