#!/bin/bash
# Codex's review and audit of a finished task's work, run by the task's finish before "done".
#
#   codex-review.sh review INSTANCE_NAME
#   codex-review.sh audit INSTANCE_NAME
#
# Codex reads the task's branch (base-sha..HEAD) in the work folder with a read-only sandbox
# (lib/codex-exec.sh). While it works: "review-active", "review-stage" (reviewing / auditing),
# "review-progress.json" and "peer-codex.running" {"started_at","partial"} (partial: its
# events file, under runs/<run-id>/codex/); an audit sets "audit-state-<session>" in the state
# folder to "audit_running" ("audit_done" after).
#
# A review leaves reports/review.json {"session_id","state","verdict","verify_status",
# "findings","disposition","reviewer","at" (local "yyyy-MM-dd HH:mm:ss")} in the instance and
# the run folder, "peer-codex.latest.md" (Codex's answer), and reports/review-debt.md when it
# found faults or could not be had. An audit leaves reports/audit-<time>.md.
#
# When Codex cannot do it (its usage window is used up, it is signed out, it did not answer in
# time or at all, it changed files, it failed), the engine asks the application which way to
# go (bin/codex-decision.sh, state = that word): "wait" waits for Codex (awaiting-codex) and
# tries again, "claude" has Claude Code (claude -p) do it instead. Files a reviewer changed
# are put aside in a git stash, never dropped. At most SUPERVISOR_CODEX_ATTEMPTS (3) runs.
#
# A task's finish runs the review in rounds (CORVATHANE_REVIEW_ROUND of CORVATHANE_REVIEW_ROUNDS,
# CORVATHANE_REVIEW_PREV_FINDINGS the count of the round before): the prompt then holds the
# findings the worker was sent back with (review-findings.md), review-progress.json counts this
# round's findings ("findings", "prev_findings") and is left for the finish to remove. Codex's
# usage limit message is read for its reset time: the question carries it as "resets_at" and
# "wait" waits until then.
#
# The findings of a review join the run's findings log (runs/<run-id>/findings.jsonl); a review
# done by Claude Code in Codex's place, or none at all, leaves the instance's "degraded.md"
# saying so, until a review by its own reviewer.
#
# A chat's worker (no mission.md) is reviewed on its last change: the request and answer in
# "review-request.md", the change from CORVATHANE_REVIEW_BASE, uncommitted changes included.
#
# Exit statuses: review 0 passed (VERDICT: PASS), 1 debt (faults found, no verdict, or no
# review could be had), 3 no review (Codex is not installed: "peer-codex.unavailable"; or the
# application turned the review off for this instance with its signed "review-off");
# audit 0 written, 1 none could be had, 3 Codex is not installed; 2 a bad call.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=../lib/codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=../lib/signed.sh
source "$ENGINE_DIR/lib/signed.sh"

usage() {
    echo "usage: codex-review.sh review|audit INSTANCE_NAME" >&2
    exit 2
}
[[ $# -eq 2 ]] || usage
kind="$1"
name="$2"
case "$kind" in review|audit) ;; *) usage ;; esac
engine_plain_component "$name" || usage
instance="$STATE_DIR/instances/$name"
[[ -f "$instance/project" ]] || { echo "no instance $name" >&2; exit 2; }

project="$(cat -- "$instance/project")"
sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
did="$(jq -r '.id | strings' -- "$instance/dispatch.json" 2>/dev/null)" || did=""
base="$(tr -d '[:space:]' 2>/dev/null <"$instance/base-sha")" || base=""
# A chat's turn is reviewed from the commit its change began at (lib/chat-review.sh).
chat=0
[[ -f "$instance/mission.md" ]] || chat=1
[[ -n "${CORVATHANE_REVIEW_BASE:-}" ]] && base="$CORVATHANE_REVIEW_BASE"
branch="$(head -n 1 -- "$instance/branch" 2>/dev/null)" || branch=""
head_sha="$(engine_git -C "$project" rev-parse -q --verify HEAD 2>/dev/null)" || head_sha=""
run_dir="$instance"
engine_plain_component "$run" && run_dir="$STATE_DIR/runs/$run"
work="$(codex_events_dir "$instance")"
mkdir -p -- "$work" "$instance/reports" "$run_dir/reports" || exit 1
stamp="$(date -u +%Y%m%dT%H%M%SZ)"
log() { echo "$(date -u +%FT%TZ) $kind: $*" >&2; }
trap 'codex_stop; exit 143' TERM INT HUP

if [[ "$kind" == review ]] && engine_review_off "$name"; then
    log "the review is turned off for $name"
    exit 3
fi

# A pipeline's review step may name Claude Code as its reviewer (CORVATHANE_REVIEWER=claude).
reviewer=codex
[[ "$kind" == review && "${CORVATHANE_REVIEWER:-}" == claude ]] && reviewer=claude

if [[ "$reviewer" == codex ]] && ! command -v codex >/dev/null 2>&1; then
    printf 'Codex is not installed, so nobody reviewed this work.\n' | engine_write_atomically "$instance/peer-codex.unavailable"
    log "Codex is not installed"
    exit 3
fi

# The review round (set by the task's finish): ROUND of ROUNDS, with the count of findings the
# round before found.
round="${CORVATHANE_REVIEW_ROUND:-1}" rounds="${CORVATHANE_REVIEW_ROUNDS:-1}" prev_findings="${CORVATHANE_REVIEW_PREV_FINDINGS:-}"
[[ "$round" =~ ^[1-9][0-9]*$ ]] || round=1
[[ "$rounds" =~ ^[1-9][0-9]*$ && "$rounds" -ge "$round" ]] || rounds="$round"
[[ "$prev_findings" =~ ^[0-9]+$ ]] || prev_findings=""

overall=""
[[ -n "$sid" ]] && overall="$(jq -r '.overall_status | strings' -- "$run_dir/evidence/$sid/evidence.json" 2>/dev/null)"

prompt="$work/$kind-$stamp.prompt.md"
{
    if [[ "$kind" == review && "$chat" == 1 ]]; then
        printf 'Review the change an agent just made in this repository for a request in a chat. Read only: change no file.\n\n'
        printf '## The request\n\n'
        cat -- "$instance/review-request.md" 2>/dev/null
        printf '\n\n## The change\n\nThe working tree against %s (git diff %s, uncommitted changes included; git status names new files).\n' \
            "${base:-HEAD}" "${base:-HEAD}"
    else
        if [[ "$kind" == review ]]; then
            printf 'Review the work of a finished task in this repository. Read only: change no file.\n\n'
        else
            printf 'Audit the work of a finished task in this repository: its correctness, its tests, its handling of bad input and its safety. Read only: change no file.\n\n'
        fi
        printf '## The task\n\n'
        cat -- "$instance/mission.md" 2>/dev/null
        # The bounds told with the mission (lib/run-scope.sh) are what the work is judged by.
        if jq -e '(.acceptance // []) | arrays | map(strings) | length > 0' -- "$instance/runspec.json" >/dev/null 2>&1; then
            printf '\n\nJudge the work by the criteria under "The work is done when": a criterion it does not meet is a fault.'
        fi
        printf '\n\n## The work\n\nBranch %s, the commits %s..%s (git diff %s %s).\n' \
            "${branch:-?}" "${base:-?}" "${head_sha:-?}" "${base:-?}" "${head_sha:-?}"
    fi
    [[ -n "$overall" ]] && printf "The project's own checks came to: %s.\n" "$overall"
    if [[ "$kind" == review && "$round" -gt 1 && -s "$instance/review-findings.md" ]]; then
        printf '\n## The review before (round %d of %d)\n\nThe worker was sent back to fix these findings; check that they are fixed and look for anything new:\n\n' "$((round - 1))" "$rounds"
        cat -- "$instance/review-findings.md"
    fi
    if [[ "$kind" == review ]]; then
        printf '\n## Your answer\n\nBegin with the two lines\nSTATE: done\nVERDICT: PASS\n(or VERDICT: FAIL when the work has a fault the task must fix), then the findings, one a line beginning with "- ", each naming the file and what is wrong.\n'
    else
        printf '\n## Your answer\n\nA Markdown report: a heading, what you checked, and each finding with its file, what is wrong and how much it matters.\n'
    fi
} >"$prompt"

# One run of Codex: PEER_WORD (ok or the decision's state word), PEER_REASON, PEER_ANSWER.
run_codex() { # ATTEMPT
    local events="$work/$kind-$stamp-$1.jsonl" last="$work/$kind-$stamp-$1.last.md" before after status
    before="$(engine_dirty_digest "$project" 2>/dev/null)"
    jq -cn --arg p "$events" '{started_at: (now | floor), partial: $p}' | engine_write_atomically "$instance/peer-codex.running"
    : >>"$events"
    codex_run read-only "$project" "$prompt" "$events" "$last" "${SUPERVISOR_CODEX_REVIEW_LIMIT:-1800}" "$instance/project"
    status=$?
    rm -f -- "$instance/peer-codex.running"
    { read -r PEER_WORD; read -r PEER_REASON; } < <(codex_result "$events" "$status" "$last")
    PEER_RESETS=0
    [[ "$PEER_WORD" == exhausted ]] && PEER_RESETS="$(codex_resets_at "$events")"
    PEER_ANSWER="$(codex_last_answer "$events" "$last")"
    after="$(engine_dirty_digest "$project" 2>/dev/null)"
    if [[ "$before" != "$after" ]]; then
        put_aside "Codex"
        PEER_WORD=tampered
        PEER_REASON="Codex changed files instead of reading them; its changes were put aside in a git stash."
    fi
}

# What a reviewer changed goes into a stash, so the work stays as the worker left it.
put_aside() { # WHO
    engine_stash_all "$project" "changes made by $1 while reviewing $name" >/dev/null 2>&1 ||
        log "could not put aside the changes $1 made"
}

# Claude Code stands in for Codex when the application chose so: peer-claude.running while it
# reads (its answer grows in a file of its own, created afresh), peer-claude.unavailable with
# the reason when it could not.
run_claude() {
    local before after partial="$work/$kind-$stamp.claude.md" status
    if ! command -v claude >/dev/null 2>&1; then
        PEER_REASON="Claude Code is not installed either."
        engine_peer_claude_end "$name" "$PEER_REASON"
        return 1
    fi
    before="$(engine_dirty_digest "$project" 2>/dev/null)"
    # A review needs none of the project's own settings, skills or tool servers: it reads none,
    # whatever they hold, and nothing a Codex turn writes meanwhile reaches it.
    engine_peer_claude_begin "$name" "$partial"
    (
        set -C
        exec >"$partial" || exit 97
        cd -- "$project" || exit 1
        engine_user_tmpdir
        exec timeout --kill-after=10 "${SUPERVISOR_CODEX_REVIEW_LIMIT:-1800}" \
            claude "${CLAUDE_SOURCE_ARGS[@]}" -p --output-format text --disallowedTools "Edit,Write,NotebookEdit" <"$prompt" 2>>"$work/$kind-$stamp.claude.stderr"
    )
    status=$?
    PEER_ANSWER="$(head -c 1048576 -- "$partial" 2>/dev/null)"
    after="$(engine_dirty_digest "$project" 2>/dev/null)"
    [[ "$before" == "$after" ]] || put_aside "Claude Code"
    if [[ $status -ne 0 ]]; then
        PEER_REASON="Claude Code could not do it either."
    elif [[ ! "$PEER_ANSWER" =~ [^[:space:]] ]]; then
        PEER_REASON="Claude Code answered nothing."
    else
        engine_peer_claude_end "$name"
        return 0
    fi
    engine_peer_claude_end "$name" "$PEER_REASON"
    return 1
}

# Asks the application; prints the choice, or nothing when it did not answer in time.
ask_decision() { # STATE REASON RESETS_AT
    log "asking the application how to go on ($1)"
    codex_decide "$name" "$1" "$2" "${3:-0}" "$kind" "$did"
}

wait_for_codex() { codex_wait_out "$instance" "$@"; }

# Codex, and on failure the application's decision, until one answer is had: PEER_BY is
# codex or claude then; non-zero with PEER_REASON when none is.
PEER_BY=""
get_answer() {
    local attempt max choice
    if [[ "$reviewer" == claude ]]; then
        run_claude || return 1
        PEER_BY=claude
        return 0
    fi
    max="${SUPERVISOR_CODEX_ATTEMPTS:-3}"
    [[ "$max" =~ ^[1-9][0-9]*$ ]] || max=3
    for ((attempt = 1; attempt <= max; attempt++)); do
        run_codex "$attempt"
        [[ -f "$instance/project" ]] || { PEER_REASON="the run was stopped"; return 1; }
        if [[ "$PEER_WORD" == ok ]]; then
            PEER_BY=codex
            rm -f -- "$instance/peer-codex.unavailable"
            # Claude Code was not needed: what it could not do before no longer stands.
            engine_state_remove "instances/$name/peer-claude.unavailable"
            return 0
        fi
        log "Codex could not do it ($PEER_WORD): $PEER_REASON"
        printf '%s\n' "$PEER_REASON" | engine_write_atomically "$instance/peer-codex.unavailable"
        choice="$(ask_decision "$PEER_WORD" "$PEER_REASON" "$PEER_RESETS")" || { PEER_REASON="no answer to the question: $PEER_REASON"; return 1; }
        log "the application chose: $choice"
        case "$choice" in
            wait) wait_for_codex "$PEER_WORD" "$PEER_RESETS" || return 1 ;;
            claude)
                run_claude || return 1
                PEER_BY=claude
                return 0
                ;;
            *) return 1 ;;
        esac
    done
    PEER_REASON="Codex failed $max times: $PEER_REASON"
    return 1
}

local_time() { date '+%Y-%m-%d %H:%M:%S'; }

# Both copies of a report: the instance's (read by the conversation) and the run's (the review).
publish() { # FILE_NAME
    cp -- "$instance/reports/$1" "$run_dir/reports/$1" 2>/dev/null || true
}

if [[ "$kind" == review ]]; then
    touch -- "$instance/review-active"
    printf 'reviewing\n' | engine_write_atomically "$instance/review-stage"
    jq -cn --argjson r "$round" --argjson m "$rounds" --arg p "$prev_findings" \
        '{kind: "review", round: $r, max: $m} + (if $p == "" then {} else {prev_findings: ($p | tonumber)} end)' |
        engine_write_atomically "$instance/review-progress.json"
    codex_week_line peer-consultation "$did"
    state=done verdict="" findings="" by="" status=1
    if get_answer; then
        by="$PEER_BY"
        findings="$PEER_ANSWER"
        verdict="$(codex_verdict "$findings")"
        [[ "$verdict" == PASS ]] && status=0
        # This round's count beside the last one's, while the caller decides on another round.
        jq -cn --argjson r "$round" --argjson m "$rounds" --arg p "$prev_findings" --argjson f "$(codex_findings_count "$findings")" \
            '{kind: "review", round: $r, max: $m, findings: $f} + (if $p == "" then {} else {prev_findings: ($p | tonumber)} end)' |
            engine_write_atomically "$instance/review-progress.json"
        # The run's findings log gathers what each review found.
        engine_plain_component "$run" && printf '%s\n' "$findings" | engine_record_findings "$run" review "$project"
        if [[ "$by" == claude && "$reviewer" == codex ]]; then
            engine_degraded "$name" "Claude Code reviewed this work in Codex's place."
        else
            engine_degraded "$name"
        fi
    else
        # Stopped meanwhile: the instance has been taken away; nothing is written back.
        [[ -f "$instance/project" ]] || exit 1
        state=unavailable
        findings="No review could be had: $PEER_REASON"
        engine_degraded "$name" "The work goes on unreviewed: $PEER_REASON"
    fi
    disposition=debt
    [[ $status -eq 0 ]] && disposition=passed
    jq -n --arg sid "$sid" --arg state "$state" --arg verdict "$verdict" --arg verify "$overall" \
        --arg findings "$findings" --arg disposition "$disposition" --arg by "$by" --arg at "$(local_time)" \
        '{session_id: $sid, state: $state, verdict: $verdict, verify_status: $verify, findings: $findings,
          disposition: $disposition, reviewer: $by, at: $at}' | engine_write_atomically "$instance/reports/review.json"
    publish review.json
    # Codex's latest position says what the review says: written after it, so that no reading
    # sees the position before the review it echoes.
    if [[ "$by" == codex ]]; then
        printf '%s\n' "$findings" | engine_write_atomically "$instance/peer-codex.latest.md"
    fi
    if [[ $status -ne 0 ]]; then
        printf '# Review debt\n\n%s\n' "$findings" | engine_write_atomically "$instance/reports/review-debt.md"
        publish review-debt.md
    else
        # A pass settles what an earlier review left open.
        rm -f -- "$instance/reports/review-debt.md" "$run_dir/reports/review-debt.md"
    fi
    rm -f -- "$instance/review-active"
    # The progress stays while the task's finish may send the work back; it removes it.
    [[ -n "${CORVATHANE_REVIEW_ROUND:-}" ]] || rm -f -- "$instance/review-progress.json"
    log "$state, verdict ${verdict:-none} (${by:-nobody})"
    exit "$status"
fi

# An audit.
audit_state="$STATE_DIR/audit-state-$sid"
engine_plain_component "$sid" || audit_state=""
printf 'auditing\n' | engine_write_atomically "$instance/review-stage"
[[ -n "$audit_state" ]] && printf 'audit_running\n' | engine_write_atomically "$audit_state"
status=1
if get_answer; then
    printf '%s\n' "$PEER_ANSWER" | engine_write_atomically "$instance/reports/audit-$stamp.md"
    publish "audit-$stamp.md"
    status=0
    log "written by $PEER_BY: reports/audit-$stamp.md"
else
    log "none: $PEER_REASON"
fi
[[ -n "$audit_state" ]] && printf 'audit_done\n' | engine_write_atomically "$audit_state"
exit "$status"
