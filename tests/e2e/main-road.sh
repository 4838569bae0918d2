#!/bin/bash
# The main road in the real application: `orvane` started as a user starts it, under a
# virtual display, with a temporary home and state folders and the fake agents of
# tests/fixtures/bin first on the PATH, driven through its test drive inbox. Every step is
# printed as it starts, every wait has a deadline, and a failure names its step.
# Usage: main-road.sh <orvane> <fixture program> <source folder> <output folder>
set -uo pipefail
app="$1" fixture="$2" src="$3" out="$4"

step_name="setting up"
step() { step_name="$*"; printf '[e2e %s] %s\n' "$(date -u +%H:%M:%S)" "$*"; }
fail() {
  printf '[e2e] FAILED in step "%s": %s\n' "$step_name" "$*" >&2
  if [ -f "${reply:-}" ]; then
    printf -- '----- replies -----\n' >&2
    tail -n 60 "$reply" >&2
  fi
  if [ -f "${tmp:-}/app.log" ]; then
    printf -- '----- application output (last lines) -----\n' >&2
    tail -n 40 "$tmp/app.log" >&2
  fi
  exit 1
}

tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e-XXXXXX")"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    # The application first (xvfb-run's child), then xvfb-run with its display.
    for child in $(pgrep -P "$app_pid"); do kill -TERM "$child" 2>/dev/null; done
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  # The engine's sessions, their watchdogs and the private tmux server end with the run.
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  for f in "$SUPERVISOR_STATE_DIR"/instances/*/watchdog.pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null
  done
  tmux kill-server 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
export ORVANE_STATE_DIR="$tmp/state" SUPERVISOR_STATE_DIR="$tmp/engine-state" ORVANE_COPIES_DIR="$tmp/copies"
export TMUX_TMPDIR="$tmp/tmux"
export PATH="$src/tests/fixtures/bin:$PATH"
export FAKE_CLAUDE_HOLD="$tmp/hold"
# Started as a user starts it: not under the test harness, not inside another tmux.
unset TMUX ORVANE_UNDER_TESTS QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$ORVANE_STATE_DIR" \
  "$SUPERVISOR_STATE_DIR" "$ORVANE_COPIES_DIR" "$TMUX_TMPDIR"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
# A home as a user's is after Claude Code's first run: its set-up done.
printf '{"hasCompletedOnboarding":true}\n' > "$HOME/.claude.json"
# The application runs agents with the login shell's PATH, which holds ~/.local/bin, where
# Claude Code installs itself: the fakes stand there.
mkdir -p "$HOME/.local/bin"
for tool in claude codex gh; do ln -s "$src/tests/fixtures/bin/$tool" "$HOME/.local/bin/$tool"; done

# The inbox and the pictures stay in the run's own folder, so runs side by side never read
# each other's lines; the pictures are copied out at the end.
mkdir -p "$out" "$tmp/drive"
inbox="$tmp/drive/inbox.jsonl"
reply="$inbox.reply"
drawn="$tmp/drive/window-drawn.png"
surface="$tmp/drive/surface-spoken.png"
: > "$inbox"

# Appends one action as one complete line in one write.
send() { printf '%s\n' "$1" >> "$inbox"; }
replies() { wc -l < "$reply" 2>/dev/null || echo 0; }
# Waits until a reply after line $1 of the reply file holds the fixed text $2; prints it.
wait_reply() {
  local after="$1" text="$2" seconds="${3:-60}" found
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -f "$reply" ]; then
      found="$(tail -n +"$((after + 1))" "$reply" | grep -F -m1 -- "$text")" && { printf '%s\n' "$found"; return 0; }
    fi
    [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null && fail "the application ended while waiting for \"$text\""
    sleep 0.2
  done
  fail "no reply holding \"$text\" within ${seconds}s"
}
# Sends a snapshot until its dump holds the text, within the deadline.
wait_dump() {
  local text="$1" seconds="${2:-90}" at
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    at="$(replies)"
    send '{"do":"snapshot"}'
    wait_reply "$at" "PRODUCT Shop" 30 >/dev/null
    tail -n +"$((at + 1))" "$reply" | grep -qF -- "$text" && return 0
    sleep 1
  done
  fail "the state dump never showed \"$text\" within ${seconds}s"
}
# A fact about the state folder's files, asked of Python's json module.
state_json() { python3 - "$ORVANE_STATE_DIR" "$@"; }
entry_delivery() {
  state_json "$1" <<'PY'
import json, sys, os
state, text = sys.argv[1], sys.argv[2]
try:
    entries = json.load(open(os.path.join(state, "conversations.json"), encoding="utf-8"))
except Exception:
    print("unread"); sys.exit(0)
items = entries if isinstance(entries, list) else entries.get("entries", [])
for e in items:
    if isinstance(e, dict) and e.get("kind") == "user" and e.get("text") == text:
        print(e.get("delivery") or "delivered"); sys.exit(0)
print("absent")
PY
}
wait_delivery() {
  local text="$1" want="$2" seconds="${3:-60}"
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(entry_delivery "$text")" = "$want" ] && return 0
    sleep 0.3
  done
  fail "the message \"$text\" was never stored as $want within ${seconds}s (now: $(entry_delivery "$text"))"
}
worker_busy() {
  python3 - "$HOME/.claude/sessions" <<'PY'
import json, os, sys
folder = sys.argv[1]
for name in os.listdir(folder) if os.path.isdir(folder) else []:
    try:
        if json.load(open(os.path.join(folder, name))).get("status") == "busy":
            sys.exit(0)
    except Exception:
        pass
sys.exit(1)
PY
}
# "<width> <height>" of a PNG file, or nothing when it is no PNG.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(33)
if len(data) == 33 and data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
    print("%d %d" % struct.unpack(">II", data[16:24]))
PY
}

step "1. a git repository and, written with the application's own stores before the start, a product over it"
repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
"$fixture" "Shop" "$repo" || fail "the fixture program"

step "2. start the real application under a virtual display with the test drive's inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
wait_reply 0 "test-drive armed on $inbox — skipping 0 line(s) already there" 90

step "3. open the product, open a new chat with its menu command (Ctrl+N) and say a first message"
at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop"
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
wait_reply "$at" "key: n 1048576 menu=true" >/dev/null
at="$(replies)"; send '{"do":"say","product":"Shop","text":"Hello from the test drive"}'
wait_reply "$at" "said to Shop: Hello from the test drive"
wait_dump "director: Hello from the test drive" 30

step "3b. the engine starts the fake agent in tmux and its answer comes back into the conversation"
wait_dump "foreman: fake claude answer to: Hello from the test drive" 120
tmux list-sessions -F '#S' 2>/dev/null | grep -q '^corvathane-' || fail "no engine session in tmux"
wait_delivery "Hello from the test drive" delivered 30

step "4. a second message while the agent is busy is queued, then delivered"
: > "$FAKE_CLAUDE_HOLD"
at="$(replies)"; send '{"do":"say","product":"Shop","text":"busy work"}'; wait_reply "$at" "said to Shop: busy work"
deadline=$((SECONDS + 60))
until worker_busy; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the agent never became busy"
  sleep 0.3
done
at="$(replies)"; send '{"do":"say","product":"Shop","text":"third"}'; wait_reply "$at" "said to Shop: third"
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

step "6. quit through the application's own menu command (Ctrl+Q) and check the state folder"
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"q","command":true}'
wait_reply "$at" "key: q 1048576 menu=true" >/dev/null
deadline=$((SECONDS + 60))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the application did not end within 60s of Ctrl+Q"
  sleep 0.2
done
wait "$app_pid"; status=$?
app_pid=""
[ "$status" = 0 ] || fail "the application ended with status $status"
state_json <<'PY' || fail "the state folder does not hold the chat and its entries"
import json, os, re, sys
state = sys.argv[1]
chats = json.load(open(os.path.join(state, "chats.json"), encoding="utf-8"))
chats = chats if isinstance(chats, list) else chats.get("chats", [])
entries = json.load(open(os.path.join(state, "conversations.json"), encoding="utf-8"))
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
for picture in "$drawn" "$surface"; do
  cp "$picture" "$out/.$(basename "$picture").$$" && mv -f "$out/.$(basename "$picture").$$" "$out/$(basename "$picture")"
done
step "done: pictures in $out"
