#!/bin/bash
# Who writes a task's report: the application's SUPERVISOR_REPORT_WRITER. Codex ("codex")
# writes it from the task and the worker's last answer, read-only in the folder; when Codex
# answers with no report the worker's notes stand in, and so they do for "claude".
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
WAIT_LIMIT=180

task() { # WRITER KEY
    project="$WORLD/project $2"
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m first
    instance="$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"
    SUPERVISOR_REPORT_WRITER="$1" SUPERVISOR_REPORT_LANGUAGE=Ukrainian \
        bash "$ENGINE_DIR/bin/dispatch.sh" --report-key "$2" "$project" "write the notes" >/dev/null 2>&1
    wait_for "the task finishes" test -s "$instance/done"
    report="$SUPERVISOR_STATE_DIR/runs/$(cat "$instance/run-id")/report/report.json"
}

case_codex_writes_the_report() {
    use_fake_codex
    codex_answer_events $'STATE: done\nVERDICT: PASS\n- nothing to fix' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events '```json
{"title":"Нотатки","summary":"Написано нотатки.","body":"## Що зроблено\n\nНотатки."}
```' >"$FAKE_CODEX_SEQUENCE/2-report.jsonl"
    task codex c1
    check "the report is Codex's" equals "$(jq -c '[.format, .language, .title, .summary, .body]' "$report")" \
        '["notes","Ukrainian","Нотатки","Написано нотатки.","## Що зроблено\n\nНотатки."]'
    check "as the fixture the application's reader reads" equals "$(jq -S -c . "$report")" \
        "$(jq -S -c . "$(dirname "$TEST_LIB")/../fixtures/engine/report-codex.json")"
    check "and the same under the report key" cmp -s "$report" "$SUPERVISOR_STATE_DIR/reports/c1/report.json"
    check "Codex wrote it read-only" grep -qx "read-only" "$FAKE_AGENT_LOG/codex.args.2-report"
    check "from the task and the worker's answer" grep -q "fake claude answer to: write the notes" "$FAKE_AGENT_LOG/codex.prompt.2-report"
    check "in the report language" grep -q "in Ukrainian" "$FAKE_AGENT_LOG/codex.prompt.2-report"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

case_without_a_report_from_codex_the_workers_notes_stand() {
    use_fake_codex
    codex_answer_events $'STATE: done\nVERDICT: PASS\n- nothing to fix' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events 'I looked and all is well.' >"$FAKE_CODEX_SEQUENCE/2-report.jsonl"
    task codex c2
    check "the worker's notes" equals "$(jq -r .summary "$report")" "fake claude answer to: write the notes"
    check "and the log says why" grep -q "Codex wrote no report" "$instance/engine.log"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

case_claude_as_the_writer_asks_codex_for_no_report() {
    use_fake_codex
    codex_answer_events $'STATE: done\nVERDICT: PASS\n- nothing to fix' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    task claude c3
    check "the worker's notes" equals "$(jq -r .summary "$report")" "fake claude answer to: write the notes"
    check "Codex only reviewed" equals "$(ls "$FAKE_CODEX_SEQUENCE/played")" "1-review.jsonl"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
}

run_cases
