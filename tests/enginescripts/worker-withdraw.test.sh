#!/bin/bash
. "${TEST_LIB:?}"

project="$WORLD/my project"
mkdir -p "$project"
name="$(instance_name "$project")"
first="$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered.jsonl"
second="$SUPERVISOR_STATE_DIR/instances/$name/undelivered.jsonl"
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
M=6F9619FF-8B86-D011-B42D-00C04FC964FF
m="$(printf '%s' "$M" | tr 'A-F' 'a-f')"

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

bash "$ENGINE_DIR/bin/worker-withdraw.sh" "$project" >/dev/null 2>&1
check "missing argument: status 2" equals "$?" "2"
finish
