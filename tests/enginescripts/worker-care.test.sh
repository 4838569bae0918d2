#!/bin/bash
# The watchdog's care of a worker: a frozen worker is interrupted, opened again and finally
# given up on, with the files the application reads at each step; a worker that answers
# again is well; Claude Code's usage-limit message pauses the worker until its reset time,
# messages wait meanwhile, and the work goes on afterwards.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
export SUPERVISOR_HUNG_AFTER=2 SUPERVISOR_HUNG_GRACE=3 SUPERVISOR_HUNG_TRIES=2 SUPERVISOR_LIMIT_MARGIN=0
# A nudge typed into a frozen fake is never seen; the engine need not wait long for it.
export SUPERVISOR_DELIVERY_WAIT=8
export FAKE_CLAUDE_HOLD="$WORLD/hold" FAKE_CLAUDE_LIMIT="$WORLD/limit" FAKE_CLAUDE_COMMAND="$WORLD/command"
# The care leaves a worker alone while a shell command runs under it: a case makes the answer
# to a prompt run one (see the fake's FAKE_CLAUDE_COMMAND) to hold the care at a step for as
# long as a slow machine needs to look at it, and ends the command to let the care go on.
command_for() { # PIECE_OF_A_PROMPT...
    printf '%s\n' "$@" >"$WORLD/command.new" && mv "$WORLD/command.new" "$WORLD/command"
}
NUDGE_PIECE="You stopped making progress"
WAIT_LIMIT=120

project="$WORLD/care"
git init -q "$project"
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
send() { bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$1" --pipeline plain "$project" - - - "$2"; }
prompts() { jq -r 'select(.type == "user" and (.message.content | type) == "string") | .message.content' "$transcript"; }
has() { test -f "$instance/$1"; }
lacks() { test ! -e "$instance/$1"; }
json_is() { [ "$(jq -c "$2" "$instance/$1" 2>/dev/null)" = "$3" ]; }
well() { lacks stalled.json && lacks hung-recovery.json; }

# Frozen but Escape works: interrupted, told to go on, well again once a turn ends.
case_frozen() {
    out="$(engine start "$project" --no-attach 2>&1)" || echo "$out"
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    : >"$WORLD/hold"
    # Held at the first step: the nudge's answer runs a command.
    command_for "$NUDGE_PIECE"
    send - "a slow question" >/dev/null
    wait_for "a worker without progress is interrupted first" json_is hung-recovery.json '[.attempt, .step]' '[1,"interrupt"]'
    check "and is marked stalled while it is cared for" json_is stalled.json '.recovery' '"restarting"'
    nudged() { prompts | grep -q "Continue the work where you left off"; }
    wait_for "once the Escape took, the worker is told to go on" nudged
    rm -f "$WORLD/hold" "$WORLD/command"
    wait_for "a turn that ends makes it well again" well
    check "the session stays" tmux has-session -t "=$session"
    check "no messages are lost on the way" test ! -e "$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"
    engine stop "$project" >/dev/null
}

# Frozen for good (Escape ignored): opened again on the conversation, then given up; the
# session closes so the next message opens the conversation afresh, and queued messages are
# kept as stuck, not dropped.
case_deaf() {
    export FAKE_CLAUDE_DEAF=1
    ORVANE_CHAT_TURN=s.the-sessions-own engine start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    pane_pid() { tmux display -p -t "=$session:" '#{pane_pid}' 2>/dev/null; }
    first_pane="$(pane_pid)"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    : >"$WORLD/hold"
    # Held before any step, so that the message below finds the worker busy and not yet cared for.
    command_for "freeze"
    send - "freeze" >/dev/null
    # Typed is not yet taken on a slow machine: the next message must find the worker busy.
    frozen() { [ "$(engine_instance_status "$name")" = busy ]; }
    wait_for "the frozen worker took its prompt" frozen
    id="5A1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F"
    out="$(send "$id" "queued while frozen")"; code=$?
    check "a message to the frozen worker is queued" equals "$code:$(head -n1 <<<"$out")" "2:TIER=queued"
    check "a worker running a shell command is not taken for frozen" lacks hung-recovery.json
    # Then held at the second step, once the worker opened again takes the nudge.
    command_for "$NUDGE_PIECE"
    wait_for "a worker that ignores Escape is opened again" json_is hung-recovery.json '[.attempt, .step]' '[2,"restart"]'
    resumes() { tr '\0' '\n' <"$instance/worker-command" | grep -qx -- "--resume"; }
    wait_for "on the same conversation" resumes
    reopened() { [ -n "$(pane_pid)" ] && [ "$(pane_pid)" != "$first_pane" ]; }
    wait_for "in a pane of its own" reopened
    check "which keeps the session's secret" grep -qxF "ORVANE_CHAT_TURN=s.the-sessions-own" \
        <(tr '\0' '\n' <"/proc/$(pane_pid)/environ")
    check "and is still marked stalled" json_is stalled.json '.recovery' '"restarting"'
    rm -f "$WORLD/command"
    gave_up() { json_is stalled.json '.recovery' '"hung"' && json_is hung-recovery.json '.exhausted' 'true'; }
    wait_for "the engine gives up after its tries" gave_up
    closed() { ! tmux has-session -t "=$session" 2>/dev/null; }
    wait_for "and closes the session" closed
    stuck() { [ "$(jq -r .id "$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl" 2>/dev/null)" = "$id" ]; }
    wait_for "the queued message is recorded as stuck" stuck
    check "the Escape and one opening were tried" equals "$(grep -c 'Escape pressed\|opened again on the conversation' "$instance/watchdog.log")" "2"
    check "the opened worker was told to go on" grep -q "idle after recovery step 2: told to go on" "$instance/watchdog.log"
    unset FAKE_CLAUDE_DEAF
    rm -f "$WORLD/hold"
    out="$(SUPERVISOR_ENABLE_RESUME=1 bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" "$sid" - - "try again")"; code=$?
    check "sending again resumes the conversation" equals "$code:$(head -n1 <<<"$out")" "0:TIER=resumed"
    wait_for "and the new watchdog clears what the last care left" well
    engine stop "$project" >/dev/null
}

# Told to go on, the worker works again: no longer frozen, and its progress says which step
# of the recovery told it, as the fixture the application's reader reads; the end of its turn
# ends that too.
case_nudged() {
    export FAKE_CLAUDE_ON_PROMPT="bash $WORLD/progress.sh"
    out="$(engine start "$project" --no-attach 2>&1)" || echo "$out"
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    # The nudge's answer makes progress (a step of its own in the transcript), then holds.
    cat >"$WORLD/progress.sh" <<PROGRESS
grep -qF "$NUDGE_PIECE" || exit 0
printf '%s\\n' '{"type":"assistant","message":{"id":"msg-go-on","role":"assistant","content":[{"type":"tool_use","id":"toolu_go","name":"Read","input":{}}],"stop_reason":null}}' >>"$transcript"
PROGRESS
    : >"$WORLD/hold"
    command_for "$NUDGE_PIECE"
    send - "a slow question" >/dev/null
    wait_for "a worker without progress is interrupted first" json_is hung-recovery.json '.step' '"interrupt"'
    fixture="$(dirname "$TEST_LIB")/../fixtures/engine/review-progress-nudge.json"
    nudge_shown() { json_is review-progress.json . "$(jq -c . "$fixture")"; }
    wait_for "told to go on, its progress is the nudge of step 1 of 2, as the fixture" nudge_shown
    wait_for "working again, it is no longer marked frozen" well
    check "it is still busy on the nudge" equals "$(engine_instance_status "$name")" busy
    rm -f "$WORLD/hold" "$WORLD/command"
    no_nudge() { lacks review-progress.json; }
    wait_for "the end of its turn ends the nudge's progress" no_nudge
    check "and the worker is well" well
    engine stop "$project" >/dev/null
}

# Usage limit: the reset time in the message sets the pause; messages wait; the work goes
# on afterwards with the queued message after it.
case_limit() {
    unset SUPERVISOR_HUNG_AFTER
    engine start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    # Far off, so the pause stands however slow the machine; the test brings the reset closer.
    reset="$(($(date +%s) + 3600))"
    printf 'Claude AI usage limit reached|%s' "$reset" >"$WORLD/limit"
    send - "over the limit" >/dev/null
    wait_for "the usage-limit message pauses the worker" has paused-for-limit.json
    check "until the reset time it names, for Claude" json_is paused-for-limit.json '[.resume_after, .provider]' "[$reset,\"claude\"]"
    check "the reason is Claude Code's own text" json_is paused-for-limit.json '.reason' "\"Claude AI usage limit reached|$reset\""
    check "no turn outcome is written for the refusal" lacks outcome.json
    out="$(send "6B1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F" "while paused")"; code=$?
    check "a message while paused is queued" equals "$code:$(head -n1 <<<"$out")" "2:TIER=queued"
    check "with the reason" grep -q "paused on its usage limit" <<<"$out"
    rm -f "$WORLD/limit"
    jq -c --argjson now "$(date +%s)" '.resume_after = $now' "$instance/paused-for-limit.json" >"$instance/.paused" &&
        mv "$instance/.paused" "$instance/paused-for-limit.json"
    resumed() { lacks paused-for-limit.json && prompts | grep -q "usage limit has reset" && prompts | grep -qx "while paused"; }
    WAIT_LIMIT=180 wait_for "after the reset the worker goes on, then takes the queued message" resumed
    check "the resumption comes before the queued message" equals "$(prompts | tail -n 2 | head -n 1)" \
        "Your usage limit has reset. Continue the work where you left off."
    engine stop "$project" >/dev/null
}

# The reset time as Claude Code 2.x words it, read in the zone it names; unreadable words
# give the retry time.
case_reset_words() {
    . "$ENGINE_DIR/lib/worker-care.sh" 2>/dev/null
    limit_line() { # TEXT [RESET]: with RESET, the service's reset as Claude Code keeps it beside the text
        jq -cn --arg t "$1" --arg reset "${2:-}" '{type: "assistant", isApiErrorMessage: true, error: "rate_limit",
            message: {model: "<synthetic>", role: "assistant", content: [{type: "text", text: $t}]}}
            + if $reset == "" then {} else {apiErrorParams: {rate_limit_info: {status: "rejected",
                  resetsAt: ($reset | tonumber), rateLimitType: "five_hour"}}} end' >"$WORLD/t.jsonl"
        care_limit_reached "$WORLD/t.jsonl" 0 | cut -f1
}
next_at() { # ZONE HH:MM
    local t
    t="$(TZ="$1" date -d "today $2" +%s)"
    [ "$t" -le "$(date +%s)" ] && t="$(TZ="$1" date -d "tomorrow $2" +%s)"
    echo "$t"
}
check "resets 3pm (Europe/Kyiv)" equals "$(limit_line "You've hit your limit · resets 3pm (Europe/Kyiv)")" "$(next_at Europe/Kyiv 15:00)"
check "resets 11:30am (Asia/Calcutta)" equals "$(limit_line "5-hour limit reached ∙ resets 11:30am (Asia/Calcutta)")" "$(next_at Asia/Calcutta 11:30)"
now="$(date +%s)"
retry="$(SUPERVISOR_LIMIT_RETRY=900 limit_line "API Error: Rate limit reached")"
check "no reset time: the retry time" test "$retry" -ge "$((now + 900))" -a "$retry" -le "$((now + 960))"
# The reset the service sent wins over the words, which round it to the minute (Claude Code
# keeps it beside its text when signed in with a subscription).
check "the service's reset, to the second" equals \
    "$(limit_line "You've hit your 5-hour limit · resets 8:37pm (UTC)" $((now + 7237)))" "$((now + 7237))"
check "the service's reset beside words that name none" equals \
    "$(limit_line "API Error: Request rejected (429) · This request would exceed your account's rate limit." $((now + 5000)))" \
    "$((now + 5000))"
jq -cn '{type: "assistant", message: {model: "claude-opus-4-6", role: "assistant", content: [{type: "text", text: "I hit your limit of patience"}]}}' >"$WORLD/t.jsonl"
check "a model's own words about limits are no pause" equals "$(care_limit_reached "$WORLD/t.jsonl" 0)" ""
}
run_cases
