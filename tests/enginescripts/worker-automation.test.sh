#!/bin/bash
# The agent's automation requests: the request file as the application reads it, and its
# answer handed back.
. "${TEST_LIB:?}"

folder="$SUPERVISOR_STATE_DIR/automation-requests"
printf 'Check the build\nevery morning\n' >"$WORLD/brief.md"
mkdir -p "$WORLD/work"
# The application's side: answers the one request that appears.
answer_with() { # REPLY
    local f
    for _ in $(seq 600); do
        f="$(ls "$folder"/*.json 2>/dev/null | head -n 1)"
        if [ -n "$f" ]; then
            cp "$f" "$WORLD/request.json"
            printf '%s' "$1" >"${f%.json}.tmp" && mv "${f%.json}.tmp" "${f%.json}.done"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
run() { (cd "$WORLD/work" && ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" "$@"); }

answer_with '{"ok":true,"id":"A","name":"Morning build"}' &
out="$(run create --name "Morning build" --brief-file "$WORLD/brief.md" --when "daily 09:00" --job \
    --reads "~/docs" --reads "/srv/x y" --tools github --confirm-first --no-report)"; code=$?
wait
check "an answered create exits 0 with the answer" equals "$code:$(jq -r .name <<<"$out")" "0:Morning build"
check "the request as the application reads it" equals \
    "$(jq -c '[.op, .project, .turn, .name, .brief, .when, .mode, .reads, .tools, .confirmFirst, .report]' "$WORLD/request.json")" \
    "[\"create\",\"$(realpath "$WORLD/work")\",\"turn-1\",\"Morning build\",\"Check the build\\nevery morning\",\"daily 09:00\",\"job\",[\"~/docs\",\"/srv/x y\"],[\"github\"],true,false]"
check "request and answer are cleared" equals "$(ls "$folder")" ""

answer_with '{"ok":false,"error":"No chat is working in that project now."}' &
out="$(run list)"; code=$?
wait
check "a refusal exits 1 with its text" equals "$code:$out" "1:No chat is working in that project now."
check "a list asks nothing else" equals "$(jq -c 'keys' "$WORLD/request.json")" '["op","project","turn"]'

# Only the secret the session was handed in its environment goes: a token file beside an
# instance the caller names (another product's chat) is never read, nor is a link there.
inst="$SUPERVISOR_STATE_DIR/instances/chat-inst"
mkdir -p "$inst"
printf 'run-7\n' >"$inst/run-id"
printf 's.other-product' >"$inst/chat-turn"
answer_with '{"ok":true,"product":"Shop","automations":[]}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "the session's own token and the instance's run go" equals "$(jq -c '[.turn, .run]' "$WORLD/request.json")" '["turn-1","run-7"]'
answer_with '{"ok":false,"error":"The request does not say which chat asks. Ask again in the chat."}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst env -u ORVANE_CHAT_TURN bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "without one of its own, none goes" equals "$(jq -c 'has("turn")' "$WORLD/request.json")" "false"
rm -f "$inst/chat-turn"
printf 's.elsewhere' >"$WORLD/elsewhere"
ln -s "$WORLD/elsewhere" "$inst/chat-turn"
answer_with '{"ok":true,"product":"Shop","automations":[]}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "a link in its place is not followed" equals "$(jq -r .turn "$WORLD/request.json")" "turn-1"

run update --brief-file "$WORLD/brief.md" >/dev/null 2>&1; code=$?
check "update without a name: a bad call" equals "$code" "2"
finish
