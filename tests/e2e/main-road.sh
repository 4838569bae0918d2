#!/bin/bash
# The main road in the real application: `orvane` started as a user starts it, under a
# virtual display, with a temporary home and state folders and the fake agents of
# tests/fixtures/bin first on the PATH, driven through its test drive inbox. Every step is
# printed as it starts, every wait has a deadline, and a failure names its step.
# Usage: main-road.sh <orvane> <fixture program> <source folder> <output folder>
set -uo pipefail
app="$1" fixture="$2" src="$3" out="$4"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
# The pictures are copied out at the end.
mkdir -p "$out"
viewer="$tmp/drive/report-viewer.png"
inspector="$tmp/drive/inspector-reports.png"

step "1. a git repository and, written with the application's own stores before the start, a product over it"
repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
"$fixture" "Shop" "$repo" || fail "the fixture program"

step "2. start the real application under a virtual display with the test drive's inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
wait_reply 0 "test-drive armed on $inbox — skipping 0 line(s) already there" 90

step "2b. the GUI thread runs on a short slice of the scheduler's; the application's other threads do not"
shown="$(awk '/^se.slice /{print $3}' /proc/$$/sched 2>/dev/null)"
if [ -z "$shown" ]; then
  printf 'skipped: this kernel shows no slice of its own for a thread\n'
else
  gui=""
  for p in $(pgrep -P "$app_pid"); do [ "$(cat "/proc/$p/comm" 2>/dev/null)" = orvane ] && gui="$p"; done
  [ -n "$gui" ] || fail "no orvane process under xvfb-run"
  [ "$(awk '/^se.slice /{print $3}' "/proc/$gui/sched")" = 1000000 ] \
    || fail "the GUI thread's slice is $(awk '/^se.slice /{print $3}' "/proc/$gui/sched") ns, not 1000000"
  others=0
  for task in /proc/"$gui"/task/*; do
    [ "${task##*/}" = "$gui" ] && continue
    others=$((others + 1))
    slice="$(awk '/^se.slice /{print $3}' "$task/sched" 2>/dev/null)"
    [ "$slice" != 1000000 ] || fail "thread $(cat "$task/comm") runs on the GUI thread's short slice"
  done
  [ "$others" -gt 0 ] || fail "the application shows no thread besides the GUI's"
fi

step "3. open the product, open a new chat with its menu command (Ctrl+N) and say a first message"
at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop"
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
wait_reply "$at" "key: n 1048576 menu=true" >/dev/null
at="$(replies)"; send '{"do":"compose","product":"Shop","text":"Hello from the test drive"}'
wait_reply "$at" "said to Shop: Hello from the test drive"
wait_dump "director: Hello from the test drive" 30

step "3b. the engine starts the fake agent in tmux and its answer comes back into the conversation"
wait_dump "foreman: fake claude answer to: Hello from the test drive" 120
tmux list-sessions -F '#S' 2>/dev/null | grep -q '^corvathane-' || fail "no engine session in tmux"
wait_delivery "Hello from the test drive" delivered 30

step "4. a second message while the agent is busy is queued, then delivered"
: > "$FAKE_CLAUDE_HOLD"
at="$(replies)"; send '{"do":"compose","product":"Shop","text":"busy work"}'; wait_reply "$at" "said to Shop: busy work"
deadline=$((SECONDS + 60))
until worker_busy; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the agent never became busy"
  sleep 0.3
done
at="$(replies)"; send '{"do":"compose","product":"Shop","text":"third"}'; wait_reply "$at" "said to Shop: third"
wait_delivery "third" queued 60
rm -f "$FAKE_CLAUDE_HOLD"
wait_dump "foreman: fake claude answer to: third" 90
wait_delivery "third" delivered 60

step "5. a window drawing and a surface shot, kept as artefacts"
at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$drawn\"}"
line="$(wait_reply "$at" "shot: drawn ")"
size="$(printf '%s' "$line" | sed -n 's/.*shot: drawn \([0-9]*\)x\([0-9]*\) → .*/\1 \2/p')"
[ -n "$size" ] || fail "the drawing's reply gave no size: $line"
[ "$(png_size "$drawn")" = "$size" ] || fail "the drawing is not a ${size/ /x} PNG: $(png_size "$drawn")"
at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"spoken\",\"path\":\"$surface\"}"
line="$(wait_reply "$at" "shot: spoken (light) 796x")"
height="$(printf '%s' "$line" | sed -n 's/.*796x\([0-9]*\) → .*/\1/p')"
[ "$(png_size "$surface")" = "1592 $((height * 2))" ] || fail "the surface is not a 1592x$((height * 2)) PNG: $(png_size "$surface")"
# Where the chat screen is in the window the thread shows here; until then the probe says so.
at="$(replies)"; send '{"do":"probe","probe":"thread"}'; wait_reply "$at" "thread: " >/dev/null
# A path outside the inbox's folder is refused and nothing is written there.
at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$tmp/outside.png\"}"
wait_reply "$at" "shot: refused $tmp/outside.png" >/dev/null
[ ! -e "$tmp/outside.png" ] || fail "a shot was written outside the inbox's folder"

step "5b. the readiness screen opens from its route, checks this machine, and its drawing is kept"
readiness="$tmp/drive/readiness-drawn.png"
at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
# One more line through the drive: the screen has been shown, and asked for its checks, by then.
at="$(replies)"; send '{"do":"probe","probe":"thread"}'; wait_reply "$at" "thread: " >/dev/null
deadline=$((SECONDS + 120))
until [ "$(grep -o 'readiness check[a-z]*' "$tmp/app.log" | tail -n 1)" = "readiness checked" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 120s"
  sleep 0.3
done
at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$readiness\"}"
wait_reply "$at" "shot: drawn " >/dev/null
[ -n "$(png_size "$readiness")" ] || fail "the readiness screen's drawing is not a PNG"
step "5c. an agent hands over a report with decisions through the request folder; it opens in the viewer"
requests="$SUPERVISOR_STATE_DIR/decision-requests"
deadline=$((SECONDS + 30))
until [ -f "$requests/service.json" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the decision service never wrote its heartbeat"
  sleep 0.2
done
mkdir -p "$repo/reports"
printf '<h1>What was done</h1><p>The sign-up flow works.</p>' > "$repo/reports/report.html"
printf '%s' '{"title":"Launch plan","items":[{"id":"a","title":"Ship the beta","options":["Yes","Wait"],"recommended":"Yes"}]}' \
  > "$repo/reports/decisions.json"
# As the chat's agent asks: with the secret its engine session was started with.
session="$(tmux list-sessions -F '#S' 2>/dev/null | grep '^corvathane-' | head -n 1)"
turn="$(tmux show-environment -t "=$session" ORVANE_CHAT_TURN 2>/dev/null | sed -n 's/^ORVANE_CHAT_TURN=//p')"
[ -n "$turn" ] || fail "the engine session was not handed its chat's secret"
# The installed engine's own tool writes the request, proven under that secret.
handover="$(cd "$repo" && ORVANE_CHAT_TURN="$turn" SUPERVISOR_REQUEST_WAIT=30 \
  "$XDG_DATA_HOME/Orvane/engine/idir/decide" reports/report.html 2>&1)" || fail "the hand-over was refused: $handover"
printf '%s' "$handover" > "$tmp/e2e-handover.done"
python3 - "$tmp/e2e-handover.done" "$repo/reports/report.html" <<'PY' || fail "the hand-over was refused: $handover"
import json, os, sys
reply = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if reply.get("ok") is True and reply.get("chat") and os.path.samefile(reply.get("report"), sys.argv[2]) else 1)
PY
step "5d. the product inspector lists the handed-over report as questions for the user"
at="$(replies)"; send '{"do":"inspector","product":"Shop"}'; wait_reply "$at" "inspector: shown for Shop" >/dev/null
deadline=$((SECONDS + 30))
until at="$(replies)" && send '{"do":"probe","probe":"shows","text":"Questions for you","object":"inspector.reports"}' \
      && wait_reply "$at" "shows “Questions for you”" 30 | grep -q ": true\$"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the inspector's reports never showed the questions"
  sleep 0.2
done
at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$inspector\"}"
wait_reply "$at" "shot: drawn " >/dev/null || fail "no drawing of the inspector"
at="$(replies)"; send '{"do":"inspector","product":"Shop","action":"close"}'; wait_reply "$at" "inspector: hidden for Shop" >/dev/null
at="$(replies)"; send "{\"do\":\"chat-report\",\"path\":\"$repo/reports/report.html\",\"title\":\"Launch plan\"}"
wait_reply "$at" "chat-report: $repo/reports/report.html" >/dev/null
# The page is drawn white and the decision panel beside it is not; the chat under the viewer
# has neither. Redrawn until the viewer is there, within the deadline.
deadline=$((SECONDS + 30))
until at="$(replies)" && send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$viewer\"}" \
      && wait_reply "$at" "shot: drawn " >/dev/null && python3 - "$viewer" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
at, idat = 8, b""
while at < len(data):
    size, name = struct.unpack(">I4s", data[at:at + 8])
    if name == b"IDAT":
        idat += data[at + 8:at + 8 + size]
    at += 12 + size
raw, step = zlib.decompress(idat), {2: 3, 6: 4}[kind]
stride, rows, previous = width * step, [], bytearray(width * step)
for y in range(height):
    line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
    filt, row = line[0], bytearray(line[1:])
    for i in range(stride):
        a = row[i - step] if i >= step else 0
        b, c = previous[i], previous[i - step] if i >= step else 0
        if filt == 1: row[i] = (row[i] + a) & 255
        elif filt == 2: row[i] = (row[i] + b) & 255
        elif filt == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif filt == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(row)
    previous = row
pixel = lambda x, y: tuple(rows[y][x * step:x * step + 3])
page, panel = pixel(width // 3, height * 2 // 3), pixel(width - 120, height * 2 // 3)
sys.exit(0 if page == (255, 255, 255) and panel != page else 1)
PY
do
  [ "$SECONDS" -lt "$deadline" ] || fail "the drawing never showed the report beside its decision panel"
  sleep 0.2
done

step "6. quit through the application's own menu command (Ctrl+Q) and check the state folder"
quit_by_menu
[ ! -e "$requests/service.json" ] || fail "the decision service's heartbeat outlived the application"
state_json <<'PY' || fail "the state folder does not hold the chat and its entries"
import json, os, re, sys, stored_entries
state = sys.argv[1]
chats = json.load(open(os.path.join(state, "chats.json"), encoding="utf-8"))
chats = chats if isinstance(chats, list) else chats.get("chats", [])
entries = stored_entries.load(state)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
said = [e.get("text") for e in entries if e.get("kind") == "user"]
answers = [e.get("text") for e in entries if e.get("kind") == "foreman"]
problems = []
if len(chats) < 1:
    problems.append("no chat")
chat_ids = {c.get("id") for c in chats}
if any(e.get("chatID") not in chat_ids for e in entries if e.get("kind") in ("user", "foreman")):
    problems.append("an entry of no stored chat")
for text in ("Hello from the test drive", "busy work", "third"):
    if text not in said:
        problems.append("no message %r" % text)
    if "fake claude answer to: " + text not in answers:
        problems.append("no answer to %r" % text)
left = [n for n in os.listdir(state) if ".corrupt-" in n or re.search(r"(\.tmp|\.part|~|\.json\.[A-Za-z0-9]{6})$", n)]
if left:
    problems.append("left behind: %s" % ", ".join(left))
print("state folder: %d chat(s), %d entries; %s" % (len(chats), len(entries), "; ".join(problems) or "all there"))
sys.exit(1 if problems else 0)
PY
for picture in "$drawn" "$surface" "$readiness" "$viewer" "$inspector"; do
  cp "$picture" "$out/.$(basename "$picture").$$" && mv -f "$out/.$(basename "$picture").$$" "$out/$(basename "$picture")"
done
step "done: pictures in $out"
