#!/bin/bash
# An automation run survives a kill in its first second: the real `orvane`, under a virtual
# display with a temporary home and state folders, the engine it carries and the fake agents
# of tests/fixtures/bin, is told through its test drive to run an automation by hand and is
# killed with SIGKILL within its first second (0.05-0.5 s, then 0.7-1.2 s), as a crash or a
# logout would. After each kill the run
# must be in the state folder, and every work copy the state folder lists for a run must
# belong to a run it holds; after the restart the run is taken up (it runs or ends) or failed
# with its copy let go, and no worktree of the repository is left locked without a record.
# Usage: kill-while-running-now.sh <orvane> <fixture program> <source folder>
set -uo pipefail
app="$1" fixture="$2" src="$3"
rounds=3

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"
# Claude Code answers the readiness checks' sign-in call as a signed-in one does: a run waits
# while a check holds all work back, and these runs are to go.
export FAKE_CLAUDE_PRINTED="$tmp/printed"
orvane_pid=""
# What the engine holds, kept with the run's folders for a look after a failure (E2E_KEEP=1).
dump_engine() {
  cp -r "$SUPERVISOR_STATE_DIR/instances" "$tmp/instances-at-failure" 2>/dev/null
  for s in $(tmux list-sessions -F '#{session_name}' 2>/dev/null); do
    tmux capture-pane -p -t "$s" > "$tmp/pane-$s.txt" 2>/dev/null
  done
}
start_app() {
  local at
  at="$(replies)"
  rm -f "$tmp/orvane.pid"
  # The shell hands its own process to the application, so its pid is the application's.
  LANGUAGE=en ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1400x900x24" \
    sh -c 'echo $$ > "$1" && exec "$2"' sh "$tmp/orvane.pid" "$app" >> "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply "$at" "test-drive armed on $inbox" 90 >/dev/null
  orvane_pid="$(cat "$tmp/orvane.pid")"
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
press() { # OBJECT LABEL
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"$1\",\"label\":\"$2\"}"
  wait_reply "$at" "press: " >/dev/null
  tail -n +"$((at + 1))" "$reply" | grep -qF "press: $1 " || fail "no shown $1 “$2”"
}
route() { # JSON OF THE ROUTE ACTION, WHAT ITS REPLY STARTS WITH
  local at; at="$(replies)"; send "$1"; wait_reply "$at" "$2" >/dev/null
}
repository() { # PATH: a repository with one commit
  git init -q -b main "$1" && printf 'x\n' > "$1/README" && git -C "$1" add README \
    && git -C "$1" -c user.email=e2e@example.org -c user.name=e2e commit -q -m init || fail "the repository $1"
}
# The runs of the state folder by hand and what became of them, and whether every run copy
# and every worktree of the repository has its record. MODE "after-kill" or "settled"; the
# count of runs by hand wanted. Prints what it found; fails with what is wrong.
runs_check() { # MODE COUNT
  python3 - "$ORVANE_STATE_DIR" "$ORVANE_COPIES_DIR" "$work/Lantern" "$1" "$2" <<'PY'
import json, os, subprocess, sys
state, copies_root, repo, mode, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
def load(name, key):
    path = os.path.join(state, name)
    if not os.path.exists(path):
        return []
    data = json.load(open(path, encoding="utf-8"))
    return data if isinstance(data, list) else data.get(key, [])
runs = {str(r.get("id", "")).lower(): r for r in load("automation-runs.json", "runs") if isinstance(r, dict)}
copies = [c for c in load("work-copies.json", "copies") if isinstance(c, dict)]
manual = [r for r in runs.values() if str(r.get("occurrence", "")).startswith("manual:")]
problems = []
if len(manual) != wanted:
    problems.append("%d run(s) by hand stored, %d wanted" % (len(manual), wanted))
live = {"preparing", "active", "waiting"}
for c in copies:
    owner = c.get("owner") or {}
    run = owner.get("run", {}).get("_0") if isinstance(owner.get("run"), dict) else None
    if run and c.get("state") in live and run.lower() not in runs:
        problems.append("the copy %s of run %s has no record of its run" % (c.get("path"), run))
automations = {str(a.get("id", "")).lower() for a in load("automations.json", "automations") if isinstance(a, dict)}
# A run's end parks the automation's own folder for its next run: the folder belongs to the
# automation then, marked "parked:<automation id>" in its git folder, and no copy names it.
def parked_for_automation(path):
    gitdir = subprocess.run(["git", "-C", path, "rev-parse", "--absolute-git-dir"], capture_output=True, text=True).stdout.strip()
    try:
        mark = open(os.path.join(gitdir, "orvane-copy"), encoding="utf-8").read().strip()
    except OSError:
        return False
    return mark.startswith("parked:") and mark[len("parked:"):].lower() in automations
if mode == "settled":
    for r in manual:
        if r.get("state") == "preparing":
            problems.append("the run %s is still preparing" % r.get("id"))
    recorded = {os.path.realpath(c.get("path", "")) for c in copies if c.get("state") in live}
    listing = subprocess.run(["git", "-C", repo, "worktree", "list", "--porcelain"], capture_output=True, text=True).stdout
    for block in listing.strip().split("\n\n"):
        lines = block.splitlines()
        path = lines[0][len("worktree "):] if lines and lines[0].startswith("worktree ") else ""
        if not path or os.path.realpath(path) == os.path.realpath(repo):
            continue
        if os.path.realpath(path) not in recorded and os.path.exists(path) and not parked_for_automation(path):
            problems.append("the worktree %s%s has no live copy record" % (path, " (locked)" if any(l.startswith("locked") for l in lines) else ""))
print("; ".join(problems) or "runs by hand: %s" % ", ".join(sorted(str(r.get("state")) for r in manual)))
sys.exit(1 if problems else 0)
PY
}

step "1. two repositories and, written with the application's own stores, products with automations"
work="$tmp/work"
repository "$work/Harbor" && repository "$work/Lantern"
"$fixture" "$work/Harbor" "$work/Lantern" >> "$tmp/fixture.log" 2>&1 || fail "the fixture: $(cat "$tmp/fixture.log")"

for round in $(seq 1 "$rounds"); do
  step "2.$round run \"Release notes draft\" by hand and kill the application within its first second"
  start_app
  route '{"do":"route","to":"automation","name":"Release notes draft"}' "route: automation"
  # The answer waits while the hold file is there: the run cannot end before the kill.
  : > "$FAKE_CLAUDE_HOLD"
  press automationDetail.runNow "Run now"
  # The first kill falls while the run is prepared, the others 0.7-1.2 s in, as seen.
  if [ "$round" = 1 ]; then window="0.05 0.5"; else window="0.7 1.2"; fi
  delay="$(python3 -c 'import random, sys; print(round(random.uniform(float(sys.argv[1]), float(sys.argv[2])), 3))' $window)"
  printf '  killed %s s after the press\n' "$delay"
  sleep "$delay"
  kill -KILL "$orvane_pid" || fail "the application was gone before the kill"
  wait_ended
  result="$(runs_check after-kill "$round")" || fail "after the kill: $result"
  printf '  %s\n' "$result"

  step "3.$round start again: the run is taken up or failed, and nothing is left without its record"
  rm -f "$FAKE_CLAUDE_HOLD"
  start_app
  deadline=$((SECONDS + 120))
  until result="$(runs_check settled "$round")"; do
    [ "$SECONDS" -lt "$deadline" ] || { dump_engine; fail "after the restart: $result"; }
    sleep 0.5
  done
  printf '  %s\n' "$result"
  # The run goes on to its end, so that the next run by hand is not refused as the previous
  # one not finished.
  deadline=$((SECONDS + 180))
  until python3 - "$ORVANE_STATE_DIR/automation-runs.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1], encoding="utf-8"))
runs = data if isinstance(data, list) else data.get("runs", [])
sys.exit(0 if all(r.get("state") in ("finished", "failed", "skipped") for r in runs
                  if str(r.get("occurrence", "")).startswith("manual:")) else 1)
PY
  do
    [ "$SECONDS" -lt "$deadline" ] || { dump_engine; fail "the run by hand never ended after the restart"; }
    sleep 0.5
  done
  at="$(replies)"; send '{"do":"probe","probe":"key","chars":"q","command":true}'
  wait_reply "$at" "key: q 1048576 menu=true" >/dev/null
  wait_ended
done
step "done"
