#!/bin/bash
# Codex's review and audit of a finished task, and the Codex decision they ask when Codex
# cannot do its part: the application's signed "wait" tries again after the wait, "claude"
# has Claude Code review instead, no answer leaves review debt; a reviewer that changes files
# has them put aside, never lost.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
use_fake_codex

# An engine copy with the application's key pinned at install, as the user's would be.
copy="$WORLD/engine"
cp -a "$ENGINE_DIR" "$copy"
rm -f "$copy/decision-key.pem"
openssl ecparam -name prime256v1 -genkey -noout -out "$WORLD/app.key" 2>/dev/null
openssl ec -in "$WORLD/app.key" -pubout -out "$SUPERVISOR_STATE_DIR/decision-key.pem" 2>/dev/null
(cd "$copy" && /bin/bash ./install.sh --decision-key "$SUPERVISOR_STATE_DIR/decision-key.pem" >/dev/null 2>&1)
check "the key is pinned" test -f "$copy/decision-key.pem"

# A finished task: its branch holds one commit over the base.
project="$WORLD/reviewed"
git init -q -b main "$project"
git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m base
base="$(git -C "$project" rev-parse HEAD)"
git -C "$project" switch -q -c corvathane/r1
echo work >"$project/work.txt"
git -C "$project" add work.txt
git -C "$project" -c user.name=t -c user.email=t@e commit -q -m work
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
sid="5a1e3c2b-1111-4222-8333-944455556666"
run="run-review-1"
mkdir -p "$instance" "$SUPERVISOR_STATE_DIR/runs/$run/evidence/$sid"
realpath "$project" >"$instance/project"
echo "$sid" >"$instance/claude-session-id"
echo "$run" >"$instance/run-id"
echo "$base" >"$instance/base-sha"
echo corvathane/r1 >"$instance/branch"
printf 'Write work.txt' >"$instance/mission.md"
echo '{"id":"D-R1","task":"Write work.txt","at":"2026-03-01T09:30:00Z","report_key":"r1","chat":false}' >"$instance/dispatch.json"
echo '{"overall_status":"pass"}' >"$SUPERVISOR_STATE_DIR/runs/$run/evidence/$sid/evidence.json"

review() { bash "$copy/bin/codex-review.sh" "$@" 2>>"$WORLD/review.log"; }
# Deadlines, not durations: a review and its question come when they come on a slow machine,
# and a question the test failed to answer must not hold a review for the engine's hour.
WAIT_LIMIT=300
export SUPERVISOR_CODEX_DECISION_WAIT=300
sign() { printf '%s' "$1" | openssl dgst -sha256 -sign "$WORLD/app.key" | base64 -w0; }
answer() { # CHOICE: the application's signed answer to the question standing
    local id at
    id="$(jq -r .id "$instance/codex-decision.json")"
    at="$(date +%s)"
    jq -cn --arg r "$id" --arg c "$1" --argjson at "$at" --arg s "$(sign "$id|$1|$at|$run|D-R1")" \
        '{request_id: $r, choice: $c, answered_at: $at, signature: $s}' >"$instance/.answer" &&
        mv "$instance/.answer" "$instance/codex-decision-answer.json"
}
asked() { [ "$(jq -r .state "$instance/codex-decision.json" 2>/dev/null)" = "$1" ]; }
field() { jq -r "$1" "$instance/reports/review.json"; }

# The Codex decision: "wait" and "claude" answered.
case_decision() {
    # 1. Codex's window is used up: the question with the reset time Codex named, "wait" until
    # then, and the next run passes. The window is ten minutes of the test's clock, which the
    # test moves past it once it has seen the wait.
    use_test_clock
    codex_limit_events | sed 's/Try again in 5 hours/Try again in 10 minutes/' >"$FAKE_CODEX_SEQUENCE/1-limit.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-pass.jsonl"
    SUPERVISOR_CODEX_RETRY_WAIT=3600 SUPERVISOR_CODEX_RESET_MARGIN=1 review review "$name" &
    job=$!
    wait_for "the decision is asked: Codex's window is used up" asked exhausted
    check "the question names the review and the reason" equals "$(jq -r '[.stage, .reason, (.choices | join(","))] | join("|")' "$instance/codex-decision.json")" \
        "review|You've hit your usage limit. Try again in 10 minutes.|wait,claude"
    resets="$(jq -r .resets_at "$instance/codex-decision.json")"
    check "and when Codex is back" test "$resets" -gt "$(date +%s)" -a "$resets" -le $(($(date +%s) + 600))
    check "the reason is shown as why Codex is not there" grep -q "usage limit" "$instance/peer-codex.unavailable"
    check "the review is active meanwhile" test -e "$instance/review-active"
    check "with its round" equals "$(jq -c '[.kind, .round, .max]' "$instance/review-progress.json")" '["review",1,1]'
    answer wait
    wait_for "waiting for Codex's window" test -s "$instance/awaiting-codex"
    check "awaiting-codex waits until the reset (not the retry wait), and says why (a window)" equals \
        "$(jq -r '[.await_until, (.reason | test("window"))] | join(" ")' "$instance/awaiting-codex")" "$((resets + 1)) true"
    check "Codex is not asked again before the reset" test -e "$FAKE_CODEX_SEQUENCE/2-pass.jsonl"
    clock_forward 700
    wait "$job"; code=$?
    check "then Codex reviews: passed" equals "$code" "0"
    check "review.json" equals "$(field '[.session_id, .state, .verdict, .verify_status, .disposition, .reviewer] | join(" ")')" \
        "$sid done PASS pass passed codex"
    check "the question and the wait are gone" test ! -e "$instance/codex-decision.json" -a ! -e "$instance/awaiting-codex"
    check "Codex is available again" test ! -e "$instance/peer-codex.unavailable"
    check "the asked question counts in the week's figures" grep -q '"kind":"codex-decision-asked","dispatch_id":"D-R1"' "$HOME/.claude/supervisor/decisions.jsonl"

    # 2. Codex is signed out and the application has Claude Code review instead; it finds a fault.
    rm -rf "$instance/reports"
    ln -sf "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    printf '@stderr Error: 401 Unauthorized: please log in\n@exit 1\n' >"$FAKE_CODEX_SEQUENCE/3-signed-out.jsonl"
    FAKE_CLAUDE=text FAKE_CLAUDE_OUTPUT=$'STATE: done\nVERDICT: FAIL\n- work.txt: says nothing useful' review review "$name" &
    job=$!
    wait_for "the decision is asked: signed out" asked signed_out
    answer claude
    wait "$job"; code=$?
    check "Claude Code's review found a fault: debt" equals "$code" "1"
    check "review.json by Claude Code" equals "$(field '[.state, .verdict, .disposition, .reviewer] | join(" ")')" "done FAIL debt claude"
    check "the debt note holds the findings" grep -qF "work.txt: says nothing useful" "$instance/reports/review-debt.md"
    check "and so does the run's copy" cmp -s "$instance/reports/review-debt.md" "$SUPERVISOR_STATE_DIR/runs/$run/reports/review-debt.md"
    check "Claude Code was asked read-only" grep -qx "Edit,Write,NotebookEdit" "$FAKE_AGENT_LOG/claude.args"
}

# What Codex answers: a change it made, no verdict, an audit, a plain answer.
case_answers() {
    # 3. Codex changes a file while reviewing: put aside, the question is "tampered"; no answer
    # within the wait leaves review debt and takes the question back.
    rm -rf "$instance/reports"
    { echo "@write work.txt changed by the reviewer"; codex_answer_events $'VERDICT: PASS'; } >"$FAKE_CODEX_SEQUENCE/4-tamper.jsonl"
    SUPERVISOR_CODEX_DECISION_WAIT=3 review review "$name"; code=$?
    check "no review had: debt" equals "$code" "1"
    check "review.json says so" equals "$(field '[.state, .disposition] | join(" ")')" "unavailable debt"
    check "with the reason" grep -q "changed files" <(field .findings)
    check "the question was tampered" grep -q "Codex changed files" "$instance/peer-codex.unavailable"
    check "the question is taken back" test ! -e "$instance/codex-decision.json"
    check "the work is as the worker left it" equals "$(cat "$project/work.txt")" "work"
    check "the reviewer's change is kept in a stash" equals "$(git -C "$project" show 'stash@{0}:work.txt')" "changed by the reviewer"

    # 4. Codex answers without a verdict: no pass.
    codex_answer_events "Looks fine to me." >"$FAKE_CODEX_SEQUENCE/5-noverdict.jsonl"
    review review "$name"; code=$?
    check "no verdict: debt" equals "$code:$(field .verdict)" "1:INCONCLUSIVE"
    check "left in the debt note" test -f "$instance/reports/review-debt.md" -a -f "$SUPERVISOR_STATE_DIR/runs/$run/reports/review-debt.md"

    # 5. An audit: audit_running while it runs, then its report.
    { echo "@wait-file $WORLD/audit-go"; codex_answer_events $'# Audit\n\n- work.txt has no test'; } >"$FAKE_CODEX_SEQUENCE/6-audit.jsonl"
    review audit "$name" &
    job=$!
    audit_state="$SUPERVISOR_STATE_DIR/audit-state-$sid"
    running() { [ "$(cat "$audit_state" 2>/dev/null)" = audit_running ]; }
    wait_for "the peer is at work" test -f "$instance/peer-codex.running"
    check "with its partial output" test -f "$(jq -r .partial "$instance/peer-codex.running")"
    check "audit_running while the audit runs" running
    check "the stage is auditing" equals "$(cat "$instance/review-stage")" "auditing"
    touch "$WORLD/audit-go"
    wait "$job"; code=$?
    check "the audit is written" equals "$code" "0"
    audit="$(ls "$instance/reports"/audit-*.md)"
    check "one audit report, as Codex wrote it" equals "$(cat "$audit")" $'# Audit\n\n- work.txt has no test'
    check "the run folder has it too" cmp -s "$audit" "$SUPERVISOR_STATE_DIR/runs/$run/reports/$(basename "$audit")"
    check "the audit state is no longer running" equals "$(cat "$audit_state")" "audit_done"
    check "the audit ran read-only" grep -qx "read-only" "$FAKE_AGENT_LOG/codex.args.6-audit"

    # 6b. A Codex that prints its answer as plain text (the fake's own default) and writes its
    # last message: that message is the review.
    FAKE_CODEX=answer FAKE_CODEX_OUTPUT=$'STATE: done\nVERDICT: PASS' review review "$name"; code=$?
    check "a plain answer in the last message: passed" equals "$code:$(field '[.verdict, .reviewer] | join(" ")')" "0:PASS codex"
    check "the pass settles the debt an earlier review left" \
        test ! -e "$instance/reports/review-debt.md" -a ! -e "$SUPERVISOR_STATE_DIR/runs/$run/reports/review-debt.md"
    FAKE_CODEX=answer review review "$name"; code=$?
    check "a plain answer without a verdict: debt" equals "$code:$(field .verdict)" "1:INCONCLUSIVE"
}

# A stopped run, a review turned off, no Codex at all, bad calls.
case_ends() {
    # 7. The run is stopped (its instance taken away) while Codex reviews, then while the question
    # waits: the review ends at once, stops Codex and writes nothing back.
    printf '@wait-file %s/never\n' "$WORLD" >"$FAKE_CODEX_SEQUENCE/7-hang.jsonl"
    review review "$name" &
    job=$!
    wait_for "Codex reviews" test -e "$FAKE_CODEX_SEQUENCE/played/7-hang.jsonl"
    codex_running() { pgrep -f "$FAKE_BIN/codex exec --sandbox read-only" >/dev/null; }
    wait_for "Codex runs (its process is seen)" codex_running
    mv "$instance" "$WORLD/stopped"
    job_gone() { ! kill -0 "$job" 2>/dev/null; }
    wait_for "stopped while Codex works: the review ends" job_gone
    codex_gone() { ! pgrep -f "$FAKE_BIN/codex exec --sandbox read-only" >/dev/null; }
    wait_for "and Codex with it" codex_gone
    mv "$WORLD/stopped" "$instance"
    codex_limit_events >"$FAKE_CODEX_SEQUENCE/8-limit.jsonl"
    rm -f "$SUPERVISOR_STATE_DIR/runs/$run/reports/review.json"
    review review "$name" &
    job=$!
    wait_for "the decision is asked again" asked exhausted
    mv "$instance" "$WORLD/stopped"
    wait_for "stopped while the question waits: the review ends" job_gone
    check "nothing is written back for a stopped run" test ! -e "$SUPERVISOR_STATE_DIR/runs/$run/reports/review.json"
    mv "$WORLD/stopped" "$instance"
    rm -f "$instance/codex-decision.json"

    # 8. The application turned the review off for this instance: no review and no report; a
    # review-off mark it did not sign over this instance changes nothing.
    rm -f "$instance/reports/review.json"
    jq -cn --arg s "$(sign "review-off|$name")" '{signature: $s, at: 1}' >"$instance/review-off"
    review review "$name"; code=$?
    check "review off: exit 3" equals "$code" "3"
    check "review off: no review report" test ! -e "$instance/reports/review.json"
    jq -cn --arg s "$(sign "review-off|another")" '{signature: $s, at: 1}' >"$instance/review-off"
    FAKE_CODEX=answer FAKE_CODEX_OUTPUT=$'STATE: done\nVERDICT: PASS' review review "$name"; code=$?
    check "a mark signed for another instance: the review runs" equals "$code:$(field .verdict)" "0:PASS"
    rm -f "$instance/review-off"

    # 6. No Codex at all: no review, said once, the task is not held.
    rm -f "$FAKE_BIN/codex"
    review review "$name"; code=$?
    check "no codex: exit 3" equals "$code" "3"
    check "no codex: the reason" grep -q "not installed" "$instance/peer-codex.unavailable"
    review other "$name"; code=$?
    check "an unknown kind: usage" equals "$code" "2"
    review review "../x"; code=$?
    check "a name that is no name: usage" equals "$code" "2"
}
run_cases
