#!/bin/bash
# A real pipeline run in the real application, once in English and once in Ukrainian: `orvane`
# under a virtual display with the bundled engine and the project's fake agents. A user's own
# pipeline with a checks gate and a review is chosen through the composer's picker, a message
# goes through it: the worker's first change fails the project's checks, which send the work
# back, the second passes them and Codex's review. Pictures of the run strip while the worker
# works and while the checks run, of the chat after the run, of the Run section and of its
# event log are kept. Then the pipeline is switched off outside the application: the engine
# refuses the next message, which the chat keeps unsent with the way to the pipeline, and no
# repair follows. Last, a new chat runs the built-in review team, and the strip is pictured while
# its review runs, named in the interface language. Every wait has a deadline; nothing sleeps
# for a fixed time.
# Usage: pipeline-run-road.sh <orvane> <fixture program> <source folder> <output folder>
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
until_true() { # WHAT SECONDS COMMAND...
  local what="$1" deadline=$((SECONDS + $2)); shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what did not happen within the deadline"
    sleep 0.2
  done
}
run_events() { cat "$SUPERVISOR_STATE_DIR"/runs/*/run-events.jsonl 2>/dev/null; }
run_ended() { run_events | grep -q '"stage":"run".*"state":"done"\|"state":"done".*"stage":"run"'; }

# Codex reviews and passes what it is shown.
review_events="$(
  jq -cn '{type: "thread.started", thread_id: "019a2d7b-0000-7000-8000-0000000000e2"}'
  jq -cn '{type: "turn.started"}'
  printf '@wait-file %s\n' "$tmp/review-go"
  jq -cn --arg t $'STATE: done\nVERDICT: PASS' '{type: "item.completed", item: {id: "item_1", type: "agent_message", text: $t}}'
  jq -cn '{type: "turn.completed", usage: {input_tokens: 100, cached_input_tokens: 0, output_tokens: 10}}'
)"
export FAKE_CODEX=events FAKE_CODEX_EVENTS="$review_events"

for language in en uk; do
  case "$language" in
    en) picker="Pipeline" worker="Claude works" checks="Checks" event_log="Event log" done_word="Done"
        builtin="Review team" review_step="Codex review"
        sent_back="The checks sent the work back" accepted="Work accepted"
        refused="This pipeline cannot run as it is. Open it to see why. (switched off)" open_it="Open the pipeline" ;;
    uk) picker="Конвеєр" worker="Claude працює" checks="Перевірки" event_log="Журнал подій"
        builtin="Команда з рецензією" review_step="Рев’ю Codex"
        done_word="Готово" sent_back="Перевірки повернули роботу" accepted="Роботу прийнято"
        refused="Цей конвеєр не може працювати в такому вигляді. Відкрийте його, щоб побачити чому. (вимкнено)"
        open_it="Відкрити конвеєр" ;;
  esac
  step "1 ($language). an empty state folder, a repository whose checks pass only once the worker fixed its note, and a user's pipeline with a checks gate and a review"
  rm -rf "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR" "$SUPERVISOR_STATE_DIR/pipelines"
  rm -f "$FAKE_CLAUDE_HOLD"
  touch "$tmp/review-go"
  repo="$tmp/repo-$language"
  git init -q -b main "$repo" || fail "git init"
  # The checks run confined, the checkout the one place they write: their marks lie there.
  printf 'ignored.log\nchecks-started\nchecks-go\n' > "$repo/.gitignore"
  # The first look waits for the road's picture of it (a minute at most), then fails until
  # the note's last line tells of the failed checks, as the send-back's first line does.
  cat > "$repo/Makefile" <<MAKE
test:
	@touch checks-started; i=0; while [ ! -e checks-go ] && [ \$\$i -lt 600 ]; do sleep 0.1; i=\$\$((i+1)); done
	@tail -n 1 notes.txt | grep -q "checks failed" || { echo "the note is not fixed yet"; exit 1; }
MAKE
  git -C "$repo" add .gitignore Makefile && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init \
    || fail "git commit"
  export FAKE_CLAUDE_EDITING_FILE="$repo/notes.txt"
  cat > "$SUPERVISOR_STATE_DIR/pipelines/checked.json" <<'JSON'
{"schema": "orvane.pipeline/1", "id": "checked", "name": "Checked and reviewed", "revision": 1, "armed": true,
 "nodes": [{"id": "chat", "module": "orvane/trigger.chat@1", "x": 40, "y": 120},
           {"id": "work", "module": "orvane/agent.claude@1", "x": 260, "y": 120},
           {"id": "checks", "module": "orvane/gate.verify@1", "x": 480, "y": 120},
           {"id": "review", "module": "orvane/gate.review@1", "x": 700, "y": 120},
           {"id": "report", "module": "orvane/out.report@1", "x": 920, "y": 120}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "review.result"}, {"from": "review.pass", "to": "report.result"}]}
JSON
  "$fixture" "Shop" "$repo" >/dev/null || fail "the fixture program"

  step "2 ($language). start the real application under a virtual display with the test drive's inbox"
  : > "$inbox"; rm -f "$reply"
  LANGUAGE="$language" ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null

  step "3 ($language). a new chat, its pipeline chosen through the composer's picker"
  # The library screen reads the library the picker lists.
  at="$(replies)"; send '{"do":"route","to":"pipelines"}'; wait_reply "$at" "route: pipelines" >/dev/null
  shows_in pipelineLibraryScreen "Checked and reviewed" 60 || { picture "library-$language"; fail "the library does not list the user's pipeline"; }
  at="$(replies)"; send '{"do":"open","product":"Shop"}'; wait_reply "$at" "opened Shop" >/dev/null
  at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
  wait_reply "$at" "key: n 1048576 menu=true" >/dev/null
  # The picker lists the library once it is read.
  deadline=$((SECONDS + ${PICKER_WAIT:-60}))
  until at="$(replies)" && send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"composer.pipeline\",\"label\":\"$picker\"}" \
        && wait_reply "$at" "press: " >/dev/null && at="$(replies)" \
        && send '{"do":"probe","probe":"press","object":"pipeline:checked","label":"Checked and reviewed"}' \
        && wait_reply "$at" "press: " | grep -q "press: pipeline:checked “"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      for name in "Checked and reviewed" "Review team" "All pipelines" "Built in"; do
        at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"pipelinePicker.panel\",\"text\":\"$name\"}"
        wait_reply "$at" "shows “$name”" 30 >/dev/null
      done
      fail "the picker never offered the user's pipeline"
    fi
    sleep 0.3
  done
  shows_in composer.pipeline "Checked and reviewed" 30 || { picture "picker-$language"; fail "the chat does not run the chosen pipeline"; }

  step "4 ($language). a message goes through it; the run strip while the worker works"
  : > "$FAKE_CLAUDE_HOLD"
  at="$(replies)"; send '{"do":"compose","product":"Shop","text":"Add a note"}'; wait_reply "$at" "said to Shop: Add a note" >/dev/null
  until_true "the worker's turn" 90 worker_busy
  shows_in runStripStep "$worker" 60 || { picture "strip-worker-$language"; fail "no run strip at the worker"; }
  picture "strip-worker-$language"

  step "5 ($language). the worker's turn ends; the run strip while the project's checks run"
  rm -f "$FAKE_CLAUDE_HOLD"
  until_true "the checks' start" 90 test -e "$repo/checks-started"
  until_true "the checks' event" 30 sh -c "cat '$SUPERVISOR_STATE_DIR'/runs/*/run-events.jsonl 2>/dev/null | grep -q '\"node\":\"checks\"'"
  shows_in runStripStep "$checks" 30 || { picture "strip-checks-$language"; touch "$repo/checks-go"; fail "the run strip does not name the checks while they run"; }
  picture "strip-checks-$language"
  touch "$repo/checks-go"

  step "6 ($language). the checks send the work back once, then pass; Codex's review passes; the run ends"
  until_true "the run's end" 120 run_ended
  run_events | grep -q '"node":"review".*"passed"\|"passed".*"node":"review"' || fail "the review did not pass: $(run_events | tail -n 5)"
  grep -q "checks failed" "$repo/notes.txt" || fail "the checks' output never went back to the worker"
  shows_in conversation "$sent_back" 60 || { picture "chat-$language"; fail "the send-back is not the pipeline's line in the chat"; }
  picture "chat-$language"

  step "7 ($language). the Run section after the run, and its event log"
  at="$(replies)"; send '{"do":"inspector","product":"Shop"}'; wait_reply "$at" "inspector: shown for Shop" >/dev/null
  # After its report the run's headline says the work was accepted.
  shows_in inspectorRunSection "$accepted" 60 || { picture "run-section-$language"; fail "the Run section does not tell of the accepted work"; }
  picture "run-section-$language"
  press runEventLogButton "$event_log"
  shows_in runEventLog "$checks" 30 || { picture "event-log-$language"; fail "the event log does not list the checks"; }
  picture "event-log-$language"
  press runEventLogDone "$done_word"
  at="$(replies)"; send '{"do":"inspector","product":"Shop","action":"close"}'; wait_reply "$at" "inspector: hidden for Shop" >/dev/null

  step "7b ($language). the pipeline switched off outside the application: the engine refuses the next message, which stays unsent with the way to the pipeline, and nothing is repaired"
  sed -i 's/"armed": true/"armed": false/' "$SUPERVISOR_STATE_DIR/pipelines/checked.json"
  at="$(replies)"; send '{"do":"compose","product":"Shop","text":"Another note"}'; wait_reply "$at" "said to Shop: Another note" >/dev/null
  shows "$refused" 60 || { picture "refused-$language"; fail "the refusal is not told in the picker's words"; }
  shows "$open_it" 10 || { picture "refused-$language"; fail "the refusal offers no way to the pipeline"; }
  wait_delivery "Another note" failed 30
  picture "refused-$language"
  ! grep -q "could not fix\|repair" "$tmp/app.log" || fail "a repair followed the refusal: $(grep "could not fix\|repair" "$tmp/app.log" | head -n 3)"

  step "7c ($language). a new chat runs the built-in review team; the run strip names its review in the interface language"
  rm -f "$tmp/review-go"
  # The first run's note is the user's to keep: committed, the folder is clean for the next.
  git -C "$repo" add notes.txt && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q -m "the note" \
    || fail "git commit of the note"
  at="$(replies)"; send '{"do":"probe","probe":"key","chars":"n","command":true}'
  wait_reply "$at" "key: n 1048576 menu=true" >/dev/null
  deadline=$((SECONDS + 60))
  until at="$(replies)" && send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"composer.pipeline\",\"label\":\"$picker\"}" \
        && wait_reply "$at" "press: " >/dev/null && at="$(replies)" \
        && send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"pipeline:review-team\",\"label\":\"$builtin\"}" \
        && wait_reply "$at" "press: " | grep -q "press: pipeline:review-team “"; do
    [ "$SECONDS" -lt "$deadline" ] || { picture "picker-builtin-$language"; fail "the picker never offered the built-in review team"; }
    sleep 0.3
  done
  shows_in composer.pipeline "$builtin" 30 || { picture "picker-builtin-$language"; fail "the new chat does not run the review team"; }
  at="$(replies)"; send '{"do":"compose","product":"Shop","text":"Review the note"}'; wait_reply "$at" "said to Shop: Review the note" >/dev/null
  shows_in runStripStep "$review_step" 120 || { picture "strip-builtin-$language"; fail "the run strip does not name the review as “$review_step”"; }
  picture "strip-builtin-$language"
  passed="$(run_events | grep -c '"passed"')"
  touch "$tmp/review-go"
  until_true "the review team's review" 120 sh -c "[ \$(cat '$SUPERVISOR_STATE_DIR'/runs/*/run-events.jsonl | grep -c '\"passed\"') -gt $passed ]"

  step "8 ($language). quit through the application's own menu command (Ctrl+Q)"
  quit_by_menu
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
done
step "done: pictures in $out"
