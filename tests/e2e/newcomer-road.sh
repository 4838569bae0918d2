#!/bin/bash
# A newcomer's road in the real application, from an empty state folder: `orvane` under a
# virtual display with a temporary home and the fake agents of tests/fixtures/bin first on the
# PATH, driven through its test drive. The product is made through the add product sheet's
# own widgets (the drive hands the sheet its folders the way a drop from the file manager
# does; no store is written from outside), a dropped file is left out with a note, and the
# product's chat answers. Pictures of each screen on the way are kept.
# Usage: newcomer-road.sh <orvane> <source folder> <output folder>
set -uo pipefail
app="$1" src="$2" out="$3"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out"
# A picture of the window with what stands over it, kept under NAME in the output folder.
picture() { # NAME
  local at line
  at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$tmp/drive/$1.png\"}"
  line="$(wait_reply "$at" "shot: drawn ")" || fail "no picture $1"
  cp "$tmp/drive/$1.png" "$out/.$1.png.$$" && mv -f "$out/.$1.png.$$" "$out/$1.png"
}
press() { # OBJECT LABEL
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: $1 " >/dev/null
}
# Whether a shown window (the main window, a sheet) shows the text, within the deadline.
shows() { # TEXT SECONDS
  local at deadline=$((SECONDS + ${2:-30}))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\"}"
    wait_reply "$at" "shows “$1”: " 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}
drop() { # PATH...
  local at paths; at="$(replies)"
  paths="$(printf '"%s",' "$@")"
  send "{\"do\":\"probe\",\"probe\":\"drop\",\"object\":\"addProduct.dropZone\",\"paths\":[${paths%,}]}"
  wait_reply "$at" "drop: $# on addProduct.dropZone" >/dev/null
}

step "1. a git repository with a commit, and nothing in the state folder"
repo="$tmp/Storefront"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
printf 'not a folder\n' > "$tmp/notes.txt"
[ -z "$(ls -A "$ORVANE_STATE_DIR" 2>/dev/null)" ] || fail "the state folder is not empty"

step "2. start the real application under a virtual display with the test drive's inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
at="$(replies)"; send '{"do":"snapshot"}'; wait_reply "$at" "(nothing anywhere)" 30 >/dev/null
picture "01-empty"

step "3. the add product sheet through its menu command (Ctrl+Shift+N); a dropped file is left out with a note"
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"N","command":true,"shift":true}'
wait_reply "$at" "menu=true" >/dev/null
drop "$tmp/notes.txt"
shows "notes.txt" 30 || fail "the left-out file is not named on the sheet"
at="$(replies)"; send '{"do":"snapshot"}'; wait_reply "$at" "(nothing anywhere)" 30 >/dev/null

step "4. the repository dropped on the sheet becomes its draft; the product is created from it"
drop "$repo"
shows "Storefront" 60 || fail "the dropped repository never showed as a draft"
picture "02-add-product-sheet"
press addProduct.commit "Create product"
# The sheet closes and the new product is opened, its row in the sidebar.
deadline=$((SECONDS + 60))
while shows "Create product" 1; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the sheet never closed"
  sleep 0.5
done
shows "Storefront" 30 || fail "the new product is not shown"
picture "03-product"

step "4b. the readiness screen checks this machine, its picture kept"
# The checks made at the start knew no product yet: "Check again" checks its folder too.
at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
shows "Check again" 120 || fail "the readiness screen does not show"
runs="$(grep -c 'readiness checked' "$tmp/app.log")"
press readiness.checkAgain "Check again"
deadline=$((SECONDS + 120))
until [ "$(grep -c 'readiness checked' "$tmp/app.log")" -gt "$runs" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 120s"
  sleep 0.3
done
shows "Check again" 30 || fail "the readiness screen does not show"
shows "Connected folders are readable" 30 || fail "the product's folder is not checked"
! shows "Nothing is connected yet." 1 || fail "the readiness screen does not see the new product's folder"
picture "04-readiness"
at="$(replies)"; send '{"do":"open","product":"Storefront"}'; wait_reply "$at" "opened Storefront" >/dev/null

step "5. the product's chat answers a first message"
at="$(replies)"; send '{"do":"compose","product":"Storefront","text":"Hello from a newcomer"}'
wait_reply "$at" "said to Storefront: Hello from a newcomer" >/dev/null
wait_delivery "Hello from a newcomer" delivered 120
deadline=$((SECONDS + 120))
until state_json <<'PY'
import json, os, sys
try:
    entries = json.load(open(os.path.join(sys.argv[1], "conversations.json"), encoding="utf-8"))
except Exception:
    sys.exit(1)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
sys.exit(0 if any(e.get("kind") == "foreman" and e.get("text") == "fake claude answer to: Hello from a newcomer"
                  for e in entries) else 1)
PY
do
  [ "$SECONDS" -lt "$deadline" ] || { picture "05-chat-failed"; fail "the answer was never stored"; }
  sleep 1
done
picture "05-chat"

step "6. quit through the menu, and the stores hold the product over the repository"
quit_by_menu
state_json "$repo" <<'PY' || fail "the state folder does not hold the product and its project"
import json, os, sys
state, repo = sys.argv[1], os.path.realpath(sys.argv[2])
def load(name):
    data = json.load(open(os.path.join(state, name), encoding="utf-8"))
    return data if isinstance(data, list) else next((v for v in data.values() if isinstance(v, list)), [])
products = load("products.json")
projects = load("projects.json")
problems = []
if [p.get("name") for p in products] != ["Storefront"]:
    problems.append("products: %r" % [p.get("name") for p in products])
paths = [os.path.realpath(p.get("path", "")) for p in projects]
if repo not in paths:
    problems.append("no project at %s (%r)" % (repo, paths))
if any("notes.txt" in p for p in paths):
    problems.append("the dropped file became a project")
print("stores: %d product(s), %d project(s); %s" % (len(products), len(projects), "; ".join(problems) or "all there"))
sys.exit(1 if problems else 0)
PY
step "done: pictures in $out"
