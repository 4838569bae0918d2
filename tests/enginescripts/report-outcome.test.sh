#!/bin/bash
# An agent declares how its work ended with report-outcome: outcome.json holds the word and the
# summary, the watchdog's own outcome at the turn's end never replaces it, and the fake Claude
# Code of an automation run commits its work and declares. SUPERVISOR_ALLOW_TOOLS reaches
# Claude Code's command line as permission rules for the named tool servers only.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude-automation" "$FAKE_BIN/claude"
project="$WORLD/run copy"
git init -q -b main "$project"
git -C "$project" -c user.name=T -c user.email=t@example.invalid commit -q --allow-empty -m base
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
send() { bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$1" --pipeline plain "$project" - - - "$2"; }
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
outcome() { jq -r "$1" "$instance/outcome.json" 2>/dev/null; }
turn_ended_declared() { grep -qF "the declared outcome stands" "$instance/watchdog.log" 2>/dev/null; }
report() { (cd "$project" && CORVATHANE_INSTANCE="$name" "$ENGINE_DIR/idir/report-outcome" "$@"); }

# Called by hand in the instance's folder: the word and summary are written, declared.
case_tool() {
    engine start "$project" --no-attach >/dev/null 2>&1 || { check "the start" false; return; }
    out="$(report succeeded_research "  The report is in artifacts/audit.md.
" 2>&1)"; code=$?
    check "a declared outcome is recorded" equals "$code:$out" "0:outcome recorded: succeeded_research"
    check "outcome.json holds the word, the trimmed summary and the mark" equals \
        "$(outcome '[.result, .summary, .declared, (.at | type)] | join("|")')" \
        "succeeded_research|The report is in artifacts/audit.md.|true|number"
    out="$(report finished_well "x" 2>&1)"; code=$?
    check "an unknown word is refused with the usage" equals "$code:$(grep -c usage <<<"$out")" "2:1"
    check "and the recorded outcome is kept" equals "$(outcome .result)" succeeded_research
    check "no word at all is refused" equals "$(report >/dev/null 2>&1; echo $?)" 2
    long="$(printf 'x%.0s' $(seq 1 2500))"
    report failed "$long" >/dev/null
    check "a summary is cut to 2000 characters" equals "$(outcome '.summary | length')" 2000
    printf 'from standard input\n' | report blocked - >/dev/null
    check "a summary may come on standard input" equals "$(outcome '[.result, .summary] | join("|")')" "blocked|from standard input"
    out="$(cd "$WORLD" && CORVATHANE_INSTANCE= "$ENGINE_DIR/idir/report-outcome" failed x 2>&1)"; code=$?
    check "outside any instance nothing is written" equals "$code:$(grep -c 'not recorded' <<<"$out")" "1:1"
    out="$(cd "$project" && CORVATHANE_INSTANCE='../x' "$ENGINE_DIR/idir/report-outcome" failed "by folder" 2>&1)"
    check "a bad instance name falls back to the working folder's instance" equals "$(outcome .summary)" "by folder"
    engine stop "$project" >/dev/null
}

# A run's agent (the fake) commits its work and declares; the turn's end keeps what it declared.
case_run() {
    FAKE_RUN_SUMMARY="Added the greeting." FAKE_RUN_ARTIFACT=notes.md \
        engine start "$project" --no-attach >/dev/null 2>&1 || { check "the start" false; return; }
    out="$(send "6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F" "Add a greeting")"
    check "the brief is delivered" equals "$(head -n1 <<<"$out")" "TIER=live"
    wait_for "the turn ends with the declared outcome kept" turn_ended_declared
    check "the declared word and summary stand" equals "$(outcome '[.result, .summary, .declared] | join("|")')" \
        "succeeded_changes|Added the greeting.|true"
    check "the work is committed on the branch" equals "$(git -C "$project" log -1 --format=%s)" "Add a greeting"
    check "the report stays out of the commit" equals "$(git -C "$project" show --name-only --format= HEAD)" "run-work.txt"
    check "and lies in artifacts/" test -f "$project/artifacts/notes.md"
    engine stop "$project" >/dev/null
}

# Without a declaration the watchdog writes the turn's outcome as before.
case_undeclared() {
    FAKE_RUN_OUTCOME=none FAKE_RUN_COMMIT=0 \
        engine start "$project" --no-attach >/dev/null 2>&1 || { check "the start" false; return; }
    send "7A1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F" "Change something" >/dev/null
    wait_for "the turn's end leaves an outcome" test -f "$instance/outcome.json"
    check "it is the watchdog's, not declared" equals "$(outcome '[.result, (.declared // false)] | join("|")')" \
        "succeeded_changes|false"
    engine stop "$project" >/dev/null
}

# The allowed tool servers of a job's session, and only plain server names among them.
case_allowed_tools() {
    SUPERVISOR_ALLOW_TOOLS=" files,Web_Search,files,Bash(*),mcp__mail" \
        engine start "$project" --no-attach >/dev/null 2>&1 || { check "the start" false; return; }
    args() { tr '\0' '\n' <"$instance/worker-command"; }
    check "Claude Code may use the named servers without asking" equals \
        "$(args | grep -- '^--allowedTools')" "--allowedTools=mcp__files,mcp__Web_Search,mcp__mail"
    check "the rule comes before the settings" equals "$(args | tail -n1)" "--settings=$instance/claude-settings.json"
    engine stop "$project" >/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a start without them allows nothing more" equals "$(args | grep -c -- '^--allowedTools')" 0
    engine stop "$project" >/dev/null
}

run_cases
