#!/bin/bash
# The agent tools that read the past and ask Codex: history (the user's earlier prompts from
# the transcripts), consult-codex (an answer, or a patch the agent applies itself) and
# deep-audit (a whole-product audit, its report kept). Missing Codex, bad calls and unreadable
# input give clear refusals and change nothing.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"

IDIR="$ENGINE_DIR/idir"
S="$SUPERVISOR_STATE_DIR"
project="$WORLD/my project"
mkdir -p "$project"
project="$(cd "$project" && pwd -P)"
cd "$project" || exit 1
transcripts="$HOME/.claude/projects/$(engine_transcript_slug "$project")"

prompt_line() { # TIME_ISO SESSION TEXT_JSON [EXTRA_JSON]
    jq -cn --arg t "$1" --arg s "$2" --argjson c "$3" --argjson x "${4:-{\}}" \
        '{type: "user", isSidechain: false, userType: "external", sessionId: $s, timestamp: $t,
          message: {role: "user", content: $c}, uuid: "u"} + $x'
}

case_history() {
    mkdir -p "$transcripts" "$HOME/.claude/projects/-elsewhere"
    local old="0a1b2c3d-0000-4000-8000-000000000001" now_sid="0a1b2c3d-0000-4000-8000-000000000002"
    {
        prompt_line 2026-03-01T09:00:00.000Z "$old" '"Make the login page blue"'
        prompt_line 2026-03-01T09:01:00.000Z "$old" '[{"type":"tool_result","tool_use_id":"t","content":"ok"}]'
        prompt_line 2026-03-01T09:02:00.000Z "$old" '"Caveat: local commands"' '{"isMeta":true}'
        prompt_line 2026-03-01T09:03:00.000Z "$old" '"This session is being continued"' '{"isCompactSummary":true}'
        prompt_line 2026-03-01T09:04:00.000Z "$old" '"<command-name>/review</command-name>\n<command-args>the login</command-args>"'
        printf '{"type":"user","timestamp":\n'
        prompt_line 2026-03-01T09:05:00.000Z "$old" '[{"type":"text","text":"Never   touch\nthe footer"}]'
    } >"$transcripts/$old.jsonl"
    prompt_line 2026-03-02T10:00:00.000Z "$now_sid" '"the current conversation"' >"$transcripts/$now_sid.jsonl"
    prompt_line 2026-03-01T08:00:00.000Z other '"login elsewhere"' >"$HOME/.claude/projects/-elsewhere/other.jsonl"
    local before
    before="$(sha1sum <"$transcripts/$old.jsonl")"
    # The worker's own conversation is left out.
    local name
    name="$(engine_instance_name "$project")"
    mkdir -p "$S/instances/$name"
    echo "$now_sid" >"$S/instances/$name/claude-session-id"
    out="$(CORVATHANE_INSTANCE="$name" TZ=UTC "$IDIR/history")"; code=$?
    check "the user's prompts, oldest first, one a line" equals "$code:$out" "0:2026-03-01 09:00  0a1b2c3d  Make the login page blue
2026-03-01 09:04  0a1b2c3d  /review the login
2026-03-01 09:05  0a1b2c3d  Never touch the footer"
    out="$(TZ=UTC "$IDIR/history" --limit 1 -- LOGIN)"
    check "words filter, case aside; the last N" equals "$out" "2026-03-01 09:04  0a1b2c3d  /review the login"
    out="$(TZ=UTC "$IDIR/history" --all login | cut -c19-)"
    check "--all reads every folder's conversations" equals "$(wc -l <<<"$out"):$(head -n 1 <<<"$out")" "3:other  login elsewhere"
    out="$("$IDIR/history" zebra 2>&1)"; code=$?
    check "nothing found: 1 and a sentence" equals "$code:$out" "1:Nothing the user said in earlier conversations here holds: zebra"
    "$IDIR/history" --limit x >/dev/null 2>&1
    check "a bad call is 2" equals "$?" "2"
    check "the transcript is only read" equals "$(sha1sum <"$transcripts/$old.jsonl")" "$before"
    rm -rf "$HOME/.claude"
    out="$("$IDIR/history" 2>&1)"; code=$?
    check "no transcripts at all: 1" equals "$code:$out" "1:There are no earlier conversations in this folder."
}

case_consult() {
    use_fake_codex
    git init -q -b main "$project"
    printf 'one\ntwo\n' >"$project/notes.txt"
    git -C "$project" add notes.txt
    git -C "$project" -c user.name=t -c user.email=t@e commit -q -m base
    codex_answer_events "Use a flexbox." >"$WORLD/codex-plays/1.jsonl"
    out="$("$IDIR/consult-codex" -- "-how should the header be laid out?")"; code=$?
    check "a question: Codex's answer" equals "$code:$out" "0:Use a flexbox."
    check "read-only, prompt on standard input, a text beginning with - is text" \
        equals "$(grep -c -- '^read-only$' "$FAKE_AGENT_LOG/codex.args.1"):$(tail -n 1 "$FAKE_AGENT_LOG/codex.args.1"):$(grep -c -- '-how should' "$FAKE_AGENT_LOG/codex.prompt.1")" "1:-:1"
    check "run in the working folder" equals "$(cat "$FAKE_AGENT_LOG/codex.cwd.1")" "$project"

    local diff
    diff="$(printf 'Here it is:\n\n```diff\ndiff --git a/notes.txt b/notes.txt\n--- a/notes.txt\n+++ b/notes.txt\n@@ -1,2 +1,2 @@\n one\n-two\n+three\n```\nApply it.')"
    codex_answer_events "$diff" >"$WORLD/codex-plays/2.jsonl"
    out="$("$IDIR/consult-codex" --patch "write three")"; code=$?
    local file
    file="$(sed -n 's/^patch=//p' <<<"$out")"
    check "a patch: kept, checked, not applied" equals "$code:$(cat "$project/notes.txt" | tr '\n' ,)" "0:one,two,"
    check "it names how to apply it" grep -q "It applies cleanly" <<<"$out"
    git -C "$project" apply "$file"
    check "the kept patch applies" equals "$(tail -n 1 "$project/notes.txt")" "three"
    git -C "$project" checkout -q notes.txt

    # A patch that does not fit, and an answer without a diff.
    codex_answer_events "$(sed 's/^ one$/ zero/' <<<"$diff")" >"$WORLD/codex-plays/3.jsonl"
    "$IDIR/consult-codex" --patch "write three" >/dev/null 2>"$WORLD/err"; code=$?
    check "a patch that does not apply: 1 and why" equals "$code:$(grep -c 'does not apply' "$WORLD/err")" "1:1"
    codex_answer_events "I would rather not." >"$WORLD/codex-plays/4.jsonl"
    out="$("$IDIR/consult-codex" --patch "write three" 2>"$WORLD/err")"; code=$?
    check "no diff in the answer: 1, the answer shown" equals "$code:$out:$(cat "$WORLD/err")" \
        "1:I would rather not.:Codex's answer holds no diff; nothing to apply."
    codex_limit_events >"$WORLD/codex-plays/5.jsonl"
    "$IDIR/consult-codex" "anything" >/dev/null 2>"$WORLD/err"; code=$?
    check "Codex's usage limit: 1 with its reason" equals "$code:$(grep -c 'exhausted' "$WORLD/err")" "1:1"
    check "the folder is as it was" test -z "$(git -C "$project" status --porcelain)"
}

case_consult_refusals() {
    out="$("$IDIR/consult-codex" "a question" 2>&1)"; code=$?
    check "no Codex: 3, nothing asked" equals "$code:$(test -e "$S/consults" && echo asked)" "3:"
    "$IDIR/consult-codex" --patch >/dev/null 2>&1
    check "no text is a bad call" equals "$?" "2"
    "$IDIR/consult-codex" --frobnicate "x" >/dev/null 2>&1
    check "an unknown option is a bad call" equals "$?" "2"
}

case_deep_audit() {
    use_fake_codex
    local name sid="5a1e3c2b-1111-4222-8333-944455556666"
    name="$(engine_instance_name "$project")"
    mkdir -p "$S/instances/$name"
    echo "$sid" >"$S/instances/$name/claude-session-id"
    # Codex waits until the test has seen the audit running.
    {
        echo "@wait-file $WORLD/go"
        codex_answer_events "# Audit

- src/a.c: no bounds check."
    } >"$WORLD/codex-plays/1.jsonl"
    CORVATHANE_INSTANCE="$name" "$ENGINE_DIR/idir/path/deep-audit" "$project" "the user asked for a full audit" >"$WORLD/out" 2>&1 &
    local pid=$!
    wait_for "the instance shows the audit running" grep -qsx audit_running "$S/audit-state-$sid"
    touch "$WORLD/go"
    wait "$pid"; code=$?
    local report
    report="$(sed -n 's/^report=//p' "$WORLD/out")"
    check "0 and the report printed, its file last" equals "$code:$(head -n 1 "$WORLD/out"):$(cat "$report" | tail -n 1)" \
        "0:# Audit:- src/a.c: no bounds check."
    check "kept in the state folder's reports" equals "$(dirname "$report")" "$S/reports/deep-audit"
    check "then audit_done" equals "$(cat "$S/audit-state-$sid")" "audit_done"
    check "the whole product, the user's words, read-only" equals \
        "$(grep -c 'whole product' "$FAKE_AGENT_LOG/codex.prompt.1"):$(grep -c 'the user asked for a full audit' "$FAKE_AGENT_LOG/codex.prompt.1"):$(grep -c '^read-only$' "$FAKE_AGENT_LOG/codex.args.1")" "1:1:1"

    codex_limit_events >"$WORLD/codex-plays/2.jsonl"
    CORVATHANE_INSTANCE="$name" "$IDIR/deep-audit" "$project" "again" >/dev/null 2>"$WORLD/err"; code=$?
    check "Codex could not: 1 with its reason, audit_done" equals "$code:$(grep -c exhausted "$WORLD/err"):$(cat "$S/audit-state-$sid")" "1:1:audit_done"
    check "no report made up" equals "$(ls "$S/reports/deep-audit" | wc -l)" "1"
}

case_deep_audit_refusals() {
    "$IDIR/deep-audit" "$project" "x" >/dev/null 2>&1
    check "no Codex: 3" equals "$?" "3"
    "$IDIR/deep-audit" "$WORLD/missing" "x" >/dev/null 2>&1
    check "a missing folder is a bad call" equals "$?" "2"
    "$IDIR/deep-audit" "$project" >/dev/null 2>&1
    check "no context is a bad call" equals "$?" "2"
    check "nothing written" test ! -e "$S/reports"
}

case_worker_path() {
    # The worker's launcher puts its own tools (deep-audit, report-outcome) on the agent's PATH, and no other.
    printf '%s\0' bash -c 'command -v deep-audit; command -v consult-codex || echo none' >"$WORLD/cmd"
    out="$(bash "$ENGINE_DIR/bin/worker-launch.sh" "$WORLD/cmd")"
    check "deep-audit is a command of the worker" equals "$out" "$(cd "$ENGINE_DIR/idir/path" && pwd)/deep-audit
none"
}

run_cases
