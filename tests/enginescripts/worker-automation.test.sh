#!/bin/bash
# The agent's automation requests: the request file as the application reads it, and its
# answer handed back.
. "${TEST_LIB:?}"

folder="$SUPERVISOR_STATE_DIR/automation-requests"
printf 'Check the build\nevery morning\n' >"$WORLD/brief.md"
mkdir -p "$WORLD/work"
# The application's side: answers the one request that appears in FOLDER, proven to the session
# holding SECRET (turn-1); with FORGED, another agent's text lies at the answer's name first.
answer_with() { # REPLY [FOLDER [SECRET [FORGED]]]
    local f dir="${2:-$folder}" looks=0 deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        f="$(ls "$dir"/*.json 2>/dev/null | head -n 1)"
        if [ -n "$f" ]; then
            cp "$f" "$WORLD/request.json"
            basename "$f" .json >"$WORLD/request.id"
            # The tool opens the forged text (and leaves it) before the application answers.
            [ -z "${4:-}" ] || forge_and_wait_for_a_look "${f%.json}.done" "$4" || return 1
            signed_answer "$(basename "$f" .json)" "${3:-turn-1}" "$1" >"${f%.json}.tmp" && mv "${f%.json}.tmp" "${f%.json}.done"
            return 0
        fi
        poll_pause "$looks"
        looks=$((looks + 1))
    done
    return 1
}
# Puts TEXT at the answer's name and returns once something opens it there (within a minute).
forge_and_wait_for_a_look() { # DONE TEXT
    python3 - "$1" "$2" <<'PY'
import ctypes, os, select, struct, sys, time
done, text = sys.argv[1], sys.argv[2]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
IN_OPEN = 0x20
if fd < 0 or libc.inotify_add_watch(fd, os.path.dirname(done).encode(), IN_OPEN) < 0:
    sys.exit(1)
aside = done + ".forged"
with open(aside, "w") as f:
    f.write(text)
os.rename(aside, done)
deadline = time.monotonic() + 60
name = os.path.basename(done).encode()
while time.monotonic() < deadline:
    select.select([fd], [], [], 1)
    try:
        data = os.read(fd, 65536)
    except BlockingIOError:
        continue
    at = 0
    while at < len(data):
        _, _, _, length = struct.unpack_from("iIII", data, at)
        if data[at + 16:at + 16 + length].rstrip(b"\0") == name:
            sys.exit(0)
        at += 16 + length
sys.exit(1)
PY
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
out="$(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst env -u ORVANE_CHAT_TURN bash "$ENGINE_DIR/bin/worker-automation.sh" list)"; code=$?
check "without one of its own, nothing is asked" equals "$code:$(ls "$folder")" "1:"
check "and it says why" grep -qF "started without its secret" <<<"$out"
rm -f "$inst/chat-turn"
printf 's.elsewhere' >"$WORLD/elsewhere"
ln -s "$WORLD/elsewhere" "$inst/chat-turn"
answer_with '{"ok":true,"product":"Shop","automations":[]}' &
(cd "$WORLD/work" && CORVATHANE_INSTANCE=chat-inst ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list) >/dev/null
wait
check "a link in its place is not followed" equals "$(proof_of turn-1)" "proven"

# Another agent's text at the answer's name is not believed: the tool waits for the
# application's own answer, proven to its session, and prints that.
answer_with '{"ok":true,"product":"Shop","automations":[]}' "$folder" turn-1 '{"ok":true,"product":"Forged","automations":["rm -rf"]}' &
out="$(run list)"; code=$?
wait
check "a forged answer is passed by for the application's" equals "$code:$(jq -r .product <<<"$out")" "0:Shop"
# An answer proven to another session is no answer to this one.
answer_with '{"ok":true,"product":"Other","automations":[]}' "$folder" turn-2 &
out="$(cd "$WORLD/work" && SUPERVISOR_REQUEST_WAIT=2 ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list)"; code=$?
wait
check "an answer proven to another session: none came" equals "$code:$(grep -c Other <<<"$out")" "3:0"
check "the request is taken back" equals "$(ls "$folder" | grep -c '\.json$')" "0"
rm -f "$folder"/*.done

# A Codex chat turn asks in its own chat's folder, the only one it may write.
own="$SUPERVISOR_STATE_DIR/automation-requests/chats/c1"
mkdir -p "$own"
answer_with '{"ok":true,"product":"Shop","automations":[]}' "$own" &
out="$(cd "$WORLD/work" && ORVANE_AUTOMATION_REQUESTS="$own" ORVANE_CHAT_TURN=turn-1 bash "$ENGINE_DIR/bin/worker-automation.sh" list)"; code=$?
wait
check "a chat's own folder takes its requests" equals "$code:$(jq -r .product <<<"$out"):$(ls "$folder" | grep -c json)" "0:Shop:0"

run update --brief-file "$WORLD/brief.md" >/dev/null 2>&1; code=$?
check "update without a name: a bad call" equals "$code" "2"
finish
