#!/bin/bash
# Messages survive a kill: the real `orvane`, under a virtual display with a temporary home
# and state folders and the fake agents of tests/fixtures/bin, is told through its test
# drive to say a message, and is killed with SIGKILL the moment the drive acknowledges it;
# each acknowledged message must be in the state folder after the kill, and once only after
# the restarts and a last exchange with the agent. Every wait has a deadline, and a failure
# names its step.
# Usage: kill-while-sending.sh <orvane> <fixture program> <source folder>
set -uo pipefail
app="$1" fixture="$2" src="$3"
rounds=3

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
orvane_pid=""

# Waits until a reply after line $1 holds the fixed text $2, looking every 20 ms so that a
# kill can follow the reply at once.
wait_reply() {
  local after="$1" text="$2" seconds="${3:-60}"
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -f "$reply" ] && tail -n +"$((after + 1))" "$reply" | grep -qF -- "$text" && return 0
    [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null && fail "the application ended while waiting for \"$text\""
    sleep 0.02
  done
  fail "no reply holding \"$text\" within ${seconds}s"
}
start_app() {
  local at
  at="$(replies)"
  rm -f "$tmp/orvane.pid"
  # The shell hands its own process to the application, so its pid is the application's.
  ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" \
    sh -c 'echo $$ > "$1" && exec "$2"' sh "$tmp/orvane.pid" "$app" >> "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply "$at" "test-drive armed on $inbox" 90
  orvane_pid="$(cat "$tmp/orvane.pid")"
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop"
}
# Waits until xvfb-run, and with it the virtual display, has ended after the application.
wait_ended() {
  local deadline=$((SECONDS + 60))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the application's display did not end within 60s"
    sleep 0.1
  done
  wait "$app_pid" 2>/dev/null
  app_pid="" orvane_pid=""
}
# Every message named is stored exactly once as the user's, in the files as they are now:
# conversations.json with the journal beside it replayed over it (a line puts an entry by id
# or removes one; an unfinished last line is a write that never returned). With "saved", the
# journal must be gone: a quit leaves everything in conversations.json.
stored_once() {
  python3 - "$ORVANE_STATE_DIR/conversations.json" "$ORVANE_STATE_DIR/conversations.journal" "$@" <<'PY'
import json, os, sys
path, journal, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
saved = bool(wanted) and wanted[0] == "saved"
if saved:
    wanted = wanted[1:]
try:
    # Before the first save, the journal may be all there is.
    entries = json.load(open(path, encoding="utf-8")) if os.path.exists(path) or saved else []
except Exception as error:
    print("conversations.json unreadable: %s" % error); sys.exit(1)
if os.path.exists(journal):
    if saved:
        print("the journal is still there after the quit"); sys.exit(1)
    at = {e.get("id"): i for i, e in enumerate(entries) if isinstance(e, dict)}
    with open(journal, encoding="utf-8") as lines:
        for line in lines:
            if not line.endswith("\n"):
                break
            record = json.loads(line)
            if "put" in record:
                entry = record["put"]
                if entry.get("id") in at:
                    entries[at[entry["id"]]] = entry
                else:
                    at[entry.get("id")] = len(entries)
                    entries.append(entry)
            elif record.get("removed") in at:
                entries[at.pop(record["removed"])] = None
said = [e.get("text") for e in entries if isinstance(e, dict) and e.get("kind") == "user"]
problems = ["%r stored %d times" % (text, said.count(text)) for text in wanted if said.count(text) != 1]
print("; ".join(problems) or "%d message(s) stored once each" % len(wanted))
sys.exit(1 if problems else 0)
PY
}

step "1. a git repository and, written with the application's own stores, a product over it"
repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
"$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"

said=()
for round in $(seq 1 "$rounds"); do
  text="acknowledged message $round"
  step "2.$round start the application, say \"$text\" and kill it with SIGKILL once the drive acknowledges it"
  start_app
  at="$(replies)"
  send "{\"do\":\"say\",\"product\":\"Shop\",\"text\":\"$text\"}"
  wait_reply "$at" "said to Shop: $text"
  kill -KILL "$orvane_pid" || fail "the application was gone before the kill"
  wait_ended
  said+=("$text")
  result="$(stored_once "${said[@]}")" || fail "after the kill: $result"
  printf '  %s\n' "$result"
done

step "3. a last start: a message answered by the agent, then quit through the menu (Ctrl+Q)"
start_app
at="$(replies)"; send '{"do":"compose","product":"Shop","text":"after the kills"}'
wait_reply "$at" "said to Shop: after the kills"
wait_dump "foreman: fake claude answer to: after the kills" 120
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"q","command":true}'
wait_reply "$at" "key: q 1048576 menu=true"
wait_ended
said+=("after the kills")
result="$(stored_once saved "${said[@]}")" || fail "after the restarts: $result"
printf '  %s\n' "$result"
step "done"
