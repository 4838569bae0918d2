#!/bin/bash
# A Codex task's worker beyond one clean run: a run that fails asks the Codex decision (with
# the reset time its usage limit names), "wait" has Codex go on in its thread after the
# wait, "claude" starts the task again with Claude Code; a review that finds faults sends
# them back into Codex's thread for another round; revive brings back a Codex task whose
# session is gone.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
use_fake_codex
use_pinned_engine
WAIT_LIMIT=240
# A question the test failed to answer must not hold a task for the engine's hour.
export SUPERVISOR_CODEX_DECISION_WAIT=300
THREAD="019a2d7a-8e1c-7111-b1a6-8cec551a55a0"

make_task() { # KEY
    project="$WORLD/project $1"
    git init -q -b main "$project"
    printf 'test:\n\ttrue\n' >"$project/Makefile"
    git -C "$project" add Makefile
    git -C "$project" -c user.name=t -c user.email=t@e commit -q -m first
    base="$(git -C "$project" rev-parse HEAD)"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    session="corvathane-$name"
}
dispatch() { # KEY MISSION [VAR=VALUE...]
    local key="$1" mission="$2"
    shift 2
    env SUPERVISOR_WORKER_AGENT=codex "$@" bash "$ENGINE_COPY/bin/dispatch.sh" --report-key "$key" --dispatch-id "D-$key" \
        "$project" "$mission" >"$WORLD/dispatch.out" 2>&1
}
asked() { [ "$(jq -r .state "$instance/codex-decision.json" 2>/dev/null)" = "$1" ]; }
args_of() { paste -sd' ' "$FAKE_AGENT_LOG/codex.args.$1"; }
# The last four arguments of a run: how it names its thread and prompt.
tail_args() { tail -n 4 "$FAKE_AGENT_LOG/codex.args.$1" | paste -sd' '; }

# The usage limit ends Codex's run: the question carries the reset time it names; "wait"
# waits until then and Codex goes on in its thread; the work of both turns is reviewed.
case_wait() {
    # The window is ten minutes of the test's clock, which the test moves past it once it has
    # seen the wait.
    use_test_clock
    make_task w1
    {
        jq -cn --arg t "$THREAD" '{type: "thread.started", thread_id: $t}'
        jq -cn '{type: "turn.started"}'
        echo "@write half.txt begun"
        jq -cn '{type: "error", message: "You'"'"'ve hit your usage limit. {\"type\":\"usage_limit_reached\",\"resets_in_seconds\":600}"}'
        jq -cn '{type: "turn.failed", error: {message: "You'"'"'ve hit your usage limit."}}'
        echo "@exit 1"
    } >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_work_events "$THREAD" hello.txt "Finished hello.txt." >"$FAKE_CODEX_SEQUENCE/2-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/3-review.jsonl"
    local before resets
    before="$(date +%s)"
    dispatch w1 "write hello.txt" SUPERVISOR_CODEX_RESET_MARGIN=0 SUPERVISOR_CODEX_RETRY_WAIT=3600
    check "dispatched" equals "$?" "0"

    wait_for "the decision is asked: Codex's window is used up" asked exhausted
    check "for the task, with its choices" equals "$(jq -r '[.stage, (.choices | join(","))] | join("|")' "$instance/codex-decision.json")" "task|wait,claude"
    resets="$(jq -r .resets_at "$instance/codex-decision.json")"
    check "with the reset time Codex named" test "$resets" -ge $((before + 600)) -a "$resets" -le $(($(date +%s) + 600))
    check "no outcome, no done meanwhile" test ! -e "$instance/done" -a ! -e "$instance/outcome.json"
    # The week's line follows the question file, so it is waited for, not looked at once.
    wait_for "the asked question counts in the week's figures" grep -q '"kind":"codex-decision-asked","dispatch_id":"D-w1"' "$HOME/.claude/supervisor/decisions.jsonl"
    decision_answer "$instance" wait
    wait_for "waiting for Codex's window" test -s "$instance/awaiting-codex"
    check "until the reset, saying why" equals "$(jq -r '[.await_until, (.reason | test("window"))] | join(" ")' "$instance/awaiting-codex")" "$resets true"
    check "the question is taken" test ! -e "$instance/codex-decision.json"
    check "Codex does not go on before the reset" test ! -e "$FAKE_AGENT_LOG/codex.args.2-task"
    clock_forward 700

    wait_for "Codex goes on" test -s "$FAKE_AGENT_LOG/codex.args.2-task"
    check "in its thread, the prompt on standard input" equals "$(tail_args 2-task)" "resume -- $THREAD -"
    check "with the task's options" grep -qF -- "exec --sandbox workspace-write --skip-git-repo-check" <<<"$(args_of 2-task)"
    check "told to go on" equals "$(cat "$FAKE_AGENT_LOG/codex.prompt.2-task")" "Your usage limit has reset. Continue the work where you left off."
    wait_for "the task finishes" test -s "$instance/done"
    check "passed" equals "$(cat "$instance/done")" "passed"
    check "the outcome is the second turn's answer" equals "$(jq -r '[.result, .summary] | join("|")' "$instance/outcome.json")" \
        "succeeded_changes|Finished hello.txt."
    check "the work of both turns is on the branch" equals "$(git -C "$project" show corvathane/w1:half.txt):$(git -C "$project" show corvathane/w1:hello.txt)" \
        "begun:written by Codex"
    run="$(cat "$instance/run-id")"
    check "each turn's events are kept" test -s "$SUPERVISOR_STATE_DIR/runs/$run/codex/worker.jsonl" -a -s "$SUPERVISOR_STATE_DIR/runs/$run/codex/worker-2.jsonl"
    check "the thread is kept" equals "$(cat "$instance/codex-thread-id")" "$THREAD"
    check "no wait is left" test ! -e "$instance/awaiting-codex"
}

# Codex is signed out: "claude" starts the task again with Claude Code, which is typed the
# mission; the finished work is reviewed as a Claude Code task's.
case_claude() {
    make_task c1
    ln -sf "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    printf '@stderr Error: 401 Unauthorized: please log in\n@exit 1\n' >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    dispatch c1 "-write hello.txt"
    local codex_sid wd
    codex_sid="$(cat "$instance/claude-session-id")"
    wd="$(cat "$instance/watchdog.pid")"
    wait_for "the decision is asked: signed out" asked signed_out
    check "its reason is Codex's" grep -qF "401 Unauthorized" <(jq -r .reason "$instance/codex-decision.json")
    decision_answer "$instance" claude
    is_claude() { [ "$(cat "$instance/worker-agent" 2>/dev/null)" = claude ]; }
    wait_for "the worker is Claude Code now" is_claude
    local sid transcript
    sid="$(cat "$instance/claude-session-id")"
    check "in a new conversation" test -n "$sid" -a "$sid" != "$codex_sid"
    check "the watchdog that watched Codex watches on" process_alive "$wd"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    typed() { grep -qF -- '-write hello.txt' "$transcript" 2>/dev/null; }
    wait_for "the mission is typed into Claude Code" typed
    check "in the task's session" tmux has-session -t "=$session"
    wait_for "the task finishes" test -s "$instance/done"
    check "passed" equals "$(cat "$instance/done")" "passed"
    check "reviewed under Claude Code's conversation" equals "$(jq -r '[.session_id, .verdict] | join(" ")' "$instance/reports/review.json")" "$sid PASS"
    check "the same run and branch" equals "$(git -C "$project" symbolic-ref --short HEAD)" "corvathane/c1"
}

# No answer: the question is taken back and the task ends failed with Codex's reason.
case_no_answer() {
    make_task n1
    codex_limit_events >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    dispatch n1 "again" SUPERVISOR_CODEX_DECISION_WAIT=2
    wait_for "the task ends" test -s "$instance/done"
    check "failed" equals "$(cat "$instance/done")" "failed"
    check "with Codex's reason" equals "$(jq -r .summary "$instance/outcome.json")" \
        "Codex did not finish the task (exhausted): You've hit your usage limit. Try again in 5 hours."
    check "the question is taken back" test ! -e "$instance/codex-decision.json"
    check "it was asked" grep -q '"kind":"codex-decision-asked","dispatch_id":"D-n1"' "$HOME/.claude/supervisor/decisions.jsonl"
    check "nothing was reviewed" test ! -e "$instance/reports/review.json"
}

# A review that finds faults sends them back into Codex's thread; the fixed work passes the
# second review, which is shown the first one's findings.
case_fix_round() {
    make_task f1
    codex_work_events "$THREAD" hello.txt "Wrote hello.txt." >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- hello.txt: the greeting is missing' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    { echo "@wait-file $WORLD/go"; codex_work_events "$THREAD" greeting.txt "Added the greeting."; } >"$FAKE_CODEX_SEQUENCE/3-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/4-review.jsonl"
    dispatch f1 "write hello.txt"

    wait_for "the findings go back to Codex" test -s "$FAKE_AGENT_LOG/codex.args.3-task"
    check "in its thread" equals "$(tail_args 3-task)" "resume -- $THREAD -"
    check "with writes allowed" grep -qF -- "--sandbox workspace-write" <<<"$(args_of 3-task)"
    check "the prompt says what to do" grep -qF 'Codex reviewed your work on this task and found faults (review 1 of 3)' "$FAKE_AGENT_LOG/codex.prompt.3-task"
    check "and carries the findings" grep -qF 'hello.txt: the greeting is missing' "$FAKE_AGENT_LOG/codex.prompt.3-task"
    check "a fix round while Codex works" equals "$(jq -c -S . "$instance/review-progress.json")" '{"kind":"remediation","max":2,"round":1}'
    # The worker writes its status file as the fix round starts: waited for, not read at once.
    fix_busy() {
        local f
        f="$(grep -l "\"tmux\":\"$session:" "$HOME"/.claude/sessions/*.json 2>/dev/null | head -n1)"
        [ -n "$f" ] && [ "$(jq -r .status "$f")" = busy ]
    }
    wait_for "the worker reads busy" fix_busy
    check "no done, no outcome meanwhile" test ! -e "$instance/done" -a ! -e "$instance/outcome.json"
    touch "$WORLD/go"

    wait_for "the task finishes" test -s "$instance/done"
    check "passed after the fix" equals "$(cat "$instance/done"):$(jq -r .verdict "$instance/reports/review.json")" "passed:PASS"
    check "the second review was round 2, shown the earlier findings" grep -qF 'The review before (round 1 of 3)' "$FAKE_AGENT_LOG/codex.prompt.4-review"
    check "with them" grep -qF 'hello.txt: the greeting is missing' "$FAKE_AGENT_LOG/codex.prompt.4-review"
    check "each turn committed on the branch" equals "$(git -C "$project" rev-list --count "$base..corvathane/f1")" "2"
    check "the fix's answer is the outcome" equals "$(jq -r .summary "$instance/outcome.json")" "Added the greeting."
    check "no round progress is left" test ! -e "$instance/review-progress.json"
}

# The last round's faults stay as debt: nothing more goes back to Codex.
case_last_round() {
    make_task l1
    codex_work_events "$THREAD" hello.txt "Wrote hello.txt." >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- a.c: wrong' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    dispatch l1 "write hello.txt" SUPERVISOR_REVIEW_ROUNDS=1
    wait_for "the task finishes" test -s "$instance/done"
    check "debt" equals "$(cat "$instance/done")" "debt"
    check "Codex ran once and was reviewed once" equals "$(ls "$FAKE_CODEX_SEQUENCE/played" | paste -sd' ')" "1-task.jsonl 2-review.jsonl"
}

# Revive of a Codex task whose watchdog and session are gone: Codex goes on in its thread,
# the thread read from the events of the turn cut short; without Codex, refused for good.
case_revive() {
    make_task v1
    {
        jq -cn --arg t "$THREAD" '{type: "thread.started", thread_id: $t}'
        jq -cn '{type: "turn.started"}'
        echo "@wait-file $WORLD/never"
    } >"$FAKE_CODEX_SEQUENCE/1-task.jsonl"
    codex_work_events "$THREAD" hello.txt "Done after the revival." >"$FAKE_CODEX_SEQUENCE/2-task.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/3-review.jsonl"
    dispatch v1 "write hello.txt"
    run="$(cat "$instance/run-id")"
    started() { grep -q thread.started "$SUPERVISOR_STATE_DIR/runs/$run/codex/worker.jsonl" 2>/dev/null; }
    wait_for "Codex runs" started
    # The machine went down: the watchdog first, then the session.
    local wd wd_start
    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    kill "$wd"
    wd_gone() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog is gone" wd_gone
    tmux kill-session -t "=$session"

    rm -f "$FAKE_BIN/codex"
    out="$(bash "$ENGINE_COPY/bin/corvathane.sh" revive "$project" 2>&1)"; code=$?
    check "no Codex: refused for good" equals "$code" "4"
    check "naming the tool" grep -qx "start-refused=tool:codex" <<<"$out"
    check "nothing finished" test ! -e "$instance/done"
    use_fake_codex

    out="$(bash "$ENGINE_COPY/bin/corvathane.sh" revive "$project" 2>&1)"; code=$?
    check "revived" equals "$code" "0"
    check "it says so" grep -qF "revived" <<<"$out"
    wait_for "Codex goes on" test -s "$FAKE_AGENT_LOG/codex.args.2-task"
    check "in the thread of the turn cut short" equals "$(tail_args 2-task)" "resume -- $THREAD -"
    check "told what happened" grep -qF "interrupted" "$FAKE_AGENT_LOG/codex.prompt.2-task"
    wait_for "the task finishes" test -s "$instance/done"
    check "passed" equals "$(cat "$instance/done")" "passed"
    check "with the answer after the revival" equals "$(jq -r .summary "$instance/outcome.json")" "Done after the revival."
    out="$(bash "$ENGINE_COPY/bin/corvathane.sh" revive "$project" 2>&1)"; code=$?
    check "a finished task is not revived" equals "$code" "4"
}

run_cases
