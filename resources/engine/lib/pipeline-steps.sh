#!/bin/bash
# The steps of a pipeline run that touch the worker or the project, run by bin/pipeline-run.py:
#
#   pipeline-steps.sh checks INSTANCE STRICT(0|1)
#   pipeline-steps.sh review INSTANCE TRANSCRIPT ROUND ROUNDS REVIEWER(codex|claude) KIND(change|report) BRIEF [NODE]
#   pipeline-steps.sh scope INSTANCE
#   pipeline-steps.sh skill INSTANCE SKILL TRANSCRIPT
#   pipeline-steps.sh send INSTANCE TEXT_FILE AGENT(claude|codex) [EFFORT]
#   pipeline-steps.sh report INSTANCE KEY DISPOSITION BRIEF_FILE [TRANSCRIPT]
#
# A check answers one JSON line {"state": passed|failed|skipped|stopped, "note", "findings",
# "count", "final"} ("final": no point in another round); send answers with the typing's exit
# status (0 typed and seen, 2 typed, else not handed over).
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=worker-session.sh
source "$ENGINE_DIR/lib/worker-session.sh"
# shellcheck source=task-run.sh
source "$ENGINE_DIR/lib/task-run.sh"
# shellcheck source=chat-review.sh
source "$ENGINE_DIR/lib/chat-review.sh"

verdict() { # STATE NOTE [FINDINGS [COUNT [FINAL]]]
    jq -cn --arg s "$1" --arg n "$2" --arg f "${3:-}" --arg c "${4:-}" --arg final "${5:-}" \
        '{state: $s, note: $n, findings: $f} + (if $c == "" then {} else {count: ($c | tonumber)} end)
         + (if $final == "1" then {final: true} else {} end)'
}

sub="${1:-}"
name="${2:-}"
engine_plain_component "$name" || { echo "usage: pipeline-steps.sh checks|review|scope|skill|send|report INSTANCE ..." >&2; exit 2; }
instance="$STATE_DIR/instances/$name"
project="$(cat -- "$instance/project" 2>/dev/null)" || { verdict stopped "The run was stopped."; exit 0; }

# The project's checks as verification runs them (bin/verify.sh): its evidence lies in the run's
# folder; the failing steps' output is what goes back.
step_checks() {
    local strict="${1:-0}" label run evidence overall failing count
    label="pipeline-$(date -u +%Y%m%dT%H%M%S)-$$"
    bash "$ENGINE_DIR/bin/verify.sh" "$project" "$label" >/dev/null 2>&1
    [[ -f "$instance/project" ]] || { verdict stopped "The run was stopped."; return; }
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    evidence="$STATE_DIR/runs/$run/evidence/$label/evidence.json"
    [[ -f "$evidence" ]] || evidence="$instance/evidence/$label/evidence.json"
    overall="$(jq -r '.overall_status | strings' -- "$evidence" 2>/dev/null)" || overall=""
    # Checks that could not be confined were not run: not verified, whatever else the record holds.
    if [[ "$(jq -r '.checks_confined | tostring' -- "$evidence" 2>/dev/null)" == false ]]; then
        local note
        note="The project's checks were not verified: $(jq -r '.confinement | strings' -- "$evidence" 2>/dev/null)."
        if [[ "$strict" == 1 ]]; then
            verdict failed "$note" "" "" 1
        else
            verdict skipped "$note"
        fi
        return
    fi
    case "$overall" in
        pass) verdict passed "The project's checks pass." ;;
        fail | inconclusive)
            if [[ "$overall" == inconclusive && "$strict" != 1 ]]; then
                if jq -e '[.criteria[] | select(.status == "pass")] | length > 0' -- "$evidence" >/dev/null 2>&1; then
                    verdict passed "The checks that could run pass; some could not be run."
                else
                    verdict skipped "The project has no checks the engine can run."
                fi
                return
            fi
            count="$(jq -r '[.criteria[] | select(.status != "pass" and .status != "skipped")] | length' -- "$evidence" 2>/dev/null)"
            failing="$(jq -r '.criteria[] | select(.status != "pass" and .status != "skipped")
                | "\(.criterion): `\(.command)` (exit \(.exit_code))\t\(.artifact)"' -- "$evidence" 2>/dev/null |
                while IFS=$'\t' read -r what artifact; do
                    printf -- '- %s\n' "$what"
                    if [[ -f "$artifact" && ! -L "$artifact" ]]; then
                        printf '\n```\n%s\n```\n\n' "$(tail -c 3000 -- "$artifact" | tail -n 60)"
                    fi
                done)"
            # A strict step whose checks could not run at all says so, and why each did not.
            if ! jq -e '[.criteria[] | select(.status == "fail" or .status == "inconclusive")] | length > 0' -- "$evidence" >/dev/null 2>&1; then
                failing="$(jq -r '[.criteria[] | select(.status == "skipped") | "\(.command) (\(.note))"] | join("; ")' -- "$evidence" 2>/dev/null)"
                verdict failed "No check of the project could run, and the step is strict${failing:+: $failing}." \
                    "No check of the project could run${failing:+ ($failing)}, and this step of the pipeline is strict: it passes only when the project's checks run and pass." 1
                return
            fi
            verdict failed "The project's checks fail: $(jq -r '[.criteria[] | select(.status == "fail" or .status == "inconclusive")
                | if .status == "fail" then "\(.command) exits \(.exit_code)" else "\(.command) \(.note)" end] | join("; ")' -- "$evidence" 2>/dev/null)." \
                "$failing" "${count:-1}" ;;
        *) verdict failed "The project's checks could not be run." "" "" 1 ;;
    esac
}

# A review of the turn that just ended, as a chat's review has it (lib/chat-review.sh): only a
# turn that changed the folder; the findings of a fault with rounds left go back.
step_review() {
    local transcript="$1" round="$2" rounds="$3" reviewer="$4" kind="$5" brief="$6" node="${7:-}" state from base status prompt file
    state="$(chat_folder_state "$project")"
    # Each review step looks at what changed since it last looked (since the run began, the
    # first time): a second review after a first one that passed still sees the turn's change.
    own_state=""
    engine_plain_component "$node" && own_state="$instance/review-state.$node"
    if [[ -n "$own_state" && -f "$own_state" ]]; then
        from="$(cat -- "$own_state" 2>/dev/null)" || from=""
    else
        from="$(cat -- "$instance/chat-review-state" 2>/dev/null)" || from=""
    fi
    if ! engine_is_git_work_tree "$project"; then
        verdict skipped "The folder is no git repository: there is no change to review."
        return
    fi
    if [[ "$state" == "$from" ]]; then
        verdict skipped "The turn changed nothing to review."
        return
    fi
    if engine_review_off "$name"; then
        review_settled "$state"
        verdict skipped "The review is turned off for this chat."
        return
    fi
    base="${from%% *}"
    [[ -n "$base" ]] || base="$(git -C "$project" rev-list --max-parents=0 HEAD 2>/dev/null | tail -n 1)"
    {
        if [[ -n "$transcript" ]]; then
            printf '%s\n' "$(engine_transcript_prompts "$transcript" | tail -n 1 | jq -r '.' 2>/dev/null)"
            printf '\n### The answer\n\n%s\n' "$(task_last_answer "$transcript")"
        else
            # A Codex step's turn: what it was given and what it answered.
            head -c 65536 -- "$instance/pipeline-turn.md" 2>/dev/null
            printf '\n\n### The answer\n\n%s\n' "$(jq -r '.summary // ""' -- "$instance/outcome.json" 2>/dev/null)"
        fi
        if [[ "$kind" == report ]]; then
            printf '\n### What to check\n\nCheck the answer above as the report of this work: that it says truthfully what was changed and how it was checked, and leaves nothing out that the change does.\n'
        fi
        [[ "$brief" =~ [^[:space:]] ]] && printf '\n### What to look for\n\n%s\n' "$brief"
    } | engine_write_atomically "$instance/review-request.md"
    (
        flock -w 30 9
        touch -- "$instance/review-active"
    ) 9>>"$instance/delivery.lock"
    CORVATHANE_REVIEW_ROUND="$round" CORVATHANE_REVIEW_ROUNDS="$rounds" CORVATHANE_REVIEWER="$reviewer" \
    CORVATHANE_REVIEW_PREV_FINDINGS="$(jq -r '.prev_findings | numbers' -- "$instance/review-round.json" 2>/dev/null)" \
    CORVATHANE_REVIEW_BASE="$base" bash "$ENGINE_DIR/bin/codex-review.sh" review "$name" >&2
    status=$?
    rm -f -- "$instance/review-active"
    [[ -f "$instance/project" ]] || { verdict stopped "The run was stopped."; return; }
    local findings count
    findings="$(jq -r '.findings // ""' -- "$instance/reports/review.json" 2>/dev/null)"
    if [[ $status -eq 1 && "$(jq -r '.state + ":" + .verdict' -- "$instance/reports/review.json" 2>/dev/null)" == done:FAIL ]]; then
        count="$(codex_findings_count "$findings")"
        if ((round < rounds)) && file="$(task_round_prompt "$name" "$round" "$rounds")"; then
            prompt="$(cat -- "$file")"
            rm -f -- "$file"
            jq -cn --arg n "The review found faults." --arg f "$findings" --argjson c "${count:-0}" --arg p "$prompt" \
                '{state: "failed", note: $n, findings: $f, count: $c, prompt: $p}'
            return
        fi
        review_settled "$state"
        verdict failed "The review found faults." "$findings" "${count:-0}"
        return
    fi
    review_settled "$state"
    case $status in
        0) verdict passed "The review passed." "" "$(codex_findings_count "$findings")" ;;
        3) verdict skipped "Codex is not installed, so nobody reviewed this work." ;;
        *) verdict failed "No review could be had." "$findings" "" 1 ;;
    esac
}

# The next review looks at what changed after the state this one was shown.
review_settled() { # STATE
    rm -f -- "$instance"/{review-progress.json,review-round.json,review-findings.md,review-stage}
    if [[ -n "${own_state:-}" ]]; then
        printf '%s' "$1" | engine_write_atomically "$own_state"
    else
        printf '%s' "$1" | engine_write_atomically "$instance/chat-review-state"
    fi
}

# The files the run changed lie under the run's write paths (runspec.json "write_paths",
# folders or files relative to the project); a run that names none is not limited. What changed
# since the run began is counted as the task's gate counts it (lib/run-scope.sh).
step_scope() {
    local paths from outside run
    paths="$(scope_write_paths "$instance/runspec.json" 2>/dev/null)" || paths=""
    if [[ -z "$paths" ]]; then
        verdict skipped "The run names no paths it may write."
        return
    fi
    engine_is_git_work_tree "$project" || { verdict skipped "The folder is no git repository."; return; }
    from="$(cat -- "$instance/chat-review-state" 2>/dev/null)" || from=""
    outside="$(scope_outside "$paths" "$(scope_changed_files "$project" "${from%% *}")")"
    # The review reads what lies outside.
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    engine_plain_component "$run" || run=""
    scope_record "$instance" "${run:+$STATE_DIR/runs/$run}" "$outside" "$paths"
    if [[ -n "$outside" ]]; then
        verdict failed "Files were changed outside the paths the run may write." \
            "These files lie outside the paths this run may write ($(paste -sd, <<<"$paths")); put them back or move the change inside:"$'\n\n'"$(sed 's/^/- /' <<<"$outside")"$'\n' \
            "$(grep -c . <<<"$outside")"
    else
        verdict passed "Every change lies inside the paths the run may write."
    fi
}

# The worker used the skill in its turn: a Skill tool call naming it in the transcript since
# the turn's prompt went in.
step_skill() {
    local skill="$1" transcript="$2" start used
    start="$(tr -d '[:space:]' 2>/dev/null <"$instance/transcript-start")" || start=0
    [[ "$start" =~ ^[0-9]+$ ]] || start=0
    used="$(tail -c "+$((start + 1))" -- "$transcript" 2>/dev/null | jq -r --arg s "$skill" '
        select(type == "object" and .type == "assistant") | .message.content[]?
        | select(.type == "tool_use" and .name == "Skill")
        | .input | (.skill // .command // .name // "") | strings | ltrimstr("/") | select(. == $s)' 2>/dev/null | head -n 1)"
    if [[ -n "$used" ]]; then
        verdict passed "The skill $skill was used."
    else
        verdict failed "The skill $skill was not used." "Use the Claude Code skill \"$skill\" for this task (/$skill), then end your turn with a short summary." 1
    fi
}

# The worker's next turn: typed into Claude Code's session as the review's findings are
# (task_send_back), or a turn of Codex in the folder.
step_send() {
    local file="$1" agent="$2" effort="${3:-}" session transcript sid typed
    session="$(engine_session_name "$name")"
    if [[ "$agent" == codex ]]; then
        pipeline_codex_turn "$name" "$file" "$effort"
        return 0
    fi
    engine_session_alive "$session" || return 1
    if [[ -n "$effort" ]]; then
        pipeline_claude_effort "$name" "$effort" >>"$instance/pipeline.log" 2>&1 ||
            echo "$(date -u +%FT%TZ) the step's effort $effort could not be given to Claude Code" >>"$instance/pipeline.log"
    fi
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    transcript="$(engine_transcript_file "$project" "$sid")"
    (
        flock -w 30 9 || exit 1
        engine_delivery_begins "$instance" "$transcript"
        engine_type_message "$session" "$transcript" "$file" "$instance"
    ) 9>>"$instance/delivery.lock"
    typed=$?
    touch -- "$instance/last-activity"
    return $typed
}

# The run's report, as the reports of a chat's finished work reach the chat: a notes report in
# the state folder's reports/<KEY>/ (its page built by the report's finishing command,
# idir/artifact), and the instance's dispatches/<KEY>.json and .done, which the application
# reads to post the page in the chat. BRIEF is a JSON file {"task", "checks"}: the message and
# what the run's checks came to. The summary is the worker's last answer.
step_report() { # KEY DISPOSITION BRIEF TRANSCRIPT
    local key="$1" word="$2" brief="$3" transcript="${4:-}" dir summary title task checks body
    engine_plain_component "$key" || { echo "not a report key: $key" >&2; return 1; }
    [[ "$word" == passed || "$word" == debt ]] || word=debt
    dir="$STATE_DIR/reports/$key"
    mkdir -p -- "$dir" "$instance/dispatches" || return 1
    summary=""
    [[ -n "$transcript" ]] && summary="$(task_last_answer "$transcript")"
    [[ "$summary" =~ [^[:space:]] ]] || summary="$(jq -r '.summary // "" | strings' -- "$instance/outcome.json" 2>/dev/null)"
    task="$(jq -r '.task // "" | strings' -- "$brief" 2>/dev/null)"
    checks="$(jq -r '.checks // "" | strings' -- "$brief" 2>/dev/null)"
    # At most 120 characters, cut at a word as the worker's report titles are.
    title="$(printf '%s\n' "$task" | engine_head_at_word 120)"
    body="$summary"
    [[ -n "$checks" ]] && body+=$'\n\n## How it was checked\n\n'"$checks"
    jq -n --arg title "$title" --arg summary "$summary" --arg body "$body" --arg lang "${SUPERVISOR_REPORT_LANGUAGE:-English}" \
        '{format: "notes", language: $lang, title: $title, summary: ($summary | .[0:600]), body: $body, items: []}' |
        engine_write_atomically "$dir/report.json" || return 1
    bash "$ENGINE_DIR/idir/artifact" "$dir" "$project" >/dev/null || return 1
    jq -n --arg id "$key" --arg task "$task" --arg at "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
        '{id: $id, task: $task, at: $at, report_key: $id, chat: true}' |
        engine_write_atomically "$instance/dispatches/$key.json" || return 1
    printf '%s\n' "$word" | engine_write_atomically "$instance/dispatches/$key.done"
}

case "$sub" in
    checks) step_checks "${3:-0}" ;;
    report) step_report "${3:-}" "${4:-}" "${5:-}" "${6:-}"; exit $? ;;
    review) step_review "${3:-}" "${4:-1}" "${5:-1}" "${6:-codex}" "${7:-change}" "${8:-}" "${9:-}" ;;
    scope) step_scope ;;
    skill) step_skill "${3:-}" "${4:-}" ;;
    send) step_send "${3:?}" "${4:-claude}" "${5:-}"; exit $? ;;
    *) echo "usage: pipeline-steps.sh checks|review|scope|skill|send INSTANCE ..." >&2; exit 2 ;;
esac
exit 0
