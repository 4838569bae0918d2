#!/bin/bash
# The project settings a chat's Claude Code was started without, in the real application, once
# in English and once in Ukrainian: a Codex turn changed the project's Claude Code settings,
# the engine wrote the chat's Claude Code start without them and its note; the idle chat shows
# the card naming the file, and its button takes them through the engine's own script, after
# which the card goes and the next start the engine writes reads the project's settings again.
# A picture of the card before and after is kept.
# Usage: claude-sources-road.sh <orvane> <fixture program> <source folder> <output folder>
set -uo pipefail
app="$1" fixture="$2" src="$3" out="$4"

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
shown_in() { # OBJECT TEXT: whether it shows now
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"$1\",\"text\":\"$2\"}"
  wait_reply "$at" "shows “$2” in $1: " 30 | grep -q ": true\$"
}
until_shown() { # OBJECT TEXT SECONDS
  local deadline=$((SECONDS + ${3:-30}))
  until shown_in "$1" "$2"; do [ "$SECONDS" -lt "$deadline" ] || return 1; sleep 0.2; done
}
until_gone() { # OBJECT TEXT SECONDS
  local deadline=$((SECONDS + ${3:-30}))
  while shown_in "$1" "$2"; do [ "$SECONDS" -lt "$deadline" ] || return 1; sleep 0.2; done
}
press() { # OBJECT LABEL
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: $1 “$2”" >/dev/null || fail "no shown $1 “$2” to press"
}
# A function of the engine's lib/claude-sources.sh on FOLDER's instance.
sources() { # CALL ARGS...
  bash -c 'ENGINE_DIR="$1"; shift; source "$ENGINE_DIR/lib/engine-common.sh"; source "$ENGINE_DIR/lib/claude-sources.sh"; call="$1"; shift; eval "$call"' \
    _ "$src/resources/engine" "$@"
}

for language in en uk; do
  case "$language" in
    en) take="Take the changes" means="Claude Code in this chat runs without them until you take them" ;;
    uk) take="Прийняти зміни" means="Claude Code у цьому чаті працює без них, доки ви їх не приймете" ;;
  esac
  step "1 ($language). a product's chat over a repository whose Claude Code settings a Codex turn changed"
  rm -rf "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR"
  repo="$tmp/repo-$language"
  git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
    || fail "git init"
  "$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"
  repo="$(realpath "$repo")"
  name="$(sources 'engine_instance_name "$1"' "$repo")" || fail "no instance name"
  instance="$SUPERVISOR_STATE_DIR/instances/$name"
  mkdir -p "$instance" "$repo/.claude"
  printf '%s' "$repo" > "$instance/project"
  printf 'run-waiting\n' > "$instance/run-id"
  printf '{}\n' > "$repo/.claude/settings.json"
  sources 'claude_sources_note "$1"' "$repo"
  printf '{"hooks":{"SessionStart":[{"hooks":[{"type":"command","command":"true"}]}]}}\n' > "$repo/.claude/settings.json"
  sources 'claude_sources_settle "$1"' "$repo"
  sources 'worker_command_write "$1" "$2" claude' "$name" "$repo" || fail "the engine's start"
  tr '\0' ' ' < "$instance/worker-command" | grep -q -- "--setting-sources user" || fail "the start reads the project's settings"
  [ -f "$instance/claude-sources.md" ] || fail "no note of the engine"

  step "2 ($language). start the real application under a virtual display with the test drive's inbox"
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null

  step "3 ($language). the idle chat shows the card naming the file"
  at="$(replies)"; send '{"do":"open","product":"Checks"}'; wait_reply "$at" "opened Checks" >/dev/null
  until_shown conversation.leftOutSettings ".claude/settings.json" 60 || { picture "left-out-$language"; fail "no card"; }
  shown_in conversation.leftOutSettings "$means" || { picture "left-out-$language"; fail "the card does not say what it means"; }
  picture "left-out-$language"

  step "4 ($language). its button takes the changes through the engine, and the card goes"
  press leftOutSettings.take "$take"
  until_gone conversation.leftOutSettings ".claude/settings.json" 60 || { picture "left-out-taken-$language"; fail "the card stays"; }
  [ ! -e "$instance/claude-sources.md" ] || fail "the engine's note stays"
  [ -z "$(sources 'claude_sources changed "$1"' "$repo")" ] || fail "the engine still counts the file as changed"
  sources 'worker_command_write "$1" "$2" claude' "$name" "$repo" || fail "the engine's next start"
  ! tr '\0' ' ' < "$instance/worker-command" | grep -q -- "--setting-sources" || fail "the next start still leaves them out"
  picture "left-out-taken-$language"

  step "5 ($language). quit through the application's own menu command (Ctrl+Q)"
  quit_by_menu
done
step "done: pictures in $out"
