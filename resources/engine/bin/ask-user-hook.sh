#!/bin/bash
# Claude Code's hook before its question tool (AskUserQuestion) in a worker: the question goes
# to the application instead of the terminal.
#
#   ask-user-hook.sh [INSTANCE_NAME]    (the hook's JSON on standard input)
#
# The instance is CORVATHANE_INSTANCE when no name is given (the start puts it in the worker's
# environment). With "ask-user-enabled" of the state folder saying 0 the hook steps aside and
# Claude Code shows its own form. Otherwise:
#   1. ask-user.json is written in the instance folder (options as texts, their descriptions in
#      optionDescriptions; Claude Code gives options as {"label","description"});
#   2. answer.json is looked for twice a second, for "ask-user-wait" seconds (600 unless set);
#   3. it is renamed away at once (the application withdraws an answer not taken within 6 s by
#      renaming it too: whoever renames first has it); an answer older than the question is
#      set aside unread;
#   4. answer-taken.json {"id"} is written, ask-user.json removed, and the answer handed to
#      Claude Code as the form's own answer: the tool allowed with its questions and an
#      "answers" map (every question to the user's text), which Claude Code reads as the
#      user's choice instead of showing the form, so the model gets an answer, not an error.
# Unanswered in time: ask-user.json is removed and, where Codex may take part (the chat is not
# in the collaboration mode "legacy", codex is installed, and neither the instance waits for
# Codex's usage window nor Codex's last figures show a full window), Codex chooses in the
# user's place: `codex exec` with a read-only sandbox in the work folder, the reviews' model and
# effort, for at most SUPERVISOR_CODEX_QUESTION_LIMIT seconds (120, never more), given the
# run's task (mission.md, else the chat's last message) and the questions
# (lib/question_choice.py). An answer that names an option of every question (or, where a
# question allows it, a line of its own words) goes to Claude Code as the user's would, and
# decisions.jsonl gets {"kind":"answer","decision":"auto",...,"answer"}. Otherwise (Codex
# failed, timed out, named no option, or may not take part) the wait is logged there as
# "decision":"timeout" (nobody chose, which the application words apart from "auto") and
# Claude Code is told to go on with what it recommends.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

STATE_DIR="$(engine_state_dir)"
# shellcheck source=../lib/codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=../lib/run-env.sh
source "$ENGINE_DIR/lib/run-env.sh"
name="${1:-${CORVATHANE_INSTANCE:-}}"
engine_plain_component "$name" || { echo "ask-user-hook.sh: no instance named" >&2; exit 0; }
instance="$STATE_DIR/instances/$name"
[[ -f "$instance/project" ]] || exit 0

enabled="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/ask-user-enabled")" || enabled=1
[[ "$enabled" == 0 ]] && exit 0
wait="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/ask-user-wait")" || wait=600
[[ "$wait" =~ ^[0-9]+$ ]] || wait=600

input="$(mktemp)" || exit 0
choice_task="$(mktemp)" || { rm -f -- "$input"; exit 0; }
chosen_file="$(mktemp)" || { rm -f -- "$input" "$choice_task"; exit 0; }
taking="$instance/answer.taking-$$.json"
trap 'rm -f -- "$input" "$choice_task" "$chosen_file" "$taking"' EXIT
# Claude Code ending the hook ends Codex's run too.
trap 'codex_stop; exit 143' TERM INT HUP
cat >"$input"
jq -e '.tool_input.questions | type == "array" and length > 0' "$input" >/dev/null 2>&1 || exit 0

# In milliseconds: the message that asked it carries milliseconds too, and a question stamped
# in whole seconds would be placed before it.
asked_precise="$(date +%s.%3N)"
asked_at="${asked_precise%.*}"
question="$(jq -c --argjson at "$asked_precise" '
    def optlabel: if type == "object" then (.label // "" | tostring) else tostring end;
    [ .tool_input.questions[] | select(type == "object") ] as $qs
    | {questions: [ $qs[] | {question: (.question // "" | tostring), header: (.header // "" | tostring),
                             options: [ (.options // [])[] | optlabel ],
                             multiSelect: (.multiSelect == true),
                             optionDescriptions: ([ (.options // [])[] | select(type == "object" and (.description | type == "string"))
                                                    | {(.label | tostring): .description} ] | add // {})} ],
       asked_at: $at, reason_code: "question",
       headline: ($qs[0].question // "" | tostring),
       recommendation: "", default_action: "The worker goes on with what it recommends.",
       unblock_action: "The worker goes on with your answer.",
       tool_use_id: (.tool_use_id // "" | tostring)}' "$input")" || exit 0
printf '%s\n' "$question" | engine_write_atomically "$instance/ask-user.json" || exit 0
rm -f -- "$instance/answer-taken.json"

# The answers as the form's own: Claude Code skips the form and gives the model the answers
# as the tool's result. The user's one answer goes to every question.
hand_answers() { # ANSWERS_JSON ({question: answer})
    jq -c --argjson a "$1" '{hookSpecificOutput: {hookEventName: "PreToolUse", permissionDecision: "allow",
        updatedInput: (.tool_input + {answers: $a})}}' "$input"
}
hand_answer() { # ANSWER
    hand_answers "$(jq -c --arg a "$1" '[.tool_input.questions[] | select(type == "object")
                                       | {key: (.question // "" | tostring), value: $a}] | from_entries' "$input")"
}
# One line of the state folder's decisions.jsonl, added in one write through its folder's
# descriptor (agents can put a link in its place).
log_decision() { # LINE
    local limit="${SUPERVISOR_DECISIONS_MAX:-4194304}"
    [[ "$limit" =~ ^[1-9][0-9]*$ ]] || limit=4194304
    printf '%s\n' "$1" | "$ENGINE_PYTHON" "$ENGINE_LIB/state_file.py" add "$STATE_DIR" decisions.jsonl "$limit" 2>/dev/null
}
# Whether Codex may choose in the user's place: not in the collaboration mode "legacy" (Claude
# alone), installed, and not waiting out its usage window.
codex_may_answer() {
    collaboration_is_legacy "$instance" && return 1
    command -v codex >/dev/null 2>&1 || return 1
    [[ -e "$instance/awaiting-codex" ]] && return 1
    [[ -f "$instance/paused-for-limit.json" && ! -L "$instance/paused-for-limit.json" ]] &&
        [[ "$(head -c 65536 -- "$instance/paused-for-limit.json" | jq -r '.provider | strings' 2>/dev/null)" == codex ]] && return 1
    # Codex's last figures: a window used up that has not reset yet.
    head -c 65536 -- "$STATE_DIR/codex-usage.json" 2>/dev/null | jq -e --argjson now "$(date +%s)" '
        [.five_hour, .seven_day | objects | select((.used_percentage | numbers) >= 100)
         | select((.resets_at | numbers) as $r | ($r > 1000000000000 and $r / 1000 > $now) or ($r <= 1000000000000 and $r > $now))]
        | length > 0' >/dev/null 2>&1 && return 1
    return 0
}
# The run's task as Codex is told it: mission.md, else the chat's last message.
task_text() {
    local sid project
    if [[ -f "$instance/mission.md" && ! -L "$instance/mission.md" ]]; then
        head -c 80000 -- "$instance/mission.md"
        return 0
    fi
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    project="$(head -n 1 -- "$instance/project" 2>/dev/null)" || project=""
    engine_plain_component "$sid" && [[ -n "$project" ]] || return 0
    local transcript
    transcript="$(engine_transcript_file "$project" "$sid")"
    [[ -f "$transcript" && ! -L "$transcript" ]] || return 0
    tail -c 4194304 -- "$transcript" |
        jq -cR 'fromjson? | select(type == "object" and .type == "user" and (.isMeta | not) and (.isSidechain | not))
                | .message.content | strings' 2>/dev/null | tail -n 1 | jq -r '. | strings' 2>/dev/null | head -c 80000
}
# Codex's choice: prints {"answers","answer"} (lib/question_choice.py), non-zero when there is
# none. Run in the hook's own shell (not a command substitution): a signal to the hook then
# stops Codex at once (codex_stop).
codex_choice() {
    local folder work stamp prompt events last status word reason limit="${SUPERVISOR_CODEX_QUESTION_LIMIT:-120}"
    [[ "$limit" =~ ^[0-9]+$ && "$limit" -ge 1 && "$limit" -le 120 ]] || limit=120
    folder="$(head -n 1 -- "$instance/project" 2>/dev/null)" || return 1
    [[ -d "$folder" ]] || return 1
    # The kept settings of the run: the worker's environment holds none of the Codex settings.
    unset SUPERVISOR_RUN_ENV_FROM_APP
    run_env_settle "$name" 1
    work="$(codex_events_dir "$instance")"
    mkdir -p -- "$work" || return 1
    # Names nobody can foresee, made afresh: the folder is one the agents can write in.
    stamp="$(date -u +%Y%m%dT%H%M%SZ)"
    events="$(mktemp -p "$work" "question-$stamp-XXXXXXXX.jsonl")" || return 1
    prompt="${events%.jsonl}.prompt.md" last="${events%.jsonl}.last.md"
    task_text >"$choice_task" 2>/dev/null
    (set -C && "$ENGINE_PYTHON" "$ENGINE_LIB/question_choice.py" prompt "$input" "$choice_task" >"$prompt") || return 1
    codex_run read-only "$folder" "$prompt" "$events" "$last" "$limit" "$instance/project"
    status=$?
    { read -r word; read -r reason; } < <(codex_result "$events" "$status" "$last")
    if [[ "$word" != ok ]]; then
        echo "$(date -u +%FT%TZ) Codex could not answer the question in the user's place ($word): $reason" >>"$instance/engine.log"
        return 1
    fi
    codex_last_answer "$events" "$last" | head -c 65536 >"$choice_task"
    if ! "$ENGINE_PYTHON" "$ENGINE_LIB/question_choice.py" pick "$input" "$choice_task"; then
        echo "$(date -u +%FT%TZ) Codex's answer to the question named none of its options" >>"$instance/engine.log"
        return 1
    fi
}
# What Claude Code is told instead of showing its form when nobody answered.
hand_over() { # REASON
    jq -cn --arg r "$1" '{hookSpecificOutput: {hookEventName: "PreToolUse", permissionDecision: "deny", permissionDecisionReason: $r}}'
}

deadline=$((SECONDS + wait))
while ((SECONDS < deadline)); do
    if [[ -f "$instance/answer.json" ]] && mv -T -- "$instance/answer.json" "$taking" 2>/dev/null; then
        answered_at="$(jq -r '.answered_at | numbers | floor' "$taking" 2>/dev/null)" || answered_at=""
        if [[ -z "$answered_at" || "$answered_at" -lt "$((asked_at - 1))" ]]; then
            echo "$(date -u +%FT%TZ) an answer older than the question, or without a time, was set aside" >>"$instance/engine.log"
            mv -f -- "$taking" "$instance/answer.stale-$(date +%s%N).json"
            continue
        fi
        id="$(jq -r '.id // "" | tostring' "$taking")"
        answer="$(jq -r '.answer // "" | tostring' "$taking")"
        jq -cn --arg id "$id" '{id: $id}' | engine_write_atomically "$instance/answer-taken.json"
        rm -f -- "$instance/ask-user.json"
        hand_answer "$answer"
        exit 0
    fi
    sleep 0.5
done

rm -f -- "$instance/ask-user.json"
run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
if codex_may_answer && codex_choice >"$chosen_file" && chosen="$(cat -- "$chosen_file")" && [[ -n "$chosen" ]]; then
    log_decision "$(jq -c --arg slug "$name" --arg run "$run" --arg at "$(date -u +%Y-%m-%dT%H:%M:%SZ)" --argjson c "$chosen" '
        {kind: "answer", decision: "auto", slug: $slug, run_id: $run, at: $at,
         questions: [ .tool_input.questions[]? | select(type == "object") | {question: (.question // "" | tostring)} ],
         answer: $c.answer, tool_use_id: (.tool_use_id // "" | tostring)}' "$input")"
    echo "$(date -u +%FT%TZ) nobody answered the question in time: Codex chose in the user's place" >>"$instance/engine.log"
    hand_answers "$(jq -c '.answers' <<<"$chosen")"
    exit 0
fi
log_decision "$(jq -c --arg slug "$name" --arg run "$run" --arg at "$(date -u +%Y-%m-%dT%H:%M:%SZ)" '
    {kind: "answer", decision: "timeout", slug: $slug, run_id: $run, at: $at,
     summary: "No answer within the wait; the worker went on with its own recommendation.",
     questions: [ .tool_input.questions[]? | {question: (.question // "" | tostring)} ],
     tool_use_id: (.tool_use_id // "" | tostring)}' "$input")"
hand_over "The user did not answer within $wait seconds. Go on with the option you recommend, and say which one you chose."
exit 0
