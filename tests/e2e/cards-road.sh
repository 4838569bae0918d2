#!/bin/bash
# The cards road in the real application, once in English and once in Ukrainian: `orvane`
# under a virtual display with a temporary home and state folders, driven through its test
# drive. The product's task card (a task waiting for review) and work item card (three
# variants) drawn by the application's own card wiring, the task's diagnostics sheet, a chat
# under a pipeline run that failed at its tests with its graph in the inspector and its event
# log, a chat whose run waits for the user with the run strip in its status row, then a
# report with decisions opened in the report viewer beside its decision panel. A picture of
# each is kept.
# Usage: cards-road.sh <orvane> <fixture program> <source folder> <output folder>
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
shows() { # TEXT SECONDS
  local at deadline=$((SECONDS + ${2:-30}))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"$1\"}"
    wait_reply "$at" "shows “$1”" 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
shows_in() { # OBJECT TEXT SECONDS
  local at deadline=$((SECONDS + ${3:-30}))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"$1\",\"text\":\"$2\"}"
    wait_reply "$at" "shows “$2” in $1: " 30 | grep -q ": true\$" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
press() { # OBJECT LABEL
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: $1 “$2”" >/dev/null || fail "no shown $1 “$2” to press"
}

for language in en uk; do
  case "$language" in
    en) decisions="Your decisions" scope="Scope the Foreman chose" close="Close" show_run="Show the run"
        event_log="Event log" done_word="Done" ;;
    uk) decisions="Ваші рішення" scope="Межі, які обрав виконроб" close="Закрити" show_run="Показати виконання"
        event_log="Журнал подій" done_word="Готово" ;;
  esac
  step "1 ($language). an empty state folder, and written with the application's own stores a product with a task and a work item"
  rm -rf "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR"
  repo="$tmp/repo-$language"
  git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
    || fail "git init"
  "$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"
  mkdir -p "$repo/reports"
  printf '<h1>What was done</h1><p>The sign-in page keeps the last account.</p>' > "$repo/reports/report.html"
  printf '%s' '{"title":"Launch plan","items":[{"id":"a","title":"Ship the beta","options":["Yes","Wait"],"recommended":"Yes"},{"id":"b","title":"Which look goes first","options":["Calm","Bold"],"comment":true}]}' \
    > "$repo/reports/decisions.json"

  step "2 ($language). start the real application under a virtual display with the test drive's inbox"
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null

  step "3 ($language). the product's task card and work item card, as the application draws them"
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null
  for what in card work; do
    at="$(replies)"; send "{\"do\":\"shot\",\"what\":\"$what\",\"path\":\"$tmp/drive/$what-$language.png\"}"
    wait_reply "$at" "shot: $what (light) " >/dev/null || fail "no $what picture"
    [ -n "$(png_size "$tmp/drive/$what-$language.png")" ] || fail "the $what picture is no PNG"
    cp "$tmp/drive/$what-$language.png" "$out/.$what-$language.png.$$" && mv -f "$out/.$what-$language.png.$$" "$out/$what-$language.png"
  done

  step "3b ($language). the task's diagnostics sheet, from its card's Details"
  at="$(replies)"; send '{"do":"tap","task":"Make the sign-in page remember the last account","action":"details"}'
  wait_reply "$at" "tapped details on “Make the sign-in page remember the last account”" >/dev/null \
    || fail "the task card's Details could not be tapped"
  shows "$scope" 30 || fail "no diagnostics sheet"
  picture "diagnostics-$language"
  press diagnostics.close "$close"

  step "3c ($language). a chat under a run that failed at its tests: its graph in the inspector and its event log"
  at="$(replies)"; send '{"do":"open","product":"Runs"}'; wait_reply "$at" "opened Runs" >/dev/null
  at="$(replies)"; send '{"do":"inspector","product":"Runs"}'; wait_reply "$at" "inspector: shown for Runs" >/dev/null
  shows_in inspectorRunSection "Codex reviews" 30 || { picture "run-graph-failed-$language"; fail "no run graph in the inspector"; }
  picture "run-graph-failed-$language"
  press runEventLogButton "$event_log"
  shows_in runEventLog "2 tests failed: sign-in keeps the account" 30 \
    || { picture "run-log-failed-$language"; fail "the event log does not list the failed check"; }
  picture "run-log-failed-$language"
  press runEventLogDone "$done_word"

  step "3d ($language). a chat whose run waits for the user: the run strip in its status row, Show the run"
  at="$(replies)"; send '{"do":"inspector","product":"Runs","action":"close"}'; wait_reply "$at" "inspector: hidden for Runs" >/dev/null
  at="$(replies)"; send '{"do":"open","product":"Checks"}'; wait_reply "$at" "opened Checks" >/dev/null
  # The worker's handed-over work is the first step still in flight, ahead of the failed skill check.
  shows_in runStripStep "Claude works" 30 || { picture "run-strip-waiting-$language"; fail "no run strip at the step in flight"; }
  picture "run-strip-waiting-$language"
  press runStripShow "$show_run"
  shows_in inspectorRunSection "Uses the sign-in skill" 30 || { picture "run-graph-waiting-$language"; fail "Show the run did not open the graph"; }
  picture "run-graph-waiting-$language"
  at="$(replies)"; send '{"do":"inspector","product":"Checks","action":"close"}'; wait_reply "$at" "inspector: hidden for Checks" >/dev/null
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null

  step "4 ($language). the report opens in the viewer beside its decision panel"
  at="$(replies)"; send "{\"do\":\"chat-report\",\"path\":\"$repo/reports/report.html\",\"title\":\"Launch plan\"}"
  wait_reply "$at" "chat-report: $repo/reports/report.html" >/dev/null
  shows "$decisions" 30 || fail "no decision panel beside the report"
  shows "Ship the beta" 30 || fail "the decision panel does not show the first decision"
  picture "report-decisions-$language"

  step "5 ($language). quit through the application's own menu command (Ctrl+Q)"
  quit_by_menu
done
step "done: pictures in $out"
