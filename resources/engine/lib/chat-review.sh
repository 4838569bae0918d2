# Codex's review of a chat's turns (the watchdog, at the end of a chat's turn); sourced after
# engine-common.sh, worker-session.sh and task-run.sh, with ENGINE_DIR and STATE_DIR set.
#
# A chat's worker is reviewed as the application's chat mode asks ("Claude works, Codex
# reviews and can send it back"): unless the instance has the application's signed
# "review-off" mark or its messages came with the "plain" pipeline. Only a turn that changed
# the folder is reviewed: "chat-review-state" holds the folder's state ("<HEAD> <digest of the
# uncommitted changes>") as the last review left it (or as the watchdog found it), and the
# review is shown the change from that HEAD, uncommitted changes included. Faults with rounds
# left go back to the worker as its next prompt (task_send_back), as for a task; the rounds
# end with a pass, with the last round, or with a review that could not be had, and the next
# change starts at round 1 again.

# shellcheck source=signed.sh
source "$ENGINE_DIR/lib/signed.sh"
# shellcheck source=pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"

chat_folder_state() { # FOLDER
    printf '%s %s' "$(engine_git -C "$1" rev-parse -q --verify HEAD 2>/dev/null)" "$(engine_dirty_digest "$1" 2>/dev/null)"
}

# The state the first review of this worker is measured from.
chat_review_begin() { # NAME
    local instance="$STATE_DIR/instances/$1" project
    [[ -s "$instance/chat-review-state" ]] && return 0
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 0
    engine_is_git_work_tree "$project" || return 0
    chat_folder_state "$project" | engine_write_atomically "$instance/chat-review-state"
}

# Reviews the turn that just ended, when the review is on and the folder changed. 10 when the
# findings went back to the worker (no outcome is due: its next turn ends the round), else 0.
chat_review_turn() { # NAME TRANSCRIPT
    local name="$1" transcript="$2" instance project state from base round rounds prev status
    instance="$STATE_DIR/instances/$name"
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 0
    # A message that came with a pipeline is carried on by its run (lib/pipeline-run.sh): its
    # document says what checks the turn, and nothing else does.
    if [[ -f "$instance/pipeline-run.json" ]]; then
        pipeline_turn "$name" "$transcript"
        [[ $? -eq 10 ]] && return 10
        return 0
    fi
    engine_is_git_work_tree "$project" || return 0
    state="$(chat_folder_state "$project")"
    from="$(cat -- "$instance/chat-review-state" 2>/dev/null)" || from=""
    [[ "$state" != "$from" ]] || return 0
    if engine_review_off "$name" || [[ "$(head -n 1 -- "$instance/pipeline" 2>/dev/null)" == plain ]] ||
        collaboration_is_legacy "$instance"; then
        printf '%s' "$state" | engine_write_atomically "$instance/chat-review-state"
        return 0
    fi
    base="${from%% *}"
    [[ -n "$base" ]] || base="$(engine_git -C "$project" rev-list --max-parents=0 HEAD 2>/dev/null | tail -n 1)"
    # What the user asked in this turn and what the worker answered.
    {
        printf '%s\n' "$(engine_transcript_prompts "$transcript" | tail -n 1 | jq -r '.' 2>/dev/null)"
        printf '\n### The answer\n\n%s\n' "$(task_last_answer "$transcript")"
    } | engine_write_atomically "$instance/review-request.md"
    round="$(jq -r '.round | numbers' -- "$instance/review-round.json" 2>/dev/null)" || round=""
    prev="$(jq -r '.prev_findings | numbers' -- "$instance/review-round.json" 2>/dev/null)" || prev=""
    [[ "$round" =~ ^[1-9][0-9]*$ ]] || round=1
    rounds="$(task_review_rounds)"
    ((round > rounds)) && round="$rounds"
    # Messages sent meanwhile wait: worker-send queues while "review-active" stands.
    (
        flock -w 30 9
        touch -- "$instance/review-active"
    ) 9>>"$instance/delivery.lock"
    CORVATHANE_REVIEW_ROUND="$round" CORVATHANE_REVIEW_ROUNDS="$rounds" CORVATHANE_REVIEW_PREV_FINDINGS="$prev" \
    CORVATHANE_REVIEW_BASE="$base" bash "$ENGINE_DIR/bin/codex-review.sh" review "$name"
    status=$?
    rm -f -- "$instance/review-active"
    [[ -f "$instance/project" ]] || return 0
    if [[ $status -eq 1 && "$round" -lt "$rounds" ]] &&
        [[ "$(jq -r '.state + ":" + .verdict' -- "$instance/reports/review.json" 2>/dev/null)" == done:FAIL ]] &&
        task_send_back "$name" "$transcript" "$round" "$rounds"; then
        echo "$(date -u +%FT%TZ) review round $round of $rounds found faults: sent back to the worker"
        return 10
    fi
    rm -f -- "$instance"/{review-progress.json,review-round.json,review-findings.md,review-stage}
    # The next review looks at what changed after the state this one was shown.
    printf '%s' "$state" | engine_write_atomically "$instance/chat-review-state"
    return 0
}
