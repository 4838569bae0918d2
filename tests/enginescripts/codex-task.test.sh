#!/bin/bash
# A task whose run picks Codex: dispatch.sh starts `codex exec --json` in the task's tmux
# session on its branch; the worker reads busy while Codex runs; its events (recorded real
# output) are kept in the run folder; the work is committed, checked and reviewed by Codex,
# and the outcome, report and "done" follow as for a Claude Code task.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
if [ -z "$REAL_CODEX" ]; then
    echo "skip: no recorded Codex output (ORVANE_REALDATA_DIR)"
    finish
    exit 0
fi
use_fake_codex
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }

make_project() { # FOLDER
    git init -q -b main "$1"
    printf 'test:\n\ttest -s hello.txt\n' >"$1/Makefile"
    git -C "$1" add Makefile
    git -C "$1" -c user.name=t -c user.email=t@e commit -q -m first
}
project="$WORLD/codex task"
make_project "$project"
base="$(git -C "$project" rev-parse HEAD)"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"

# No codex on PATH: refused with the tool marker, nothing changed.
case_missing() {
    rm -f "$FAKE_BIN/codex"
    out="$(SUPERVISOR_WORKER_AGENT=codex bash "$ENGINE_DIR/bin/dispatch.sh" --report-key c0 "$project" "x" 2>&1)"; code=$?
    check "no codex: exit 3" equals "$code" "3"
    check "no codex: the tool marker" grep -qx "start-refused=tool:codex" <<<"$out"
    check "no codex: no instance" test ! -e "$instance/project"
    check "no codex: the folder keeps its branch" equals "$(git -C "$project" symbolic-ref --short HEAD)" "main"
    use_fake_codex
}

status_file() { grep -l "\"tmux\":\"$session:" "$HOME"/.claude/sessions/*.json 2>/dev/null | head -n1; }

# A task through Codex's run, the checks and Codex's review.
case_task() {

    # The worker's run: it waits for the test's go, writes the file and prints a recorded run.
    {
        echo "@wait-file $WORLD/go"
        echo "@write hello.txt Hello from Codex"
        cat "$REAL_CODEX/stream-output-3.jsonl"
    } >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS\n- nothing to fix' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"

    # The application names the run's pipeline; its worker step is Codex's.
    mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
    jq -n '{schema: "orvane.pipeline/1", id: "codexwork", name: "Codex works", revision: 1, armed: true,
        nodes: [{id: "chat", module: "orvane/trigger.chat@1"}, {id: "work", module: "orvane/agent.codex@1"}],
        edges: [{from: "chat.task", to: "work.task"}]}' >"$SUPERVISOR_STATE_DIR/pipelines/codexwork.json"
    out="$(SUPERVISOR_PIPELINE=codexwork SUPERVISOR_CODEX_EFFORT=high SUPERVISOR_CODEX_MODEL=gpt-5.1-codex \
        ORVANE_CHAT_TURN=r.the-runs-own bash "$ENGINE_DIR/bin/dispatch.sh" --report-key c1 --dispatch-id D-C1 "$project" "-make hello.txt" 2>&1)"; code=$?
    check "dispatch exits 0" equals "$code" "0"
    check "it says what it started" grep -q "Dispatched D-C1" <<<"$out"
    check "the instance records its worker" equals "$(cat "$instance/worker-agent")" "codex"
    check "the folder is on the task's branch" equals "$(git -C "$project" symbolic-ref --short HEAD)" "corvathane/c1"
    check "dispatch.json" equals "$(jq -c '[.id, .task, .report_key, .chat]' "$instance/dispatch.json")" '["D-C1","-make hello.txt","c1",false]'
    check "the watchdog runs" grep -qF "watchdog.sh $name" <(ps -ww -p "$(cat "$instance/watchdog.pid")" -o command=)

    busy() { local f; f="$(status_file)"; [ -n "$f" ] && [ "$(jq -r .status "$f")" = busy ] && kill -0 "$(jq -r .pid "$f")" 2>/dev/null; }
    wait_for "the worker reads busy while Codex runs" busy
    check "Codex runs in the task's tmux session" tmux has-session -t "=$session"
    wait_for "Codex got its command line" test -s "$FAKE_AGENT_LOG/codex.args.1-task"
    run="$(cat "$instance/run-id")"
    check "the exact command line" equals "$(paste -sd' ' "$FAKE_AGENT_LOG/codex.args.1-task")" \
        "exec --sandbox workspace-write --skip-git-repo-check -c approval_policy=\"never\" -c model_reasoning_effort=\"high\" -m gpt-5.1-codex --ignore-user-config --json -o $instance/codex-last-message.md -"
    check "the mission on standard input, as it was given" equals "$(cat "$FAKE_AGENT_LOG/codex.prompt.1-task")" "-make hello.txt"
    check "in the work folder" equals "$(cat "$FAKE_AGENT_LOG/codex.cwd.1-task")" "$(realpath "$project")"
    check "no review before the work is done" test ! -e "$FAKE_AGENT_LOG/codex.args.2-review"
    # The run's browser token is in its session alone: the run file holds its digest.
    token="$(tmux show-environment -t "=$session" ORVANE_BROWSER_TOKEN 2>/dev/null | sed -n 's/^ORVANE_BROWSER_TOKEN=//p')"
    check "the session holds the run's browser token" grep -qE '^[0-9a-f]{64}$' <<<"$token"
    check "the run file holds its digest" equals "$(jq -r .tokenSha256 "$instance/browser.json")" \
        "$(printf '%s' "$token" | sha256sum | cut -d' ' -f1)"
    check "a task works without the user" equals "$(jq -r .unattended "$instance/browser.json")" true
    check "no file of the state folder holds the token" bash -c '[ -n "$1" ] && ! grep -rqF -- "$1" "$2"' _ "$token" "$SUPERVISOR_STATE_DIR"
    # The run's secret for the application's doors, which the dispatch was given, is in the
    # session as a chat's is, and the watchdog that opens each next turn holds it too.
    check "the session holds the run's secret" equals \
        "$(tmux show-environment -t "=$session" ORVANE_CHAT_TURN)" "ORVANE_CHAT_TURN=r.the-runs-own"
    check "so does the watchdog" grep -qxF "ORVANE_CHAT_TURN=r.the-runs-own" <(tr '\0' '\n' <"/proc/$(cat "$instance/watchdog.pid")/environ")
    check "no file of the state folder holds the secret" bash -c '! grep -rqF -- r.the-runs-own "$1"' _ "$SUPERVISOR_STATE_DIR"
    touch "$WORLD/go"

    WAIT_LIMIT=120 wait_for "the task finishes" test -s "$instance/done"
    check "done says passed" equals "$(cat "$instance/done")" "passed"
    check "the dispatch's end" equals "$(cat "$instance/dispatches/D-C1.done")" "passed"
    check "Codex's events are kept in the run folder, as it printed them" cmp -s \
        "$SUPERVISOR_STATE_DIR/runs/$run/codex/worker.jsonl" "$REAL_CODEX/stream-output-3.jsonl"
    check "its thread" equals "$(cat "$instance/codex-thread-id")" "019a2d7a-8e1c-7111-b1a6-8cec551a55a0"
    check "its exit" equals "$(cat "$instance/codex-exit")" "0"
    check "the outcome: changes, with Codex's answer" equals "$(jq -r '[.result, .summary] | join("|")' "$instance/outcome.json")" \
        'succeeded_changes|Created `hello.txt` containing `Hello from Codex`.'
    check "the work is committed on the branch" equals "$(git -C "$project" show corvathane/c1:hello.txt)" "Hello from Codex"
    check "with the answer as its message" equals "$(git -C "$project" log -1 --format=%s corvathane/c1)" 'Created `hello.txt` containing `Hello from Codex`.'
    check "one commit over the base" equals "$(git -C "$project" rev-list --count "$base..corvathane/c1")" "1"
    sid="$(cat "$instance/claude-session-id")"
    check "the checks passed" equals "$(jq -r .overall_status "$SUPERVISOR_STATE_DIR/runs/$run/evidence/$sid/evidence.json")" "pass"
    check "the report made from the answer" equals "$(jq -r .summary "$SUPERVISOR_STATE_DIR/runs/$run/report/report.json")" \
        'Created `hello.txt` containing `Hello from Codex`.'

    # Codex's review of the work.
    check "the review ran read-only" grep -qx "read-only" "$FAKE_AGENT_LOG/codex.args.2-review"
    check "the review was asked about the branch" grep -qF "corvathane/c1" "$FAKE_AGENT_LOG/codex.prompt.2-review"
    check "and about the task" grep -qF -- "-make hello.txt" "$FAKE_AGENT_LOG/codex.prompt.2-review"
    review="$instance/reports/review.json"
    check "review.json of this session" equals "$(jq -r '[.session_id, .state, .verdict, .verify_status, .disposition, .reviewer] | join(" ")' "$review")" \
        "$sid done PASS pass passed codex"
    check "its findings are Codex's answer" equals "$(jq -r .findings "$review")" $'STATE: done\nVERDICT: PASS\n- nothing to fix'
    check "its time is local yyyy-MM-dd HH:mm:ss" grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' <(jq -r .at "$review")
    check "the run folder has the same review" cmp -s "$review" "$SUPERVISOR_STATE_DIR/runs/$run/reports/review.json"
    check "Codex's position is kept" equals "$(cat "$instance/peer-codex.latest.md")" $'STATE: done\nVERDICT: PASS\n- nothing to fix'
    check "no review left running" test ! -e "$instance/review-active" -a ! -e "$instance/peer-codex.running" -a ! -e "$instance/review-stage"
    check "no review debt" test ! -e "$instance/reports/review-debt.md"
    check "the week's figures count the consultation" grep -q '"kind":"peer-consultation","dispatch_id":"D-C1"' "$HOME/.claude/supervisor/decisions.jsonl"

    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    wd_gone() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog ends with the task" wd_gone
    no_status() { [ -z "$(status_file)" ]; }
    check "the worker's status file is gone" no_status

    engine stop "$project" >/dev/null
    gone() { [ ! -d "$instance" ]; }
    wait_for "stop takes the instance away" gone
}

# A Codex run that fails, its question unanswered (the answers are driven in
# codex-worker.test.sh), ends the task "failed" with Codex's reason; nothing is reviewed.
case_failed() {
    # Run after the task case, the folder is back on its branch and no play is left.
    rm -rf "$FAKE_CODEX_SEQUENCE"/*.jsonl
    git -C "$project" switch -q main
    codex_limit_events >"$FAKE_CODEX_SEQUENCE/3-task.jsonl"
    SUPERVISOR_WORKER_AGENT=codex SUPERVISOR_CODEX_DECISION_WAIT=1 \
        bash "$ENGINE_DIR/bin/dispatch.sh" --report-key c2 --dispatch-id D-C2 "$project" "again" >/dev/null 2>&1
    WAIT_LIMIT=120 wait_for "the failed task finishes" test -s "$instance/done"
    check "done says failed" equals "$(cat "$instance/done")" "failed"
    check "the outcome says why" equals "$(jq -r '[.result, .summary] | join("|")' "$instance/outcome.json")" \
        "failed|Codex did not finish the task (exhausted): You've hit your usage limit. Try again in 5 hours."
    check "its exit is kept" equals "$(cat "$instance/codex-exit")" "1"
    check "the unanswered question is taken back" test ! -e "$instance/codex-decision.json"
    check "nothing was reviewed" test ! -e "$instance/reports/review.json"
    engine stop "$project" >/dev/null
}

# A session killed while Codex works: the task ends "vanished".
case_vanished() {
    git -C "$project" switch -q main
    printf '@wait-file %s/never\n' "$WORLD" >"$FAKE_CODEX_SEQUENCE/4-task.jsonl"
    SUPERVISOR_WORKER_AGENT=codex bash "$ENGINE_DIR/bin/dispatch.sh" --report-key c3 "$project" "again" >/dev/null 2>&1
    wait_for "Codex runs" test -e "$FAKE_CODEX_SEQUENCE/played/4-task.jsonl"
    codex_running() { pgrep -f "$FAKE_BIN/codex exec --sandbox workspace-write" >/dev/null; }
    wait_for "Codex's process is seen" codex_running
    tmux kill-session -t "=$session"
    WAIT_LIMIT=120 wait_for "the task ends" test -s "$instance/done"
    check "done says vanished" equals "$(cat "$instance/done")" "vanished"
    codex_gone() { ! codex_running; }
    wait_for "Codex ends with its session" codex_gone
}

run_cases
