#!/bin/bash
# A chat's messages run through the chat's pipeline document: the document frozen for the run,
# each step doing what its module says (checks, reviews, skills, prepared text, joins, Codex as
# the worker), loops held to their limit, and the run events the application folds. The
# events of each run are compared with the fixtures the application's own fold is tested on
# (tests/fixtures/run-events; UPDATE_FIXTURES=1 writes them afresh).
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
use_fake_codex
use_pinned_engine
ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
WAIT_LIMIT=180
export SUPERVISOR_CODEX_DECISION_WAIT=300
FIXTURES="$(cd "$(dirname "$TEST_LIB")/../fixtures" && pwd)/run-events"
MESSAGE=6F9619FF-8B86-D011-B42D-00C04FC964FF

make_chat() { # KEY [EDITED FILE]
    project="$WORLD/chat $1"
    git init -q -b main "$project"
    printf 'ignored.log\n' >"$project/.gitignore"
    git -C "$project" add .gitignore
    git -C "$project" -c user.name=t -c user.email=t@e commit -q -m first
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    export FAKE_CLAUDE_EDITING_FILE="$project/${2:-notes.txt}"
    bash "$ENGINE_COPY/bin/corvathane.sh" start "$project" --no-attach >"$WORLD/start.out" 2>&1
    check "the chat started" equals "$?" "0"
    run_dir="$SUPERVISOR_STATE_DIR/runs/$(cat "$instance/run-id")"
}
send() { # PIPELINE TEXT [MESSAGE_ID]
    bash "$ENGINE_COPY/bin/worker-send.sh" --mode conversation --message-id "${3:-$MESSAGE}" \
        --pipeline "$1" "$project" - - - "$2"
}
library() { # ID: the document on standard input becomes the user's pipeline ID
    mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
    jq --arg id "$1" '{schema: "orvane.pipeline/1", id: $id, name: $id, revision: 1, armed: true} + .' \
        >"$SUPERVISOR_STATE_DIR/pipelines/$1.json"
}
prompts() {
    jq -r 'select(.type == "user" and (.isMeta | not)) | .message.content
           | if type == "array" then [.[] | select(.type == "text") | .text] | join("\n") else . end' \
        "$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl" 2>/dev/null
}
events() { cat "$run_dir/run-events.jsonl.1" "$run_dir/run-events.jsonl" 2>/dev/null; }
ended() { events | jq -e -s 'any(.stage == "run" or (.stage == "pipeline" and (.state == "cancelled" or .state == "failed")))' >/dev/null 2>&1; }
has_event() { events | jq -e -s --arg s "$1" --arg t "$2" 'any(.stage == $s and .state == $t)' >/dev/null 2>&1; }
# The run's events as the fixture holds them: times and the run's own names left out.
normalised() {
    events | jq -c 'del(.at, .ms) | .run_id = "RUN" | if .snapshot then .snapshot = "SNAPSHOT" else . end'
}
# The events of the run match the fixture FIXTURE (and its document, the frozen one).
matches_fixture() { # FIXTURE
    local snapshot
    snapshot="$(events | jq -r 'select(.stage == "pipeline" and .state == "running") | .snapshot' | head -n 1)"
    if [ "${UPDATE_FIXTURES:-}" = 1 ]; then
        mkdir -p "$FIXTURES"
        normalised >"$FIXTURES/$1.jsonl"
        jq 'del(.builtin)' "$snapshot/pipeline/pipeline.json" >"$FIXTURES/$1.pipeline.json"
    fi
    check "the events are those of the fixture $1" equals "$(normalised)" "$(cat "$FIXTURES/$1.jsonl")"
    check "the frozen document is the fixture's" equals "$(jq -cS 'del(.builtin)' "$snapshot/pipeline/pipeline.json")" \
        "$(jq -cS . "$FIXTURES/$1.pipeline.json")"
    check "every line is whole JSON with the message's upper-case id, ms and the run id" \
        equals "$(events | jq -c 'select((.message_id == "'"$MESSAGE"'") and (.ms | type == "number") and (.run_id | type == "string")) | 1' | wc -l)" \
        "$(events | wc -l)"
}

# review-team as its document says: Claude works, Codex reviews, the findings go back once, the
# second review passes, the run ends passed.
case_review_loop() {
    make_chat r1
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- notes.txt: the note is wrong' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    send review-team "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the findings went back to the worker" grep -qF "Codex reviewed your last change and found faults (review 1 of 3)" <(prompts)
    check "reviewed twice" test -s "$FAKE_AGENT_LOG/codex.args.2-review" -a ! -e "$FAKE_AGENT_LOG/codex.args.3-review"
    check "the snapshot is the absolute folder inside the run's folder" \
        grep -q "^$run_dir/snapshots/" <(events | jq -r 'select(.snapshot) | .snapshot')
    matches_fixture review-loop
}

# A document of the user's: a checks gate before the report, its fail wire looped back to the
# worker at most twice. The project's test fails after the first turn and passes after the fix.
case_checks_gate() {
    make_chat c1
    printf 'test:\n\t@tail -n 1 notes.txt | grep -q "checks failed" || { echo "the note is not fixed yet"; exit 1; }\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    library checks <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.tests@1"},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "report.result"}]}
EOF
    send checks "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the failing output went back to the worker" grep -qF "the note is not fixed yet" <(prompts)
    check "saying which check it was, of the three the loop allows" grep -qF "The project's checks failed after your change (check 1 of 3)" <(prompts)
    no_review_after_the_run
    check "the checks left their evidence in the run's folder" \
        test "$(jq -r .overall_status "$run_dir"/evidence/pipeline-*/evidence.json | paste -sd,)" = "fail,pass"
    matches_fixture checks-gate
    # The report output wrote the run's report where a chat's reports are found, and told the
    # chat of it as the application reads it (the same fixture as its reader's test).
    local key report began
    key="$(jq -r .report_key "$instance/dispatches"/*.json)"
    began="$(basename "$(events | jq -r 'select(.snapshot) | .snapshot' | head -n 1)")"
    check "its folder is named for its date and title" equals "$key" \
        "$(date -d "@$(( ${began##*-} / 1000 ))" +%Y-%m-%d-%H%M)-add-a-note"
    report="$SUPERVISOR_STATE_DIR/reports/$key"
    check "the run's report is written" equals "$(jq -r '.format + " | " + .title + " | " + .language' "$report/report.json")" \
        "notes | add a note | English"
    check "with the worker's last answer" grep -qF "fake claude answer to:" <(jq -r .summary "$report/report.json")
    check "and how the run was checked" grep -qF -- "- checks: passed (round 2 of 3): The project's checks pass." \
        <(jq -r .body "$report/report.json")
    check "its page is named for the application" equals "$(cat "$report/artifact-path")" "$report/index.html"
    check "the page holds the report, its headings and lists drawn" \
        grep -qF "<h2>How it was checked</h2><ul><li>checks: passed (round 2 of 3)" "$report/index.html"
    check "and says the answer once" equals "$(grep -o "fake claude answer to:" "$report/index.html" | wc -l)" 1
    check "the chat is told of it as the application reads it" equals \
        "$(jq -cS '.id = "KEY" | .report_key = "KEY" | .at = "2026-12-31T09:00:00Z"' "$instance/dispatches/$key.json")" \
        "$(jq -cS . "$FIXTURES/../engine/chat-run-report.dispatch.json")"
    check "finished with the run's word" equals "$(cat "$instance/dispatches/$key.done")" "passed"
}

# A checks gate where bubblewrap cannot confine the checks: the project's check is not run, and
# the gate says it was not verified rather than passing or finding no checks.
case_checks_gate_that_cannot_confine_the_checks() {
    make_chat c2
    printf 'test:\n\techo ran >ran.txt\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    printf '#!/bin/sh\necho "bwrap: No permissions to create new namespace" >&2\nexit 1\n' >"$FAKE_BIN/bwrap"
    chmod +x "$FAKE_BIN/bwrap"
    library unconfined <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.tests@1"},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "report.result"}]}
EOF
    send unconfined "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the project's check did not run" test ! -e "$project/ran.txt"
    check "the gate says the checks were not verified, and why" \
        grep -qF "The project's checks were not verified: the checks could not be confined (bubblewrap cannot make its sandbox here)" <(events)
    check "nothing passed" bash -c '! grep -qF "checks pass" "$1"' _ <(events)
}

# Two reviews of one kind, one after the other: each event names its own review, under the
# role's stage, so the fold shows each one's state and the second one's sending back.
case_two_reviews() {
    make_chat t2
    library tworeviews <<'EOF2'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "first", "module": "orvane/gate.review@1"}, {"id": "second", "module": "orvane/gate.review@1", "prompt": "Look at the tests."},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "first.result"},
           {"from": "first.pass", "to": "second.result"},
           {"from": "second.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "second.pass", "to": "report.result"}]}
EOF2
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- notes.txt: no test' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/3-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/4-review.jsonl"
    send tworeviews "add a note" >/dev/null
    wait_for "the run ends" ended
    check "every review event is under the role's stage, naming its node" equals \
        "$(events | jq -r 'select(.stage == "gate.review") | .node + " " + .state' | paste -sd,)" \
        "first running,first passed,second running,second retrying,first running,first passed,second running,second passed"
    check "the second review was given its own brief" grep -qF "Look at the tests." "$FAKE_AGENT_LOG/codex.prompt.2-review"
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    matches_fixture two-reviews
}

# A document without a review is not reviewed once its run ends either: the watchdog's turn
# ends (its outcome is written after the steps of the turn) with no review asked for.
no_review_after_the_run() {
    turn_over() { [ -s "$instance/outcome.json" ]; }
    wait_for "the watchdog ends the turn" turn_over
    check "no review was asked for: the document has none" test ! -e "$instance/review-request.md"
    check "Codex was not run" test ! -e "$FAKE_AGENT_LOG/codex.args"
}

# The checks fail every time: the work goes back twice (the loop's limit), the check looks a
# third time, and the run then waits for the user: nothing is finished, no report written.
case_loop_limit() {
    make_chat l1
    printf 'test:\n\t@echo "never good"; exit 1\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    library limit <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.verify@1"},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "report.result"}]}
EOF
    send limit "add a note" >/dev/null
    wait_for "the run ends" ended
    check "sent back twice" equals "$(prompts | grep -c "The project's checks failed")" "2"
    check "the last time as the last check of three" grep -qF "(check 2 of 3)" <(prompts)
    check "the check looked three times" equals "$(ls -d "$run_dir"/evidence/pipeline-* | wc -l)" "3"
    check "the run waits for the user, asking how to go on" equals \
        "$(events | tail -n 2 | jq -r '.stage + " " + .state + ": " + .note')" \
        "gate.verify waiting: The project's checks fail: make --no-print-directory test exits 2."$'\n'"run waiting: $(limit_note 2)"
    check "nothing is finished: no report" test -z "$(ls "$instance/dispatches" 2>/dev/null)"
    no_review_after_the_run
    matches_fixture loop-limit
}
# Checks, then Codex's review, each looped back to the worker at most once. The checks fail
# once and send the work back, then pass; the review sends it back; the checks look again and
# fail. Each loop's limit is its own: the checks are in their second round of two, not a third,
# and the run waits saying their one round back was the loop's limit.
case_two_gates_each_with_its_loop() {
    make_chat g2
    # The checks count their looks in the checkout (the one place they write): the second passes.
    printf '.looks\n' >>"$project/.gitignore"
    printf 'test:\n\t@n=$$(cat .looks 2>/dev/null || echo 0); n=$$((n+1)); echo $$n >.looks; [ $$n -eq 2 ] || { echo "look $$n fails"; exit 1; }\n' >"$project/Makefile"
    git -C "$project" add .gitignore Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    library twogates <<'EOF2'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.verify@1"}, {"id": "review", "module": "orvane/gate.review@1"},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 1}},
           {"from": "checks.pass", "to": "review.result"},
           {"from": "review.fail", "to": "work.feedback", "loop": {"max": 1}},
           {"from": "review.pass", "to": "report.result"}]}
EOF2
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- notes.txt: the note is wrong' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    send twogates "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the checks looked three times" equals "$(ls -d "$run_dir"/evidence/pipeline-* | wc -l)" "3"
    check "the review once" test -s "$FAKE_AGENT_LOG/codex.args.1-review" -a ! -e "$FAKE_AGENT_LOG/codex.args.2-review"
    check "each look of the checks is in a round of its own loop" equals \
        "$(events | jq -r 'select(.stage == "gate.verify") | .state + " " + (.round | tostring) + "/" + (.max | tostring)' | paste -sd,)" \
        "running 1/2,retrying 1/2,running 2/2,passed 2/2,running 2/2,waiting 2/2"
    check "the review's round is its own" equals \
        "$(events | jq -r 'select(.stage == "gate.review") | .state + " " + (.round | tostring) + "/" + (.max | tostring)' | paste -sd,)" \
        "running 1/2,retrying 1/2"
    check "the worker was told of each loop's first round of two" equals \
        "$(prompts | grep -o "(check [0-9] of [0-9])\|(review [0-9] of [0-9])" | paste -sd,)" "(check 1 of 2),(review 1 of 2)"
    check "the run waits, naming the checks' one round back" equals \
        "$(events | tail -n 1 | jq -r '.stage + " " + .state + ": " + .note')" "run waiting: $(limit_note 1)"
    matches_fixture two-gates
}
limit_note() { # SENT [unlimited]
    if [ "${2:-}" = unlimited ]; then
        printf "Rounds back: %d, the most without a limit; the check still fails. Send a message to say how to go on." "$1"
    else
        printf "Rounds back: %d, the loop's limit; the check still fails. Send a message to say how to go on." "$1"
    fi
}

# A loop without a limit (max 0) goes on sending back; the registry's ceiling still stops one
# that never passes, and the run then waits for the user, saying so.
case_loop_without_limit() {
    make_chat l0
    printf 'test:\n\t@echo "never good"; exit 1\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    cp "$ENGINE_COPY/pipelines/registry.json" "$WORLD/registry.kept"
    jq '.review_ceiling = 2' "$WORLD/registry.kept" >"$ENGINE_COPY/pipelines/registry.json"
    library nolimit <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.verify@1"},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 0}},
           {"from": "checks.pass", "to": "report.result"}]}
EOF
    send nolimit "add a note" >/dev/null
    wait_for "the run ends" ended
    check "sent back as often as the ceiling, naming no limit" equals \
        "$(prompts | grep -o "The project's checks failed after your change ([^)]*)" | paste -sd,)" \
        "The project's checks failed after your change (check 1),The project's checks failed after your change (check 2)"
    check "the check's events name no limit" equals "$(events | jq -s '[.[] | select(.stage == "gate.verify" and has("max"))] | length')" "0"
    check "the run waits for the user, saying no limit was set" equals \
        "$(events | tail -n 1 | jq -r '.stage + " " + .state + ": " + .note')" "run waiting: $(limit_note 2 unlimited)"
    cp "$WORLD/registry.kept" "$ENGINE_COPY/pipelines/registry.json"
}

# While the steps after the worker's turn run, the chat reads as busy with them as with a
# review: "review-active" with the stage "verifying", as the application's phase reads them
# (the fixture its test binds); a message sent meanwhile waits with the pipeline's words. The
# marks go when the checks end, and when the run's tool is killed midway.
case_checks_busy() {
    make_chat b1
    # The checks run confined, the checkout the one place of the test's they see: their go lies there.
    printf "test:\n\t@while [ ! -e '%s' ]; do sleep 0.1; done\n" "$project/checks-go" >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    library slow <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.verify@1"}, {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "checks.result"},
           {"from": "checks.pass", "to": "report.result"}]}
EOF
    local later=9C9619FF-8B86-D011-B42D-00C04FC964FF third=9D9619FF-8B86-D011-B42D-00C04FC964FF out
    marked() { [ -e "$instance/review-active" ] && [ "$(cat "$instance/review-stage" 2>/dev/null)" = verifying ]; }
    unmarked() { [ ! -e "$instance/review-active" ] && [ ! -e "$instance/review-stage" ]; }
    run_of() { events | jq -e -s --arg m "$1" 'any(.message_id == $m and .stage == "run")' >/dev/null 2>&1; }
    send slow "add a note" >/dev/null
    wait_for "while the checks run, the chat reads as checking" marked
    check "it is the checks that run" has_event gate.verify running
    check "in the words the application reads" equals "$(cat "$instance/review-stage")" "$(cat "$FIXTURES/../engine/review-stage.checks")"
    out="$(send plain "later" "$later")"
    check "a message sent meanwhile waits, with the pipeline's words" \
        grep -qF "The pipeline is still at work on the last message" <<<"$out"
    check "and the reason the application shows" equals "$(jq -r .reason "$instance/queue-wait.json")" "pipeline"
    touch "$project/checks-go"
    wait_for "the run ends" run_of "$MESSAGE"
    check "the marks went with the checks" unmarked
    wait_for "the message sent meanwhile has its run" run_of "$later"
    check "the checks passed" equals "$(events | jq -r --arg m "$MESSAGE" 'select(.message_id == $m and .stage == "run") | .disposition')" "passed"

    # The run's tool killed while its checks wait: the marks go all the same.
    rm -f "$project/checks-go"
    send slow "another note" "$third" >/dev/null
    wait_for "the checks of the next run hold the chat busy" marked
    local pid
    pid="$(pgrep -f "pipeline-run.py turn $name" | head -n 1)"
    check "the run's tool is found" test -n "$pid"
    kill -KILL "$pid"
    wait_for "the marks go with the killed tool" unmarked
    touch "$project/checks-go"
}

# Steps before the worker: a skill and prepared text joined; the worker's prompt carries both,
# the join waits for its second wire.
case_prepared() {
    make_chat p1
    library prepared <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "skill", "module": "orvane/skill.use@1", "params": {"name": "tidy-notes"}},
           {"id": "compose", "module": "orvane/prep.compose@1", "prompt": "Keep it to one line: {{TASK}}"},
           {"id": "join", "module": "orvane/flow.join@1"},
           {"id": "work", "module": "orvane/agent.claude@1", "prompt": "Say what you changed."},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "skill.task"}, {"from": "chat.task", "to": "compose.task"},
           {"from": "skill.task", "to": "join.in"}, {"from": "compose.task", "to": "join.in"},
           {"from": "join.out", "to": "work.task"}, {"from": "work.result", "to": "report.result"}]}
EOF
    send prepared "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the worker is given the prepared text" grep -qF "Keep it to one line: add a note" <(prompts)
    check "its own prompt" grep -qF "Say what you changed." <(prompts)
    check "and the skill by name" grep -qF 'Use the Claude Code skill "tidy-notes"' <(prompts)
    check "the compose step's built-in prompt stays in what is sent" \
        grep -qF "Restate the request as a task with its acceptance criteria." <(prompts)
    check "one turn only" equals "$(prompts | grep -c '^add a note$')" "1"
    matches_fixture prepared
}

# An agent step's effort: Claude Code's session opens the same conversation again with it
# (Claude Code takes an effort only as a session starts), once; the message then goes in.
case_effort() {
    make_chat ef1
    library effort <<'EOF2'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"},
           {"id": "work", "module": "orvane/agent.claude@1", "params": {"effort": "high"}},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "report.result"}]}
EOF2
    check "the session started without an effort" test -z "$(grep -x -- --effort "$FAKE_AGENT_LOG/claude.args")"
    local sid
    sid="$(cat "$instance/claude-session-id")"
    runs() { [ "$(events | jq -s '[.[] | select(.stage == "run")] | length')" = "$1" ]; }
    send effort "add a note" >/dev/null
    wait_for "the run ends" runs 1
    check "Claude Code was opened again with the step's effort" equals \
        "$(grep -A1 -x -- --effort "$FAKE_AGENT_LOG/claude.args" | tail -n 1)" "high"
    check "on the same conversation, which had nothing yet" equals \
        "$(grep -A1 -x -- --session-id "$FAKE_AGENT_LOG/claude.args" | tail -n 1)" "$sid"
    check "and the message went in there" equals "$(prompts | grep -c '^add a note$')" "1"
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    send effort "add another note" 7A9619FF-8B86-D011-B42D-00C04FC964FF >/dev/null
    wait_for "the second run ends" runs 2
    check "a session that has the effort is not opened again" equals \
        "$(grep -c "opens the conversation again" "$instance/pipeline.log")" "1"
    check "the second message went in too" equals "$(prompts | grep -c '^add another note$')" "1"
    # Another effort: the conversation goes on with it.
    jq '.nodes[1].params.effort = "low"' "$SUPERVISOR_STATE_DIR/pipelines/effort.json" >"$WORLD/e.json" &&
        mv "$WORLD/e.json" "$SUPERVISOR_STATE_DIR/pipelines/effort.json"
    send effort "a third note" 8A9619FF-8B86-D011-B42D-00C04FC964FF >/dev/null
    wait_for "the third run ends" runs 3
    check "resumed with the new effort" equals \
        "$(tr '\n' ' ' <"$FAKE_AGENT_LOG/claude.args" | grep -o -- "--effort low --resume $sid")" "--effort low --resume $sid"
    check "the third message went in, in the same conversation" equals "$(prompts | grep -c '^a third note$')" "1"
}

# An unarmed document, one with faults and one that is not there are refused with the picker's
# words; nothing is typed, no event is written.
case_refused() {
    make_chat x1
    library off <<'EOF'
{"armed": false, "nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}]}
EOF
    library broken <<'EOF'
{"nodes": [{"id": "work", "module": "orvane/agent.claude@1"}], "edges": [{"from": "work.result", "to": "nowhere.in"}]}
EOF
    local p out code
    for p in "off|switched off" "broken|needs fixing" "missing|not found"; do
        out="$(send "${p%%|*}" "do not run")"; code=$?
        check "${p%%|*} is refused" equals "$code" "1"
        check "with the picker's words" grep -qF "❌ This pipeline cannot run as it is. Open it to see why. (${p#*|})" <<<"$out"
    done
    # The application reads this answer as it is kept in its fixture.
    check "an unarmed one answers as the fixture" equals "$(send off "do not run")" \
        "$(cat "$(dirname "$TEST_LIB")/../fixtures/engine/pipeline-refused.txt")"
    check "nothing was typed" test -z "$(prompts)"
    check "no event was written" test ! -e "$run_dir/run-events.jsonl"
    check "nothing is queued" test -z "$(ls "$instance/pending" 2>/dev/null)"
}

# The document is edited while its run goes on: the run follows the frozen copy.
case_edited() {
    make_chat e1
    library mine <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "review", "module": "orvane/gate.review@1"}, {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "review.result"},
           {"from": "review.pass", "to": "report.result"}]}
EOF
    {
        echo "@wait-file $WORLD/go"
        codex_answer_events $'STATE: done\nVERDICT: PASS'
    } >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    send mine "add a note" >/dev/null
    wait_for "the review runs" test -s "$FAKE_AGENT_LOG/codex.args.1-review"
    jq '.nodes |= map(select(.id != "review")) | .edges = [{"from": "chat.task", "to": "work.task"}]' \
        "$SUPERVISOR_STATE_DIR/pipelines/mine.json" >"$WORLD/edited.json" && mv "$WORLD/edited.json" "$SUPERVISOR_STATE_DIR/pipelines/mine.json"
    touch "$WORLD/go"
    wait_for "the run ends" ended
    check "the review of the frozen copy passed" has_event gate.review passed
    check "the run ended passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    local snapshot
    snapshot="$(events | jq -r 'select(.snapshot) | .snapshot')"
    check "the snapshot still has the review" equals "$(jq -r '[.nodes[].id] | join(",")' "$snapshot/pipeline/pipeline.json")" "chat,work,review,report"
}

# Codex at its usage limit: the review waits for it, and the user stops the run meanwhile. The
# events end with the stop; nothing is written after it.
case_codex_limit_stop() {
    make_chat s1
    codex_limit_events >"$FAKE_CODEX_SEQUENCE/1-limit.jsonl"
    send review-team "add a note" >/dev/null
    wait_for "the review waits for Codex" has_event gate.review waiting
    check "saying Codex is at its limit" equals "$(events | jq -r 'select(.state == "waiting") | .reason')" "codex-limit"
    bash "$ENGINE_COPY/bin/corvathane.sh" stop "$project" >/dev/null 2>&1
    check "the run ends with the stop" equals "$(events | tail -n 1 | jq -r '.stage + " " + .state')" "pipeline cancelled"
    # The review the stop cut short ends too; whatever the run's process does then is written
    # by now.
    turn_gone() { ! pgrep -f "pipeline-run.py turn $name" >/dev/null; }
    wait_for "the stopped run's process ends" turn_gone
    local lines
    lines="$(events | wc -l)"
    check "a second stop writes nothing" equals "$(python3 "$ENGINE_COPY/bin/pipeline-run.py" stop "$name")" '{"stopped":false}'
    check "nothing more was written" equals "$(events | wc -l)" "$lines"
    matches_fixture codex-limit-stop
}

# An agent.codex step: Codex does the work in the folder, Claude Code is given nothing; Codex's
# review after it is shown what Codex was asked and answered.
case_codex_worker() {
    make_chat w1
    library codexwork <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.codex@1"},
           {"id": "review", "module": "orvane/gate.review@1"}, {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "review.result"},
           {"from": "review.pass", "to": "report.result"}]}
EOF
    {
        jq -cn '{type: "item.completed", item: {id: "item_9", type: "command_execution", command: "ls -la", aggregated_output: "", exit_code: 0, status: "completed"}}'
        echo "@wait-file $WORLD/go"
        codex_work_events 019a2d7b-0000-7000-8000-000000000009 work.txt "I added the note."
    } >"$FAKE_CODEX_SEQUENCE/1-work.jsonl"
    { echo "@wait-file $WORLD/go2"; codex_answer_events $'STATE: done\nVERDICT: PASS'; } >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    out="$(send codexwork "add a note")"
    check "handed over" equals "$(grep '^TIER=' <<<"$out")" "TIER=live"
    # Codex works in a window of the chat's own session, which shows what it runs; Claude Code's
    # window stays the session's current one.
    local session="corvathane-$name"
    shows_codex() { tmux capture-pane -p -t "=$session:codex" 2>/dev/null | grep -qF '$ ls -la  (exit 0)'; }
    wait_for "Codex's window shows what it runs" shows_codex
    check "saying what it is" grep -qF "Codex works on this step of the pipeline" <(tmux capture-pane -p -t "=$session:codex")
    check "Claude Code's window stays the current one" equals \
        "$(tmux display-message -p -t "=$session:" '#{window_name}')" "$(tmux list-windows -t "=$session" -F '#{window_index} #{window_name}' | head -n 1 | cut -d' ' -f2)"
    check "messages wait meanwhile" equals "$(send codexwork "later" 9B9619FF-8B86-D011-B42D-00C04FC964FF | grep '^TIER=')" "TIER=queued"
    touch "$WORLD/go"
    # The message sent meanwhile waits for the steps after Codex's turn too: going in before
    # the review, it would take the worker from the run.
    wait_for "the review of Codex's work runs" test -e "$FAKE_AGENT_LOG/codex.args.2-review"
    check "the message still waits while the review runs" test -n "$(ls "$instance/pending" 2>/dev/null)"
    check "held by Codex's turn from its end through the steps after it, with no gap between" \
        test -e "$instance/pipeline-codex.running"
    check "and the run goes on" bash -c '! grep -q "\"cancelled\"" "$1"' - "$run_dir/run-events.jsonl"
    touch "$WORLD/go2"
    wait_for "the run ends" ended
    window_gone() { ! tmux list-windows -t "=$session" -F '#{window_name}' | grep -qx codex; }
    wait_for "Codex's window closes when its part is done" window_gone
    check "Codex was given the message" grep -qF "add a note" "$FAKE_AGENT_LOG/codex.prompt.1-work"
    check "in the chat's folder, able to write" grep -qx "workspace-write" "$FAKE_AGENT_LOG/codex.args.1-work"
    check "and wrote there" test -s "$project/work.txt"
    check "Claude Code was given nothing" test -z "$(prompts)"
    check "the review was shown the request and Codex's answer" \
        bash -c 'grep -qF "add a note" "$1" && grep -qF "I added the note." "$1"' - "$FAKE_AGENT_LOG/codex.prompt.2-review"
    check "Codex's answer is the turn's outcome" equals "$(jq -r .summary "$instance/outcome.json")" "I added the note."
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run" and .message_id == "'"$MESSAGE"'") | .disposition')" "passed"
}

# A node that fails: the Codex step cannot do its turn (its usage limit ends it). Its failure
# is the turn's declared outcome, and the run ends with it, no check run after it.
case_failing_node() {
    make_chat f1
    library codexfails <<'EOF2'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.codex@1"},
           {"id": "review", "module": "orvane/gate.review@1"}, {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "review.result"},
           {"from": "review.pass", "to": "report.result"}]}
EOF2
    codex_limit_events >"$FAKE_CODEX_SEQUENCE/1-work.jsonl"
    send codexfails "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the failure is the declared outcome" equals \
        "$(events | jq -r 'select(.stage == "outcome") | .result + ": " + .note')" "failed: Codex could not do it: You've hit your usage limit. Try again in 5 hours."
    check "the run ends with it" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "failed"
    check "no review ran" test ! -e "$FAKE_AGENT_LOG/codex.args.2-review"
    check "no report was written for it" test -z "$(ls "$instance/dispatches" 2>/dev/null)"
    matches_fixture failing-node
}

# A review of the report, by Claude Code as the step names it: Codex is not asked; the review is
# told to check the answer as the report of the work.
case_report_review() {
    # The watchdog the start leaves runs the review: it is given the answer from the start.
    printf 'STATE: done\nVERDICT: PASS\n' >"$WORLD/claude-review"
    export FAKE_CLAUDE_PRINTED="$WORLD/claude-review"
    make_chat rr1
    library reportreview <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "rr", "module": "orvane/gate.reportReview@1", "params": {"reviewer": "claude"}, "prompt": "Look at the dates."},
           {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"}, {"from": "work.result", "to": "rr.result"},
           {"from": "rr.fail", "to": "work.feedback", "loop": {"max": 2}}, {"from": "rr.pass", "to": "report.result"}]}
EOF
    send reportreview "add a note" >/dev/null
    wait_for "the run ends" ended
    check "Claude Code reviewed" grep -qF "as the report of this work" "$FAKE_AGENT_LOG/claude.stdin"
    check "with the step's own brief" grep -qF "Look at the dates." "$FAKE_AGENT_LOG/claude.stdin"
    check "Codex was not asked" test ! -e "$FAKE_AGENT_LOG/codex.args"
    check "the report review passed" has_event gate.reportReview passed
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    unset FAKE_CLAUDE_PRINTED
}

# The scope gate and the skill check on their own: the run's write paths, a Skill call in the
# worker's turn.
case_steps() {
    local project="$WORLD/steps" name=steps-1 instance
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance" "$project/src" "$project/docs"
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
    printf '%s\n' "$project" >"$instance/project"
    printf '%s %s' "$(git -C "$project" rev-parse HEAD)" x >"$instance/chat-review-state"
    step() { bash "$ENGINE_COPY/lib/pipeline-steps.sh" "$@"; }
    check "no write paths: not limited" equals "$(step scope "$name" | jq -r .state)" "skipped"
    jq -n '{writePaths: ["src"]}' >"$instance/runspec.json"
    echo a >"$project/src/a.c"
    check "a change inside: passed" equals "$(step scope "$name" | jq -r .state)" "passed"
    echo b >"$project/docs/b.md"
    check "a change outside: failed, naming the file" equals "$(step scope "$name" | jq -r '.state + " " + (.findings | test("docs/b.md") | tostring)')" "failed true"

    local transcript="$WORLD/steps.jsonl"
    echo 0 >"$instance/transcript-start"
    jq -cn '{type: "assistant", message: {content: [{type: "tool_use", name: "Bash", input: {command: "ls"}}]}}' >"$transcript"
    check "no Skill call: failed" equals "$(step skill "$name" tidy-notes "$transcript" | jq -r .state)" "failed"
    jq -cn '{type: "assistant", message: {content: [{type: "tool_use", name: "Skill", input: {skill: "other"}}]}}' >>"$transcript"
    check "another skill: failed" equals "$(step skill "$name" tidy-notes "$transcript" | jq -r .state)" "failed"
    jq -cn '{type: "assistant", message: {content: [{type: "tool_use", name: "Skill", input: {skill: "tidy-notes"}}]}}' >>"$transcript"
    check "the named skill: passed" equals "$(step skill "$name" tidy-notes "$transcript" | jq -r .state)" "passed"
    stat -c %s "$transcript" >"$instance/transcript-start"
    check "a call before this session's start does not count" equals "$(step skill "$name" tidy-notes "$transcript" | jq -r .state)" "failed"
}

# A strict checks step names what failed, or says that no check could run and that the step is
# strict; without "strict" the same project is skipped.
case_strict_checks() {
    local project="$WORLD/strict" name instance
    mkdir -p "$project"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance"
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
    printf '%s\n' "$project" >"$instance/project"
    echo run-strict >"$instance/run-id"
    checks() { bash "$ENGINE_COPY/lib/pipeline-steps.sh" checks "$name" "$1"; }
    check "no checks, not strict: skipped" equals "$(checks 0 | jq -r '.state + ": " + .note')" \
        "skipped: The project has no checks the engine can run."
    local out
    out="$(checks 1)"
    check "no checks, strict: it fails saying none could run and the step is strict" equals "$(jq -r '.state + ": " + .note' <<<"$out")" \
        "failed: No check of the project could run, and the step is strict."
    check "what goes back to the worker says so too" equals "$(jq -r .findings <<<"$out")" \
        "No check of the project could run, and this step of the pipeline is strict: it passes only when the project's checks run and pass."
    # A check that runs out of its time could not run to its end: named, with why.
    printf "test:\n\t@while [ ! -e '%s' ]; do sleep 0.1; done\n" "$WORLD/never" >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    out="$(SUPERVISOR_VERIFY_STEP_TIMEOUT=1 checks 1)"
    check "a check stopped on its time, strict: named in the note" equals "$(jq -r '.state + ": " + .note' <<<"$out")" \
        "failed: The project's checks fail: make --no-print-directory test stopped after 1 s."
    check "and in what goes back" grep -qF -- '- the tests pass: `make --no-print-directory test` (exit 124)' <<<"$(jq -r .findings <<<"$out")"
    check "the same, not strict: skipped" equals "$(SUPERVISOR_VERIFY_STEP_TIMEOUT=1 checks 0 | jq -r .state)" "skipped"
    printf 'test:\n\t@echo broken; exit 3\n' >"$project/Makefile"
    check "a failing check is named with its exit" equals "$(checks 1 | jq -r .note)" \
        "The project's checks fail: make --no-print-directory test exits 2."
}

# What validation says is what will run.
case_validation() {
    local doc="$WORLD/v.json"
    validate() { python3 "$ENGINE_COPY/bin/pipeline-tool.py" validate "$@" "$doc" | tail -n 1; }
    jq -n '{id: "v", nodes: [{id: "t", module: "orvane/trigger.chat@1"}, {id: "w", module: "orvane/agent.claude@1"},
            {id: "g", module: "orvane/no.such@1"}], edges: [{from: "t.task", to: "w.task"}]}' >"$doc"
    check "a step the engine cannot run stops the pipeline" equals "$(validate | jq -c '[.ok, .issues[0].level, .issues[0].code]')" '[false,"error","module.unknown"]'
    check "a draft may hold it" equals "$(validate --draft | jq -c '[.ok, .issues[0].level]')" '[true,"warning"]'
    jq -n '{id: "v", nodes: [{id: "t", module: "orvane/trigger.chat@1"}, {id: "w", module: "orvane/agent.claude@1"},
            {id: "r", module: "orvane/gate.review@1"}], edges: [{from: "t.task", to: "w.task"}]}' >"$doc"
    check "a review nothing leads to reviews nothing" equals "$(validate | jq -r '.guarantees[0].t.en')" "Nothing reviews the result."
    jq '.edges += [{from: "w.result", to: "r.result"}]' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
    check "a review the work reaches does" equals "$(validate | jq -r '.guarantees[0].t.en')" "Another agent reviews the result."
    check "and needs Codex" equals "$(validate | jq -c .needs)" '["codex"]'
    jq '.nodes[2].params = {reviewer: "claude"}' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
    check "not when Claude Code reviews" equals "$(validate | jq -c .needs)" '[]'
    mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
    jq -n '{id: "old", armed: true, nodes: [{id: "t", module: "orvane/trigger.chat@1"}, {id: "c", module: "orvane/gate.tests@1"}], edges: []}' \
        >"$SUPERVISOR_STATE_DIR/pipelines/old.json"
    check "an older checks step reads as the verify gate" equals \
        "$(python3 "$ENGINE_COPY/bin/pipeline-tool.py" show old | tail -n 1 | jq -r '.pipeline.nodes[1].module')" "orvane/gate.verify@1"
    check "and is no unknown module" equals "$(python3 "$ENGINE_COPY/bin/pipeline-tool.py" show old | tail -n 1 | jq -c '.validation.issues')" '[]'
}

# The run's report is titled with the message's first line, at most 120 characters cut at a
# word, as the worker's own report titles are: a long message in any script keeps its words
# whole, and a letter keeps its accent.
case_report_title_cut_at_a_word() {
    local name=report-title-1 instance message title
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance" "$WORLD/project"
    printf '%s\n' "$WORLD/project" >"$instance/project"
    for message in \
        "Add a section to the README that explains how to install the project on Debian, which packages to install before the first build, and how to run the tests." \
        "Додай до README розділ про те, як встановити проєкт на Debian, які пакунки поставити перед першою збіркою і як запустити тести." \
        "$(printf 'Un cafe\xcc\x81 %.0s' $(seq 30))"; do
        jq -n --arg task "$message"$'\nand a second line' '{task: $task, checks: ""}' >"$WORLD/brief.json"
        rm -rf "$SUPERVISOR_STATE_DIR/reports/titled"
        bash "$ENGINE_COPY/lib/pipeline-steps.sh" report "$name" titled passed "$WORLD/brief.json" >/dev/null 2>&1
        title="$(jq -r .title "$SUPERVISOR_STATE_DIR/reports/titled/report.json")"
        check "the title is the head of the message at a word: ${message:0:20}" equals "$title" \
            "$(printf '%s\n' "$message" | engine_head_at_word 120)"
        check "of at most 120 characters: ${message:0:20}" test "$(printf '%s' "$title" | perl -CS -ne 'print scalar(() = /\X/g)')" -le 120
        check "ending with a whole word: ${message:0:20}" grep -qF -- "$title " <(printf '%s \n' "$message")
    done
}

# A long run's file is moved aside to ".1" as it grows: both files together are the run.
case_rotated() {
    export SUPERVISOR_RUN_EVENTS_MAX=2500
    make_chat rot1
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- notes.txt: the note is wrong' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    send review-team "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the older lines were moved aside" test -s "$run_dir/run-events.jsonl.1"
    check "each file stays within its bound" test "$(stat -c %s "$run_dir/run-events.jsonl")" -le 2500
    matches_fixture review-loop
    unset SUPERVISOR_RUN_EVENTS_MAX
}

# Writers of one run at once (a stop while the watchdog's checks write): every line whole,
# none lost across the move to ".1".
case_concurrent_writers() {
    local dir="$WORLD/state/runs/race" round
    for round in 1 2 3 4 5; do
        rm -rf "$dir"
        python3 - "$ENGINE_COPY/lib" "$dir" <<'EOF' &
import os, sys
sys.path.insert(0, sys.argv[1])
import pipeline_run as pr
os.environ["SUPERVISOR_RUN_EVENTS_MAX"] = "60000"
log = pr.EventLog(sys.argv[2])
kids = []
for w in range(4):
    pid = os.fork()
    if pid == 0:
        for i in range(150):
            log.append({"stage": "w%d" % w, "state": "running", "note": "x" * 80, "n": i}, "run")
        os._exit(0)
    kids.append(pid)
for pid in kids:
    os.waitpid(pid, 0)
EOF
        wait $!
        check "round $round: every line is whole JSON" equals \
            "$(cat "$dir/run-events.jsonl.1" "$dir/run-events.jsonl" | jq -c . 2>/dev/null | wc -l)" "600"
        check "round $round: each writer's lines in order" equals \
            "$(cat "$dir/run-events.jsonl.1" "$dir/run-events.jsonl" | jq -r '.stage + " " + (.n | tostring)' | sort -k1,1 -s | awk '{ if (last[$1] != "" && $2 != last[$1] + 1) bad++; last[$1] = $2 } END { print bad + 0 }')" "0"
    done
}

# The user stops the answer midway (Escape): the run ends with the stop, and the turn the stop
# cut short is not checked.
case_interrupted() {
    export FAKE_CLAUDE_HOLD="$WORLD/hold"
    touch "$FAKE_CLAUDE_HOLD"
    make_chat i1
    send review-team "add a note" >/dev/null
    busy() { [ "$(engine_instance_status "$name")" = busy ]; }
    wait_for "the worker is on it" busy
    # While the run's events are held the stop cannot be written: no Escape comes before it,
    # so the cut-off turn's end never finds the run still going on.
    local held stopper seen=no i
    exec {held}>>"$run_dir/run-events.lock"
    flock "$held"
    bash "$ENGINE_COPY/bin/worker-interrupt.sh" "$project" - >/dev/null {held}>&- &
    stopper=$!
    for ((i = 0; i < 30; i++)); do
        prompts | grep -qF "[Request interrupted by user]" && { seen=yes; break; }
        sleep 0.1
    done
    exec {held}>&-
    wait "$stopper"
    check "no Escape before the stop is written" equals "$seen" no
    check "the run ends with the stop" equals "$(events | tail -n 1 | jq -r '.stage + " " + .state + " " + .note')" "pipeline cancelled Stopped by you."
    rm -f "$FAKE_CLAUDE_HOLD"
    answered() { [ -s "$instance/outcome.json" ]; }
    wait_for "the cut-off turn ends" answered
    check "no review ran" test ! -e "$FAKE_AGENT_LOG/codex.args"
    check "nothing was written after the stop" equals "$(events | tail -n 1 | jq -r '.stage + " " + .state')" "pipeline cancelled"
    unset FAKE_CLAUDE_HOLD
}

# Claude Code dies in the middle of its answer (its tmux session with it): the run ends there,
# its worker's step no longer working, and waits on the message sent again.
case_worker_died() {
    export FAKE_CLAUDE_DIE="$WORLD/die"
    touch "$FAKE_CLAUDE_DIE"
    make_chat w1
    send review-team "add a note" >/dev/null
    wait_for "the run ends" ended
    check "the run ends with the worker gone" equals \
        "$(events | tail -n 1 | jq -r '.stage + " " + .state + " " + .disposition')" "run done vanished"
    check "asking for the message again" grep -qF "Send the message again" <(events | tail -n 1 | jq -r .note)
    check "no review ran on the cut-off turn" test ! -e "$FAKE_AGENT_LOG/codex.args"
    matches_fixture worker-died
    unset FAKE_CLAUDE_DIE
}

# The worker's result goes to the checks and to Codex's review at once, joined before the
# report. The checks fail once: the work goes back, and what the first result had set going
# (its review) is void; the join waits for both wires of the second result.
case_join_fan_out() {
    make_chat j1
    printf 'test:\n\t@tail -n 1 notes.txt | grep -q "checks failed" || { echo "the note is not fixed yet"; exit 1; }\n' >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.name=t -c user.email=t@e commit -q -m make
    library fan <<'EOF'
{"nodes": [{"id": "chat", "module": "orvane/trigger.chat@1"}, {"id": "work", "module": "orvane/agent.claude@1"},
           {"id": "checks", "module": "orvane/gate.verify@1"}, {"id": "review", "module": "orvane/gate.review@1"},
           {"id": "join", "module": "orvane/flow.join@1"}, {"id": "report", "module": "orvane/out.report@1"}],
 "edges": [{"from": "chat.task", "to": "work.task"},
           {"from": "work.result", "to": "checks.result"}, {"from": "work.result", "to": "review.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "join.in"}, {"from": "review.pass", "to": "join.in"},
           {"from": "join.out", "to": "report.result"}]}
EOF
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    send fan "add a note" >/dev/null
    wait_for "the run ends" ended
    check "one review: of the fixed work" test -e "$FAKE_AGENT_LOG/codex.args.1-review" -a ! -e "$FAKE_AGENT_LOG/codex.args.2-review"
    check "the join waited for its second wire, then went on" equals \
        "$(events | jq -r 'select(.stage == "join") | .state' | paste -sd,)" "waiting,done"
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
}

# A newer message takes the worker while a run still goes on: a run whose worker's turn was its
# last step ends passed; one with checks still to come ends cancelled, saying why.
case_newer_message() {
    local name=newer-1 instance m1=11111111-1111-4111-8111-111111111111 m2=22222222-2222-4222-8222-222222222222
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance"
    printf '%s\n' "$WORLD" >"$instance/project"
    echo run-newer >"$instance/run-id"
    printf 'a message' >"$WORLD/m"
    run_dir="$SUPERVISOR_STATE_DIR/runs/run-newer"
    begin() { python3 "$ENGINE_COPY/bin/pipeline-run.py" begin "$name" "$1" "$2" --in "$WORLD/m" | tail -n 1 | jq -r .action; }
    last_of() { events | jq -r --arg m "$1" 'select(.message_id == $m) | .stage + " " + .state + " " + (.disposition // .note // "")' | tail -n 1; }
    check "plain begins at its worker" equals "$(begin plain "$m1")" "work"
    begin plain "$m2" >/dev/null
    check "the plain run ends passed" equals "$(last_of "$m1")" "run done passed"
    check "a plain run writes no report page of its own" equals \
        "$(find "$SUPERVISOR_STATE_DIR" -path '*/reports/chat-*' -name report.json | wc -l)" "0"
    begin review-team "$m1" >/dev/null
    begin review-team "$m2" >/dev/null
    check "the reviewed run ends cancelled, saying why" equals "$(last_of "$m1")" \
        "pipeline cancelled A newer message took the worker before this run ended."
    check "the newer one goes on" equals "$(last_of "$m2")" "pipeline done "
}

run_cases
