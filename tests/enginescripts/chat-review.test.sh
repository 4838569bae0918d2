#!/bin/bash
# Codex reviews a chat's turns: a turn that changed the folder is reviewed before its outcome,
# messages sent meanwhile wait, faults go back to the worker until a review passes; no
# review for the "plain" pipeline, under the application's signed review-off mark, or when the
# turn changed nothing.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"
use_fake_codex
use_pinned_engine
ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
WAIT_LIMIT=180
export SUPERVISOR_CODEX_DECISION_WAIT=300

make_chat() { # KEY [EDITED FILE]
    project="$WORLD/chat $1"
    git init -q -b main "$project"
    printf 'ignored.log\n' >"$project/.gitignore"
    git -C "$project" add .gitignore
    git -C "$project" -c user.name=t -c user.email=t@e commit -q -m first
    base="$(git -C "$project" rev-parse HEAD)"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    # Each prompt's first line is written into this file by the fake worker: a change.
    export FAKE_CLAUDE_EDITING_FILE="$project/${2:-notes.txt}"
    bash "$ENGINE_COPY/bin/corvathane.sh" start "$project" --no-attach >"$WORLD/start.out" 2>&1
    check "the chat started" equals "$?" "0"
}
send() { # PIPELINE TEXT
    bash "$ENGINE_COPY/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid | tr a-f A-F)" \
        --pipeline "$1" "$project" - - - "$2"
}
prompts() {
    jq -r 'select(.type == "user" and (.isMeta | not)) | .message.content
           | if type == "array" then [.[] | select(.type == "text") | .text] | join("\n") else . end
           | [split("\n")[] | select(test("^</?pasted_content ") | not)] | map(select(. != "")) | first // ""' \
        "$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl" 2>/dev/null
}
answered() { [ -s "$instance/outcome.json" ]; }

case_rounds() {
    make_chat r1
    {
        echo "@wait-file $WORLD/go1"
        codex_answer_events $'STATE: done\nVERDICT: FAIL\n- notes.txt: the note is wrong'
    } >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/2-review.jsonl"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/3-review.jsonl"
    send review-team "add a note" >/dev/null

    wait_for "the changed turn is reviewed" test -s "$FAKE_AGENT_LOG/codex.args.1-review"
    check "read-only" grep -qx "read-only" "$FAKE_AGENT_LOG/codex.args.1-review"
    check "the review is shown the request" grep -qF "add a note" "$FAKE_AGENT_LOG/codex.prompt.1-review"
    check "and the change from where the chat began" grep -qF "git diff $base" "$FAKE_AGENT_LOG/codex.prompt.1-review"
    check "the chat reads as reviewing" test -e "$instance/review-active" -a "$(cat "$instance/review-stage")" = reviewing
    check "round 1 of 3" equals "$(jq -c '[.kind, .round, .max]' "$instance/review-progress.json")" '["review",1,3]'
    check "no outcome while it is reviewed" test ! -e "$instance/outcome.json"
    out="$(send review-team "meanwhile")"; code=$?
    check "a message sent meanwhile waits" equals "$code:$(grep '^TIER=' <<<"$out")" "2:TIER=queued"
    check "saying why" grep -qF "Codex is reviewing" <<<"$out"
    touch "$WORLD/go1"

    fixed() { prompts | grep -qF "Codex reviewed your last change and found faults (review 1 of 3)"; }
    wait_for "the findings go back to the worker" fixed
    wait_for "the fix is reviewed in round 2" test -s "$FAKE_AGENT_LOG/codex.args.2-review"
    check "shown the findings before" grep -qF "notes.txt: the note is wrong" "$FAKE_AGENT_LOG/codex.prompt.2-review"
    meanwhile_typed() { prompts | grep -qx "meanwhile"; }
    wait_for "the waiting message goes in after the passed review" meanwhile_typed
    check "in that order" equals "$(prompts | sed 's/ (review 1 of 3).*//' | paste -sd'|')" \
        "add a note|Codex reviewed your last change and found faults|meanwhile"
    wait_for "its change is reviewed afresh" test -s "$FAKE_AGENT_LOG/codex.args.3-review"
    check "from round 1: no findings before" test -z "$(grep -F 'The review before' "$FAKE_AGENT_LOG/codex.prompt.3-review")"
    wait_for "then the turn's outcome" answered
    check "review.json of this conversation, passed" equals \
        "$(jq -r '[.session_id, .verdict, .disposition] | join(" ")' "$instance/reports/review.json")" "$(cat "$instance/claude-session-id") PASS passed"
    check "no review state is left" test ! -e "$instance/review-active" -a ! -e "$instance/review-round.json" -a ! -e "$instance/review-stage"
}

# The plain pipeline and the signed review-off mark: the turn's outcome, no review.
case_off() {
    make_chat o1
    send plain "a plain note" >/dev/null
    wait_for "the plain turn is answered" answered
    check "not reviewed" test ! -e "$FAKE_AGENT_LOG/codex.args" -a ! -e "$instance/reports/review.json"
    rm -f "$instance/outcome.json"
    sig="$(printf '%s' "review-off|$name" | openssl dgst -sha256 -sign "$WORLD/app.key" | base64 -w0)"
    jq -cn --arg s "$sig" '{signature: $s, at: 1}' >"$instance/review-off"
    send review-team "another note" >/dev/null
    wait_for "the turn under review-off is answered" answered
    check "not reviewed either" test ! -e "$FAKE_AGENT_LOG/codex.args" -a ! -e "$instance/reports/review.json"
    check "both changes are there" equals "$(cat "$project/notes.txt" | paste -sd'|')" "a plain note|another note"
}

# A turn that changed nothing (its file is ignored by git) is not reviewed.
case_unchanged() {
    make_chat u1 ignored.log
    send review-team "just a question" >/dev/null
    wait_for "the turn is answered" answered
    check "not reviewed" test ! -e "$FAKE_AGENT_LOG/codex.args" -a ! -e "$instance/reports/review.json"
}

# The application's collaboration mode: "legacy" (Claude alone) has no review of the chat's
# turns; a later message in "adaptive_peer" has its change reviewed again.
case_collaboration_mode() {
    SUPERVISOR_COLLABORATION_MODE=legacy make_chat c1
    SUPERVISOR_COLLABORATION_MODE=legacy send - "a note of Claude's alone" >/dev/null
    wait_for "the turn is answered" answered
    check "not reviewed" test ! -e "$FAKE_AGENT_LOG/codex.args" -a ! -e "$instance/reports/review.json"
    rm -f "$instance/outcome.json"
    codex_answer_events $'STATE: done\nVERDICT: PASS' >"$FAKE_CODEX_SEQUENCE/1-review.jsonl"
    SUPERVISOR_COLLABORATION_MODE=adaptive_peer send - "a note Codex reviews" >/dev/null
    wait_for "the turn in the peer mode is reviewed" test -s "$FAKE_AGENT_LOG/codex.args.1-review"
    check "shown that turn's request" grep -qF "a note Codex reviews" "$FAKE_AGENT_LOG/codex.prompt.1-review"
    wait_for "and answered" answered
}

run_cases
