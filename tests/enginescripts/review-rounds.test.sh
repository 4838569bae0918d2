#!/bin/bash
# Review rounds of a task: a review that finds faults sends its findings back to the worker,
# whose next turn is reviewed again, up to the rounds allowed; and the reset time in Codex's
# usage-limit message reaches the question and the wait.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
export FAKE_CLAUDE_HOLD="$WORLD/hold"
WAIT_LIMIT=180

make_task() { # KEY
    project="$WORLD/project $1"
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
}
prompts() { # the worker's prompts, one JSON string a line
    local sid
    sid="$(cat "$instance/claude-session-id")"
    jq -c 'select(.type == "user" and (.isMeta | not)) | .message.content
           | if type == "array" then [.[] | select(.type == "text") | .text] | join("\n") else . end' \
        "$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl" 2>/dev/null
}
progress() { jq -c -S . "$instance/review-progress.json" 2>/dev/null; }

case_fix_round() {
    use_fake_codex
    make_task r1
    {
        echo "@wait-file $WORLD/go1"
        codex_answer_events $'STATE: done\nVERDICT: FAIL\n- work.txt: the greeting is missing'
    } >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    {
        echo "@wait-file $WORLD/go2"
        codex_answer_events $'STATE: done\nVERDICT: PASS\n- nothing left'
    } >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    bash "$ENGINE_DIR/bin/dispatch.sh" --report-key r1 --dispatch-id D-R1 "$project" "write the greeting" >/dev/null 2>&1
    check "dispatched" equals "$?" "0"

    wait_for "the first review runs" test -s "$FAKE_AGENT_LOG/codex.args.1-review"
    check "round 1 of 3" equals "$(progress)" '{"kind":"review","max":3,"round":1}'
    check "the task owes its resumption and its review meanwhile" test -e "$instance/resume-pending" -a -e "$instance/review-pending"
    touch "$WORLD/hold" "$WORLD/go1"
    # The findings go back to the worker as its next prompt; it is busy with them.
    sent_back() { [ "$(prompts | wc -l)" = 2 ]; }
    wait_for "the findings are typed into the worker" sent_back
    check "the prompt carries the findings" grep -qF 'work.txt: the greeting is missing' <<<"$(prompts | tail -n 1 | jq -r .)"
    check "and says what to do" grep -qF 'Codex reviewed your work on this task and found faults (review 1 of 3)' <<<"$(prompts | tail -n 1 | jq -r .)"
    wait_for "a fix round while the worker works" test "$(progress)" = '{"kind":"remediation","max":2,"round":1}'
    check "no done, no outcome meanwhile" test ! -e "$instance/done" -a ! -e "$instance/outcome.json"
    check "a review sent back owes the worker's turn, not a review" \
        test -e "$instance/resume-pending" -a ! -e "$instance/review-pending"
    rm "$WORLD/hold"

    wait_for "the second review runs" test -s "$FAKE_AGENT_LOG/codex.args.2-review"
    check "round 2 of 3, with the count of the round before" equals "$(progress)" '{"kind":"review","max":3,"prev_findings":1,"round":2}'
    check "the second review is shown the earlier findings" grep -qF 'work.txt: the greeting is missing' "$FAKE_AGENT_LOG/codex.prompt.2-review"
    touch "$WORLD/go2"
    wait_for "the task finishes" test -s "$instance/done"
    check "passed after the fix" equals "$(cat "$instance/done"):$(jq -r .verdict "$instance/reports/review.json")" "passed:PASS"
    check "no round progress is left" test ! -e "$instance/review-progress.json"
    check "a finished task owes nothing" test ! -e "$instance/resume-pending" -a ! -e "$instance/review-pending"
    check "two prompts in all" equals "$(prompts | wc -l)" "2"
}

case_last_round() {
    use_fake_codex
    make_task r2
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- a.c: wrong' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    SUPERVISOR_REVIEW_ROUNDS=1 bash "$ENGINE_DIR/bin/dispatch.sh" --report-key r2 "$project" "do it" >/dev/null 2>&1
    wait_for "the task finishes" test -s "$instance/done"
    check "faults in the last round: debt, nothing sent back" equals "$(cat "$instance/done"):$(prompts | wc -l)" "debt:1"
    check "the findings are the debt" grep -qF 'a.c: wrong' "$instance/reports/review-debt.md"
    check "no round progress is left" test ! -e "$instance/review-progress.json"
}

case_no_verdict() {
    use_fake_codex
    make_task r3
    codex_answer_events 'I could not tell.' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    bash "$ENGINE_DIR/bin/dispatch.sh" --report-key r3 "$project" "do it" >/dev/null 2>&1
    wait_for "the task finishes" test -s "$instance/done"
    check "an answer without a verdict is debt, not a fix round" equals "$(cat "$instance/done"):$(prompts | wc -l)" "debt:1"
}

# The reset time in the forms Codex prints its usage limit.
case_reset_forms() {
    . "$ENGINE_DIR/lib/codex-exec.sh"
    local events="$WORLD/events.jsonl" now got
    reset_in() { # MESSAGE: seconds from now to the reset read
        jq -cn --arg m "$1" '{type: "error", message: $m}' >"$events"
        now="$(date +%s)"
        got="$(codex_resets_at "$events")"
        [ "$got" = 0 ] && echo 0 || echo $((got - now))
    }
    near() { [ "$1" -ge $(($2 - 5)) ] && [ "$1" -le $(($2 + 5)) ] || { echo "  $1 is not about $2"; return 1; }; }
    check "try again in hours and minutes" near "$(reset_in "You've hit your usage limit. Upgrade to Pro or try again in 2 hours 5 minutes.")" 7500
    check "try again in days" near "$(reset_in "You've hit your usage limit. Try again in 1 day 1 hour.")" 90000
    check "the service's resets_in_seconds" near "$(reset_in 'unexpected status 429: {"error":{"type":"usage_limit_reached","resets_in_seconds":600}}')" 600
    jq -cn '{type: "turn.failed", error: {message: "{\"type\":\"usage_limit_reached\",\"resets_at\":4102444800}"}}' >"$events"
    check "the service's resets_at" equals "$(codex_resets_at "$events")" "4102444800"
    jq -cn '{type: "error", message: "Usage limit reached. Try again at Dec 29th, 2099 10:15 PM."}' >"$events"
    check "try again at a date and time (local)" equals "$(codex_resets_at "$events")" "$(date -d '2099-12-29 22:15' +%s)"
    jq -cn '{type: "error", message: "Try again at 11:59 PM."}' >"$events"
    got="$(codex_resets_at "$events")"
    check "try again at a time of day: the next one" test "$got" -gt "$(date +%s)" -a "$got" -le $(($(date +%s) + 86400))
    check "no time named: 0" equals "$(reset_in "You've hit your usage limit.")" "0"
    printf 'not json\n' >"$events"
    echo 'stderr: try again in 3 minutes' >"$events.stderr"
    check "standard error is read too, bad lines skipped" near "$(( $(codex_resets_at "$events") - $(date +%s) ))" 180
    check "a missing file: 0" equals "$(codex_resets_at "$WORLD/none")" "0"
    rm -f "$events.stderr"

    # A refusal with only "resets_in_seconds": Codex says "try again later", and its session
    # file of the thread holds the windows the service reported (as the real Codex writes it).
    local thread=01a28e94-6052-7c11-b7dd-4e247ca1c95a sessions="$HOME/.codex/sessions/2026/12/19" soon later
    mkdir -p "$sessions"
    soon=$(($(date +%s) + 3600)) later=$(($(date +%s) + 86400))
    limits() { # PRIMARY_PERCENT SECONDARY_PERCENT: one token_count line
        jq -cn --argjson p "$1" --argjson s "$2" --argjson soon "$soon" --argjson later "$later" \
            '{type: "event_msg", payload: {type: "token_count", info: null, rate_limits: {limit_id: "codex",
              primary: {used_percent: $p, window_minutes: 300, resets_at: $soon},
              secondary: {used_percent: $s, window_minutes: 10080, resets_at: $later}}}}'
    }
    later_please() { # THREAD
        jq -cn --arg t "$1" '{type: "thread.started", thread_id: $t}' >"$events"
        jq -cn '{type: "turn.failed", error: {message: "You’ve hit your usage limit. Upgrade to Pro or try again later."}}' >>"$events"
    }
    { limits 100 40; } >"$sessions/rollout-2026-12-19T13-53-38-$thread.jsonl"
    later_please "$thread"
    check "no time in the message: the full window's reset from the thread's session file" \
        equals "$(codex_resets_at "$events")" "$soon"
    { limits 100 40; limits 100 100; } >"$sessions/rollout-2026-12-19T13-53-38-$thread.jsonl"
    check "both windows full: the later reset, from the newest figures" equals "$(codex_resets_at "$events")" "$later"
    { limits 100 100; limits 20 40; } >"$sessions/rollout-2026-12-19T13-53-38-$thread.jsonl"
    check "no window full in the newest figures: 0" equals "$(codex_resets_at "$events")" "0"
    later_please "../$thread"
    check "a thread id that is no id: 0" equals "$(codex_resets_at "$events")" "0"
    later_please "01a28e94-0000-7c11-b7dd-4e247ca1c95a"
    check "another thread's session: 0" equals "$(codex_resets_at "$events")" "0"
}

# A review whose Codex names its reset asks the question with that time (the wait until it
# is driven in codex-review.test.sh, where answers are signed).
case_reset_question() {
    use_fake_codex
    make_task r4
    mkdir -p "$instance"
    realpath "$project" >"$instance/project"
    echo "5a1e3c2b-1111-4222-8333-944455556666" >"$instance/claude-session-id"
    printf 'Do it' >"$instance/mission.md"
    {
        jq -cn '{type: "thread.started", thread_id: "t"}'
        jq -cn '{type: "turn.failed", error: {message: "You have hit your usage limit. Try again in 3 hours."}}'
        echo "@exit 1"
    } >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    local before pid resets
    before="$(date +%s)"
    SUPERVISOR_CODEX_DECISION_WAIT=300 bash "$ENGINE_DIR/bin/codex-review.sh" review "$name" >/dev/null 2>"$WORLD/review.log" &
    pid=$!
    wait_for "the question is asked" test -s "$instance/codex-decision.json"
    resets="$(jq -r .resets_at "$instance/codex-decision.json")"
    check "exhausted, with Codex's reset time" test "$(jq -r .state "$instance/codex-decision.json")" = exhausted \
        -a "$resets" -ge $((before + 10800)) -a "$resets" -le $(($(date +%s) + 10800))
    # The run is stopped meanwhile: the review ends without writing anything back.
    rm "$instance/project"
    wait "$pid"
    check "a stopped run ends the review" equals "$?" "1"
}

run_cases
