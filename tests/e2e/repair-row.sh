#!/bin/bash
# The repair of an undelivered chat message in the real application, once in English and once
# in Ukrainian: `orvane` under a virtual display with a temporary home, the fake agents of
# tests/fixtures/bin first on the PATH and the real engine, driven through its test drive.
# A message fails because its chat's context folder cannot be written; the repair agent
# starts by itself inside bubblewrap and answers as the run's control files say. A picture of
# the chat's repair row is kept in each phase: running, verifying (the message going again),
# fixed (told by its notice: the row stays only under a message still failed), offered (the
# same failure in the same chat again within 1800 s), unconfirmed (fixed, the message in line
# behind a busy agent, told by its notice too), needs you, not fixed, not fixed after the message failed again, and
# unavailable (neither agent answered).
# Usage: repair-row.sh <orvane> <fixture program> <source folder> <output folder>
set -uo pipefail
app="$1" fixture="$2" src="$3" out="$4"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out" && rm -f "$out"/*.png

# Stand-ins for the repair agents in front of the fixtures' agents. Inside bubblewrap /tmp is
# hidden, but the agent's own folder stays readable: its control files lie beside it.
ctl="$tmp/agents"
mkdir -p "$ctl"
cat > "$ctl/codex" <<SH
#!/bin/sh
case " \$* " in
  *" --output-schema "*) ;;
  *) exec "$AGENT_BIN/codex" "\$@" ;;
esac
cat > /dev/null
while [ -e "$ctl/repair-hold" ]; do sleep 0.2; done
ans=""; prev=""
for a in "\$@"; do [ "\$prev" = "-o" ] && ans="\$a"; prev="\$a"; done
[ -f "$ctl/codex-missing" ] && exit 127
cat "$ctl/answer.json" > "\$ans"
SH
cat > "$ctl/claude" <<SH
#!/bin/sh
case " \$* " in
  *" --json-schema "*) ;;
  *) while [ -e "$ctl/start-hold" ]; do sleep 0.2; done; exec "$AGENT_BIN/claude" "\$@" ;;
esac
cat > /dev/null
echo "Invalid API key · Please run /login"
SH
chmod 0755 "$ctl/codex" "$ctl/claude"
for tool in codex claude; do ln -sfn "$ctl/$tool" "$HOME/.local/bin/$tool"; done
export PATH="$ctl:$PATH"

answer() { # FIXED CAUSE SUMMARY RETRY_SAFE
  printf '{"fixed":%s,"cause":"%s","summary":"%s","changed":[],"product_bug":"","retry_safe":%s}\n' \
    "$1" "$2" "$3" "$4" > "$ctl/answer.json"
}
# The interface language's words for an English text, as its table has them.
words() { # LANGUAGE TEXT
  [ "$1" = en ] && { printf '%s' "$2"; return; }
  python3 - "$src/src/chat/translations/chat_repair_$1.ts" "$2" <<'PY'
import sys, xml.etree.ElementTree as ET
for m in ET.parse(sys.argv[1]).getroot().iter("message"):
    if m.findtext("source") == sys.argv[2]:
        print(m.findtext("translation"), end=""); sys.exit(0)
sys.exit("no translation of " + sys.argv[2])
PY
}
picture() { # NAME
  local at
  at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$tmp/drive/$1.png\"}"
  wait_reply "$at" "shot: drawn " >/dev/null || fail "no picture $1"
  [ -n "$(png_size "$tmp/drive/$1.png")" ] || fail "the picture $1 is no PNG"
  cp "$tmp/drive/$1.png" "$out/.$1.png.$$" && mv -f "$out/.$1.png.$$" "$out/$1.png"
}
# Whether the repair row shows the text, within the deadline.
row_shows() { # TEXT SECONDS
  local at deadline=$((SECONDS + $2))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\",\"object\":\"repair.headline\"}"
    wait_reply "$at" "shows “$1”" 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.3
  done
}
# Chats' context folders cannot be made while blocked (a file stands where their folder
# goes, which stops root too): the next message of a new chat fails.
block() {
  local chats="$ORVANE_STATE_DIR/chats"
  [ -f "$chats" ] && return
  [ -d "$chats" ] && mv "$chats" "$chats.aside"
  : > "$chats"
}
unblock() {
  local chats="$ORVANE_STATE_DIR/chats"
  [ -f "$chats" ] && rm -f "$chats"
  [ -d "$chats.aside" ] && mv "$chats.aside" "$chats"
  mkdir -p "$chats"
}
new_chat_says() { # TEXT
  local at
  at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
  wait_reply "$at" "key: n 1048576 menu=true" >/dev/null
  at="$(replies)"; send "{\"do\":\"compose\",\"product\":\"Shop\",\"text\":\"$1\"}"
  wait_reply "$at" "said to Shop: $1" >/dev/null
}
# Whether a shown window shows the text, within the deadline.
shows() { # TEXT SECONDS
  local at deadline=$((SECONDS + $2))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\"}"
    wait_reply "$at" "shows “$1”" 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.3
  done
}
phase() { # LANGUAGE NAME TEXT
  row_shows "$3" 120 || { picture "$1-$2-failed"; fail "the repair row never showed \"$3\""; }
  picture "$1-$2"
}
e2e_more_cleanup() { unblock 2>/dev/null; rm -f "$ctl/repair-hold" "$ctl/start-hold"; }

for language in en uk; do
  step "$language: a fresh state folder with a product over a git repository"
  [ -n "$app_pid" ] && fail "the previous application still runs"
  e2e_more_cleanup
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  TMUX_TMPDIR="$e2e_sockets/tmux" tmux kill-server 2>/dev/null || true
  rm -rf "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR" "$tmp/repo-$language"
  mkdir -p "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR"
  repo="$tmp/repo-$language"
  git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
    || fail "git init"
  "$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null

  step "$language: a message that fails starts the repair agent by itself; it is running"
  : > "$ctl/repair-hold"; rm -f "$ctl/codex-missing"
  block
  new_chat_says "first try"
  phase "$language" 01-running "$(words "$language" "Codex is looking for the cause in this folder…")"

  step "$language: the agent fixed it; the message goes again while the engine starts"
  unblock
  answer true project "E2E: the chat folder could be written again." true
  : > "$ctl/start-hold"
  rm -f "$ctl/repair-hold"
  phase "$language" 02-verifying "$(words "$language" "Fixed something. Sending the message again…")"
  rm -f "$ctl/start-hold"
  # Once the message went, the row steps aside (it stays only under a message still failed,
  # or while the repair runs or checks): the phase is told by the repair's notice.
  shows "$(words "$language" "Fixed, and the message went")" 120 || { picture "$language-03-fixed-failed"; fail "no notice of the fix"; }
  picture "$language-03-fixed"

  step "$language: the same failure in the same chat within 1800 s is only offered"
  # The worker is kept busy with a message of its own first, so a message sent again waits in line.
  : > "$FAKE_CLAUDE_HOLD"
  at="$(replies)"; send '{"do":"compose","product":"Shop","text":"busy work"}'; wait_reply "$at" "said to Shop: busy work" >/dev/null
  deadline=$((SECONDS + 60))
  until worker_busy; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the agent never became busy"
    sleep 0.3
  done
  answer true project "E2E: fixed while the agent was busy." true
  block
  at="$(replies)"; send '{"do":"compose","product":"Shop","text":"in line"}'; wait_reply "$at" "said to Shop: in line" >/dev/null
  phase "$language" 04-offered "$(words "$language" "Orvane can find what broke, fix it in this folder and send the message again.")"

  step "$language: Fix it on the row; the message sent again waits in line behind the busy agent"
  unblock
  at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"repair.action\",\"label\":\"$(words "$language" "Fix it")\"}"
  wait_reply "$at" "press: repair.action " >/dev/null
  # The message is no longer failed, so here too the repair's notice tells the phase.
  shows "$(words "$language" "Fixed, and the message is in line")" 120 \
    || { picture "$language-05-unconfirmed-failed"; fail "no notice of the message in line"; }
  picture "$language-05-unconfirmed"
  rm -f "$FAKE_CLAUDE_HOLD"

  step "$language: the cause needs the user"
  answer false needs_user "E2E: only you can sign in to the service." false
  block
  new_chat_says "third try"
  phase "$language" 06-needs-you "E2E: only you can sign in to the service."

  step "$language: the agent could not fix it"
  answer false project "E2E: the folder is not mine to change." false
  new_chat_says "fourth try"
  phase "$language" 07-not-fixed "E2E: the folder is not mine to change."

  step "$language: fixed, but the message sent again still does not go through"
  answer true project "E2E: fixed something else." true
  new_chat_says "fifth try"
  phase "$language" 08-not-fixed-after-resend "E2E: fixed something else."

  step "$language: neither agent answers"
  : > "$ctl/codex-missing"
  new_chat_says "sixth try"
  phase "$language" 09-unavailable "$(words "$language" "Neither Codex nor Claude answered. The readiness screen shows whether they are signed in.")"
  unblock
  rm -f "$ctl/codex-missing"

  step "$language: quit"
  quit_by_menu
done
step "done: the pictures are in $out"
