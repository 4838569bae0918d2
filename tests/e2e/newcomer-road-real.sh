#!/bin/bash
# The newcomer's road with the real Claude Code and Codex (the project's pinned versions, from
# its cache) talking to the project's own model service on loopback: from an empty state
# folder, the product is made through the add product sheet, the readiness screen checks the
# machine with real sign-in calls and trusts the new folder, the foreman's real router turns a
# message into new work whose plan Codex drafts into a proposed task, and confirmed, a real
# Claude Code in tmux writes the file on the task's own branch, the project's check passes and
# Codex reviews it; accepted, the work is merged onto main. A second task works in a copy of
# its own, a folder new to Claude Code, and its merge is refused once main changed meanwhile.
# The home is a user's after Claude Code's first use, signed in with a key in the environment.
# Pictures of each screen on the way are kept. Skips (77) in one line when the real programs
# cannot be installed.
# Usage: newcomer-road-real.sh <orvane> <source folder> <worlds folder> <output folder>
set -uo pipefail
app="$1" src="$2" worlds="$3" out="$4"

agents="$("$src/scripts/install-real-agents.sh")"
case $? in
  0) ;;
  77) echo "skipped: the real Claude Code and Codex are not installed (the npm registry cannot be reached)"; exit 77 ;;
  *) echo "FAIL installing the real programs"; exit 1 ;;
esac
# The world lies outside /tmp: Codex warns on every call when its home is under it.
mkdir -p "$worlds"
export TMPDIR="$worlds"
AGENT_BIN="$agents/node_modules/.bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out"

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
port="$(cat "$service_dir/port")"
export ANTHROPIC_BASE_URL="http://127.0.0.1:$port"
# The user signs in to Claude Code with a key. Claude Code remembers a key by its last 20
# characters: this one is shorter, so whole.
export ANTHROPIC_API_KEY="sk-ant-test-0000"
unset ANTHROPIC_AUTH_TOKEN
export CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1 DISABLE_TELEMETRY=1 DISABLE_AUTOUPDATER=1
export DISABLE_ERROR_REPORTING=1 DISABLE_BUG_COMMAND=1
codex_uses_service "$port"
# The real programs take seconds where the fakes take none.
export SUPERVISOR_HANDSHAKE_WAIT=180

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
    sleep 0.2
  done
}
drop() { # PATH...
  local at paths; at="$(replies)"
  paths="$(printf '"%s",' "$@")"
  send "{\"do\":\"probe\",\"probe\":\"drop\",\"object\":\"addProduct.dropZone\",\"paths\":[${paths%,}]}"
  wait_reply "$at" "drop: $# on addProduct.dropZone" >/dev/null
}
task_field() { # TITLE FIELD: the field of the task of that title, or nothing
  state_json "$1" "$2" <<'PY'
import json, os, sys
try:
    data = json.load(open(os.path.join(sys.argv[1], "backlog.json"), encoding="utf-8"))
except Exception:
    sys.exit(0)
tasks = data if isinstance(data, list) else next((v for v in data.values() if isinstance(v, list)), [])
value = next((t.get(sys.argv[3]) for t in tasks if t.get("title") == sys.argv[2]), None)
print("" if value is None else value)
PY
}
# What the model service was asked, for a failure's message.
asked() { grep -c "$1" "$service_dir/requests.jsonl" 2>/dev/null || echo 0; }

step "1. a git repository with a commit and a check, a home after Claude Code's first use, and nothing in the state folder"
repo="$tmp/Storefront"
git config --global user.name "New Comer" && git config --global user.email newcomer@example.org || fail "git config"
git init -q -b main "$repo" || fail "git init"
# The project's own check passes once the worker has written work.txt.
printf 'test:\n\ttest -s work.txt\n' > "$repo/Makefile"
git -C "$repo" add Makefile && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init \
  || fail "git commit"
# Claude Code is set up and was told to use the key at its first start (a question of its own,
# about the key and not about a folder), and has never seen the new repository.
jq -n --arg key "$ANTHROPIC_API_KEY" \
  '{hasCompletedOnboarding: true, theme: "dark", projects: {}, customApiKeyResponses: {approved: [$key], rejected: []}}' \
  >"$HOME/.claude.json" || fail "the personal file"
[ -z "$(ls -A "$ORVANE_STATE_DIR" 2>/dev/null)" ] || fail "the state folder is not empty"

step "2. start the real application under a virtual display with the test drive's inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
at="$(replies)"; send '{"do":"snapshot"}'; wait_reply "$at" "(nothing anywhere)" 30 >/dev/null
picture "01-empty"

step "3. the repository dropped on the add product sheet becomes its draft; the product is created from it"
at="$(replies)"; send '{"do":"probe","probe":"key","chars":"N","command":true,"shift":true}'
wait_reply "$at" "menu=true" >/dev/null
drop "$repo"
shows "Storefront" 60 || fail "the dropped repository never showed as a draft"
picture "02-add-product-sheet"
press addProduct.commit "Create product"
deadline=$((SECONDS + 60))
while shows "Create product" 1; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the sheet never closed"
  sleep 0.2
done
shows "Storefront" 30 || fail "the new product is not shown"
picture "03-product"

step "4. the readiness screen checks this machine with the real programs and trusts the new folder"
at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
shows "Check again" 120 || fail "the readiness screen does not show"
runs="$(grep -c 'readiness checked' "$tmp/app.log")"
press readiness.checkAgain "Check again"
deadline=$((SECONDS + 240))
until [ "$(grep -c 'readiness checked' "$tmp/app.log")" -gt "$runs" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 240s"
  sleep 0.3
done
shows "Check again" 30 || fail "the readiness screen does not show"
shows "Connected folders are readable" 30 || fail "the product's folder is not checked"
# Both sign-in calls reached the model service and came back: signed in with a key is signed in.
shows "Claude answers" 30 || { picture "04-readiness-failed"; fail "Claude's sign-in call did not come back (asked $(asked 'single word: ok') time(s))"; }
shows "Codex answers" 30 || { picture "04-readiness-failed"; fail "Codex's sign-in call did not come back"; }
picture "04-readiness"
shows "Claude Code will ask about a folder" 5 || fail "the untrusted folder is not told"
press readiness.fix "Trust the folder"
shows "$repo" 30 || fail "the trust question does not name the folder"
press readiness.confirm "Trust the folder"
deadline=$((SECONDS + 120))
while shows "Claude Code will ask about a folder" 1; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "04-trust-failed"; fail "the folder's trust was not fixed"; }
  sleep 0.2
done
jq -e --arg repo "$repo" '.projects[$repo].hasTrustDialogAccepted == true' "$HOME/.claude.json" >/dev/null \
  || fail "the folder's trust is not in Claude Code's file"
at="$(replies)"; send '{"do":"open","product":"Storefront"}'; wait_reply "$at" "opened Storefront" >/dev/null

step "5. the foreman's real router turns a message into a proposed task"
# [task] has the model service's router answer create_task; [write work.txt] is for the worker.
message="Write the greeting. [task] [write work.txt]"
at="$(replies)"; send "{\"do\":\"say\",\"product\":\"Storefront\",\"text\":\"$message\"}"
wait_reply "$at" "said to Storefront: $message" >/dev/null
proposal_asked() {
  state_json <<'PY'
import json, os, sys, stored_entries
try:
    entries = stored_entries.load(sys.argv[1])
except Exception:
    sys.exit(1)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
sys.exit(0 if any(e.get("kind") == "foreman" and e.get("proposalID") for e in entries) else 1)
PY
}
deadline=$((SECONDS + 180))
until proposal_asked; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "05-proposal-failed"; fail "no proposal was asked (router calls: $(asked 'НОВЕ ПОВІДОМЛЕННЯ ДИРЕКТОРА'))"; }
  sleep 0.2
done
shows "Yes, do it" 60 || { picture "05-proposal-failed"; fail "the proposal's buttons are not on screen"; }
picture "05-proposal"

step "6. confirmed on its entry, the task runs through the engine on its own branch and ends in review"
press proposal.confirm "Yes, do it"
deadline=$((SECONDS + 30))
while shows "Yes, do it" 1; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "06-buttons-stayed"; fail "the proposal's buttons stayed after it was confirmed"; }
  sleep 0.2
done
title="Write the greeting"
deadline=$((SECONDS + 480))
until [ "$(task_field "$title" state)" = "review" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "06-task-failed"; fail "the task never reached review (state: $(task_field "$title" state); blocker: $(task_field "$title" externalBlocker))"; }
  sleep 0.5
done
# Codex drafted the plan, and the worker was given its step with the director's words.
grep -qF 'Розбий повідомлення користувача' "$service_dir/requests.jsonl" || fail "Codex never drafted the plan"
branch="$(cat "$SUPERVISOR_STATE_DIR"/instances/*/branch 2>/dev/null | head -n 1)"
case "$branch" in corvathane/*) ;; *) fail "the task did not run on a branch of its own (branch: ${branch:-none})" ;; esac
[ "$(git -C "$repo" show "$branch:work.txt" 2>/dev/null)" = "written by the model" ] \
  || fail "the worker's file is not committed on $branch"
! git -C "$repo" show main:work.txt >/dev/null 2>&1 || fail "main holds work.txt before anything was accepted"
review="$(cat "$SUPERVISOR_STATE_DIR"/instances/*/reports/review.json 2>/dev/null | jq -r .verdict 2>/dev/null | head -n 1)"
[ "$review" = PASS ] || fail "Codex's review did not pass (verdict: ${review:-none})"
shows "$title" 30 || fail "the finished task's card is not on screen"
picture "06-in-review"

step "7. accepted, the work is merged onto main"
at="$(replies)"; send "{\"do\":\"accept\",\"task\":\"$title\"}"
line="$(wait_reply "$at" "accepted: " 300)" || true
case "$line" in
  *"] accepted: "*) ;;
  *) picture "07-merge-failed"; fail "not accepted: $line" ;;
esac
[ "$(task_field "$title" state)" = "merged" ] || fail "the task is not merged (state: $(task_field "$title" state))"
[ "$(git -C "$repo" show main:work.txt 2>/dev/null)" = "written by the model" ] || fail "main does not hold work.txt"
picture "07-merged"

step "7b. a second task works in a copy of its own, new to Claude Code; main changed meanwhile, its merge is refused"
# Its worker writes a text of its own: the same text as main's would be no change at all.
message="Write the farewell. [task] [write work.txt the farewell]"
at="$(replies)"; send "{\"do\":\"say\",\"product\":\"Storefront\",\"text\":\"$message\"}"
wait_reply "$at" "said to Storefront: $message" >/dev/null
shows "Yes, do it" 180 || { picture "07b-proposal-failed"; fail "the second proposal's buttons are not on screen"; }
press proposal.confirm "Yes, do it"
second="Write the farewell"
deadline=$((SECONDS + 480))
until [ "$(task_field "$second" state)" = "review" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "07b-task-failed"; fail "the second task never reached review (state: $(task_field "$second" state); blocker: $(task_field "$second" externalBlocker))"; }
  sleep 0.5
done
# The first run is still open in the folder, so this one worked in a copy of its own, which
# Claude Code was told to trust before its worker started there.
copy="$(task_field "$second" worktree)"
case "$copy" in "$ORVANE_COPIES_DIR"/*|"$(cd "$ORVANE_COPIES_DIR" && pwd -P)"/*) ;;
  *) fail "the second task did not work in a copy of its own (worktree: ${copy:-none})" ;; esac
[ "$(git -C "$copy" show HEAD:work.txt 2>/dev/null)" = "the farewell" ] || fail "the worker's file is not committed in its copy"
jq -e --arg copy "$copy" --arg real "$(cd "$copy" && pwd -P)" \
  '(.projects[$copy].hasTrustDialogAccepted == true) or (.projects[$real].hasTrustDialogAccepted == true)' \
  "$HOME/.claude.json" >/dev/null || fail "the copy's trust is not in Claude Code's file"
# Someone changes the same file on main meanwhile.
if [ "$(git -C "$repo" symbolic-ref --quiet --short HEAD)" = main ]; then
  printf 'changed on main meanwhile\n' > "$repo/work.txt"
  git -C "$repo" commit -qam "meanwhile" || fail "the change on main"
else
  blob="$(printf 'changed on main meanwhile\n' | git -C "$repo" hash-object -w --stdin)"
  index="$tmp/meanwhile.index"
  GIT_INDEX_FILE="$index" git -C "$repo" read-tree main &&
    GIT_INDEX_FILE="$index" git -C "$repo" update-index --add --cacheinfo "100644,$blob,work.txt" &&
    tree="$(GIT_INDEX_FILE="$index" git -C "$repo" write-tree)" &&
    commit="$(git -C "$repo" commit-tree "$tree" -p main -m meanwhile)" &&
    git -C "$repo" update-ref refs/heads/main "$commit" || fail "the change on main"
fi
main_before="$(git -C "$repo" rev-parse main)"
at="$(replies)"; send "{\"do\":\"accept\",\"task\":\"$second\"}"
line="$(wait_reply "$at" "accepted: " 300)" || true
case "$line" in
  *"not accepted: "*"The merge hit conflicts; resolve them in the repository, then merge by hand"*) ;;
  *) picture "07b-refusal-failed"; fail "the conflicting merge was not refused as a conflict: $line" ;;
esac
[ "$(task_field "$second" state)" = "review" ] || fail "the refused task left review ($(task_field "$second" state))"
[ "$(git -C "$repo" rev-parse main)" = "$main_before" ] || fail "main moved under a refused merge"
picture "07b-refused"

step "8. quit through the menu"
quit_by_menu
step "done: pictures in $out"
