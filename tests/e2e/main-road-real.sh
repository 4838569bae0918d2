#!/bin/bash
# The main road of the chat in the real application with the real Claude Code (the project's
# pinned version, from its cache) talking to the project's own model service on loopback,
# in a home as a user's is after Claude Code's first use: a first message refused for the key
# until the key's card lets Claude Code use it, a message while the
# agent is busy, a six-line message (Claude Code pastes it), a question answered by a click
# on its card, and a second chat's first message while the first chat's Claude Code is idle. Every step is asserted from the test drive's state dump, the agent's
# pane and the stored entries. Skips (77) in one line when the real programs cannot be
# installed.
# With "fresh" the home is a new user's instead: Claude Code never ran there, and its set-up,
# the folder's trust and the key's question are each answered on the application's cards.
# Usage: main-road-real.sh <orvane> <fixture program> <source folder> <worlds folder> [fresh]
set -uo pipefail
app="$1" fixture="$2" src="$3" worlds="$4" home_kind="${5:-used}"

agents="$("$src/scripts/install-real-agents.sh")"
case $? in
  0) ;;
  77) echo "skipped: the real Claude Code is not installed (the npm registry cannot be reached)"; exit 77 ;;
  *) echo "FAIL installing the real programs"; exit 1 ;;
esac
# The world lies outside /tmp: Codex warns on every call when its home is under it.
mkdir -p "$worlds"
export TMPDIR="$worlds"
AGENT_BIN="$agents/node_modules/.bin"
. "$src/tests/e2e/e2elib.sh"

service_dir="$tmp/service"
mkdir -p "$service_dir"
python3 "$src/tests/realagents/model_service.py" "$service_dir/port" "$service_dir/requests.jsonl" \
  >"$service_dir/out" 2>&1 </dev/null &
service_pid=$!
e2e_more_cleanup() { kill "$service_pid" 2>/dev/null; }
deadline=$((SECONDS + 30))
until [ -s "$service_dir/port" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the model service never listened"
  sleep 0.1
done
export ANTHROPIC_BASE_URL="http://127.0.0.1:$(cat "$service_dir/port")"
codex_uses_service "$(cat "$service_dir/port")"
# Claude Code remembers a key by its last 20 characters: this one is shorter, so whole.
export ANTHROPIC_API_KEY="sk-ant-test-0000"
export CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1 DISABLE_TELEMETRY=1 DISABLE_AUTOUPDATER=1
export DISABLE_ERROR_REPORTING=1 DISABLE_BUG_COMMAND=1
# The real program takes seconds where the fake takes none.
export SUPERVISOR_HANDSHAKE_WAIT=180

# The session pane of the chat's engine instance.
pane() {
  local s
  s="$(tmux list-sessions -F '#S' 2>/dev/null | grep -m1 '^corvathane-')" || return 1
  tmux capture-pane -p -t "=$s:" 2>/dev/null
}
wait_pane() {
  local text="$1" seconds="${2:-60}"
  local deadline=$((SECONDS + seconds))
  until pane | grep -qF -- "$text"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the agent's pane never showed \"$text\" within ${seconds}s"
    sleep 0.3
  done
}
say() { # TEXT (a JSON string's body)
  local at
  at="$(replies)"; send "{\"do\":\"compose\",\"product\":\"Shop\",\"text\":\"$1\"}"; wait_reply "$at" "said to Shop: " >/dev/null
}
# Presses the shown button of that object name and label once it shows, within the deadline.
press() { # OBJECT LABEL SECONDS
  local at answer deadline=$((SECONDS + ${3:-120}))
  while :; do
    at="$(replies)"
    send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
    answer="$(wait_reply "$at" "press: " 30)"
    case "$answer" in *"press: $1 "*) return 0 ;; esac
    [ "$SECONDS" -lt "$deadline" ] || fail "no shown $1 \"$2\" within ${3:-120}s"
    sleep 0.5
  done
}

# Claude Code's personal file holds FILTER (jq, $repo the repository) within SECONDS.
until_claude_json() { # FILTER SECONDS
  local deadline=$((SECONDS + $2))
  until jq -e --arg repo "$repo" "$1" "$HOME/.claude.json" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

step "1. a git repository, a product over it, and the home"
repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
"$fixture" "Shop" "$repo" || fail "the fixture program"
# Set-up done and the folder trusted, but the key in the environment refused once (its
# question answered No): a fresh home's cards are driven by the fake agents' roads (a second
# send while the first start is still under way can race).
if [ "$home_kind" = fresh ]; then
  rm -f "$HOME/.claude.json"
else
  jq -n --arg repo "$repo" --arg key "$ANTHROPIC_API_KEY" \
    '{hasCompletedOnboarding: true, theme: "dark", projects: {($repo): {hasTrustDialogAccepted: true}},
      customApiKeyResponses: {approved: [], rejected: [$key]}}' >"$HOME/.claude.json" || fail "the personal file"
fi

step "2. start the real application under a virtual display with the test drive's inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null

# The start's readiness run calls Claude Code and Codex live: a Claude Code of that call
# writes its personal file as it read it, so the set-up's answer written while it runs could
# be lost. A user reads the window first; the road waits for the verdict.
readiness_verdict() {
  local deadline=$((SECONDS + 180))
  until grep -q "readiness checked:" "$tmp/app.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks never gave their verdict"
    sleep 0.2
  done
  grep "readiness checked:" "$tmp/app.log" | tail -n 1
}
# The last verdict holds nothing, within the deadline (one asked for by a card's answer may
# still be under way).
readiness_holds_nothing() {
  local verdict deadline=$((SECONDS + 180))
  verdict="$(readiness_verdict)" || exit 1
  until grep -qF " 0 holding all work" <<<"$verdict"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "readiness holds all work: $verdict"
    sleep 0.2
    verdict="$(grep "readiness checked:" "$tmp/app.log" | tail -n 1)"
  done
}
if [ "$home_kind" = fresh ]; then readiness_verdict >/dev/null || exit 1; else readiness_holds_nothing; fi

step "3. a first message goes through the cards of the home (set-up, trust, key), and the real Claude Code answers"
at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null
say "Hello from the test drive"
if [ "$home_kind" = fresh ]; then
  press gate.button "Finish setup and send" 120
  # The press is answered as it is taken; the file is written after it, off the GUI thread.
  until_claude_json '.hasCompletedOnboarding == true' 30 || fail "the set-up was not recorded"
  press gate.button "Trust and send" 180
  until_claude_json '.projects[$repo].hasTrustDialogAccepted == true' 30 || fail "the folder's trust was not recorded"
  wait_pane "Detected a custom API key" 120
  press question.option "Yes" 120
else
  wait_pane "Not logged in · Please run /login" 240
  press gate.button "Use the key and send" 120
fi
wait_dump "foreman: Answer to: Hello from the test drive" 240
jq -e --arg key "$ANTHROPIC_API_KEY" '.customApiKeyResponses.approved | index($key)' "$HOME/.claude.json" >/dev/null \
  || fail "the key is not approved in Claude Code's file"
tmux list-sessions -F '#S' 2>/dev/null | grep -q '^corvathane-' || fail "no engine session in tmux"
wait_delivery "Hello from the test drive" delivered 60

step "4. a message while the agent is busy is queued, then delivered and answered"
say "[slow 15] busy work"
wait_pane "esc to interrupt" 90
say "third"
wait_delivery "third" queued 60
wait_dump "foreman: Answer to: third" 240
wait_delivery "third" delivered 60

step "5. a six-line message: Claude Code takes it as a paste, and it counts as delivered"
say "six lines\\ntwo\\nthree\\nfour\\nfive\\nsix"
wait_dump "foreman: Answer to: six lines" 180
wait_delivery $'six lines\ntwo\nthree\nfour\nfive\nsix' delivered 60

step "6. a question of the agent is answered by a click on its card, and the agent goes on"
say "[ask] pick one"
press question.option "Blue" 180
wait_dump 'foreman: The tool answered: ' 180
grep -qF '\"Which colour?\"=\"Blue\"' "$service_dir/requests.jsonl" || fail "the model never got the answer \"Blue\""

# Nothing holds the work now (a world whose Codex cannot answer would hold the second chat's
# start once the live call to Codex ended, sooner or later than this road got here).
readiness_holds_nothing

step "6b. a second chat of the product (Ctrl+N): its first message stops the first chat's idle Claude Code and goes"
# The first chat's Claude Code waits idle at its prompt, as its own session file says.
deadline=$((SECONDS + 120))
until python3 - "$HOME/.claude/sessions" <<'PY' && ! pane | grep -qF "esc to interrupt"
import json, os, sys
folder = sys.argv[1]
said = []
for name in os.listdir(folder) if os.path.isdir(folder) else []:
    try:
        session = json.load(open(os.path.join(folder, name)))
    except Exception:
        continue
    # A Claude Code that was stopped leaves its file: only a live one's counts.
    if os.path.exists("/proc/%d" % int(session.get("pid", 0) or 0)):
        said.append(session.get("status"))
sys.exit(0 if said and all(s == "idle" for s in said) else 1)
PY
do
  [ "$SECONDS" -lt "$deadline" ] \
    || fail "the first chat's Claude Code never came to rest at its prompt: $(cat "$HOME"/.claude/sessions/*.json 2>/dev/null | head -c 800) | $(pane | grep -v '^\s*$' | tail -6)"
  sleep 0.2
done
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
wait_reply "$at" "key: n " >/dev/null
# The application stops the first chat's Claude Code only once its own reading of the engine
# shows that chat's turn ended, which can come a moment after Claude Code's session file and
# pane say so: until then it refuses, marks the message failed and stops nothing. Such a
# refusal is said again, as a user would, once the engine has the first chat's turn ended.
# A stored message without a mark is on its way or taken (the file tells the two apart by
# nothing), so only the answer, or a refusal, ends a try.
second_chat_last() { # the newest "hello from the second chat": its mark, how many there are, and whether it is answered
  state_json <<'PY'
import sys, stored_entries
try:
    entries = stored_entries.load(sys.argv[1])
except Exception:
    print("unread 0 no"); sys.exit(0)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
entries = [e for e in entries if isinstance(e, dict)]
said = [e for e in entries if e.get("kind") == "user" and e.get("text") == "hello from the second chat"]
answered = any(e.get("kind") == "foreman" and "Answer to: hello from the second chat" in (e.get("text") or "")
               for e in entries)
print("%s %d %s" % ((said[-1].get("delivery") or "unmarked") if said else "absent", len(said),
                    "yes" if answered else "no"))
PY
}
first_turn_ended() {
  python3 - "$SUPERVISOR_STATE_DIR/instances" <<'PY'
import os, sys
root = sys.argv[1]
for name in os.listdir(root) if os.path.isdir(root) else []:
    folder = os.path.join(root, name)
    try:
        if os.stat(os.path.join(folder, "outcome.json")).st_mtime >= os.stat(os.path.join(folder, "delivery-start")).st_mtime:
            sys.exit(0)
    except OSError:
        pass
sys.exit(1)
PY
}
attempts=0 delivery="" count=0 answered=no
while :; do
  attempts=$((attempts + 1))
  say "hello from the second chat"
  deadline=$((SECONDS + 300))
  until read -r delivery count answered < <(second_chat_last) && [ "$count" -ge "$attempts" ] \
        && { [ "$answered" = yes ] || [ "$delivery" = failed ]; }; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the second chat's message was neither answered nor refused within 300s (its mark: $delivery)"
    sleep 0.3
  done
  [ "$answered" = yes ] && break
  [ "$attempts" -lt 8 ] || fail "the second chat's message was refused $attempts times"
  deadline=$((SECONDS + 60))
  until first_turn_ended; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the engine never had the first chat's turn ended"
    sleep 0.3
  done
  printf '[e2e] the second chat'"'"'s message was refused (the first chat not yet seen at rest); said again\n'
done
wait_dump "foreman: Answer to: hello from the second chat" 300
wait_delivery "hello from the second chat" delivered 60

step "7. quit through the application's own menu command (Ctrl+Q) and check the stored entries"
quit_by_menu
state_json <<'PY' || fail "the state folder does not hold the messages and their answers"
import json, os, sys, stored_entries
state = sys.argv[1]
entries = stored_entries.load(state)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
said = {e.get("text"): e for e in entries if e.get("kind") == "user"}
answers = [e.get("text") or "" for e in entries if e.get("kind") == "foreman"]
problems = []
for text, answer in (("Hello from the test drive", "Answer to: Hello from the test drive"),
                     ("third", "Answer to: third"),
                     ("six lines\ntwo\nthree\nfour\nfive\nsix", "Answer to: six lines"),
                     ("hello from the second chat", "Answer to: hello from the second chat")):
    entry = said.get(text)
    if not entry:
        problems.append("no message %r" % text)
    elif (entry.get("delivery") or "delivered") != "delivered":
        problems.append("%r stored as %s" % (text, entry.get("delivery")))
    if not any(a.startswith(answer) for a in answers):
        problems.append("no answer %r" % answer)
if not any(a.startswith("The tool answered: ") for a in answers):
    problems.append("no answer after the question")
print("stored: %d entries; %s" % (len(entries), "; ".join(problems) or "all there"))
sys.exit(1 if problems else 0)
PY
step "done"
