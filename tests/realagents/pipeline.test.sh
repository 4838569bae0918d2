#!/bin/bash
# A user's own pipeline with the real Claude Code and Codex against the project's model
# service: a skill step, Claude Code's turn, the project's checks (failing once, their output
# sent back), Codex's review, the report; the run's events are those the application folds.
# REAL_ROAD_EVENTS names a file the run's events are copied to (for the application's pictures).
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"

project="$WORLD/project"
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"; }
MESSAGE=0B5E2C1A-7D3F-4E8A-9C6B-2F1D0E9A8B7C

case_checks_then_codex_review() {
    git init -q -b main "$project"
    # The check wants fix.txt; its failing output asks the model for it.
    printf 'test:\n\t@test -s fix.txt || { echo "[write fix.txt] fix.txt is missing"; exit 1; }\n' >"$project/Makefile"
    git -C "$project" add Makefile
    git -C "$project" -c user.name=t -c user.email=t@t commit -q -m first
    claude_home_used --key "$project"
    mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
    cat >"$SUPERVISOR_STATE_DIR/pipelines/mine.json" <<'EOF'
{"schema": "orvane.pipeline/1", "id": "mine", "name": "Mine", "revision": 1, "armed": true,
 "nodes": [{"id": "chat", "module": "orvane/trigger.chat@1", "title": "Message", "x": 40, "y": 120},
           {"id": "skill", "module": "orvane/skill.use@1", "title": "Notes skill", "params": {"name": "tidy-notes"}, "x": 220, "y": 120},
           {"id": "work", "module": "orvane/agent.claude@1", "title": "Claude", "x": 400, "y": 120},
           {"id": "checks", "module": "orvane/gate.verify@1", "title": "Checks", "x": 580, "y": 120},
           {"id": "review", "module": "orvane/gate.review@1", "title": "Codex review", "x": 760, "y": 120},
           {"id": "report", "module": "orvane/out.report@1", "title": "Report", "x": 940, "y": 120}],
 "edges": [{"from": "chat.task", "to": "skill.task"}, {"from": "skill.task", "to": "work.task"},
           {"from": "work.result", "to": "checks.result"},
           {"from": "checks.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "checks.pass", "to": "review.result"},
           {"from": "review.fail", "to": "work.feedback", "loop": {"max": 2}},
           {"from": "review.pass", "to": "report.result"}]}
EOF
    # Unattended: Claude Code writes files without asking, as a chat left to its pipeline does.
    SUPERVISOR_UNATTENDED=1 engine start "$project" --no-attach >"$WORLD/out" 2>&1
    check "the start succeeds" equals "$?" 0 || { cat "$WORLD/out"; return; }
    local instance run_dir
    instance="$(instance_of)"
    run_dir="$SUPERVISOR_STATE_DIR/runs/$(cat "$instance/run-id")"
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$MESSAGE" --pipeline mine \
        "$project" - - - "[write work.txt] add the work" >"$WORLD/sent" 2>&1
    check "the message goes in" grep -q "^TIER=live" "$WORLD/sent"
    events() { cat "$run_dir/run-events.jsonl.1" "$run_dir/run-events.jsonl" 2>/dev/null; }
    ended() { events | jq -e -s 'any(.stage == "run")' >/dev/null 2>&1; }
    wait_for "the run ends" ended
    check "the skill reached Claude Code" transcript_has 'Use the Claude Code skill \"tidy-notes\"'
    check "the checks' failing output went back" transcript_has "fix.txt is missing"
    check "and the fix was made" test -s "$project/fix.txt"
    check "the checks failed once, then passed" equals \
        "$(events | jq -r 'select(.stage == "gate.verify" and (.state == "retrying" or .state == "passed")) | .state' | paste -sd,)" "retrying,passed"
    check "Codex reviewed and passed" equals "$(jq -r '.verdict + " " + .reviewer' "$instance/reports/review.json")" "PASS codex"
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    check "every event is the message's" equals "$(events | jq -r .message_id | sort -u)" "$MESSAGE"
    local key
    key="$(jq -r .report_key "$instance/dispatches"/*.json 2>/dev/null | head -n 1)"
    check "the run's report is named for its date and the message's words" \
        grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}-write-work-txt-add-the-work$' <<<"$key"
    check "the report output wrote the run's report, the model's last answer in it" \
        test -s "$SUPERVISOR_STATE_DIR/reports/$key/index.html" -a -n "$(jq -r '.summary | select(test("\\S"))' "$SUPERVISOR_STATE_DIR/reports/$key/report.json")"
    check "and the chat is told of it" equals "$(jq -r '.report_key + " " + (.chat | tostring)' "$instance/dispatches/$key.json")" "$key true"
    if [ -n "${REAL_ROAD_EVENTS:-}" ]; then
        events >"$REAL_ROAD_EVENTS"
        cp "$(events | jq -r 'select(.snapshot) | .snapshot' | head -n 1)/pipeline/pipeline.json" "$REAL_ROAD_EVENTS.pipeline.json"
    fi
    engine stop "$project" >/dev/null
}

# An agent step's effort: the real Claude Code is opened again on the same conversation with it,
# first before the conversation has anything (the same id starts it), then resumed with another.
case_effort_reopens_the_conversation() {
    make_project "$project"
    claude_home_used --key "$project"
    mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
    write_doc() { # EFFORT
        jq -n --arg e "$1" '{schema: "orvane.pipeline/1", id: "effort", name: "Effort", revision: 1, armed: true,
            nodes: [{id: "chat", module: "orvane/trigger.chat@1"},
                    {id: "work", module: "orvane/agent.claude@1", params: {effort: $e}},
                    {id: "report", module: "orvane/out.report@1"}],
            edges: [{from: "chat.task", to: "work.task"}, {from: "work.result", to: "report.result"}]}' \
            >"$SUPERVISOR_STATE_DIR/pipelines/effort.json"
    }
    write_doc high
    SUPERVISOR_UNATTENDED=1 engine start "$project" --no-attach >"$WORLD/out" 2>&1
    check "the start succeeds" equals "$?" 0 || { cat "$WORLD/out"; return; }
    local instance run_dir session sid
    instance="$(instance_of)"
    run_dir="$SUPERVISOR_STATE_DIR/runs/$(cat "$instance/run-id")"
    session="corvathane-$(engine_instance_name "$project")"
    sid="$(cat "$instance/claude-session-id")"
    events() { cat "$run_dir/run-events.jsonl.1" "$run_dir/run-events.jsonl" 2>/dev/null; }
    runs() { [ "$(events | jq -s '[.[] | select(.stage == "run")] | length')" = "$1" ]; }
    pane_command() { ps -ww -o args= -p "$(tmux display-message -p -t "=$session:" '#{pane_pid}')" 2>/dev/null; }
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$MESSAGE" --pipeline effort \
        "$project" - - - "say hello" >"$WORLD/sent" 2>&1
    check "the message goes in" grep -q "^TIER=live" "$WORLD/sent" || cat "$WORLD/sent" "$instance/pipeline.log"
    wait_for "the run ends" runs 1
    check "Claude Code runs with the step's effort" grep -qF -- "--effort high" <(pane_command)
    check "on the conversation's own id" grep -qF -- "--session-id $sid" <(pane_command)
    check "the message is in that conversation" test -n "$(grep -lF "say hello" "$HOME/.claude/projects"/*/"$sid.jsonl" 2>/dev/null)"
    check "the run passed" equals "$(events | jq -r 'select(.stage == "run") | .disposition')" "passed"
    write_doc low
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id 1B5E2C1A-7D3F-4E8A-9C6B-2F1D0E9A8B7C \
        --pipeline effort "$project" - - - "say goodbye" >"$WORLD/sent" 2>&1
    check "the second message goes in" grep -q "^TIER=live" "$WORLD/sent" || cat "$WORLD/sent" "$instance/pipeline.log"
    wait_for "the second run ends" runs 2
    check "Claude Code was resumed with the other effort" grep -qF -- "--effort low --resume $sid" <(pane_command)
    check "and the second message is in the same conversation" \
        test -n "$(grep -lF "say goodbye" "$HOME/.claude/projects"/*/"$sid.jsonl" 2>/dev/null)"
    engine stop "$project" >/dev/null
}

run_cases
