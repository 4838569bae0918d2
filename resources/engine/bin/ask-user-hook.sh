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
# Unanswered in time: ask-user.json is removed, the wait is logged in decisions.jsonl
# ("decision":"timeout": nobody chose, which the application words apart from "auto", an
# answer Codex gave in the user's place) and Claude Code is told to go on with what it
# recommends.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

STATE_DIR="$(engine_state_dir)"
name="${1:-${CORVATHANE_INSTANCE:-}}"
engine_plain_component "$name" || { echo "ask-user-hook.sh: no instance named" >&2; exit 0; }
instance="$STATE_DIR/instances/$name"
[[ -f "$instance/project" ]] || exit 0

enabled="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/ask-user-enabled")" || enabled=1
[[ "$enabled" == 0 ]] && exit 0
wait="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/ask-user-wait")" || wait=600
[[ "$wait" =~ ^[0-9]+$ ]] || wait=600

input="$(mktemp)" || exit 0
taking="$instance/answer.taking-$$.json"
trap 'rm -f -- "$input" "$taking"' EXIT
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

# The user's answer as the form's own: Claude Code skips the form and gives the model the
# answers as the tool's result.
hand_answer() { # ANSWER
    jq -c --arg a "$1" '{hookSpecificOutput: {hookEventName: "PreToolUse", permissionDecision: "allow",
        updatedInput: (.tool_input + {answers: ([.tool_input.questions[] | select(type == "object")
                                                  | {key: (.question // "" | tostring), value: $a}] | from_entries)})}}' "$input"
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
jq -c --arg slug "$name" --arg run "$run" --arg at "$(date -u +%Y-%m-%dT%H:%M:%SZ)" '
    {kind: "answer", decision: "timeout", slug: $slug, run_id: $run, at: $at,
     summary: "No answer within the wait; the worker went on with its own recommendation.",
     questions: [ .tool_input.questions[]? | {question: (.question // "" | tostring)} ],
     tool_use_id: (.tool_use_id // "" | tostring)}' "$input" >>"$STATE_DIR/decisions.jsonl" 2>/dev/null
hand_over "The user did not answer within $wait seconds. Go on with the option you recommend, and say which one you chose."
exit 0
