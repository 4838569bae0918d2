#!/bin/bash
# A full disk with the real application, in English and Ukrainian: the state folder and the
# settings lie on a small tmpfs of the road's own (a mount namespace: bubblewrap's --size with
# --tmpfs, else unshare's user and mount namespaces; no root needed), which is filled to its
# last byte while `orvane` runs under a virtual display, driven through its test drive. What
# was saved stays whole, the window says once that it cannot save and the message said since
# is not saved yet, a SIGKILL while the disk is full leaves every product and chat for the next
# start, and once there is room again what waited lands and the notice goes. Its pictures stay
# in the pictures folder. Exits 77, saying why, when no such disk can be made here.
# Usage: full-disk-road.sh <orvane> <fixture program> <source folder> <pictures folder>
set -uo pipefail
if [ -z "${FULL_DISK_ROAD:-}" ]; then
  disk="$(mktemp -d "${TMPDIR:-/tmp}/orvane-full-disk.XXXXXX")" || exit 1
  size=$((32 * 1024 * 1024))
  status=77
  if command -v bwrap >/dev/null && bwrap --dev-bind / / --size "$size" --tmpfs "$disk" -- /bin/true 2>/dev/null; then
    FULL_DISK_ROAD="$disk" bwrap --dev-bind / / --size "$size" --tmpfs "$disk" --die-with-parent -- /bin/bash "$0" "$@"
    status=$?
  elif command -v unshare >/dev/null &&
    unshare --user --map-root-user --mount -- /bin/sh -c 'mount -t tmpfs -o size="$1" tmpfs "$2"' sh "$size" "$disk" 2>/dev/null; then
    FULL_DISK_ROAD="$disk" unshare --user --map-root-user --mount --kill-child -- /bin/sh -c \
      'mount -t tmpfs -o size="$1" tmpfs "$2" && shift 2 && exec /bin/bash "$@"' sh "$size" "$disk" "$0" "$@"
    status=$?
  else
    echo "[e2e] skipped: neither bubblewrap nor unshare can mount a small tmpfs here, so the full disk is not tried"
  fi
  rmdir -- "$disk" 2>/dev/null
  exit "$status"
fi

app="$1" fixture="$2" src="$3" out="$4"
disk="$FULL_DISK_ROAD"
AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out"
orvane_pid=""
export ORVANE_STATE_DIR="$disk/state" XDG_CONFIG_HOME="$disk/config"

# The interface language's words for an English text, as the area's table has them.
words() { # LANGUAGE TABLE TEXT
  [ "$1" = en ] && { printf '%s' "$3"; return; }
  python3 - "$src/src/$2_$1.ts" "$3" <<'PY'
import sys, xml.etree.ElementTree as ET
for m in ET.parse(sys.argv[1]).getroot().iter("message"):
    if m.findtext("source") == sys.argv[2]:
        print(m.findtext("translation"), end=""); sys.exit(0)
sys.exit("no translation of " + sys.argv[2])
PY
}
start_app() { # LANGUAGE
  local at
  at="$(replies)"
  rm -f "$tmp/orvane.pid"
  # The shell hands its own process to the application, so its pid is the application's.
  LANGUAGE="$1" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" \
    sh -c 'echo $$ > "$1" && exec "$2"' sh "$tmp/orvane.pid" "$app" >> "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply "$at" "test-drive armed on $inbox" 90 >/dev/null
  orvane_pid="$(cat "$tmp/orvane.pid")"
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null
}
wait_ended() {
  local deadline=$((SECONDS + 60))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the application's display did not end within 60s"
    sleep 0.1
  done
  wait "$app_pid" 2>/dev/null
  app_pid="" orvane_pid=""
}
say() { # TEXT
  local at
  at="$(replies)"; send "{\"do\":\"say\",\"product\":\"Shop\",\"text\":\"$1\"}"
  wait_reply "$at" "said to Shop: ${1:0:40}" >/dev/null
}
# A message longer than what is left of a page a file already has: on a full disk no file
# takes it.
long() { # TEXT
  printf '%s %s' "$1" "$(head -c 20000 /dev/zero | tr '\0' w)"
}
# Whether the text has gone from every shown window, within the deadline.
gone() { # TEXT SECONDS
  local at deadline=$((SECONDS + $2))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\"}"
    wait_reply "$at" "shows “$1”" 30 | grep -q ": false\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.3
  done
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
picture() { # NAME
  local at
  at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$tmp/drive/$1.png\"}"
  wait_reply "$at" "shot: drawn " >/dev/null || fail "no picture $1"
  [ -n "$(png_size "$tmp/drive/$1.png")" ] || fail "the picture $1 is no PNG"
  cp "$tmp/drive/$1.png" "$out/.$1.png.$$" && mv -f "$out/.$1.png.$$" "$out/$1.png"
}
# Fills the disk to its last byte; writes of ever smaller blocks take what is left.
fill() {
  python3 - "$disk/filler" <<'PY' || fail "the disk could not be filled"
import errno, os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
size = 1 << 20
block = b"f" * size
while size:
    try:
        if os.write(fd, block[:size]) == 0:
            size //= 2
    except OSError as e:
        if e.errno != errno.ENOSPC:
            raise
        size //= 2
os.close(fd)
PY
  [ "$(stat -f -c %a "$disk")" = 0 ] || fail "the disk is not full"
}
make_room() { rm -f -- "$disk/filler"; }
# The products and chats a start would read now, each file whole, and the user's messages
# stored (conversations.json with the journal replayed over it).
state_holds() { # MESSAGE...
  state_json "$@" <<'PY'
import json, os, sys, stored_entries
state, wanted = sys.argv[1], sys.argv[2:]
problems = []
for name in ("products.json", "chats.json"):
    try:
        value = json.load(open(os.path.join(state, name), encoding="utf-8"))
    except Exception as error:
        problems.append("%s cannot be read: %s" % (name, error)); continue
    if not isinstance(value, list) or not value:
        problems.append("%s holds nothing" % name)
products = json.load(open(os.path.join(state, "products.json"), encoding="utf-8")) if not problems else []
if problems == [] and "Shop" not in [p.get("name") for p in products if isinstance(p, dict)]:
    problems.append("no product Shop")
try:
    said = [e.get("text") for e in stored_entries.load(state) if isinstance(e, dict) and e.get("kind") == "user"]
except Exception as error:
    said = []; problems.append("the messages cannot be read: %s" % error)
problems += ["%r is not stored once" % text for text in wanted if said.count(text) != 1]
aside = [n for n in os.listdir(state) if ".corrupt-" in n]
if aside:
    problems.append("set aside: %s" % ", ".join(aside))
print("; ".join(problems) or "every product and chat is whole, with %d message(s)" % len(wanted))
sys.exit(1 if problems else 0)
PY
}

repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
for language in en uk; do
  cannot="$(words "$language" core/translations/core "Orvane cannot save")" || fail "no words"
  notSaved="$(words "$language" chat/views/translations/chat_entries "Not saved yet")" || fail "no words"
  again="$(words "$language" core/translations/core "Orvane can save again: everything that waited is saved.")" || fail "no words"

  step "$language: a product written with the application's own stores on the small disk, and a message kept"
  make_room
  rm -rf -- "$ORVANE_STATE_DIR" "$XDG_CONFIG_HOME" "$SUPERVISOR_STATE_DIR"
  mkdir -p "$ORVANE_STATE_DIR" "$XDG_CONFIG_HOME" "$SUPERVISOR_STATE_DIR"
  "$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"
  start_app "$language"
  say "before the disk filled"
  result="$(state_holds "before the disk filled")" || fail "before the disk filled: $result"

  step "$language: the disk fills to its last byte; a message said now is shown as not saved yet, the window says it cannot save"
  fill
  say "$(long "while the disk was full")"
  shows "$cannot" 60 || { picture "$language-full-disk-failed"; fail "no notice that Orvane cannot save"; }
  shows "$notSaved" 30 || { picture "$language-full-disk-failed"; fail "the message said while full looks saved"; }
  picture "$language-01-cannot-save"
  result="$(state_holds "before the disk filled")" || fail "while the disk was full: $result"
  printf '  %s\n' "$result"

  step "$language: killed with SIGKILL while the disk is full, started again once there is room: every product and chat is there"
  kill -KILL "$orvane_pid" || fail "the application was gone before the kill"
  wait_ended
  result="$(state_holds "before the disk filled")" || fail "after the kill: $result"
  make_room
  start_app "$language"
  wait_dump "before the disk filled" 60
  shows "$cannot" 2 && fail "the notice is there with room on the disk"

  step "$language: full again, a message waits; once there is room it lands by itself and the notice goes"
  fill
  kept_later="$(long "said while full, kept later")"
  say "$kept_later"
  shows "$cannot" 60 || fail "no notice that Orvane cannot save"
  shows "$notSaved" 30 || fail "the message said while full looks saved"
  make_room
  shows "$again" 120 || { picture "$language-saved-again-failed"; fail "no word that what waited is saved"; }
  gone "$notSaved" 30 || { picture "$language-saved-again-failed"; fail "the message saved since still says it is not"; }
  picture "$language-02-saved-again"
  deadline=$((SECONDS + 60))
  until result="$(state_holds "before the disk filled" "$kept_later")"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "what waited never landed: $result"
    sleep 0.5
  done
  printf '  %s\n' "$result"
  quit_by_menu
  result="$(state_holds "before the disk filled" "$kept_later")" || fail "after the quit: $result"
done
step "done"
