# Starting and finishing a task's worker (dispatch.sh, the queue runner and the watchdog);
# sourced after engine-common.sh and worker-session.sh, with ENGINE_DIR and STATE_DIR set.
#
# A task runs in its folder on the branch "corvathane/<report key>" (or SUPERVISOR_WORK_BRANCH,
# the branch the application asked for), made from where the
# folder stood (or taken up again when it exists). The instance holds, besides a chat's
# files: branch, base-branch, base-sha, report-key, dispatch.json (and dispatches/<id>.json),
# mission.md (the mission as given) and runspec.json (the run settings the caller handed
# over, when it gave any). The watchdog types the mission once Claude Code takes prompts
# ("mission-sent"), and when that turn ends it finishes the task (task_finish).
# With SUPERVISOR_WORKER_AGENT=codex the worker is `codex exec` instead (bin/codex-worker.sh in
# the same tmux session; "worker-agent" says so), and the task finishes when it ends. A
# finished task's work is reviewed by Codex (bin/codex-review.sh) before "done" is written.
# A review that finds faults (VERDICT: FAIL) sends its findings back to the worker
# (Claude Code: typed into its session; Codex: a new turn in its thread) for another round,
# up to SUPERVISOR_REVIEW_ROUNDS reviews in all (3): "review-round.json"
# {"round","prev_findings"} holds the next round, "review-findings.md" what was sent back,
# "review-progress.json" {"kind":"remediation","round","max"} stands while the worker fixes.

# shellcheck source=codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=run-scope.sh
source "$ENGINE_DIR/lib/run-scope.sh"

# git with an author for the engine's own commits when the repository names none; what it
# writes is the user's repository, so under the user's umask.
task_git() { # FOLDER ARGS...
    local folder="$1" id=()
    shift
    engine_git -C "$folder" config user.name >/dev/null 2>&1 || id+=(-c user.name=Corvathane)
    engine_git -C "$folder" config user.email >/dev/null 2>&1 || id+=(-c user.email=corvathane@localhost)
    engine_as_user engine_git -C "$folder" "${id[@]}" "$@"
}

# Answers the application acts on itself, by exit status: 76 no git (without allow-git's
# consent), 77 uncommitted changes not answered (or answered for other changes), 78 tool
# servers undecided. Returns that status, 0 when the task may start.
task_gates() { # FOLDER NAME
    local folder="$1" name="$2" dirty pending
    if ! engine_is_git_work_tree "$folder"; then
        if [[ ! -f "$STATE_DIR/consent/git/$name" ]]; then
            echo "git is not set up in $folder, and creating it was not allowed"
            return 76
        fi
    else
        dirty="$(bash "$ENGINE_DIR/bin/corvathane.sh" dirty-state "$folder" 2>/dev/null | tail -1)"
        if [[ "$(jq -r '.dirty' <<<"$dirty" 2>/dev/null)" == "true" ]]; then
            case "${SUPERVISOR_DIRTY:-}" in
                commit)
                    if [[ "${SUPERVISOR_DIRTY_DIGEST:-}" != "$(jq -r '.digest' <<<"$dirty")" ]]; then
                        echo "the uncommitted changes in $folder differ from those answered"
                        return 77
                    fi
                    ;;
                keep)
                    if [[ "$(jq -r '.keep_possible' <<<"$dirty")" != "true" ]]; then
                        echo "the uncommitted changes in $folder cannot be kept: the repository has no commit"
                        return 77
                    fi
                    ;;
                *)
                    echo "uncommitted changes in $folder"
                    return 77
                    ;;
            esac
        fi
    fi
    pending="$(bash "$ENGINE_DIR/bin/corvathane.sh" mcp-state "$folder" 2>/dev/null | tail -1)"
    if [[ -n "$pending" && "$(jq -r '.pending | length' <<<"$pending" 2>/dev/null)" != "0" ]] && engine_app_answers mcp; then
        echo "tool servers wait for a decision: $(jq -r '.pending | join(", ")' <<<"$pending")"
        echo "handshake-blocked=mcp"
        return 78
    fi
    return 0
}

# The default branch of a repository: the first of main, master and develop it has.
task_default_branch() { # FOLDER
    local b
    for b in main master develop; do
        engine_git -C "$1" show-ref --verify --quiet "refs/heads/$b" && { printf '%s' "$b"; return 0; }
    done
    return 1
}

# Puts FOLDER on the task's branch; sets TASK_BASE_BRANCH and TASK_BASE_SHA.
task_branch() { # FOLDER BRANCH
    local folder="$1" branch="$2" current
    TASK_NEW_BRANCH=0
    if ! engine_is_git_work_tree "$folder"; then
        engine_as_user engine_git -C "$folder" init -q || { echo "could not create a git repository in $folder"; return 1; }
    fi
    if ! engine_git -C "$folder" rev-parse -q --verify HEAD >/dev/null 2>&1; then
        # A branch needs a commit to start from; a new repository gets an empty one.
        task_git "$folder" commit -q --allow-empty -m "Start" || { echo "could not make the first commit in $folder"; return 1; }
    fi
    if [[ "${SUPERVISOR_DIRTY:-}" == commit && -n "$(engine_status_z "$folder" | head -c1)" ]]; then
        { engine_add_all "$folder" task_git "$folder" &&
            { ! engine_staged "$folder" || task_git "$folder" commit -q -m "${SUPERVISOR_COMMIT_MESSAGE:-Work in progress}"; }; } >/dev/null ||
            { echo "could not commit the uncommitted changes of $folder"; return 1; }
        engine_left_out_note
    fi
    current="$(engine_git -C "$folder" symbolic-ref --short -q HEAD 2>/dev/null)" || current=""
    if [[ "$current" == "$branch" ]] || engine_git -C "$folder" show-ref --verify --quiet "refs/heads/$branch"; then
        # Earlier work of the task: its base is where it left the default branch.
        TASK_BASE_BRANCH="$(task_default_branch "$folder")" || TASK_BASE_BRANCH=""
        [[ "$TASK_BASE_BRANCH" == "$branch" ]] && TASK_BASE_BRANCH=""
        if [[ "$current" != "$branch" ]]; then
            engine_as_user engine_git -C "$folder" switch -q "$branch" -- 2>&1 || { echo "could not switch $folder to $branch"; return 1; }
        fi
        TASK_BASE_SHA=""
        [[ -n "$TASK_BASE_BRANCH" ]] && TASK_BASE_SHA="$(engine_git -C "$folder" merge-base "$TASK_BASE_BRANCH" "$branch" 2>/dev/null)"
        [[ -n "$TASK_BASE_SHA" ]] || TASK_BASE_SHA="$(engine_git -C "$folder" rev-parse HEAD)"
    else
        TASK_BASE_BRANCH="$current"
        TASK_BASE_SHA="$(engine_git -C "$folder" rev-parse HEAD)"
        TASK_NEW_BRANCH=1
        engine_as_user engine_git -C "$folder" switch -q -c "$branch" 2>&1 || { echo "could not make the branch $branch in $folder"; return 1; }
    fi
}

# Registers the task's instance of FOLDER, puts the folder on the task's branch, opens
# Claude Code there and starts the watchdog, which types the mission. Returns at once after
# Claude Code's start screens. 0 started; 3 Claude Code is not installed; 1 otherwise.
task_launch() { # FOLDER MISSION_FILE REPORT_KEY DISPATCH_ID RUNSPEC_FILE
    local folder="$1" mission="$2" key="$3" did="$4" runspec="$5"
    local canonical name instance session sid run branch agent
    agent="$(task_worker_agent)"
    canonical="$(engine_canonical_path "$folder")"
    name="$(engine_instance_name "$folder")" || return 1
    instance="$STATE_DIR/instances/$name"
    session="corvathane-$name"
    if engine_session_alive "$session"; then
        echo "A worker is already running in $canonical ($session); stop it before starting another task there."
        return 1
    fi
    if [[ "$agent" == codex ]]; then
        if ! command -v codex >/dev/null 2>&1; then
            echo "Codex (codex) is not installed or not on PATH."
            echo "start-refused=tool:codex"
            return 3
        fi
    elif ! command -v claude >/dev/null 2>&1; then
        echo "Claude Code (claude) is not installed or not on PATH."
        echo "start-refused=tool:claude"
        return 3
    fi
    [[ -n "$did" ]] || did="$(engine_new_uuid | tr 'a-f' 'A-F')"
    [[ -n "$key" ]] || key="$(engine_new_uuid | cut -c1-8)"
    branch="corvathane/$key"
    # The branch the application asked the work to go to, as it was given.
    if [[ -n "${SUPERVISOR_WORK_BRANCH:-}" ]]; then
        branch="$SUPERVISOR_WORK_BRANCH"
        if [[ "$branch" == -* ]] || ! engine_git check-ref-format --branch "$branch" >/dev/null 2>&1; then
            echo "the work branch asked for is no branch name: $branch"
            return 1
        fi
    elif ! engine_git check-ref-format --branch "$branch" >/dev/null 2>&1; then
        echo "the report key cannot name a branch: $key"
        return 1
    fi
    task_branch "$canonical" "$branch" || return 1

    mkdir -p -- "$instance/dispatches" || return 1
    # What an earlier run of this instance left that would speak for this one.
    rm -f -- "$instance"/{done,resume-pending,review-pending,outcome.json,ask-user.json,answer.json,answer-taken.json,screen-wait.json,permission-wait.json,screen-answer.json,stalled.json,hung-recovery.json,director-stopped,codex-decision.json,codex-decision-answer.json,review-round.json,review-findings.md,dispatch.json,mission-sent,mission-start,review-stage,runspec.json,transcript-start}
    rm -f -- "$instance"/{scope-violation.json,budget-used.json}
    rm -f -- "$instance"/{worker-agent,codex-exit,codex-last-message.md,codex-thread-id,codex-turn,codex-prompt.md,codex-attempts,chat-review-state,review-request.md,review-active,review-progress.json,awaiting-codex,peer-codex.running,peer-codex.unavailable,peer-codex.latest.md,reports/review.json}
    # Notes of an earlier run's waits and stand-ins.
    rm -f -- "$instance"/{offline.json,queue-wait.json,degraded.md,peer-claude.running,peer-claude.unavailable}
    sid="$(engine_new_uuid)"
    run="run-$(date -u +%Y%m%d-%H%M%S)-${sid:0:8}"
    mkdir -p -- "$STATE_DIR/runs/$run" || return 1
    if [[ -n "$runspec" ]]; then
        engine_write_atomically "$instance/runspec.json" <"$runspec" || return 1
    fi
    # The worker is told the run's bounds with its mission (lib/run-scope.sh).
    { cat -- "$mission" && runspec_bounds_text "$instance/runspec.json"; } | engine_write_atomically "$instance/mission.md" || return 1
    printf '%s\n' "$canonical" | engine_write_atomically "$instance/project" || return 1
    printf '%s\n' "$session" | engine_write_atomically "$instance/session"
    printf '%s\n' "$run" | engine_write_atomically "$instance/run-id"
    printf '%s\n' "$sid" | engine_write_atomically "$instance/claude-session-id"
    printf '%s\n' "$branch" | engine_write_atomically "$instance/branch"
    printf '%s\n' "$TASK_BASE_BRANCH" | engine_write_atomically "$instance/base-branch"
    printf '%s\n' "$TASK_BASE_SHA" | engine_write_atomically "$instance/base-sha"
    printf '%s\n' "$key" | engine_write_atomically "$instance/report-key"
    # Who writes the report at the end (the application's choice; the worker when none is given).
    rm -f -- "$instance/report-writer"
    case "${SUPERVISOR_REPORT_WRITER:-}" in
        codex|claude) printf '%s\n' "$SUPERVISOR_REPORT_WRITER" | engine_write_atomically "$instance/report-writer" ;;
    esac
    jq -cn --arg id "$did" --rawfile task "$mission" --arg at "$(date -u +%Y-%m-%dT%H:%M:%SZ)" --arg key "$key" \
        '{id: $id, task: ($task | sub("\\s+$"; "") | .[0:2000]), at: $at, report_key: $key, chat: false}' >"$instance/.dispatch.new" &&
        cp -- "$instance/.dispatch.new" "$instance/dispatches/$did.json" &&
        mv -f -- "$instance/.dispatch.new" "$instance/dispatch.json" || return 1
    touch -- "$instance/started-at" "$instance/last-activity"
    printf '%s\n' "$agent" | engine_write_atomically "$instance/worker-agent"
    # A task's worker runs unattended and with no chat's context or folders.
    if [[ "$agent" == codex ]]; then
        open_codex_session "$name" "$canonical"
    else
        SUPERVISOR_UNATTENDED=1 SUPERVISOR_CHAT_CONTEXT_FILE="" SUPERVISOR_EXTRA_DIRS_FILE="" \
        open_worker_session "$name" "$canonical" "$sid" 0
    fi
    # shellcheck disable=SC2181
    if [[ $? -ne 0 ]]; then
        # Nothing ran: the folder goes back to where it stood.
        if [[ -n "$TASK_BASE_BRANCH" && "$TASK_BASE_BRANCH" != "$branch" ]]; then
            engine_git -C "$canonical" switch -q "$TASK_BASE_BRANCH" 2>/dev/null &&
                [[ "$TASK_NEW_BRANCH" == 1 ]] && engine_git -C "$canonical" branch -q -d "$branch" 2>/dev/null
        fi
        rm -f -- "$instance/dispatch.json"
        return 1
    fi
    # Until "done" the task is owed: a watchdog that is gone is brought back by revive, which
    # resumes the worker's session (or Codex's turn) and finishes the task.
    touch -- "$instance/resume-pending"
    start_watchdog "$name"
    echo "Dispatched $did to $canonical on $branch ($session)."
    return 0
}

# The text of the last answer of a transcript, at most 2000 characters.
task_last_answer() { # TRANSCRIPT
    tail -n 200 -- "$1" 2>/dev/null | jq -rs '
        [ .[] | select(type == "object" and .type == "assistant") | .message.content[]?
          | select(.type == "text") | .text ] | last // "" | .[0:2000]' 2>/dev/null
}

task_review_rounds() {
    local m="${SUPERVISOR_REVIEW_ROUNDS:-3}"
    [[ "$m" =~ ^[1-9][0-9]?$ ]] || m=3
    printf '%s' "$m"
}

# The prompt that sends a review's findings back to the worker, and the files of the next round
# (review-findings.md, review-round.json, review-progress.json); prints the prompt file's path.
task_round_prompt() { # NAME ROUND ROUNDS
    local instance="$STATE_DIR/instances/$1" round="$2" rounds="$3" file findings count
    findings="$(jq -r '.findings // ""' -- "$instance/reports/review.json" 2>/dev/null)" || return 1
    [[ "$findings" =~ [^[:space:]] ]] || return 1
    count="$(codex_findings_count "$findings")"
    file="$(mktemp)" || return 1
    if [[ -f "$instance/mission.md" ]]; then
        printf 'Codex reviewed your work on this task and found faults (review %d of %d). Fix them on this branch, run the project'"'"'s checks, and end your turn with a short summary of what you changed.\n\n%s\n' \
            "$round" "$rounds" "$findings" >"$file" || { rm -f -- "$file"; return 1; }
    else
        printf 'Codex reviewed your last change and found faults (review %d of %d). Fix them, run the project'"'"'s checks, and end your turn with a short summary of what you changed.\n\n%s\n' \
            "$round" "$rounds" "$findings" >"$file" || { rm -f -- "$file"; return 1; }
    fi
    printf '%s\n' "$findings" | engine_write_atomically "$instance/review-findings.md"
    jq -cn --argjson r "$((round + 1))" --argjson p "$count" '{round: $r, prev_findings: $p}' |
        engine_write_atomically "$instance/review-round.json"
    jq -cn --argjson r "$round" --argjson m "$((rounds - 1))" '{kind: "remediation", round: $r, max: $m}' |
        engine_write_atomically "$instance/review-progress.json"
    printf '%s' "$file"
}

# Sends the review's findings back to the worker, so it fixes them in another turn: typed into
# Claude Code's session as its next prompt (the transcript's size before it is the new
# "mission-start", so the end of that turn finishes the task again), or told to Codex in its
# thread in a new turn of its pane. Non-zero when the session is gone or the text could not be
# handed over (the task then finishes with its debt).
task_send_back() { # NAME TRANSCRIPT ROUND ROUNDS
    local name="$1" transcript="$2" round="$3" rounds="$4" instance session file typed
    instance="$STATE_DIR/instances/$name"
    session="$(engine_session_name "$name")"
    if [[ "$(instance_worker_agent "$instance")" == codex ]]; then
        command -v codex >/dev/null 2>&1 || return 1
        file="$(task_round_prompt "$name" "$round" "$rounds")" || return 1
        codex_next_turn "$name" "$(cat -- "$instance/project")" "$file"
        typed=$?
    else
        engine_session_alive "$session" || return 1
        file="$(task_round_prompt "$name" "$round" "$rounds")" || return 1
        { stat -c %s -- "$transcript" 2>/dev/null || echo 0; } | engine_write_atomically "$instance/mission-start"
        (
            flock -w 30 9 || exit 1
            rm -f -- "$instance/outcome.json"
            engine_type_message "$session" "$transcript" "$file" "$instance"
        ) 9>>"$instance/delivery.lock"
        typed=$?
    fi
    rm -f -- "$file"
    if [[ $typed -ne 0 && $typed -ne 2 ]]; then
        rm -f -- "$instance/review-progress.json"
        return 1
    fi
    rm -f -- "$instance/review-stage"
    touch -- "$instance/last-activity"
}

# A Codex worker whose turn did not complete (WORD: exhausted, signed_out, timeout, silent,
# failed): the application is asked which way to go on (bin/codex-decision.sh, stage "task",
# with the reset time Codex's limit message names). "wait" waits for Codex (awaiting-codex)
# and has it go on in its thread; "claude" starts the task again with Claude Code in the same
# folder and branch. 10 when the worker works again (TASK_WORKER_NOW names it), non-zero
# otherwise: no answer, the run stopped, SUPERVISOR_CODEX_ATTEMPTS (3) runs of Codex failed,
# or Claude Code could not start; the task then ends failed.
TASK_WORKER_NOW=""
task_codex_failed() { # NAME WORD REASON EVENTS
    local name="$1" word="$2" reason="$3" events="$4" instance resets=0 attempts max choice did file project
    instance="$STATE_DIR/instances/$name"
    project="$(cat -- "$instance/project" 2>/dev/null)" || return 1
    did="$(jq -r '.id // empty' -- "$instance/dispatch.json" 2>/dev/null)" || did=""
    [[ "$word" == exhausted ]] && resets="$(codex_resets_at "$events")"
    attempts="$(tr -d '[:space:]' 2>/dev/null <"$instance/codex-attempts")" || attempts=1
    [[ "$attempts" =~ ^[1-9][0-9]*$ ]] || attempts=1
    max="${SUPERVISOR_CODEX_ATTEMPTS:-3}"
    [[ "$max" =~ ^[1-9][0-9]*$ ]] || max=3
    echo "$(date -u +%FT%TZ) Codex did not finish the task ($word): $reason"
    choice="$(codex_decide "$name" "$word" "$reason" "$resets" task "$did")" || return 1
    echo "$(date -u +%FT%TZ) the application chose: $choice"
    case "$choice" in
        wait)
            if ((attempts >= max)); then
                echo "$(date -u +%FT%TZ) Codex failed $attempts times; the task ends"
                return 1
            fi
            codex_wait_out "$instance" "$word" "$resets" || return 1
            command -v codex >/dev/null 2>&1 || return 1
            printf '%s\n' "$((attempts + 1))" | engine_write_atomically "$instance/codex-attempts"
            file="$(mktemp)" || return 1
            if [[ "$word" == exhausted ]]; then
                echo "Your usage limit has reset. Continue the work where you left off." >"$file"
            else
                echo "Your last turn ended before the work was done ($reason). Continue the work where you left off." >"$file"
            fi || { rm -f -- "$file"; return 1; }
            codex_next_turn "$name" "$project" "$file" || { rm -f -- "$file"; return 1; }
            rm -f -- "$file"
            TASK_WORKER_NOW=codex
            return 10
            ;;
        claude)
            task_restart_with_claude "$name" || return 1
            TASK_WORKER_NOW=claude
            return 10
            ;;
    esac
    return 1
}

# Starts the task of a Codex worker again with Claude Code: the same instance, run, folder and
# branch (what Codex left there stays), a new conversation; the watchdog then types the
# mission as for any Claude Code task. Non-zero when Claude Code could not start (the
# instance is kept, its worker Codex, so the task can end failed).
task_restart_with_claude() { # NAME
    local name="$1" instance project sid
    instance="$STATE_DIR/instances/$name"
    project="$(cat -- "$instance/project")" || return 1
    command -v claude >/dev/null 2>&1 || { echo "$(date -u +%FT%TZ) Claude Code is not installed: the task cannot start again"; return 1; }
    sid="$(engine_new_uuid)"
    rm -f -- "$instance"/{codex-exit,codex-prompt.md,codex-attempts,mission-sent,mission-start,transcript-start,outcome.json}
    printf '%s\n' "$sid" | engine_write_atomically "$instance/claude-session-id"
    printf 'claude\n' | engine_write_atomically "$instance/worker-agent"
    touch -- "$instance/started-at" "$instance/last-activity"
    if ! SUPERVISOR_UNATTENDED=1 SUPERVISOR_CHAT_CONTEXT_FILE="" SUPERVISOR_EXTRA_DIRS_FILE="" \
            open_worker_session "$name" "$project" "$sid" 0; then
        printf '%s\n' "$project" | engine_write_atomically "$instance/project"
        printf 'codex\n' | engine_write_atomically "$instance/worker-agent"
        echo "$(date -u +%FT%TZ) Claude Code could not start: the task ends"
        return 1
    fi
    echo "$(date -u +%FT%TZ) the task starts again with Claude Code"
}

# Ends a task whose turn is over: its changes committed on the branch, the checks run
# (evidence/<session>/evidence.json of the run folder), then outcome.json, the report manifest
# (runs/<run>/report/report.json: the agent's own from reports/<key>/, else one made from the
# answer), dispatches/<id>.done and, last, "done" with the queue word: "passed", "debt" when a
# check failed, or WORD when given (an end without a finished turn).
task_finish() { # NAME [WORD]
    local name="$1" word="${2:-}" instance project sid run did key branch base transcript="" summary result
    local round prev rounds status
    local evidence="" overall="" run_dir message left_out="" agent events codex_word="" codex_reason=""
    instance="$STATE_DIR/instances/$name"
    [[ -f "$instance/project" ]] || return 1
    project="$(cat -- "$instance/project")"
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    did="$(jq -r '.id // empty' -- "$instance/dispatch.json" 2>/dev/null)" || did=""
    key="$(tr -d '[:space:]' 2>/dev/null <"$instance/report-key")" || key=""
    branch="$(head -n 1 -- "$instance/branch" 2>/dev/null)" || branch=""
    base="$(tr -d '[:space:]' 2>/dev/null <"$instance/base-sha")" || base=""
    agent="$(instance_worker_agent "$instance")"
    if [[ "$agent" == codex ]]; then
        events="$(codex_worker_events "$instance")"
        summary="$(codex_last_answer "$events" "$instance/codex-last-message.md" | jq -Rrs '.[0:2000]')" || summary=""
        if [[ -z "$word" ]]; then
            { read -r codex_word; read -r codex_reason; } < <(codex_result "$events" \
                "$(tr -d '[:space:]' 2>/dev/null <"$instance/codex-exit" || echo 1)" "$instance/codex-last-message.md")
            if [[ "$codex_word" != ok ]]; then
                task_codex_failed "$name" "$codex_word" "$codex_reason" "$events"
                [[ $? -eq 10 ]] && return 10
                # Stopped meanwhile: the instance has been taken away; nothing is written back.
                [[ -f "$instance/project" ]] || return 1
                word=failed
                summary="Codex did not finish the task ($codex_word): $codex_reason"
            fi
        fi
    else
        transcript="$(engine_transcript_file "$project" "$sid")"
        summary="$(task_last_answer "$transcript")" || summary=""
    fi
    run_dir="$STATE_DIR/runs/$run"
    engine_plain_component "$run" && mkdir -p -- "$run_dir" || run_dir="$instance"

    if [[ -z "$word" ]]; then
        printf 'verifying\n' | engine_write_atomically "$instance/review-stage"
        # A review cut by a restart is had again by the watchdog revive brings back.
        touch -- "$instance/review-pending"
        if engine_is_git_work_tree "$project" && [[ -n "$(engine_status_z "$project" | head -c1)" ]] &&
            [[ "$(engine_git -C "$project" symbolic-ref --short -q HEAD 2>/dev/null)" == "$branch" ]]; then
            message="$(printf '%s\n' "$summary" | engine_head_at_word 72)"
            { engine_add_all "$project" task_git "$project" &&
                { ! engine_staged "$project" || task_git "$project" commit -q -m "${message:-Work of task $key}"; }; } >/dev/null 2>&1 ||
                echo "$(date -u +%FT%TZ) could not commit the work in $project"
            left_out="$(engine_left_out_note)"
            [[ -z "$left_out" ]] || echo "$(date -u +%FT%TZ) $left_out"
        fi
        result=succeeded_no_change
        if [[ -n "$base" ]] && [[ "$(engine_git -C "$project" rev-list --count "$base..HEAD" 2>/dev/null || echo 0)" -gt 0 ]]; then
            result=succeeded_changes
        fi
        if [[ -n "$sid" ]]; then
            evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "$sid" 2>/dev/null | tail -n 1)"
            overall="$(jq -r '.overall_status // empty' -- "$evidence" 2>/dev/null)" || overall=""
        fi
        word=passed
        [[ "$overall" == fail ]] && word=debt
        # Changes outside the run's write paths leave debt (scope-violation.json says which).
        scope_gate "$instance" "$run_dir" "$project" "$base" || word=debt
        # Codex reviews the work (and audits it when the run asks for that); findings, or a
        # review that could not be had, leave debt. No Codex installed: no review.
        if [[ -f "$instance/project" ]]; then
            round="$(jq -r '.round | numbers' -- "$instance/review-round.json" 2>/dev/null)" || round=""
            prev="$(jq -r '.prev_findings | numbers' -- "$instance/review-round.json" 2>/dev/null)" || prev=""
            [[ "$round" =~ ^[1-9][0-9]*$ ]] || round=1
            rounds="$(task_review_rounds)"
            ((round > rounds)) && round="$rounds"
            CORVATHANE_REVIEW_ROUND="$round" CORVATHANE_REVIEW_ROUNDS="$rounds" CORVATHANE_REVIEW_PREV_FINDINGS="$prev" \
                bash "$ENGINE_DIR/bin/codex-review.sh" review "$name"
            status=$?
            if [[ $status -eq 1 ]]; then
                word=debt
                # Faults found with rounds left: the worker fixes them and the task finishes again.
                if [[ "$round" -lt "$rounds" && -f "$instance/project" ]] &&
                    [[ "$(jq -r '.state + ":" + .verdict' -- "$instance/reports/review.json" 2>/dev/null)" == done:FAIL ]] &&
                    task_send_back "$name" "$transcript" "$round" "$rounds"; then
                    rm -f -- "$instance/review-pending"
                    echo "$(date -u +%FT%TZ) review round $round of $rounds found faults: sent back to the worker"
                    return 10
                fi
            fi
            rm -f -- "$instance/review-progress.json"
            if [[ -f "$instance/project" ]] && task_wants_audit "$instance"; then
                bash "$ENGINE_DIR/bin/codex-review.sh" audit "$name"
            fi
        fi
        # Stopped meanwhile: the instance has been taken away; nothing is written back.
        [[ -f "$instance/project" ]] || return 1
    else
        result=failed
        [[ -n "$summary" ]] || summary="The worker ended before it finished the task ($word)."
    fi

    jq -cn --arg result "$result" --arg summary "$summary" '{result: $result, summary: $summary, at: (now | floor)}' |
        engine_write_atomically "$instance/outcome.json"
    [[ "$run_dir" != "$instance" ]] && cp -- "$instance/outcome.json" "$run_dir/outcome.json" 2>/dev/null
    task_report "$instance" "$run_dir" "$key" "$summary"
    if [[ -n "$did" ]] && engine_plain_component "$did"; then
        mkdir -p -- "$instance/dispatches"
        printf '%s\n' "$word" | engine_write_atomically "$instance/dispatches/$did.done"
    fi
    task_week_line "$did" "$word"
    rm -f -- "$instance/review-stage"
    printf '%s\n' "$word" | engine_write_atomically "$instance/done"
    rm -f -- "$instance/resume-pending" "$instance/review-pending"
    echo "$(date -u +%FT%TZ) task finished: $word ($result${overall:+, checks $overall})"
}

# The report of a finished task for the review: the agent's manifest when it wrote one in
# reports/<key>/, else a notes report made from the last answer (written there as well).
task_report() { # INSTANCE RUN_DIR KEY SUMMARY
    local instance="$1" run_dir="$2" key="$3" summary="$4" own="" title
    [[ -n "$key" ]] && engine_plain_component "$key" && own="$STATE_DIR/reports/$key/report.json"
    mkdir -p -- "$run_dir/report" || return 1
    if [[ -n "$own" ]] && jq -e 'type == "object"' -- "$own" >/dev/null 2>&1; then
        engine_write_atomically "$run_dir/report/report.json" <"$own"
        return
    fi
    title="$(jq -r '.task | split("\n") | map(select(test("\\S"))) | first // ""' -- "$instance/dispatch.json" 2>/dev/null | engine_head_at_word 120)"
    local written="" body="$summary"
    if [[ "$(tr -d '[:space:]' 2>/dev/null <"$instance/report-writer")" == codex ]]; then
        if written="$(task_codex_report "$instance" "$summary")"; then
            title="$(jq -r '.title | strings' <<<"$written")"
            summary="$(jq -r '.summary' <<<"$written")"
            body="$(jq -r '.body | strings' <<<"$written")"
            [[ -n "$body" ]] || body="$summary"
        else
            echo "$(date -u +%FT%TZ) Codex wrote no report; the worker's notes stand in" >>"$instance/engine.log"
        fi
    fi
    jq -n --arg title "$title" --arg summary "$summary" --arg body "$body" --arg lang "${SUPERVISOR_REPORT_LANGUAGE:-English}" \
        '{format: "notes", language: $lang, title: $title, summary: ($summary | .[0:600]), body: $body, items: []}' |
        engine_write_atomically "$run_dir/report/report.json" || return 1
    # The application looks for a task's report under reports/<key>/: the notes go there too.
    if [[ -n "$own" ]] && mkdir -p -- "$(dirname -- "$own")"; then
        engine_write_atomically "$own" <"$run_dir/report/report.json"
    fi
}

# The report Codex writes of a finished task (read-only in its folder, at most
# SUPERVISOR_REPORT_WAIT seconds, 300): one JSON object {"title","summary","body"} with a
# summary that is text, printed compact; 1 when Codex is missing, fails or answers otherwise.
task_codex_report() { # INSTANCE WORKER_SUMMARY
    local instance="$1" folder prompt events last answer object wait="${SUPERVISOR_REPORT_WAIT:-300}" base
    folder="$(cat -- "$instance/project" 2>/dev/null)" && [[ -d "$folder" ]] || return 1
    command -v codex >/dev/null 2>&1 || return 1
    [[ "$wait" =~ ^[0-9]+$ && "$wait" -gt 0 ]] || wait=300
    base="$(tr -d '[:space:]' 2>/dev/null <"$instance/base-sha")" || base=""
    prompt="$instance/report-prompt.md"
    events="$instance/report-codex.jsonl"
    last="$instance/report-codex.last"
    {
        printf 'Write the report of a finished task for the person who asked for it, in %s.\n\n' "${SUPERVISOR_REPORT_LANGUAGE:-English}"
        printf '## The task\n\n'
        jq -r '.task // ""' -- "$instance/dispatch.json" 2>/dev/null
        printf '\n## What the worker said at the end\n\n%s\n\n' "$2"
        printf 'Check what it says against the changes in this folder'
        [[ -n "$base" ]] && printf ' (git diff %s)' "$base"
        printf '. Change nothing.\n\nAnswer with one JSON object and nothing else: {"title": a short title, "summary": what was done and what is left, at most 600 characters, "body": the report in Markdown}.\n'
    } >"$prompt" || return 1
    : >"$events"
    codex_run read-only "$folder" "$prompt" "$events" "$last" "$wait" >/dev/null 2>&1 || return 1
    answer="$(codex_last_answer "$events" "$last")"
    # A fenced block is the same object.
    object="$(printf '%s\n' "$answer" | sed '/^[[:space:]]*```/d' | jq -c 'select(type == "object" and (.summary | type) == "string" and (.summary | test("\\S")))' 2>/dev/null | head -n 1)"
    [[ -n "$object" ]] || return 1
    printf '%s' "$object"
}

# One line of the week's statistics (their reader looks only under ~/.claude/supervisor).
task_week_line() { # DISPATCH_ID WORD
    local line
    line="$(jq -cn --arg d "$1" --arg w "$2" --arg e "$(engine_new_uuid)" --arg ts "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
        '{ts: $ts, kind: "terminal", dispatch_id: $d, event_id: $e,
          disposition: (if $w == "passed" or $w == "debt" or $w == "needs-user" then $w else "needs-user" end)}')" || return 0
    engine_week_line "$line"
}
