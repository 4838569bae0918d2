#!/bin/bash
# A tour of the product screens and the readiness screen in the real application, once in
# English and once in Ukrainian: `orvane` under a virtual display with a temporary home and
# the fake agents of tests/fixtures/bin first on the PATH, driven through its test drive.
# Each language starts from an empty state folder and keeps a picture of: the products grid
# with nothing connected, the readiness screen with Claude Code missing ("A few things are
# missing"), the add product sheet with a folder of two repositories expanded into them (its
# note) and a dropped file left out, the grid with two products, and the readiness screen
# with Claude Code installed and only limits left, then with the folders trusted, GitHub
# signed in and the desktop's accessibility switched on ("ready to work unattended"). The
# headline of each readiness picture is checked in the language shown. Then the product
# inspector of the first product: its sections over uncommitted changes in both its
# repositories, the diff of one changed file, the skills section open on the skill one
# repository holds, and (after a brief written while the application was closed) its
# instructions.
# Usage: product-screens.sh <orvane> <source folder> <output folder> <accessibility service>
set -uo pipefail
app="$1" src="$2" out="$3" a11y="$4"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out" && rm -f "$out"/*.png

picture() { # NAME
  local at
  at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"$tmp/drive/$1.png\"}"
  wait_reply "$at" "shot: drawn " >/dev/null || fail "no picture $1"
  [ -n "$(png_size "$tmp/drive/$1.png")" ] || fail "the picture $1 is no PNG"
  cp "$tmp/drive/$1.png" "$out/.$1.png.$$" && mv -f "$out/.$1.png.$$" "$out/$1.png"
}
press() { # OBJECT LABEL
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: $1 " >/dev/null
}
key() { # CHARS [SHIFT]: the key with Ctrl, as a menu command's shortcut
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"key\",\"chars\":\"$1\",\"command\":true,\"shift\":${2:-false}}"
  wait_reply "$at" "menu=true" >/dev/null
}
# Whether a shown window shows the text (in a widget of that object name when one is
# given), within the deadline.
shows() { # TEXT SECONDS [OBJECT]
  local at deadline=$((SECONDS + ${2:-30})) object=""
  [ -n "${3:-}" ] && object=",\"object\":\"$3\""
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\"$object}"
    wait_reply "$at" "shows “$1”" 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
drop() { # PATH...
  local at paths; at="$(replies)"
  paths="$(printf '"%s",' "$@")"
  send "{\"do\":\"probe\",\"probe\":\"drop\",\"object\":\"addProduct.dropZone\",\"paths\":[${paths%,}]}"
  wait_reply "$at" "drop: $# on addProduct.dropZone" >/dev/null
}
repository() { # PATH: a repository with one commit
  git init -q -b main "$1" && printf 'x\n' > "$1/README" && git -C "$1" add README \
    && git -C "$1" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init || fail "the repository $1"
}
# A skill of the project, committed with it, as Claude Code keeps one.
project_skill() { # REPOSITORY
  mkdir -p "$1/.claude/skills/release-notes" && printf -- '---\nname: release-notes\ndescription: %s\n---\nWrite the notes.\n' \
    "Drafts the release notes from the merged work" > "$1/.claude/skills/release-notes/SKILL.md" \
    && git -C "$1" add .claude && git -C "$1" -c user.email=e2e@example.org -c user.name=e2e commit -q -m skill \
    || fail "the skill in $1"
}
check_again() {
  local runs deadline
  runs="$(grep -c 'readiness checked' "$tmp/app.log")"
  press readiness.checkAgain "$1"
  deadline=$((SECONDS + 120))
  until [ "$(grep -c 'readiness checked' "$tmp/app.log")" -gt "$runs" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 120s"
    sleep 0.3
  done
}

# The texts each language shows, as its table has them.
texts() { # LANGUAGE
  case "$1" in
    en) check="Check again" missing="A few things are missing" limits="Orvane is ready, with limits"
        ready="Orvane is ready to work unattended" trust="Trust the folders"
        create="Create product" nothing="Nothing connected yet"
        changes="Changes" back="Back" show_skills="Show skills" instructions="Instructions" ;;
    uk) check="Перевірити ще раз" missing="Дечого бракує" limits="Orvane готовий, з обмеженнями"
        ready="Orvane готовий працювати без нагляду" trust="Довіряти текам"
        create="Створити продукт" nothing="Ще нічого не під’єднано"
        changes="Зміни" back="Назад" show_skills="Показати навички" instructions="Інструкції" ;;
  esac
}

# Claude Code and Codex answer the sign-in calls as signed-in programs do.
export FAKE_CLAUDE_OUTPUT=ok
agents="$tmp/agents"
mkdir -p "$agents"
for tool in "$AGENT_BIN"/*; do ln -s "$tool" "$agents/$(basename "$tool")"; done
# A session bus of the tour's own, for the desktop's accessibility status; it ends with the
# run. It knows none of the machine's service files, so no real desktop service (the AT-SPI
# launcher among them) is started by a question.
bus_pid="" a11y_pid=""
e2e_more_cleanup() {
  [ -n "$a11y_pid" ] && kill "$a11y_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  return 0
}
cat > "$tmp/session.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
bus="$(dbus-daemon --config-file="$tmp/session.conf" --fork --print-address=1 --print-pid=1)" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS="$(printf '%s\n' "$bus" | sed -n 1p)"
bus_pid="$(printf '%s\n' "$bus" | sed -n 2p)"
# gh signed in, as `gh auth status` says it; anything else as the fake gh answers.
signed_in_gh() {
  rm -f "$agents/gh"
  printf '#!/bin/sh\nif [ "$1 $2" = "auth status" ]; then\n  echo github.com\n  echo "  \342\234\223 Logged in to github.com account e2e-octo (keyring)"\n  exit 0\nfi\nexec "%s/gh" "$@"\n' \
    "$AGENT_BIN" > "$agents/gh" && chmod +x "$agents/gh" || fail "the signed-in gh"
}
for tool in claude codex gh; do ln -sfn "$agents/$tool" "$HOME/.local/bin/$tool"; done
export PATH="$agents:${PATH#"$AGENT_BIN:"}"
if bash -lc 'command -v claude >/dev/null && ! [ "$(command -v claude)" -ef "'"$agents/claude"'" ]' 2>/dev/null; then
  claude_elsewhere=1
else
  claude_elsewhere=0
fi

for language in en uk; do
  texts "$language"
  step "$language: an empty state folder, the grid with nothing connected"
  rm -rf "$ORVANE_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR"
  # Claude Code is missing at first.
  rm -f "$agents/claude" "$HOME/.local/bin/claude"
  work="$tmp/work-$language"
  mkdir -p "$work/Harbor" && repository "$work/Harbor/app" && repository "$work/Harbor/site"
  project_skill "$work/Harbor/app"
  repository "$work/Lantern"
  printf 'not a folder\n' > "$work/notes.txt"
  : > "$inbox"; rm -f "$reply"
  # The system's language as the desktop names it, for Orvane's own texts only: a locale the
  # machine lacks would make every shell the probes start complain.
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
  key 0
  shows "$nothing" 30 || { picture "$language-grid-empty-failed"; fail "the empty grid does not invite"; }
  picture "$language-01-grid-empty"

  step "$language: the readiness screen with Claude Code missing"
  at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
  shows "$check" 120 || fail "the readiness screen does not show"
  check_again "$check"
  if [ "$claude_elsewhere" = 0 ]; then
    shows "$missing" 30 || { picture "$language-readiness-missing-failed"; fail "the headline does not say what is missing"; }
    picture "$language-02-readiness-missing"
  else
    step "$language: (this machine has a Claude Code of its own: the missing one cannot be shown)"
  fi

  step "$language: the add product sheet expands a folder of two repositories and leaves a file out"
  key N true
  drop "$work/notes.txt" "$work/Harbor"
  shows "notes.txt" 30 || fail "the left-out file is not named on the sheet"
  shows "Harbor" 60 addProduct.expansionText || { picture "$language-expansion-failed"; fail "the expansion note does not show"; }
  picture "$language-03-add-product-expanded"
  press addProduct.commit "$create"
  deadline=$((SECONDS + 60))
  while shows "$create" 1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the sheet never closed"
    sleep 0.2
  done
  key N true
  drop "$work/Lantern"
  shows "Lantern" 60 || fail "the second repository never showed as a draft"
  press addProduct.commit "$create"
  deadline=$((SECONDS + 60))
  while shows "$create" 1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the second sheet never closed"
    sleep 0.2
  done

  step "$language: the grid with both products"
  key 0
  shows "Lantern" 30 || fail "the grid does not show the second product"
  ! shows "$nothing" 1 || fail "the grid still invites with two products"
  picture "$language-04-grid-full"

  step "$language: the inspector of Harbor with its sections over changes in both repositories"
  printf 'x\nBookings open at nine.\n' > "$work/Harbor/app/README"
  printf 'draft\n' > "$work/Harbor/app/booking form.txt"
  printf '<h1>Harbor</h1>\n' > "$work/Harbor/site/index.html" && git -C "$work/Harbor/site" add index.html
  at="$(replies)"; send '{"do":"inspector","product":"Harbor"}'; wait_reply "$at" "inspector: shown for Harbor" >/dev/null \
    || fail "the inspector does not open"
  shows "booking form.txt" 60 inspector.changes || { picture "$language-inspector-failed"; fail "the changes do not show"; }
  shows "index.html" 30 inspector.changes || { picture "$language-inspector-failed"; fail "the second repository's change does not show"; }
  shows "$changes" 5 inspector.changes || fail "the changes section has no title"
  picture "$language-07-inspector"

  step "$language: the diff of a changed file"
  press inspector.changeButton README || fail "no row for README"
  shows "Bookings open at nine." 60 inspector.diff || { picture "$language-inspector-diff-failed"; fail "the diff does not show"; }
  picture "$language-08-inspector-diff"
  press inspector.diffBack "$back" || fail "no way back from the diff"
  shows "booking form.txt" 30 inspector.changes || fail "the sections do not come back after the diff"

  step "$language: the skills section open on the project's skill"
  press skills.chevron "$show_skills" || fail "the skills section does not open"
  shows "release-notes" 120 inspector.skills || { picture "$language-inspector-skills-failed"; fail "the project's skill does not show"; }
  shows "Drafts the release notes" 30 inspector.skills || fail "the skill's description does not show"
  picture "$language-09-inspector-skills"
  at="$(replies)"; send '{"do":"inspector","product":"Harbor","action":"close"}'; wait_reply "$at" "inspector: hidden for Harbor" >/dev/null

  step "$language: Claude Code installed, the readiness screen shows only limits"
  ln -sfn "$AGENT_BIN/claude" "$agents/claude" && ln -sfn "$agents/claude" "$HOME/.local/bin/claude" || fail "claude back"
  at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
  shows "$check" 120 || fail "the readiness screen does not show"
  check_again "$check"
  # Nothing required is missing; the desktop cannot be driven under the virtual display and
  # the folders are not trusted yet, so work there is held back.
  shows "$limits" 30 || { picture "$language-readiness-limits-failed"; fail "the headline does not say ready with limits"; }
  picture "$language-05-readiness-limits"

  step "$language: folders trusted, GitHub signed in, accessibility on: ready to work unattended"
  signed_in_gh
  "$a11y" > "$tmp/a11y.log" 2>&1 &
  a11y_pid=$!
  deadline=$((SECONDS + 30))
  until grep -q serving "$tmp/a11y.log"; do
    kill -0 "$a11y_pid" 2>/dev/null || fail "the accessibility status service ended: $(cat "$tmp/a11y.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility status service did not start"
    sleep 0.2
  done
  press readiness.fix "$trust"
  shows "$work/Lantern" 30 || fail "the trust question does not name the folder in full"
  press readiness.confirm "$trust"
  # Claude Code's own file then trusts each folder.
  deadline=$((SECONDS + 60))
  until grep -qF "$work/Lantern" "$HOME/.claude.json" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the folders were not trusted in Claude Code's file"
    sleep 0.3
  done
  shows "$check" 120 || fail "the readiness screen does not show"
  check_again "$check"
  shows "$ready" 30 || { picture "$language-readiness-ready-failed"; fail "the headline does not say ready to work unattended"; }
  picture "$language-06-readiness-ready"
  kill "$a11y_pid" 2>/dev/null; wait "$a11y_pid" 2>/dev/null; a11y_pid=""
  rm -f "$agents/gh" && ln -s "$AGENT_BIN/gh" "$agents/gh"
  quit_by_menu

  step "$language: the inspector with the product's instructions, written while Orvane was closed"
  python3 - "$ORVANE_STATE_DIR/products.json" <<'PY' || fail "no brief written for Harbor"
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    data = json.load(f)
items = data if isinstance(data, list) else data.get("products", [])
found = [p for p in items if isinstance(p, dict) and p.get("name") == "Harbor"]
if not found:
    sys.exit("no product Harbor in " + path)
found[0]["brief"] = "Keep the booking flow working on phones.\nAsk first when a change touches prices."
with open(path, "w", encoding="utf-8") as f:
    json.dump(data, f)
PY
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
  at="$(replies)"; send '{"do":"inspector","product":"Harbor"}'; wait_reply "$at" "inspector: shown for Harbor" >/dev/null \
    || fail "the inspector does not open"
  # The brief is drawn as prose the drive cannot read: the section shows only with one.
  shows "$instructions" 60 inspector.instructions \
    || { picture "$language-inspector-instructions-failed"; fail "the instructions do not show"; }
  shows "booking form.txt" 60 inspector.changes || fail "the changes do not show beside the instructions"
  picture "$language-10-inspector-instructions"
  quit_by_menu
done
step "done: pictures in $out"
