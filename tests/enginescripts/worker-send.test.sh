#!/bin/bash
. "${TEST_LIB:?}"

project="$WORLD/my project"
mkdir -p "$project"
send() { bash "$ENGINE_DIR/bin/worker-send.sh" "$@"; }

out="$(send --mode conversation --message-id - --pipeline plain "$project" - - - '-n "x" $HOME')"; code=$?
check "no live worker: refused with exit status 1" equals "$code" "1"
check "the refusal line begins with the cross mark" test "${out#❌}" != "$out"
check "no tier is claimed" equals "$(printf '%s' "$out" | grep -c 'TIER=')" "0"

file="$WORLD/message"
printf 'long\nmessage' >"$file"
out="$(SUPERVISOR_MESSAGE_FILE="$file" send --mode conversation --message-id - --pipeline plain "$project" - - - '')"
check "a message file is read" equals "$out" "❌ no live worker for this project: the message (12 characters) was not handed over"
check "the caller's file is left to the caller" test -f "$file"

send --mode conversation "$project" - - - m >/dev/null 2>&1; code=$?
check "missing options: usage" equals "$code" "2"
send --mode conversation --message-id - --pipeline plain "$project" - - m >/dev/null 2>&1; code=$?
check "four positional values: usage" equals "$code" "2"

finish
