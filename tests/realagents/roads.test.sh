#!/bin/bash
# The engine's roads with the real Claude Code and Codex programs against the project's own
# model service: the first-run screens a start meets, a chat turn with a tool, messages while
# busy, pasted messages, words Claude Code would take for its own commands, messages back to
# back, the usage limit's reset, the question hook (answered by the user, and by Codex in the
# user's place), resuming, a Claude Code killed mid-answer,
# long folder paths, and tasks of both agents with their review and a fix round.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"
. "$ENGINE_DIR/lib/worker-session.sh"

project="$WORLD/project"
start() { engine start "$project" --no-attach >"$WORLD/out" 2>&1; echo $? >"$WORLD/code"; }
ended() { [ -s "$WORLD/code" ]; }
session_of() { echo "corvathane-$(engine_instance_name "$project")"; }
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"; }
send() { # send TEXT: one chat message, its answer in $WORLD/sent and its status in $WORLD/sent-code
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "$project" - - - "$1" >"$WORLD/sent" 2>&1
    echo $? >"$WORLD/sent-code"
}
started() {
    start
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return 1; }
}

# A home where Claude Code was never set up: its first-run screens end at the connectivity
# check (no internet), and the start says the set-up is missing.
case_first_run() {
    make_project "$project"
    start
    check "the start fails" equals "$(cat "$WORLD/code")" 1
    check "with the set-up marker" grep -qx "handshake-blocked=onboarding" "$WORLD/out"
    check "no session is left" bash -c "! tmux has-session -t '=$(session_of)' 2>/dev/null"
}

# A folder Claude Code was never told to trust: the start stops at the trust question and
# says so, before anything is typed.
case_untrusted() {
    make_project "$project"
    claude_home_used --key
    start
    check "the start fails" equals "$(cat "$WORLD/code")" 1
    check "saying why" grep -qF "Claude Code asks whether to trust" "$WORLD/out"
}

# The key in the environment was never approved: the question is announced for the user, and
# once answered (Yes is above the preselected No) the start goes on.
case_api_key() {
    make_project "$project"
    claude_home_used "$project"
    start &
    wait_for "the question is announced" test -f "$(instance_of)/screen-wait.json"
    check "the pane shows the key question" pane_shows "$(session_of)" "Detected a custom API key"
    tmux send-keys -t "=$(session_of):" Up
    tmux send-keys -t "=$(session_of):" Enter
    wait_for "the start ends" ended
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0
    send "after the key question"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "it is answered" transcript_has "Answer to: after the key question"
    engine stop "$project" >/dev/null
}

# A chat turn that runs a shell command through Claude Code's tool.
case_chat_tool() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[bash echo real-tool-ok]"
    check "the message is typed and confirmed" grep -qx "TIER=live" "$WORLD/sent"
    check "exit 0" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "the tool's output comes back" transcript_has "The tool answered: real-tool-ok"
    engine stop "$project" >/dev/null
}

# A message typed while the worker is busy waits in the engine's queue and reaches Claude
# Code at its next stop.
case_busy() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[slow 15] a long answer"
    check "the first is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "the worker streams" service_saw "[slow 15]"
    send "second while busy"
    check "the second is queued" grep -qx "TIER=queued" "$WORLD/sent"
    wait_for "the first ends" transcript_has "Slow answer done."
    wait_for "the second is answered" transcript_has "Answer to: second while busy"
    engine stop "$project" >/dev/null
}

# A message beginning with "!" is words for the model, not Claude Code's shell mode: nothing
# runs in the project.
case_bang_is_words() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "!echo from-the-app > bang.txt"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
    wait_for "the model answers it" transcript_has "Answer to: !echo from-the-app > bang.txt"
    check "as the user's words" service_saw '" !echo from-the-app > bang.txt"'
    check "no shell command ran in the project" test ! -e "$project/bang.txt"
    engine stop "$project" >/dev/null
}

# Claude Code's own slash commands are words for the model: /model opens no screen, so the
# next message is not typed into it, and its Enter does not save the chat's model (Claude Code
# started with --model) as the user's default. A screen the user left open in the pane (their
# /help) is closed before the next message is typed.
case_slash_words() {
    make_project "$project"
    claude_home_used --key "$project"
    mkdir -p "$HOME/.claude"
    echo '{"model": "sonnet"}' >"$HOME/.claude/settings.json"
    SUPERVISOR_CLAUDE_MODEL=opus started || return
    send "/model"
    check "/model is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "and answered as words" transcript_has 'Answer to: \\/model'
    send "after the model"
    check "the next message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "and answered" transcript_has "Answer to: after the model"
    check "the user's default model stays theirs" equals "$(jq -c . "$HOME/.claude/settings.json")" '{"model":"sonnet"}'
    tmux send-keys -t "=$(session_of):" -l /help && tmux send-keys -t "=$(session_of):" Enter
    wait_for "the user's /help screen is open" pane_shows "$(session_of)" "esc to close"
    send "after the help"
    check "the message after it is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "and answered" transcript_has "Answer to: after the help"
    engine stop "$project" >/dev/null
}

# Two messages sent back to back are two prompts, also when the first ends in "\" (Claude
# Code's own line break before an Enter) or holds a character Claude Code drops as invisible
# (it then keeps the prompt in its box for another Enter).
case_back_to_back() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    last_two() {
        engine_transcript_prompts "$(engine_transcript_file "$(realpath "$project")" "$(cat "$(instance_of)/claude-session-id")")" |
            tail -n 2
    }
    send 'the first ends in a backslash \'
    check "the first is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    send "the second one"
    wait_for "the second is answered" transcript_has "Answer to: the second one"
    wait_for "the first is answered" transcript_has 'Answer to: the first ends in a backslash \\'
    check "two prompts" equals "$(last_two)" "$(printf '%s\n' '"the first ends in a backslash \\"' '"the second one"')"
    send "$(printf 'a zero\u200bwidth space')"
    check "the one with an invisible character is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    send "the fourth one"
    wait_for "the fourth is answered" transcript_has "Answer to: the fourth one"
    check "two prompts again" equals "$(last_two)" "$(printf '%s\n' '"a zerowidth space"' '"the fourth one"')"
    engine stop "$project" >/dev/null
}

# Signed in with a subscription, Claude Code keeps the reset the service sent with its
# usage-limit refusal (anthropic-ratelimit-unified-reset): the worker is paused until exactly
# then, not until the minute its words name nor for a fixed while.
case_claude_limit_reset() {
    make_project "$project"
    claude_home_used "$project"
    (
        unset ANTHROPIC_API_KEY
        export CLAUDE_CODE_OAUTH_TOKEN="sk-ant-oat01-test-0000"
        start
    )
    check "the start succeeds" equals "$(cat "$WORLD/code")" 0 || { cat "$WORLD/out"; return 1; }
    send "[limit] over it"
    wait_for "the refusal pauses the worker" test -s "$(instance_of)/paused-for-limit.json"
    check "until the reset the service sent" equals "$(jq -r .resume_after "$(instance_of)/paused-for-limit.json")" \
        "$(cat "$service_dir/limit-reset")"
    engine stop "$project" >/dev/null
}

# A message of several lines is pasted, and Claude Code records it wrapped: still confirmed.
case_pasted() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "$(printf 'pasted line one\nline two\nline three\nline four\nline five\nline six')"
    check "the pasted message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    check "typed live" grep -qx "TIER=live" "$WORLD/sent"
    wait_for "it is answered" transcript_has "Answer to: pasted line one"
    engine stop "$project" >/dev/null
}

# A folder whose path runs past 200 characters: Claude Code shortens its transcript folder,
# and the engine still finds the transcript to confirm the message.
case_long_path() {
    project="$(python3 -c '
import sys
base, total = sys.argv[1], 250
parts = []
while len(base) + sum(len(p) + 1 for p in parts) < total:
    room = total - len(base) - sum(len(p) + 1 for p in parts) - 1
    parts.append("p" * min(60, room if room != 61 else 59))
print(base + "".join("/" + p for p in parts))' "$WORLD")"
    check "the path is 250 characters" equals "${#project}" 250
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "from a long path"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "it is answered" transcript_has "Answer to: from a long path"
    engine stop "$project" >/dev/null
}

# Escape stops a long answer and the session takes the next message.
case_interrupt() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[slow 120] a very long answer"
    wait_for "the worker streams" service_saw "[slow 120]"
    # Claude Code writes an answer to its transcript only once it is whole; its footer tells
    # that one is streaming.
    wait_for "the answer is under way" pane_shows "$(session_of)" "esc to interrupt"
    bash "$ENGINE_DIR/bin/worker-interrupt.sh" "$project" -
    check "Escape was pressed" equals "$?" 0
    send "after the interrupt"
    wait_for "the next message is answered" transcript_has "Answer to: after the interrupt"
    check "the long answer never finished" bash -c "! grep -rqF 'Slow answer done.' '$HOME/.claude/projects'"
    check "Claude Code recorded the interruption" transcript_has "[Request interrupted by user]"
    engine stop "$project" >/dev/null
}

# Claude Code's question tool goes through the engine's hook: the question is written for the
# application, its answer is taken and reaches the model.
case_question() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "[ask] pick a colour"
    local instance
    instance="$(instance_of)"
    wait_for "the question is written" test -f "$instance/ask-user.json"
    check "as the model asked it" equals "$(jq -c '.questions[0] | [.question, .options]' "$instance/ask-user.json")" \
        '["Which colour?",["Red","Blue"]]'
    jq -cn --argjson at "$(date +%s.%N)" '{answer: "Blue", answered_at: $at, id: "0B5C1E2A-7D3F-4A6B-9C8D-1E2F3A4B5C6D"}' \
        >"$instance/.answer.tmp"
    mv "$instance/.answer.tmp" "$instance/answer.json"
    wait_for "the answer is taken" test -f "$instance/answer-taken.json"
    # Handed over as the form's own answer: Claude Code gives the model the user's choice as
    # the tool's result, not a refused tool.
    wait_for "the model gets the user's answer" service_saw '\"Which colour?\"=\"Blue\"'
    wait_for "and the turn ends" transcript_has "The tool answered:"
    check "the question's result is no error" bash -c "! grep -rhF '\"tool_result\"' '$HOME/.claude/projects' | grep -qF '\"is_error\":true'"
    engine stop "$project" >/dev/null
}

# A question nobody answers in time: the real Codex chooses among its options in the user's
# place, given the chat's message, and Claude Code gets its choice as the user's answer.
case_question_codex() {
    make_project "$project"
    claude_home_used --key "$project"
    echo 1 >"$SUPERVISOR_STATE_DIR/ask-user-wait"
    started || return
    send "[ask] pick a colour [choose Blue]"
    local instance
    instance="$(instance_of)"
    # The question stands for a second only: what shows it was asked is the model's call.
    wait_for "the worker asks" transcript_has '"name":"AskUserQuestion"'
    wait_for "nobody answers: Codex is asked in the user's place" service_saw "Answer in the user's place"
    check "given the chat's message" bash -c "grep -F \"Answer in the user's place\" '$service_dir/requests.jsonl' | grep -qF 'pick a colour [choose Blue]'"
    wait_for "the model gets Codex's choice as the user's answer" service_saw '\"Which colour?\"=\"Blue\"'
    wait_for "and the turn ends" transcript_has "The tool answered:"
    check "the question's result is no error" bash -c "! grep -rhF '\"tool_result\"' '$HOME/.claude/projects' | grep -qF '\"is_error\":true'"
    check "the question is taken back" test ! -e "$instance/ask-user.json"
    check "Codex's choice is logged for the chat" equals \
        "$(jq -r 'select(.decision == "auto") | [.kind, .slug, .run_id == "", .questions[0].question, .answer] | join("|")' \
            "$SUPERVISOR_STATE_DIR/decisions.jsonl")" \
        "answer|$(engine_instance_name "$project")|false|Which colour?|Blue"
    check "and no time-out" bash -c "! grep -qF '\"timeout\"' '$SUPERVISOR_STATE_DIR/decisions.jsonl'"
    engine stop "$project" >/dev/null
}

# A message to a chat whose session is gone resumes its conversation in a new session.
case_resume() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "the first message"
    wait_for "it is answered" transcript_has "Answer to: the first message"
    local sid
    sid="$(cat "$(instance_of)/claude-session-id")"
    engine stop "$project" >/dev/null
    gone() { ! tmux has-session -t "=$(session_of)" 2>/dev/null; }
    wait_for "the session is gone" gone
    SUPERVISOR_ENABLE_RESUME=1 bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - \
        --pipeline plain "$project" "$sid" - - "after the resume" >"$WORLD/sent" 2>&1
    check "the conversation is resumed" grep -qx "TIER=resumed" "$WORLD/sent" || cat "$WORLD/sent"
    wait_for "the message is answered" transcript_has "Answer to: after the resume"
    check "in the same conversation" grep -qF "Answer to: the first message" \
        "$(grep -rlF "Answer to: after the resume" "$HOME/.claude/projects")"
    engine stop "$project" >/dev/null
}

# Claude Code killed in the middle of an answer takes its session with it and leaves the
# prompt without an answer; the instance stays, so the chat can tell, and the next message
# resumes the conversation in a new session.
case_died_mid_answer() {
    make_project "$project"
    claude_home_used --key "$project"
    started || return
    send "the first message"
    wait_for "it is answered" transcript_has "Answer to: the first message"
    local sid pid
    sid="$(cat "$(instance_of)/claude-session-id")"
    send "[slow 120] a very long answer"
    wait_for "the worker streams" service_saw "[slow 120]"
    wait_for "the answer is under way" pane_shows "$(session_of)" "esc to interrupt"
    pid="$(tmux display-message -p -t "=$(session_of):" '#{pane_pid}')"
    kill -KILL "$pid"
    gone() { ! tmux has-session -t "=$(session_of)" 2>/dev/null; }
    wait_for "the session is gone" gone
    check "the instance stays for the chat" test -f "$(instance_of)/project"
    check "with no outcome of the cut turn" test ! -e "$(instance_of)/outcome.json"
    check "the prompt reached the transcript" transcript_has "a very long answer"
    check "its answer never did" bash -c "! grep -rqF 'Slow answer done.' '$HOME/.claude/projects'"
    SUPERVISOR_ENABLE_RESUME=1 bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - \
        --pipeline plain "$project" "$sid" - - "after the cut" >"$WORLD/sent" 2>&1
    check "the conversation is resumed" grep -qx "TIER=resumed" "$WORLD/sent" || cat "$WORLD/sent"
    wait_for "the message is answered" transcript_has "Answer to: after the cut"
    check "in the same conversation" grep -qF "Answer to: the first message" \
        "$(grep -rlF "Answer to: after the cut" "$HOME/.claude/projects")"
    engine stop "$project" >/dev/null
}

# A task project whose own check passes once work.txt is written.
make_task_project() {
    git init -q -b main "$project"
    printf 'test:\n\ttest -s work.txt\n' >"$project/Makefile"
    git -C "$project" add Makefile
    git -C "$project" -c user.name=t -c user.email=t@t commit -q -m first
}
dispatch() { # AGENT KEY MISSION
    SUPERVISOR_WORKER_AGENT="$1" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key "$2" "$project" "$3" >"$WORLD/dispatched" 2>&1
}

# A Claude Code task: its worker writes the file, the project's check passes, the real Codex
# reviews it, and the work is committed on the task's branch.
case_claude_task() {
    make_task_project
    claude_home_used --key "$project"
    dispatch claude k1 "[write work.txt] add the work"
    check "dispatched" equals "$?" 0 || cat "$WORLD/dispatched"
    local instance
    instance="$(instance_of)"
    wait_for "the task finishes" test -s "$instance/done"
    check "it passed" equals "$(cat "$instance/done")" passed
    check "the review passed" equals "$(jq -r .verdict "$instance/reports/review.json" 2>/dev/null)" PASS
    check "the work is committed on the branch" equals "$(git -C "$project" show corvathane/k1:work.txt)" "written by the model"
    engine stop "$project" >/dev/null
}

# A Codex task, reviewed; the first review finds a fault, so its findings go back to the worker
# in its own thread, and the second review passes.
case_codex_fix_round() {
    make_task_project
    touch "$service_dir/verdict-fail"
    dispatch codex c1 "[write work.txt] add the work"
    check "dispatched" equals "$?" 0 || cat "$WORLD/dispatched"
    local instance
    instance="$(instance_of)"
    fixing() { grep -q '"remediation"' "$instance/review-progress.json" 2>/dev/null; }
    wait_for "the first review sends findings back" fixing
    rm -f "$service_dir/verdict-fail"
    wait_for "the task finishes" test -s "$instance/done"
    check "it passed after the fix round" equals "$(cat "$instance/done"):$(jq -r .verdict "$instance/reports/review.json")" \
        "passed:PASS"
    check "the work is committed on the branch" equals "$(git -C "$project" show corvathane/c1:work.txt)" "written by the model"
    engine stop "$project" >/dev/null
}

# A Codex task refused by the service's usage limit whose answer gives its reset only as
# "resets_in_seconds": Codex says "try again later", and the engine asks which way to go on
# with the reset the service reported.
case_codex_limit() {
    make_task_project
    dispatch codex c2 "[limit in] add the work"
    check "dispatched" equals "$?" 0 || cat "$WORLD/dispatched"
    local instance asked
    instance="$(instance_of)"
    wait_for "the engine asks which way to go on" test -s "$instance/codex-decision.json"
    asked="$(jq -r .resets_at "$instance/codex-decision.json")"
    check "the question names the reset (in about an hour)" \
        test "$asked" -ge $(($(date +%s) + 3400)) -a "$asked" -le $(($(date +%s) + 3700))
    engine stop "$project" >/dev/null
}

# A project's tool server the user enabled: Claude Code takes the decision and never stops on
# its own "New MCP server" question; once the server's command changes, the start waits for
# the user again.
case_tool_servers() {
    make_project "$project"
    printf '{"mcpServers": {"probe": {"command": "cat"}}}\n' >"$project/.mcp.json"
    git -C "$project" add .mcp.json && git -C "$project" -c user.name=t -c user.email=t@t commit -qm servers
    claude_home_used --key "$project"
    engine mcp-decide "$project" enable probe >/dev/null
    started || return
    check "Claude Code did not ask about the server" bash -c "! grep -rqF 'New MCP server' '$(instance_of)' 2>/dev/null"
    check "nor shows the question" bash -c "! tmux capture-pane -p -t '=$(session_of):' | grep -qF 'New MCP server'"
    send "with the server decided"
    check "the message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    engine stop "$project" >/dev/null
    printf '{"mcpServers": {"probe": {"command": "sh", "args": ["-c", "cat"]}}}\n' >"$project/.mcp.json"
    git -C "$project" -c user.name=t -c user.email=t@t commit -qam "servers changed"
    start
    check "a changed command waits for a decision again" equals "$(cat "$WORLD/code")" 78
}

run_cases
