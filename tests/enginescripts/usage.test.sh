#!/bin/bash
# The usage scripts: Codex's figures from its session files, Claude's worked out from Claude
# Code's transcripts; without the agent or its files an honest "nothing known"; the agent's
# files are only read, and unreadable lines are skipped.
. "${TEST_LIB:?}"

S="$SUPERVISOR_STATE_DIR"
now="$(date +%s)"
iso() { date -u -d "@$1" +%Y-%m-%dT%H:%M:%S.123Z; }
usage() { jq -c "$@" "$S/usage.json"; }
codex_usage() { jq -c "$@" "$S/codex-usage.json"; }

# An assistant answer as Claude Code writes it (one line per part, each with the usage).
answer() { # TIME MESSAGE_ID INPUT OUTPUT CACHE_CREATION
    jq -cn --arg t "$(iso "$1")" --arg id "$2" --argjson i "$3" --argjson o "$4" --argjson c "$5" \
        '{type: "assistant", timestamp: $t, requestId: ("req_" + $id), uuid: ($id + "-u"),
          message: {id: $id, model: "claude-sonnet-4-5", role: "assistant", stop_reason: null,
                    content: [{type: "text", text: "ok"}],
                    usage: {input_tokens: $i, cache_creation_input_tokens: $c, cache_read_input_tokens: 90000,
                            output_tokens: $o, service_tier: "standard"}}}'
}
limit_line() { # TIME TEXT [RESET]: with RESET, the service's reset kept beside the text
    jq -cn --arg t "$(iso "$1")" --arg text "$2" --arg reset "${3:-}" \
        '{type: "assistant", timestamp: $t, isApiErrorMessage: true, error: "rate_limit",
          message: {id: "x", model: "<synthetic>", role: "assistant", content: [{type: "text", text: $text}],
                    usage: {input_tokens: 0, output_tokens: 0}}}
         + if $reset == "" then {} else {apiErrorParams: {rate_limit_info: {status: "rejected", resetsAt: ($reset | tonumber)}}} end'
}
transcripts="$HOME/.claude/projects/-home-me-project"

# Codex's token_count event as its session files hold it.
limits_event() { # TIME RATE_LIMITS_JSON
    jq -cn --arg t "$(iso "$1")" --argjson r "$2" \
        '{timestamp: $t, type: "event_msg", payload: {type: "token_count", info: null, rate_limits: $r}}'
}
codex_sessions="$HOME/.codex/sessions/2026/12/18"

case_claude_blocks() {
    mkdir -p "$transcripts"
    # An earlier block of 1000 tokens (eight hours ago), then the current one: 100 + 150,
    # the second answer written as two lines that must count once.
    local past=$((now - 8 * 3600)) recent=$((now - 1800))
    {
        answer "$past" msg_a 100 400 500
        answer $((recent - 60)) msg_b 10 40 50
        answer "$recent" msg_c 20 30 100
        answer "$recent" msg_c 20 30 100
    } >"$transcripts/one.jsonl"
    out="$(bash "$ENGINE_DIR/bin/claude-usage.sh")"; code=$?
    check "exit 0 and a sentence" equals "$code:${out:0:13}" "0:Claude usage:"
    local start=$(((recent - 60) - (recent - 60) % 3600))
    check "the current block against the busiest earlier one, said to be an estimate" equals "$(usage '.five_hour')" \
        "{\"used_percentage\":25,\"resets_at\":$((start + 5 * 3600)),\"estimated\":true}"
    # The application reads the fixture of this shape (tests/fixtures/engine/usage-claude.json).
    shape() { jq -c '[paths(scalars) as $p | {path: $p, type: (getpath($p) | type)}] | sort_by(.path)' "$1"; }
    check "the figures have the fixture's fields and kinds" equals "$(shape "$S/usage.json")" \
        "$(shape "$(dirname "$TEST_LIB")/../fixtures/engine/usage-claude.json")"
    check "taken now, no weekly share without an allowance" equals "$(usage '[(.ts - '"$now"' | fabs < 120), has("seven_day")]')" '[true,false]'

    SUPERVISOR_CLAUDE_FIVE_HOUR_TOKENS=1000 SUPERVISOR_CLAUDE_SEVEN_DAY_TOKENS=5000 bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "given allowances" equals "$(usage '[.five_hour.used_percentage, .seven_day.used_percentage, .seven_day.resets_at]')" \
        "[25,25,$((past + 7 * 86400))]"
    check "a share against a given allowance is still worked out from tokens" equals "$(usage -c '[.five_hour.estimated, .seven_day.estimated]')" '[true,true]'

    # The usage-limit message in the current block: 100 % until the time it names.
    limit_line "$recent" "Claude AI usage limit reached|$((now + 4000))" >>"$transcripts/one.jsonl"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "a reached limit is 100 % until its reset" equals "$(usage -S '.five_hour')" \
        "{\"resets_at\":$((now + 4000)),\"used_percentage\":100}"
    # Its text rounds the reset to the minute; the service's own reset is kept beside it.
    limit_line "$recent" "You've hit your 5-hour limit · resets 8:37pm (UTC)" $((now + 4037)) >>"$transcripts/one.jsonl"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "the reset the service sent" equals "$(usage -S '.five_hour')" \
        "{\"resets_at\":$((now + 4037)),\"used_percentage\":100}"
}

# A limit message whose words alone name its reset (no reset of the service's beside them):
# 100 % until the moment they name, read as the watchdog's usage-limit pause reads it.
case_claude_named_reset() {
    mkdir -p "$transcripts"
    local recent=$((now - 1800)) named=$((now + 3600))
    named=$((named - named % 60))
    {
        answer "$recent" msg_a 0 500 0
        limit_line $((recent + 100)) "You've hit your 5-hour limit · resets $(date -u -d "@$named" +%-I:%M%P) (UTC)"
    } >"$transcripts/one.jsonl"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "the moment the words name" equals "$(usage -S '.five_hour')" "{\"resets_at\":$named,\"used_percentage\":100}"
    . "$ENGINE_DIR/lib/worker-care.sh"
    check "the same as the pause takes" equals "$(care_limit_reached "$transcripts/one.jsonl" 0 | cut -f1)" "$named"
}

case_claude_measured_limit() {
    mkdir -p "$transcripts/sub"
    # The block that ended in the limit message is the allowance, though a bigger one exists.
    {
        answer $((now - 30 * 3600)) msg_big 0 5000 0
        answer $((now - 10 * 3600)) msg_lim 0 2000 0
        limit_line $((now - 10 * 3600 + 60)) "5-hour limit reached ∙ resets 11:30am"
    } >"$transcripts/old.jsonl"
    answer $((now - 600)) msg_now 0 500 0 >"$transcripts/sub/agent-1.jsonl"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "the allowance measured at the last limit, sub-agent transcripts counted" equals "$(usage '.five_hour.used_percentage')" "25"
    # Nothing this five hours: no block open.
    rm "$transcripts/sub/agent-1.jsonl"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "no block open is 0 with no reset" equals "$(usage -c '.five_hour')" '{"used_percentage":0}'
    # Only the current block: the share is not known, so no window is claimed.
    rm "$transcripts/old.jsonl"
    answer $((now - 600)) msg_now 0 500 0 >"$transcripts/only.jsonl"
    out="$(bash "$ENGINE_DIR/bin/claude-usage.sh")"
    check "a first block claims no share" equals "$(usage -c 'keys')" '["ts"]'
    check "and says why" grep -q "no allowance known" <<<"$out"
}

case_claude_missing() {
    echo '{"five_hour":{"used_percentage":80}}' >"$S/usage.json"
    out="$(bash "$ENGINE_DIR/bin/claude-usage.sh")"; code=$?
    check "no Claude Code and no transcripts: exit 0" equals "$code" "0"
    check "the stale figures go (the agent is not there)" test ! -e "$S/usage.json"
    check "and it says so" grep -q "unknown" <<<"$out"
    ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
    bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "Claude Code without transcripts: measured, nothing known" equals "$(usage -c 'keys')" '["ts"]'
    # A state folder not made yet is made.
    SUPERVISOR_STATE_DIR="$WORLD/new state" bash "$ENGINE_DIR/bin/claude-usage.sh" >/dev/null
    check "a missing state folder is made" test -s "$WORLD/new state/usage.json"
}

case_claude_corrupt() {
    mkdir -p "$transcripts"
    {
        answer $((now - 9 * 3600)) msg_a 0 1000 0
        printf '{"type":"assistant","timestamp":\n'
        printf '\x00\xff garbage\n'
        echo '[1,2]'
        jq -cn --arg t "$(iso $((now - 300)))" '{type: "assistant", timestamp: $t, message: {id: "m", usage: {input_tokens: "many"}}}'
        answer $((now - 600)) msg_b 0 100 0
    } >"$transcripts/bad.jsonl"
    local before
    before="$(sha1sum <"$transcripts/bad.jsonl")"
    echo 'not json' >"$S/usage.json"
    out="$(bash "$ENGINE_DIR/bin/claude-usage.sh")"; code=$?
    check "corrupt lines are skipped, the rest measured" equals "$code:$(usage '.five_hour.used_percentage')" "0:10"
    check "and counted in the sentence" grep -q "3 unreadable lines skipped" <<<"$out"
    check "the transcript is untouched" equals "$(sha1sum <"$transcripts/bad.jsonl")" "$before"
    check "no temporary file is left" equals "$(ls -A "$S" | grep -vx tmp)" "usage.json"
    check "nor in the engine's own temporary folder" equals "$(ls -A "$S/tmp" 2>/dev/null)" ""
}

case_codex_limits() {
    mkdir -p "$codex_sessions" "$HOME/.codex/sessions/2026/12/17"
    limits_event $((now - 86400)) '{"primary":{"used_percent":90,"window_minutes":300,"resets_at":1}}' \
        >"$HOME/.codex/sessions/2026/12/17/rollout-old.jsonl"
    touch -d "@$((now - 86400))" "$HOME/.codex/sessions/2026/12/17/rollout-old.jsonl"
    {
        jq -cn --arg t "$(iso $((now - 700)))" '{timestamp: $t, type: "session_meta", payload: {id: "s", cwd: "/x"}}'
        limits_event $((now - 600)) '{"primary":{"used_percent":7.0,"window_minutes":300,"resets_at":'$((now + 3600))'},
                                      "secondary":{"used_percent":77.0,"window_minutes":10080,"resets_at":'$((now + 86400))'},
                                      "plan_type":"plus"}'
        limits_event $((now - 500)) 'null'
    } >"$codex_sessions/rollout-new.jsonl"
    out="$(bash "$ENGINE_DIR/bin/codex-usage.sh")"; code=$?
    check "exit 0 and a sentence" equals "$code:${out:0:12}" "0:Codex usage:"
    check "the newest reported limits" equals "$(codex_usage -c '[.five_hour, .seven_day, .plan]')" \
        "[{\"used_percentage\":7,\"resets_at\":$((now + 3600))},{\"used_percentage\":77,\"resets_at\":$((now + 86400))},\"plus\"]"
    check "taken when Codex reported them" equals "$(codex_usage '(.ts | floor) - '"$((now - 600))")" "0"

    # The older form: the reset as seconds from the event, a weekly-only primary window.
    limits_event $((now - 100)) '{"primary":{"used_percent":12.5,"window_minutes":10080,"resets_in_seconds":7200}}' \
        >>"$codex_sessions/rollout-new.jsonl"
    bash "$ENGINE_DIR/bin/codex-usage.sh" >/dev/null
    check "resets_in_seconds from the event's time; a week's window is the seven-day one" \
        equals "$(codex_usage -c '[has("five_hour"), .seven_day]')" "[false,{\"used_percentage\":12.5,\"resets_at\":$((now + 7100))}]"
}

case_codex_missing_or_corrupt() {
    echo '{"ts":1}' >"$S/codex-usage.json"
    out="$(bash "$ENGINE_DIR/bin/codex-usage.sh")"; code=$?
    check "no Codex and no sessions: exit 0, the file goes" equals "$code:$(test -e "$S/codex-usage.json" && echo kept)" "0:"
    check "and it says so" grep -q "unknown" <<<"$out"
    mkdir -p "$codex_sessions"
    printf 'garbage\n{"timestamp":"x","payload":{"rate_limits":{"primary":{"used_percent":"lots"}}}}\n' >"$codex_sessions/rollout-bad.jsonl"
    local before
    before="$(sha1sum <"$codex_sessions/rollout-bad.jsonl")"
    out="$(bash "$ENGINE_DIR/bin/codex-usage.sh")"; code=$?
    check "sessions without usable figures: measured, nothing known" equals "$code:$(codex_usage -c 'keys')" '0:["ts"]'
    check "the unreadable line is named" grep -q "1 unreadable lines skipped" <<<"$out"
    check "the session file is untouched" equals "$(sha1sum <"$codex_sessions/rollout-bad.jsonl")" "$before"
}

run_cases
