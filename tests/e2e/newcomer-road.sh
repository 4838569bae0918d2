#!/bin/bash
# A newcomer's road in the real application, from an empty state folder: `orvane` under a
# virtual display with a temporary home and the fake agents of tests/fixtures/bin first on the
# PATH, driven through its test drive. The product is made through the add product sheet's
# own widgets (the drive hands the sheet its folders the way a drop from the file manager
# does; no store is written from outside), a dropped file is left out with a note, and the
# readiness screen tells a missing Claude Code with its fix and finds it once installed, and the
# foreman turns a message into a proposed task; confirmed on its entry, it runs through the
# real engine on a branch of its own, where the fake worker writes a file and the project's
# check passes; its diagnostics sheet shows that file among its changes, and its card in the
# chat merges the work onto main. A second task works in a
# copy of its own (the first run is still open); main is changed meanwhile, so its card's merge
# is refused and it stays in review. Then the product's chat answers a message of its own. Pictures of each
# screen on the way are kept.
# Usage: newcomer-road.sh <orvane> <source folder> <output folder>
set -uo pipefail
# Resolved first: the fake agents are linked from the source folder, and a link made from a
# relative path would dangle wherever it lies.
app="$(realpath -- "$1")" src="$(realpath -- "$2")" out="$(realpath -m -- "$3")"

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
mkdir -p "$out" && rm -f "$out"/*.png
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
press_last() { # OBJECT LABEL: the lowest on screen of several
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\",\"last\":true}"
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
# Whether a shown widget of that object name shows the text (its text views too), within the deadline.
shows_in() { # OBJECT TEXT SECONDS
  local at deadline=$((SECONDS + ${3:-30}))
  while :; do
    at="$(replies)"; send "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"$1\",\"text\":\"$2\"}"
    wait_reply "$at" "shows “$2” in $1: " 30 | grep -q ": true\$" && return 0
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

step "1. a git repository with a commit and a check, nothing in the state folder, and no Claude Code yet"
# The agents stand in a folder of the run's own, so Claude Code can be missing at first.
agents="$tmp/agents"
mkdir -p "$agents"
for tool in "$AGENT_BIN"/*; do ln -s "$tool" "$agents/$(basename "$tool")"; done
for tool in claude codex gh; do ln -sfn "$agents/$tool" "$HOME/.local/bin/$tool"; done
export PATH="$agents:${PATH#"$AGENT_BIN:"}"
rm -f "$agents/claude" "$HOME/.local/bin/claude"
# A Claude Code of the machine's own would stand in for the missing one.
if bash -lc 'command -v claude' >/dev/null 2>&1; then claude_elsewhere=1; else claude_elsewhere=0; fi
repo="$tmp/Storefront"
# The newcomer's git knows who they are: accepted work is merged in their name.
git config --global user.name "New Comer" && git config --global user.email newcomer@example.org || fail "git config"
git init -q -b main "$repo" || fail "git init"
# The project's own check passes once the worker has written work.txt.
printf 'test:\n\ttest -s work.txt\n' > "$repo/Makefile"
git -C "$repo" add Makefile && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init \
  || fail "git commit"
# The foreman's router answers a one-shot question; a worker in the repository edits
# work.txt; Codex drafts the mission and passes the review.
export FAKE_CLAUDE_PRINTED="$tmp/router-answer"
export FAKE_CLAUDE_EDITING_UNDER="$(cd "$tmp" && pwd -P)"
# The worker leaves the report its mission asks for, as a real one does.
export FAKE_CLAUDE_REPORTS=1
# (One answer serves both: the mission's JSON on a line of prose, the review's verdict below.)
export FAKE_CODEX_OUTPUT='Mission: {"mission":"Write the greeting into work.txt.","acceptance":["work.txt is not empty"]}
STATE: done
VERDICT: PASS'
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
  sleep 0.2
done
shows "Storefront" 30 || fail "the new product is not shown"
picture "03-product"

step "4b. the readiness screen checks this machine: Claude Code is missing, then installed; its pictures kept"
# The checks made at the start knew no product yet: "Check again" checks its folder too.
at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
shows "Check again" 120 || fail "the readiness screen does not show"
check_again() {
  local runs deadline
  runs="$(grep -c 'readiness checked' "$tmp/app.log")"
  press readiness.checkAgain "Check again"
  deadline=$((SECONDS + 120))
  until [ "$(grep -c 'readiness checked' "$tmp/app.log")" -gt "$runs" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 120s"
    sleep 0.3
  done
  shows "Check again" 30 || fail "the readiness screen does not show"
}
check_again
if [ "$claude_elsewhere" = 0 ]; then
  shows "Claude is not installed" 30 || { picture "04-missing-failed"; fail "the missing Claude Code is not told"; }
  shows "Install…" 5 || { picture "04-missing-failed"; fail "the missing Claude Code's check offers no fix"; }
  picture "04a-readiness-without-claude"
else
  step "4b. (this machine has a Claude Code of its own: the missing one cannot be shown)"
fi
# Installed meanwhile, it is found at the next check.
ln -s "$AGENT_BIN/claude" "$agents/claude" && ln -sfn "$agents/claude" "$HOME/.local/bin/claude" || fail "claude back"
check_again
! shows "Claude is not installed" 1 || { picture "04-installed-failed"; fail "the installed Claude Code is not found"; }
shows "Connected folders are readable" 30 || fail "the product's folder is not checked"
! shows "Nothing is connected yet." 1 || fail "the readiness screen does not see the new product's folder"
picture "04-readiness"
# A folder Claude Code was never told to trust would stop every worker there: its fix trusts it.
shows "Claude Code will ask about a folder" 5 || fail "the untrusted folder is not told"
press readiness.fix "Trust the folder"
# It asks first, naming the folder in full.
shows "$repo" 30 || fail "the trust question does not name the folder"
press readiness.confirm "Trust the folder"
deadline=$((SECONDS + 120))
while shows "Claude Code will ask about a folder" 1; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "04-trust-failed"; fail "the folder's trust was not fixed"; }
  sleep 0.2
done
at="$(replies)"; send '{"do":"open","product":"Storefront"}'; wait_reply "$at" "opened Storefront" >/dev/null

step "5. the foreman turns a message into a proposed task"
printf '%s\n' '{"action":"create_task","target":"Storefront","reply":"Беру в роботу.","task_title":"Greeting"}' \
  > "$FAKE_CLAUDE_PRINTED"
at="$(replies)"; send '{"do":"say","product":"Storefront","text":"Write the greeting"}'
wait_reply "$at" "said to Storefront: Write the greeting" >/dev/null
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
deadline=$((SECONDS + 120))
until proposal_asked; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "05-proposal-failed"; fail "no proposal was asked"; }
  sleep 0.2
done
shows "Yes, do it" 60 || { picture "05-proposal-failed"; fail "the proposal's buttons are not on screen"; }
picture "05-proposal"

step "6. confirmed on its entry, the task runs through the engine on its own branch and ends in review"
press proposal.confirm "Yes, do it"
# Answered, the entry no longer offers its buttons.
deadline=$((SECONDS + 30))
while shows "Yes, do it" 1; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "06-buttons-stayed"; fail "the proposal's buttons stayed after it was confirmed"; }
  sleep 0.2
done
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
deadline=$((SECONDS + 300))
until [ "$(task_field "Write the greeting" state)" = "review" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "06-task-failed"; fail "the task never reached review (state: $(task_field "Write the greeting" state))"; }
  sleep 0.5
done
# The engine names the run's branch in its instance.
branch="$(cat "$SUPERVISOR_STATE_DIR"/instances/*/branch 2>/dev/null | head -n 1)"
case "$branch" in corvathane/*) ;; *) fail "the task did not run on a branch of its own (branch: ${branch:-none})" ;; esac
git -C "$repo" show "$branch:work.txt" >/dev/null 2>&1 || fail "the worker's file is not committed on $branch"
! git -C "$repo" show main:work.txt >/dev/null 2>&1 || fail "main holds work.txt before anything was accepted"

step "6a. the task's diagnostics sheet shows what was asked, its scope and the committed file among its changes"
at="$(replies)"; send '{"do":"tap","task":"Write the greeting","action":"details"}'
wait_reply "$at" "tapped details on “Write the greeting”" >/dev/null
shows "Scope the Foreman chose" 30 || { picture "06a-diagnostics-failed"; fail "the diagnostics sheet does not show"; }
shows_in diagnostics.changes "work.txt" 60 \
  || { picture "06a-diagnostics-failed"; fail "the diagnostics sheet's changes do not name work.txt"; }
shows_in diagnostics.summary "1 files" 5 || { picture "06a-diagnostics-failed"; fail "the changes' summary does not count one file"; }
picture "06a-diagnostics"
press diagnostics.close "Close"
deadline=$((SECONDS + 30))
while shows "Scope the Foreman chose" 1; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "06a-diagnostics-stayed"; fail "the diagnostics sheet did not close"; }
  sleep 0.2
done
# Its card in the chat opens the report, whose review offers the merge into main.
shows "Open the report" 60 || { picture "06-card-failed"; fail "the finished task's card is not on screen"; }
picture "06-in-review"
press report.action.report "Open the report"
shows "Merge into main" 60 || { picture "06-report-failed"; fail "the report's review offers no merge"; }
picture "06b-review"

step "7. merged from the report's review, the work is on main"
press report.action.merge "Merge into main"
deadline=$((SECONDS + 300))
until [ "$(task_field "Write the greeting" state)" = "merged" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "07-merge-failed"; fail "the task is not merged (state: $(task_field "Write the greeting" state))"; }
  sleep 0.2
done
git -C "$repo" show main:work.txt >/dev/null 2>&1 || fail "main does not hold work.txt"
# The engine's merge commit names the branch; the branch itself is kept.
[ "$(git -C "$repo" log -1 --format=%s main)" = "Merge $branch (approved via Corvathane)" ] \
  || fail "main's last commit is not the merge of $branch: $(git -C "$repo" log -1 --format=%s main)"
git -C "$repo" rev-parse --verify --quiet "refs/heads/$branch" >/dev/null || fail "the merged branch $branch is gone"
picture "07-merged"

step "7b. a second task meets main changed meanwhile: the merge is refused and it stays in review"
at="$(replies)"; send '{"do":"say","product":"Storefront","text":"Write the farewell"}'
wait_reply "$at" "said to Storefront: Write the farewell" >/dev/null
shows "Yes, do it" 120 || { picture "07b-proposal-failed"; fail "the second proposal's buttons are not on screen"; }
press proposal.confirm "Yes, do it"
deadline=$((SECONDS + 300))
until [ "$(task_field "Write the farewell" state)" = "review" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { picture "07b-task-failed"; fail "the second task never reached review (state: $(task_field "Write the farewell" state))"; }
  sleep 0.5
done
# The first run is still open in the folder, so this one worked in a copy of its own.
copy="$(task_field "Write the farewell" worktree)"
case "$copy" in "$ORVANE_COPIES_DIR"/*|"$(cd "$ORVANE_COPIES_DIR" && pwd -P)"/*) ;;
  *) fail "the second task did not work in a copy of its own (worktree: ${copy:-none})" ;; esac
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
# Merged, the viewer closed; the second task's report is opened from its own card, the last.
shows "Merge into main" 1 && fail "the report viewer stayed open after the merge"
press_last report.action.report "Open the report"
shows "Merge into main" 60 || { picture "07b-report-failed"; fail "the second task's review offers no merge"; }
press report.action.merge "Merge into main"
shows "The merge hit conflicts; resolve them in the repository, then merge by hand" 300 \
  || { picture "07b-refusal-failed"; fail "the conflicting merge was not refused as a conflict"; }
[ "$(task_field "Write the farewell" state)" = "review" ] || fail "the refused task left review ($(task_field "Write the farewell" state))"
[ "$(git -C "$repo" rev-parse main)" = "$main_before" ] || fail "main moved under a refused merge"
picture "07b-refused"

step "8. the product's chat answers a message of its own"
at="$(replies)"; send '{"do":"compose","product":"Storefront","text":"Hello from a newcomer"}'
wait_reply "$at" "said to Storefront: Hello from a newcomer" >/dev/null
wait_delivery "Hello from a newcomer" delivered 120
deadline=$((SECONDS + 120))
until state_json <<'PY'
import json, os, sys, stored_entries
try:
    entries = stored_entries.load(sys.argv[1])
except Exception:
    sys.exit(1)
entries = entries if isinstance(entries, list) else entries.get("entries", [])
sys.exit(0 if any(e.get("kind") == "foreman" and e.get("text") == "fake claude answer to: Hello from a newcomer"
                  for e in entries) else 1)
PY
do
  [ "$SECONDS" -lt "$deadline" ] || { picture "08-chat-failed"; fail "the answer was never stored"; }
  sleep 0.5
done
picture "08-chat"

step "9. quit through the menu, and the stores hold the product over the repository"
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
