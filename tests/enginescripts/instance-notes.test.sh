#!/bin/bash
# The notes an instance's folder holds for the application about work that waits or goes on in
# a reduced way: the network a worker waits for (offline.json), why queued messages wait
# (queue-wait.json), a pipeline being prepared (pipeline-active.json), Claude Code reviewing in
# Codex's place (peer-claude.running / peer-claude.unavailable, degraded.md) and the run's
# findings (runs/<run>/findings.jsonl). Each is held to its fixture (tests/fixtures/engine/),
# which the application's readers read.
. "${TEST_LIB:?}"
. "$(dirname "$TEST_LIB")/codex-support.sh"

fixtures="$(cd "$(dirname "$TEST_LIB")/../fixtures/engine" && pwd)"
WAIT_LIMIT="${WAIT_LIMIT:-300}"
# The keys of a JSON file with the type of each value.
shape() { jq -cS 'map_values(type)' "$1" 2>/dev/null; }

# A turn that cannot reach the model service waits for the network; the messages sent meanwhile
# wait with it, and both go on once the service takes connections again.
case_a_worker_cut_off_waits_for_the_network() {
    ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    local project="$WORLD/offline" name instance sid transcript holder port out
    git init -q "$project"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    # The service's port is held, bound but not listening (connections are refused), until the
    # test lets it listen: nobody else can take it meanwhile.
    python3 -c '
import os, socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
while not os.path.exists(sys.argv[1]):
    time.sleep(0.05)
s.listen(16)
while True:
    s.accept()[0].close()
' "$WORLD/online" >"$WORLD/port" &
    holder=$!
    wait_for "the service's port is held" test -s "$WORLD/port"
    port="$(cat "$WORLD/port")"
    export ANTHROPIC_BASE_URL="http://127.0.0.1:$port" SUPERVISOR_OFFLINE_RETRY=1 FAKE_CLAUDE_OFFLINE="$WORLD/cut-off"
    touch "$WORLD/cut-off"
    bash "$ENGINE_DIR/bin/corvathane.sh" start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    send() { bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" - - - "$1"; }
    prompts() { jq -r 'select(.type == "user" and (.message.content | type) == "string") | .message.content' "$transcript"; }
    send "look at the build" >/dev/null
    wait_for "a turn ended on Claude Code's connection failure waits for the network" test -f "$instance/offline.json"
    check "offline.json has the fixture's shape" equals "$(shape "$instance/offline.json")" "$(shape "$fixtures/offline.json")"
    check "with Claude Code's own words, as the fixture" equals "$(jq -r .reason "$instance/offline.json")" "$(jq -r .reason "$fixtures/offline.json")"
    check "since when, in local time" grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' <<<"$(jq -r .since "$instance/offline.json")"
    out="$(send "and the tests")"
    check "a message meanwhile is queued" grep -qx "TIER=queued" <<<"$out"
    check "saying why" grep -q "cannot reach its service" <<<"$out"
    check "queue-wait.json has the fixture's shape" equals "$(shape "$instance/queue-wait.json")" "$(shape "$fixtures/queue-wait.json")"
    check "waiting for the network, as the fixture" equals "$(jq -r .reason "$instance/queue-wait.json")" "$(jq -r .reason "$fixtures/queue-wait.json")"
    # Looked at again after a few tries of the refused port: still waiting, nothing typed.
    check "nothing is typed while the service refuses" equals "$(prompts | grep -c "and the tests")" "0"
    check "the worker says no more than once" equals "$(grep -c "Connection refused" "$transcript")" "1"
    rm -f "$WORLD/cut-off"
    touch "$WORLD/online"
    back() { [ ! -e "$instance/offline.json" ] && prompts | grep -q "connection to the model service is back" && prompts | grep -qx "and the tests"; }
    wait_for "once the service takes connections the worker goes on, then the queued message" back
    wait_for "no reason to wait is left once nothing waits" test ! -e "$instance/queue-wait.json"
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
}

# The real Claude Code's line for a refused connection is what the care reads; a limit line or
# a model's own words about the network are not.
case_only_claude_codes_connection_failure_is_offline() {
    local t="$WORLD/t.jsonl" name=reader-000000000000
    mkdir -p "$SUPERVISOR_STATE_DIR/instances/$name"
    reached() { (STATE_DIR="$SUPERVISOR_STATE_DIR" instance="$SUPERVISOR_STATE_DIR/instances/$name" name="$name"
        . "$ENGINE_DIR/lib/engine-common.sh"; . "$ENGINE_DIR/lib/worker-session.sh"; . "$ENGINE_DIR/lib/task-run.sh"
        . "$ENGINE_DIR/lib/worker-care.sh"; care_offline_reached "$t" 0); }
    cp "$fixtures/claude-connection-failed.jsonl" "$t"
    check "Claude Code 2.1.353's recorded line is a connection failure" equals "$(reached)" \
        "API Error: Connection refused — a firewall or proxy may be blocking it (ECONNREFUSED)"
    jq -cn '{type: "user", message: {role: "user", content: "try again"}}' >>"$t"
    check "a prompt after it is no longer one" equals "$(reached)" ""
    jq -cn '{type: "assistant", isApiErrorMessage: true, error: "rate_limit", message: {model: "<synthetic>", content: [{type: "text", text: "You have hit your limit"}]}}' >"$t"
    check "a usage limit is not" equals "$(reached)" ""
    jq -cn '{type: "assistant", message: {model: "claude-opus-4-6", content: [{type: "text", text: "The connection failed (ECONNREFUSED)"}]}, apiError: "connection_failed"}' >"$t"
    check "a model's own words are not" equals "$(reached)" ""
    printf 'not json\n' >"$t"
    check "a line that is not JSON is not" equals "$(reached)" ""
}

# Why queued messages wait: the reason of the moment, since when it stands, looked at again
# while they wait; no note for a busy worker, and none once nothing waits.
case_queued_messages_say_why_they_wait() {
    local name=queue-000000000000 instance reason
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance/pending"
    notes() { (. "$ENGINE_DIR/lib/engine-common.sh"; "$@"); }
    for reason in "paused-for-limit.json:limit" "offline.json:network" "review-active:codex" "awaiting-codex:codex" \
        "pipeline-gate:pipeline" ":"; do
        rm -f "$instance"/{paused-for-limit.json,offline.json,review-active,awaiting-codex,pipeline-gate}
        [ -n "${reason%%:*}" ] && echo '{}' >"$instance/${reason%%:*}"
        check "${reason%%:*}: ${reason#*:}" equals "$(notes engine_queue_reason "$name")" "${reason#*:}"
    done
    echo '{"provider":"codex","resume_after":1}' >"$instance/paused-for-limit.json"
    check "Codex's usage limit is a wait for Codex" equals "$(notes engine_queue_reason "$name")" codex
    echo '{"reason":"codex","since":1000}' >"$instance/queue-wait.json"
    notes engine_queue_wait "$name"
    check "the same reason keeps its start" equals "$(jq -c . "$instance/queue-wait.json")" '{"reason":"codex","since":1000}'
    rm -f "$instance/paused-for-limit.json"
    touch "$instance/offline.json"
    notes engine_queue_wait "$name"
    check "another reason starts anew" equals "$(jq -r '.reason + " " + (.since > 1000 | tostring)' "$instance/queue-wait.json")" "network true"
    echo '{}' >"$instance/pending/1-x.json"
    rm -f "$instance/offline.json"
    echo '{"provider":"claude","resume_after":1}' >"$instance/paused-for-limit.json"
    notes engine_queue_wait_settle "$name"
    check "while a message waits the note follows the reason" equals "$(jq -r .reason "$instance/queue-wait.json")" limit
    rm -f "$instance/paused-for-limit.json"
    notes engine_queue_wait_settle "$name"
    check "waiting for a busy worker leaves no note, so the worker's own state shows" test ! -e "$instance/queue-wait.json"
    touch "$instance/offline.json"
    notes engine_queue_wait_settle "$name"
    rm "$instance/pending/1-x.json"
    notes engine_queue_wait_settle "$name"
    check "and none stays once nothing waits" test ! -e "$instance/queue-wait.json"
    # A link put where the note goes is replaced, never followed.
    echo keep >"$WORLD/target"
    ln -s "$WORLD/target" "$instance/queue-wait.json"
    notes engine_queue_wait "$name"
    check "the note replaced the link" test -f "$instance/queue-wait.json" -a ! -L "$instance/queue-wait.json"
    check "the link's target is untouched" equals "$(cat "$WORLD/target")" keep
    # A pipe put where the note is read is not read (nothing would ever write it).
    rm -f "$instance/queue-wait.json"
    mkfifo "$instance/queue-wait.json"
    timeout 20 bash -c '. "$ENGINE_DIR/lib/engine-common.sh"; engine_queue_wait "$1"' _ "$name"
    check "a pipe in its place is replaced, not waited on" test -f "$instance/queue-wait.json" -a ! -p "$instance/queue-wait.json"
    # A state folder reached through a link of the user's is written as any other.
    ln -s "$SUPERVISOR_STATE_DIR" "$WORLD/state-link"
    rm -f "$instance/queue-wait.json"
    (SUPERVISOR_STATE_DIR="$WORLD/state-link" notes engine_queue_wait "$name")
    check "through the state folder's own link" test -f "$instance/queue-wait.json"
    (SUPERVISOR_STATE_DIR="$WORLD/state-link" notes engine_queue_wait_settle "$name")
    check "and taken away through it" test ! -e "$instance/queue-wait.json"
}

# While a message's pipeline is prepared its process is named in pipeline-active.json, and the
# file goes when the preparation ends, also when it is stopped.
case_a_pipeline_being_prepared_is_named() {
    local copy="$WORLD/engine" name=prepare-000000000000 instance pid
    cp -a "$ENGINE_DIR" "$copy"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance"
    echo "$WORLD" >"$instance/project"
    # The pipeline's own steps, held until the test lets them end.
    cat >"$copy/bin/pipeline-run.py" <<'PY'
import os, sys, time
while not os.path.exists(os.environ["PREPARED"]):
    time.sleep(0.05)
print('{"action":"end"}')
PY
    export PREPARED="$WORLD/prepared"
    bash "$copy/bin/pipeline.sh" begin "$name" plain 6F9619FF-8B86-D011-B42D-00C04FC964FF "$WORLD/in" "$WORLD/out" >"$WORLD/answer" &
    pid=$!
    wait_for "the preparation names its process" test -f "$instance/pipeline-active.json"
    check "pipeline-active.json has the fixture's shape" equals "$(shape "$instance/pipeline-active.json")" "$(shape "$fixtures/pipeline-active.json")"
    check "its pid is the preparation's" equals "$(jq -r .pid "$instance/pipeline-active.json")" "$pid"
    check "a process the application knows as pipeline.sh" grep -qa "pipeline.sh" "/proc/$pid/cmdline"
    touch "$PREPARED"
    wait "$pid"
    check "the file goes when the preparation ends" test ! -e "$instance/pipeline-active.json"
    check "and the steps' answer is passed on" equals "$(cat "$WORLD/answer")" '{"action":"end"}'
    rm -f "$PREPARED"
    bash "$copy/bin/pipeline.sh" begin "$name" plain 6F9619FF-8B86-D011-B42D-00C04FC964FF "$WORLD/in" "$WORLD/out" >/dev/null &
    pid=$!
    wait_for "named again" test -f "$instance/pipeline-active.json"
    kill -TERM "$pid"
    wait "$pid"
    check "a stopped preparation takes its file away" test ! -e "$instance/pipeline-active.json"
    bash "$copy/bin/pipeline.sh" begin "../x" plain - "$WORLD/in" "$WORLD/out" 2>/dev/null
    check "a name that is no plain name is a bad call" equals "$?" "2"
    # A message's run begins through it.
    rm -f "$PREPARED"
    (ENGINE_DIR="$copy"; . "$copy/lib/engine-common.sh"; . "$copy/lib/pipeline-run.sh"
        pipeline_begin "$name" plain 6F9619FF-8B86-D011-B42D-00C04FC964FF "$WORLD/in" "$WORLD/out"; echo "$?:$PIPELINE_AGENT" >"$WORLD/begun") &
    wait_for "a message's run is prepared by it" test -f "$instance/pipeline-active.json"
    check "named as the pipeline script" grep -qa "pipeline.sh" "/proc/$(jq -r .pid "$instance/pipeline-active.json")/cmdline"
    touch "$PREPARED"
    wait_for "the run begun" test -s "$WORLD/begun"
    check "and ended without an agent, as its steps said" equals "$(cat "$WORLD/begun")" "0:none"
    check "nothing is named once it is prepared" test ! -e "$instance/pipeline-active.json"
}

# Claude Code reviews in Codex's place: its reading is named while it runs, the run notes it
# went on without Codex, and the review's findings join the run's log; when Claude Code cannot
# either, it says why.
case_claude_reviews_in_codexs_place() {
    use_fake_codex
    use_pinned_engine
    local project="$WORLD/reviewed" name instance run=run-notes-1 base code normal
    git init -q -b main "$project"
    git -C "$project" -c user.name=t -c user.email=t@e commit -q --allow-empty -m base
    base="$(git -C "$project" rev-parse HEAD)"
    git -C "$project" switch -q -c corvathane/n1
    echo work >"$project/work.txt"
    git -C "$project" add work.txt
    git -C "$project" -c user.name=t -c user.email=t@e commit -q -m work
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance" "$SUPERVISOR_STATE_DIR/runs/$run"
    realpath "$project" >"$instance/project"
    echo "$run" >"$instance/run-id"
    echo "$base" >"$instance/base-sha"
    echo corvathane/n1 >"$instance/branch"
    printf 'Write work.txt' >"$instance/mission.md"
    echo '{"id":"D-N1","task":"Write work.txt","at":"2026-03-01T09:30:00Z","report_key":"n1","chat":false}' >"$instance/dispatch.json"
    export SUPERVISOR_CODEX_DECISION_WAIT=300
    # Claude Code's answer: its first lines at once, the rest when the test lets it finish.
    cat >"$FAKE_BIN/claude" <<'CLAUDE'
#!/bin/bash
printf 'STATE: done\nVERDICT: FAIL\n'
while [ ! -e "$CLAUDE_GO" ]; do sleep 0.05; done
printf -- '- work.txt: says nothing useful\n- work.txt: no test covers it\n'
exit "${CLAUDE_EXIT:-0}"
CLAUDE
    chmod +x "$FAKE_BIN/claude"
    export CLAUDE_GO="$WORLD/claude-go"
    review() { bash "$ENGINE_COPY/bin/codex-review.sh" review "$name" 2>>"$WORLD/review.log"; }
    asked() { [ "$(jq -r .state "$instance/codex-decision.json" 2>/dev/null)" = signed_out ]; }
    printf '@stderr Error: 401 Unauthorized: please log in\n@exit 1\n' >"$FAKE_CODEX_SEQUENCE/1-signed-out.jsonl"
    review &
    job=$!
    wait_for "the decision is asked: Codex is signed out" asked
    decision_answer "$instance" claude
    wait_for "Claude Code's reading is named while it runs" test -f "$instance/peer-claude.running"
    check "peer-claude.running has the fixture's shape" equals "$(shape "$instance/peer-claude.running")" "$(shape "$fixtures/peer-claude.running")"
    partial="$(jq -r .partial "$instance/peer-claude.running")"
    check "its answer so far is in the state folder" test "${partial#"$SUPERVISOR_STATE_DIR/"}" != "$partial"
    grown() { [ "$(stat -c %s "$partial" 2>/dev/null || echo 0)" -gt 0 ]; }
    wait_for "and grows as Claude Code writes" grown
    touch "$CLAUDE_GO"
    wait "$job"; code=$?
    check "Claude Code's review found faults: debt" equals "$code" "1"
    check "its reading is no longer named" test ! -e "$instance/peer-claude.running"
    check "Claude Code could do it" test ! -e "$instance/peer-claude.unavailable"
    check "the run notes it went on without Codex, as the fixture" cmp -s "$instance/degraded.md" "$fixtures/degraded.md"
    normal() { jq -c '.ts = "TS" | .cwd = "CWD"' "$1"; }
    check "the findings joined the run's log, as the fixture" equals "$(normal "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl")" "$(normal "$fixtures/findings.jsonl")"
    check "in the folder reviewed" equals "$(jq -r .cwd "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl" | sort -u)" "$(realpath "$project")"
    check "found now" grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$' <<<"$(jq -r .ts "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl" | head -n 1)"

    # Claude Code fails too: why, and the run goes on unreviewed.
    printf '@stderr Error: 401 Unauthorized: please log in\n@exit 1\n' >"$FAKE_CODEX_SEQUENCE/2-signed-out.jsonl"
    CLAUDE_EXIT=1 review &
    job=$!
    wait_for "asked again" asked
    decision_answer "$instance" claude
    wait "$job"
    check "Claude Code could not either, as the fixture" cmp -s "$instance/peer-claude.unavailable" "$fixtures/peer-claude.unavailable"
    check "its reading is not named" test ! -e "$instance/peer-claude.running"
    check "the run goes on unreviewed, and says so" grep -q "goes on unreviewed" "$instance/degraded.md"
    check "no findings were added" equals "$(wc -l <"$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl")" "2"

    # Codex is back and reviews: nothing of the stand-in stands.
    codex_answer_events $'STATE: done\nVERDICT: FAIL\n- work.txt: still no test' >"$FAKE_CODEX_SEQUENCE/3-review.jsonl"
    review
    check "Codex reviewed: no note of a reduced run" test ! -e "$instance/degraded.md"
    check "nor of Claude Code's failure" test ! -e "$instance/peer-claude.unavailable"
    check "its finding joined the log" equals "$(jq -r .text "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl" | tail -n 1)" "work.txt: still no test"
}

# A worker that declares itself blocked or in need of input leaves what the run needs from the
# user in the run's findings; other outcomes leave none.
case_a_blocked_worker_says_what_it_needs() {
    local project="$WORLD/blocked" name instance run=run-needs-1
    mkdir -p "$project"
    name="$(engine_instance_name "$project")"
    instance="$SUPERVISOR_STATE_DIR/instances/$name"
    mkdir -p "$instance"
    realpath "$project" >"$instance/project"
    echo "$run" >"$instance/run-id"
    report() { (cd "$project" && CORVATHANE_INSTANCE="$name" bash "$ENGINE_DIR/idir/report-outcome" "$@" >/dev/null); }
    report succeeded_changes "all done"
    check "a finished run needs nothing" test ! -e "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl"
    report blocked "$(jq -r 'select(.class == "blocker") | .text' "$fixtures/findings-needs.jsonl")"
    report needs_input - <<<"  $(jq -r 'select(.class == "needs-user") | .text' "$fixtures/findings-needs.jsonl")  "
    normal() { jq -c '.ts = "TS" | .cwd = "CWD"' "$1"; }
    check "what it needs joins the run's findings, as the fixture" \
        equals "$(normal "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl")" "$(normal "$fixtures/findings-needs.jsonl")"
    check "in the folder it works in" equals "$(jq -r .cwd "$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl" | sort -u)" "$(realpath "$project")"
    report failed "it broke"
    check "a failure is no need" equals "$(wc -l <"$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl")" "2"
}

# The findings log keeps its newest lines within its bound, whole, and is never written
# through a link.
case_the_findings_log_keeps_its_bound() {
    local run=run-bound-1 log
    log="$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl"
    record() { (. "$ENGINE_DIR/lib/engine-common.sh"; printf '%s\n' "$1" | SUPERVISOR_FINDINGS_MAX=400 engine_record_findings "$run" review /p); }
    record "no finding here"
    check "an answer without findings writes nothing" test ! -e "$log"
    for i in 1 2 3 4 5 6 7 8; do record "- finding number $i"; done
    check "within its bound" test "$(stat -c %s "$log")" -le 400
    check "every line whole" equals "$(jq -c . "$log" 2>/dev/null | wc -l)" "$(wc -l <"$log")"
    check "the newest kept" equals "$(jq -r .text "$log" | tail -n 1)" "finding number 8"
    check "the oldest dropped" test "$(jq -r .text "$log" | head -n 1)" != "finding number 1"
    echo keep >"$WORLD/target"
    rm "$log"
    ln -s "$WORLD/target" "$log"
    record "- after the link"
    check "the log replaced the link" test -f "$log" -a ! -L "$log"
    check "its target is untouched" equals "$(cat "$WORLD/target")" keep
    check "what a link held is not taken in" equals "$(jq -r .text "$log")" "after the link"
    (. "$ENGINE_DIR/lib/engine-common.sh"; printf -- '- x\n' | engine_record_findings "../x" review /p)
    check "a run id that is no plain name is refused" equals "$?" "1"
}

# Findings that writers add at once (a review's and a worker's own) all stay: each line is
# added in one write, not by rewriting the log.
case_findings_added_at_once_all_stay() {
    local run=run-together-1 log round i lost=0
    log="$SUPERVISOR_STATE_DIR/runs/$run/findings.jsonl"
    for round in 1 2 3; do
        rm -f "$log"
        for i in $(seq 1 30); do
            (. "$ENGINE_DIR/lib/engine-common.sh"; engine_record_finding "$run" blocker /p "need $i") &
        done
        wait
        [ "$(jq -r .text "$log" | sort -u | wc -l)" = 30 ] || lost=$((lost + 1))
    done
    check "every finding of 30 writers at once is kept, in each of 3 rounds" equals "$lost" 0
}

# A file written aside and renamed in replaces a link to a folder put in its place; it does not
# land inside that folder.
case_a_link_in_place_of_a_file_is_replaced() {
    local dir="$SUPERVISOR_STATE_DIR/instances/links-000000000000"
    mkdir -p "$dir" "$WORLD/elsewhere"
    ln -s "$WORLD/elsewhere" "$dir/outcome.json"
    (. "$ENGINE_DIR/lib/engine-common.sh"; printf '{}\n' | engine_write_atomically "$dir/outcome.json")
    check "the file is in place of the link" test -f "$dir/outcome.json" -a ! -L "$dir/outcome.json"
    check "nothing went into the folder the link named" equals "$(ls -A "$WORLD/elsewhere")" ""
}

run_cases
