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
            basename "$f" .json >"$WORLD/request.id"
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
    "[\"create\",\"$(realpath "$WORLD/work")\",null,\"Morning build\",\"Check the build\\nevery morning\",\"daily 09:00\",\"job\",[\"~/docs\",\"/srv/x y\"],[\"github\"],true,false]"
# The proof: HMAC-SHA256 under the session's secret of the id, a line feed and the text before it.
proof_of() { # SECRET
    python3 - "$WORLD/request.json" "$(cat "$WORLD/request.id")" "$1" <<'PY'
import hashlib, hmac, re, sys
path, ident, secret = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(path, 'rb').read().rstrip(b'\n')
m = re.fullmatch(rb'(\{.*),"proof":"([0-9a-f]{64})"\}', text, re.S)
if not m:
    print('no proof')
    sys.exit()
mac = hmac.new(secret.encode(), ident.encode() + b'\n' + m.group(1) + b'}', hashlib.sha256).hexdigest().encode()
print('proven' if hmac.compare_digest(mac, m.group(2)) else 'not proven')
PY
}
check "the request is proven under the session's secret" equals "$(proof_of turn-1)" "proven"
check "and under no other" equals "$(proof_of turn-2)" "not proven"
check "the secret is in no file" equals "$(grep -c turn-1 "$WORLD/request.json")" "0"
check "it says when it was made" equals "$(jq -r '(.at | type) + " " + ((now - .at) < 60 | tostring)' "$WORLD/request.json")" "number true"
check "request and answer are cleared" equals "$(ls "$folder")" ""

answer_with '{"ok":false,"error":"No chat is working in that project now."}' &
out="$(run list)"; code=$?
wait
check "a refusal exits 1 with its text" equals "$code:$out" "1:No chat is working in that project now."
check "a list asks nothing else" equals "$(jq -c 'keys' "$WORLD/request.json")" '["at","op","project","proof"]'

# Only the secret the session was handed in its environment goes: a token file beside an
# instance the caller names (another product's chat) is never read, nor is a link there.
inst="$SUPERVISOR_STATE_DIR/instances/chat-inst"
mkdir -p "$inst"
printf 'run-7\n' >"$inst/run-id"
printf 's.other-product' >"$inst/chat-turn"
answer_with '{"ok":true,"product":"Shop","automations":[]}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "the instance's run goes, proven under the session's own token" equals "$(jq -r .run "$WORLD/request.json") $(proof_of turn-1)" "run-7 proven"
answer_with '{"ok":false,"error":"The request does not say which chat asks. Ask again in the chat."}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst env -u ORVANE_CHAT_TURN bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "without one of its own, nothing proves it" equals "$(jq -c '[has("turn"), has("proof")]' "$WORLD/request.json")" "[false,false]"
rm -f "$inst/chat-turn"
printf 's.elsewhere' >"$WORLD/elsewhere"
ln -s "$WORLD/elsewhere" "$inst/chat-turn"
answer_with '{"ok":true,"product":"Shop","automations":[]}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "a link in its place is not followed" equals "$(proof_of turn-1)" "proven"

run update --brief-file "$WORLD/brief.md" >/dev/null 2>&1; code=$?
check "update without a name: a bad call" equals "$code" "2"
finish
