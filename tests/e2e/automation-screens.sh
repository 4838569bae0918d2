#!/bin/bash
# A tour of the automation screens in the real application, once in English and once in
# Ukrainian: `orvane` under a virtual display with a temporary home and the fake agents of
# tests/fixtures/bin, driven through its test drive. Each language keeps a picture of: the
# automations screen of an empty state folder with its templates, the editor's template
# gallery, then (over a state of two products, four automations and their runs written by
# the fixture) the full screen with a run waiting for approval, the detail screen of an
# automation with changes waiting, a failure and quiet runs folded, and its editor's form.
# Each picture's headline is checked in the language shown.
# Usage: automation-screens.sh <orvane> <fixture> <source folder> <output folder>
set -uo pipefail
app="$1" fixture="$2" src="$3" out="$4"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
# Claude Code answers the readiness checks' sign-in call as a signed-in one does: a run waits
# while a check holds all work back, and these runs are to go.
export FAKE_CLAUDE_PRINTED="$tmp/printed"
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
  wait_reply "$at" "press: " >/dev/null
  tail -n +"$((at + 1))" "$reply" | grep -qF "press: $1 " || fail "no shown $1 “$2”"
}
press_quietly() { # OBJECT LABEL: whether the button was there to press
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: " >/dev/null
  tail -n +"$((at + 1))" "$reply" | grep -qF "press: $1 "
}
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
route() { # JSON OF THE ROUTE ACTION, WHAT ITS REPLY STARTS WITH
  local at; at="$(replies)"; send "$1"; wait_reply "$at" "$2" >/dev/null
}
repository() { # PATH: a repository with one commit
  git init -q -b main "$1" && printf 'x\n' > "$1/README" && git -C "$1" add README \
    && git -C "$1" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init || fail "the repository $1"
}
start_app() { # LANGUAGE
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$1" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1400x900x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
}

texts() { # LANGUAGE
  case "$1" in
    en) nothing="Nothing runs by itself yet" new="New automation" from_template="Or start from a template"
        scratch="Start from scratch" cancel="Cancel" waiting="Waiting for you" edit="Edit" runs="Runs"
        editing="Edit automation" run_now="Run now" open_chat="Open conversation" ;;
    uk) nothing="Поки ніщо не запускається саме" new="Нова автоматизація" from_template="Або почніть із шаблону"
        scratch="Почати з нуля" cancel="Скасувати" waiting="На вас чекають" edit="Змінити" runs="Запуски"
        editing="Редагувати автоматизацію" run_now="Запустити зараз" open_chat="Відкрити розмову" ;;
  esac
}

automation="Fix a failing build or tests"
for language in en uk; do
  texts "$language"
  step "$language: the automations screen of an empty state folder"
  rm -rf "$ORVANE_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR"
  start_app "$language"
  route '{"do":"route","to":"automations"}' "route: automations"
  shows "$nothing" 30 || { picture "$language-empty-failed"; fail "the empty screen does not invite"; }
  shows "$from_template" 5 || fail "the empty screen offers no templates"
  picture "$language-01-automations-empty"

  step "$language: the editor's template gallery"
  press automationsEmptyNew "$new"
  shows "$scratch" 30 || { picture "$language-gallery-failed"; fail "the editor does not open on its gallery"; }
  picture "$language-02-editor-gallery"
  press editor.galleryCancel "$cancel"
  deadline=$((SECONDS + 30))
  while shows "$scratch" 1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the gallery never closed"
  done
  quit_by_menu

  step "$language: two products with automations and runs"
  work="$tmp/work-$language"
  repository "$work/Harbor" && repository "$work/Lantern"
  "$fixture" "$work/Harbor" "$work/Lantern" >> "$tmp/fixture.log" 2>&1 || fail "the fixture: $(cat "$tmp/fixture.log")"
  start_app "$language"
  route '{"do":"route","to":"automations"}' "route: automations"
  shows "$waiting" 30 || { picture "$language-full-failed"; fail "the run waiting for approval is not shown"; }
  shows "Lantern" 5 || fail "the second product's panel is not shown"
  picture "$language-03-automations-full"

  step "$language: the detail screen with its runs"
  route "{\"do\":\"route\",\"to\":\"automation\",\"name\":\"$automation\"}" "route: automation"
  shows "$runs" 30 automationDetail || { picture "$language-detail-failed"; fail "the detail screen shows no runs"; }
  shows "cmake found no compiler" 5 automationDetail || fail "the failed run's summary is not shown"
  picture "$language-04-automation-detail"

  step "$language: the editor's form for that automation"
  press automationDetail.edit "$edit"
  shows "$editing" 30 || { picture "$language-form-failed"; fail "the editor's form does not show the automation"; }
  picture "$language-05-editor-form"
  press editor.cancel "$cancel"

  step "$language: run by hand, the run's own chat with its brief"
  route '{"do":"route","to":"automation","name":"Release notes draft"}' "route: automation"
  press automationDetail.runNow "$run_now"
  # The new run stands first; its chat opens from its row and shows the brief it was given.
  deadline=$((SECONDS + 60))
  until press_quietly automationRunRow.action.2 "$open_chat"; do
    [ "$SECONDS" -lt "$deadline" ] || { picture "$language-run-failed"; fail "the run by hand has no chat to open"; }
    sleep 0.2
  done
  shows "Write release notes for the changes since the last tag" 60 conversation \
    || { picture "$language-run-chat-failed"; fail "the run's chat does not show its brief"; }
  picture "$language-06-run-chat"
  quit_by_menu
done
step "done: pictures in $out"
