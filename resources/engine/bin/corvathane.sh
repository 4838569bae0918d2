#!/usr/bin/env bash
# corvathane.sh: the engine's main script and its sub-commands.
#
#   start FOLDER [--no-attach]            start Claude Code for FOLDER in the tmux session corvathane-<name>
#   revive FOLDER                         bring back the watchdog (and Claude Code or Codex) of a live instance
#   allow-git FOLDER                      record that git may be created in FOLDER when work starts
#   verify-elsewhere PROJECT OTHER RUNID  check another folder a run changed; RUNID may be empty
#   dirty-state FOLDER                    the uncommitted changes of FOLDER, as one JSON line
#   commit-preview FOLDER                 what a commit of FOLDER would hold, as one JSON line
#   heavy-state FOLDER                    the files too big for a checkpoint, as one JSON line
#   heavy-exclude FOLDER gitignore|local  leave those files out: .gitignore or git's local excludes
#   mcp-state FOLDER                      the project's tool servers still undecided:
#                                         {"pending":[NAME...],"servers":[{"name","command"}...]}
#   mcp-decide FOLDER enable|skip [--shown JSON] NAME...
#                                         decide the named tool servers of FOLDER; "skip" with
#                                         no name skips every undecided one, "enable" needs names;
#                                         with --shown, a server whose command is no longer the
#                                         one shown refuses the answer
#   mcp-carry SOURCE COPY                 give a work copy the tool-server decisions of its source
#   stop FOLDER | stop --all              end the run of one project folder, or every run
#   status                                what the engine is and runs, as text for a person
#   scan-folder [--walk] FOLDER           what a folder is: a repository, a folder of them, ... (lib/scan_folder.py)
#
# Reading sub-commands print their answer as the last line of standard output and exit 0;
# a folder that is not there (or not a git work tree where one is needed) exits 1, a bad
# call exits 2. Every value arrives as one argument and is never evaluated.
#
# "stop" exits 1 when a stopped instance stays because its queued messages could not be
# recorded as stuck (standard error names each one).
#
# "start" runs Claude Code in a tmux session per project folder, watched by watchdog.sh; what
# the other sub-commands decide is recorded in the state folder (consent/) for a start to honour.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
# shellcheck source=../lib/worker-session.sh
source "$ENGINE_DIR/lib/worker-session.sh"
# shellcheck source=../lib/codex-exec.sh
source "$ENGINE_DIR/lib/codex-exec.sh"
# shellcheck source=../lib/pipeline-run.sh
source "$ENGINE_DIR/lib/pipeline-run.sh"

STATE_DIR="$(engine_state_dir)"

usage() {
    echo "usage: corvathane.sh start|revive|stop|status|scan-folder|allow-git|verify-elsewhere|dirty-state|commit-preview|heavy-state|heavy-exclude|mcp-state|mcp-decide|mcp-carry ..." >&2
    exit 2
}

need_folder() {
    if [[ -z "${1:-}" || ! -d "$1" ]]; then
        echo "no such folder: ${1:-}" >&2
        exit 1
    fi
}

need_git() {
    if ! engine_is_git_work_tree "$1"; then
        echo "not a git work tree: $1" >&2
        exit 1
    fi
}

# ---- git consent ------------------------------------------------------------------------

cmd_allow_git() {
    [[ $# -eq 1 ]] || usage
    need_folder "$1"
    local name dir
    name="$(engine_instance_name "$1")" || exit 1
    dir="$STATE_DIR/consent/git"
    mkdir -p "$dir" || exit 1
    engine_canonical_path "$1" | engine_write_atomically "$dir/$name" || { echo "could not record the consent" >&2; exit 1; }
    echo "git allowed in $(engine_canonical_path "$1")"
}

# ---- uncommitted changes ----------------------------------------------------------------

# The changed paths of `git status -z` as a JSON list of {"xy","path"}; a rename's old path
# (the element after it) is skipped.
STATUS_FILES_JQ='
  reduce (split("\u0000")[] | select(length > 0)) as $e ({out: [], skip: false};
    if .skip then .skip = false
    else .out += [{xy: $e[0:2], path: $e[3:]}]
       | .skip = (($e[0:1] | test("[RC]")) or ($e[1:2] | test("[RC]")))
    end)
  | .out'

cmd_dirty_state() {
    [[ $# -eq 1 ]] || usage
    need_folder "$1"
    need_git "$1"
    local folder="$1" head branch digest author="" name email unborn=false
    head="$(engine_git -C "$folder" rev-parse -q --verify HEAD 2>/dev/null)" || { head=""; unborn=true; }
    branch="$(engine_git -C "$folder" symbolic-ref --short -q HEAD 2>/dev/null)" || branch=""
    digest="$(engine_dirty_digest "$folder")"
    name="$(engine_git -C "$folder" config user.name 2>/dev/null)" || name=""
    email="$(engine_git -C "$folder" config user.email 2>/dev/null)" || email=""
    [[ -n "$name" && -n "$email" ]] && author="$name <$email>"
    engine_status_z "$folder" | jq -cRs \
        --arg head "$head" --arg branch "$branch" --arg digest "$digest" --arg author "$author" \
        --argjson unborn "$unborn" "$STATUS_FILES_JQ"' as $files
        | {dirty: ($files | length > 0), unborn: $unborn, head: $head, branch: $branch, digest: $digest,
           keep_possible: ($unborn | not), total: ($files | length), files: $files[0:200]}
          + (if $author == "" then {} else {author: $author} end)'
}

cmd_commit_preview() {
    [[ $# -eq 1 ]] || usage
    need_folder "$1"
    need_git "$1"
    local folder="$1" digest diff summary secrets recent max
    max="${SUPERVISOR_PREVIEW_MAX_BYTES:-200000}"
    [[ "$max" =~ ^[0-9]+$ ]] || max=200000
    digest="$(engine_dirty_digest "$folder")"
    diff="$(mktemp)"; summary="$(mktemp)"; secrets="$(mktemp)"; recent="$(mktemp)"
    # shellcheck disable=SC2064
    trap "rm -f '$diff' '$summary' '$secrets' '$recent'" EXIT
    engine_work_tree_diff "$folder" >"$diff" 2>/dev/null
    engine_git -C "$folder" -c core.quotepath=off status --short --untracked-files=all >"$summary" 2>/dev/null
    # A secret is looked for in added lines only, and named by file and kind, never quoted.
    awk '
        # Written out without interval expressions, which not every awk knows.
        function rep(class, n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s class; return s }
        BEGIN {
            aws = "AKIA" rep("[0-9A-Z]", 16)
            github = "gh[pousr]_" rep("[A-Za-z0-9]", 36)
            slack = "xox[abprs]-" rep("[A-Za-z0-9-]", 10)
            apikey = "sk-" rep("[A-Za-z0-9_-]", 20)
        }
        /^diff --git / { file = $0; sub(/^diff --git a\//, "", file); sub(/ b\/.*$/, "", file); next }
        /^\+\+\+ / { next }
        /^\+/ {
            kind = ""
            if ($0 ~ /-----BEGIN [A-Z ]*PRIVATE KEY-----/) kind = "private key"
            else if ($0 ~ aws) kind = "AWS access key"
            else if ($0 ~ github) kind = "GitHub token"
            else if ($0 ~ slack) kind = "Slack token"
            else if ($0 ~ apikey) kind = "API key"
            if (kind != "" && !seen[file SUBSEP kind]++) print file ": " kind
        }' "$diff" >"$secrets"
    engine_git -C "$folder" log -n 20 --format=%s 2>/dev/null >"$recent" || true
    jq -cn --arg digest "$digest" --argjson max "$max" \
        --rawfile diff "$diff" --rawfile summary "$summary" --rawfile secrets "$secrets" --rawfile recent "$recent" '
        def lines: split("\n") | map(select(length > 0));
        ($secrets | lines) as $found
        | (if ($diff | length) > $max
             then ($diff[0:$max] | (rindex("\ndiff --git ") // 0) as $cut
                   | {text: (if $cut > 0 then .[0:$cut] else . end), truncated: true})
             else {text: $diff, truncated: false} end) as $d
        | {digest: $digest, scan: (if ($found | length) > 0 then "secrets" else "ok" end),
           files: ($summary | lines | length), truncated: $d.truncated, secrets: $found,
           recent: ($recent | lines), diff: ($summary + "\n" + $d.text)}'
}

# ---- heavy files --------------------------------------------------------------------------

# The checkpoint's files with their sizes ("SIZE<TAB>PATH", NUL-separated) and, for a git
# work tree, the tracked paths (NUL-separated). Ignored files are not part of a checkpoint.
heavy_listing() {
    local folder="$1" sizes="$2" tracked="$3"
    if engine_is_git_work_tree "$folder"; then
        engine_git -C "$folder" ls-files -z -co --exclude-standard 2>/dev/null |
            (cd "$folder" && xargs -0 -r stat --printf '%s\t%n\0' -- 2>/dev/null) >"$sizes"
        engine_git -C "$folder" ls-files -z 2>/dev/null >"$tracked"
    else
        (cd "$folder" && find . -path ./.git -prune -o -type f -printf '%s\t%P\0') >"$sizes" 2>/dev/null
        : >"$tracked"
    fi
}

# The report: every file above the single-file limit, then the largest untracked files until
# the rest fits. A file gets an ignore rule only when its path can stand in a rule as it is.
HEAVY_JQ='
  ($tracked | split("\u0000") | map(select(length > 0)) | map({(.): true}) | add // {}) as $isTracked
  | [ $sizes | split("\u0000")[] | select(length > 0)
      | (index("\t")) as $t | {size: (.[0:$t] | tonumber), path: .[$t + 1:]}
      | .tracked = ($isTracked[.path] // false) ]
  | sort_by(-.size) as $all
  | ($all | map(.size) | add // 0) as $total
  | ($all | map(select(.size > $fileLimit))) as $big
  | reduce ($all[] | select(.size <= $fileLimit and (.tracked | not))) as $f
      ({listed: $big, remaining: ($total - ($big | map(select(.tracked | not) | .size) | add // 0))};
       if .remaining > $limit then .listed += [$f] | .remaining -= $f.size else . end)
  | {total_bytes: $total, limit_bytes: $limit, file_limit_bytes: $fileLimit,
     remaining_bytes: .remaining,
     fits_after: (.remaining <= $limit and ($big | map(select(.tracked)) | length) == 0),
     files: [ .listed[] | {path, size, tracked}
              + (if (.tracked | not) and (.path | test("^[^*?\\[\\]\\\\!#\\s][^*?\\[\\]\\\\]*$"))
                    and (.path | test("\\s$") | not)
                 then {rule: ("/" + .path)} else {} end) ]}'

heavy_report() {
    local folder="$1" limit file_limit sizes tracked status=0
    limit="${SUPERVISOR_HEAVY_LIMIT_BYTES:-209715200}"
    file_limit="${SUPERVISOR_HEAVY_FILE_LIMIT_BYTES:-52428800}"
    [[ "$limit" =~ ^[0-9]+$ ]] || limit=209715200
    [[ "$file_limit" =~ ^[0-9]+$ ]] || file_limit=52428800
    sizes="$(mktemp)"; tracked="$(mktemp)"
    heavy_listing "$folder" "$sizes" "$tracked"
    jq -cn --argjson limit "$limit" --argjson fileLimit "$file_limit" \
        --rawfile sizes "$sizes" --rawfile tracked "$tracked" "$HEAVY_JQ" || status=$?
    rm -f "$sizes" "$tracked"
    return $status
}

cmd_heavy_state() {
    [[ $# -eq 1 ]] || usage
    need_folder "$1"
    heavy_report "$1"
}

cmd_heavy_exclude() {
    [[ $# -eq 2 ]] || usage
    local folder="$1" mode="$2" target report rules
    [[ "$mode" == "gitignore" || "$mode" == "local" ]] || usage
    need_folder "$folder"
    if [[ "$mode" == "gitignore" ]]; then
        target="$folder/.gitignore"
    else
        need_git "$folder"
        target="$(engine_git -C "$folder" rev-parse --absolute-git-dir)/info/exclude"
        mkdir -p "$(dirname "$target")" || exit 1
    fi
    report="$(heavy_report "$folder")" || { echo "could not read the heavy files of $folder" >&2; exit 1; }
    rules="$(jq -r '.files[] | select(.rule) | .rule' <<<"$report")"
    if [[ -z "$rules" ]]; then
        echo "nothing to leave out"
        return 0
    fi
    # Appends under a lock (kept in the state folder, out of the project), and only the rules
    # not there yet.
    mkdir -p "$STATE_DIR/locks" || exit 1
    (
        flock 9 || exit 1
        touch "$target" || exit 1
        [[ -s "$target" && "$(tail -c1 "$target")" != "" ]] && echo >>"$target"
        while IFS= read -r rule; do
            grep -qxF -- "$rule" "$target" || printf '%s\n' "$rule" >>"$target" || exit 1
        done <<<"$rules"
    ) 9>>"$STATE_DIR/locks/heavy-exclude.lock"
    local status=$?
    if [[ $status -ne 0 ]]; then
        echo "could not write the rules to $target" >&2
        exit 1
    fi
    echo "left out: $(tr '\n' ' ' <<<"$rules")"
}

# ---- tool servers ----------------------------------------------------------------------

cmd_mcp_state() {
    [[ $# -eq 1 ]] || usage
    need_folder "$1"
    mcp_pending_json "$1"
}

# Only what the user was shown is decided: the names come from the caller, and a name the
# project does not have refuses the whole answer. Enabling runs code the project defines, so
# it is never taken for "whatever is pending now", and it holds only for the definition
# enabled: with "--shown JSON" (the [{name, command}] the user saw) a server shown otherwise
# now refuses the answer too.
cmd_mcp_decide() {
    [[ $# -ge 2 ]] || usage
    local folder="$1" choice="$2" file key other names shown='[]'
    shift 2
    [[ "$choice" == "enable" || "$choice" == "skip" ]] || usage
    if [[ "${1:-}" == "--shown" ]]; then
        [[ $# -ge 2 ]] || usage
        shown="$2"
        shift 2
        jq -e 'type == "array" and all(.[]; type == "object" and (.name | type) == "string" and (.command | type) == "string")' \
            >/dev/null 2>&1 <<<"$shown" || { echo "unreadable list of shown tool servers: nothing was decided" >&2; exit 2; }
    fi
    need_folder "$folder"
    if [[ "$choice" == "enable" && $# -eq 0 ]]; then
        echo "name the tool servers to enable: nothing was decided" >&2
        exit 2
    fi
    key="enabled" other="skipped"
    [[ "$choice" == "skip" ]] && { key="skipped"; other="enabled"; }
    # "--": jq would read a server named "-c" or "--tab" as one of its own options.
    names="$(jq -cn '$ARGS.positional' --args -- "$@")" || exit 1
    file="$(mcp_decisions_file "$folder")"
    mkdir -p "$(dirname "$file")" || exit 1
    (
        flock 9 || exit 1
        local known pending unknown
        known="$(mcp_servers_json "$folder")" || exit 1
        if [[ $# -eq 0 ]]; then
            pending="$(mcp_pending_json "$folder")" || exit 1
            names="$(jq -c '.pending' <<<"$pending")" || exit 1
        fi
        unknown="$(jq -r --argjson n "$names" \
            'map(.name) as $k | [$n[] | select(. as $x | $k | index([$x]) == null)] | join(", ")' <<<"$known")" || exit 1
        if [[ -n "$unknown" ]]; then
            echo "no tool server named $unknown in $folder/.mcp.json: nothing was decided" >&2
            exit 3
        fi
        local changed
        changed="$(jq -r --argjson shown "$shown" --argjson n "$names" '
            (map({(.name): .command}) | add // {}) as $now
            | [$shown[] | select((.name as $x | $n | index([$x])) != null and $now[.name] != .command) | .name]
            | unique | join(", ")' <<<"$known")" || exit 1
        if [[ -n "$changed" ]]; then
            echo "the tool server $changed in $folder/.mcp.json changed since it was shown: nothing was decided" >&2
            exit 3
        fi
        jq -cn --arg folder "$(engine_canonical_path "$folder")" --arg key "$key" --arg other "$other" \
            --argjson n "$names" --argjson known "$known" --slurpfile d <(cat "$file" 2>/dev/null || echo '{}') "$MCP_DECISIONS_JQ"'
            ($d[0] | decisions) as $old
            | ($known | map({(.name): .command}) | add // {}) as $now
            | ($known | map({(.name): .definition}) | add // {}) as $defined
            | def unnamed: with_entries(select(.key as $k | $n | index([$k]) == null));
            {folder: $folder, enabled: $old.enabled, skipped: $old.skipped,
             commands: ($old.commands | unnamed), definitions: ($old.definitions | unnamed)}
            | .[$other] -= $n
            | .[$key] = ((.[$key] - $n) + ($n | unique))
            # What each enabled server was shown as and was defined as when it was enabled: the
            # approval holds for that definition only.
            | if $key == "enabled" then
                .commands += ($n | unique | map({(.): $now[.]}) | add // {})
                | .definitions += ($n | unique | map({(.): $defined[.]}) | add // {})
              else . end' |
            engine_write_atomically "$file" || exit 1
        echo "$choice: $(jq -r 'join(", ")' <<<"$names")"
    ) 9>>"$file.lock"
    local status=$?
    [[ $status -eq 0 || $status -eq 3 ]] || echo "could not record the decision" >&2
    [[ $status -eq 3 ]] && status=1
    exit $status
}

cmd_mcp_carry() {
    [[ $# -eq 2 ]] || usage
    local source="$1" copy="$2" from to
    need_folder "$copy"
    from="$(mcp_decisions_file "$source")"
    to="$(mcp_decisions_file "$copy")"
    if [[ ! -f "$from" ]]; then
        echo "nothing to carry"
        return 0
    fi
    mkdir -p "$(dirname "$to")" || exit 1
    jq -c --arg folder "$(engine_canonical_path "$copy")" '.folder = $folder' "$from" |
        engine_write_atomically "$to" || { echo "could not carry the decisions" >&2; exit 1; }
    echo "carried to $(engine_canonical_path "$copy")"
}

# ---- checks of another folder ----------------------------------------------------------

# Answers with a JSON status for a run that is missing, over, or does not name the folder
# (runs/<run>/elsewhere-folders lists the other folders a run changed, one a line); otherwise
# runs the checks in the other folder and records them as evidence for the project under
# runs/<run>/elsewhere/<entry>/evidence/check/, the checks' output beside the record, and
# prints the record's path as its last line.
cmd_verify_elsewhere() {
    [[ $# -eq 3 ]] || usage
    local project="$1" other="$2" run="$3" instance run_dir canonical listed found=false
    if [[ -z "$run" ]]; then
        instance="$STATE_DIR/instances/$(engine_instance_name "$project")"
        run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    fi
    if [[ -z "$run" ]] || ! engine_plain_component "$run" || [[ ! -d "$STATE_DIR/runs/$run" ]]; then
        echo '{"status":"no-run"}'
        return 0
    fi
    run_dir="$STATE_DIR/runs/$run"
    if [[ -e "$run_dir/ended" ]]; then
        echo '{"status":"run-ended"}'
        return 0
    fi
    canonical="$(engine_canonical_path "$other")"
    if [[ -f "$run_dir/elsewhere-folders" ]]; then
        while IFS= read -r listed; do
            [[ -n "$listed" && "$(engine_canonical_path "$listed")" == "$canonical" ]] && found=true
        done <"$run_dir/elsewhere-folders"
    fi
    if [[ "$found" != true ]]; then
        echo '{"status":"not-in-run"}'
        return 0
    fi
    need_folder "$other"
    # shellcheck source=../lib/verify-checks.sh
    source "$ENGINE_DIR/lib/verify-checks.sh"
    VERIFY_BUDGET=7000 verify_start_clock
    local head="" digest="" entry check work
    if engine_is_git_work_tree "$other"; then
        head="$(engine_git -C "$other" rev-parse -q --verify HEAD 2>/dev/null)" || head=""
        digest="$(engine_dirty_digest "$other")"
    fi
    entry="$(date -u +%Y%m%dT%H%M%SZ)-$(printf '%s' "$canonical" | sha1sum | cut -c1-8)-$$"
    check="$run_dir/elsewhere/$entry/evidence/check"
    # Made aside and moved in through folder descriptors: a link planted in the run's folder
    # never leads the checks' output or the record out of the state folder.
    work="$(mktemp -d "$STATE_DIR/.verify-XXXXXX")" || exit 1
    # As in verify.sh: the checks count as a confined agent at work in the folder.
    claude_sources_note "$other" || { engine_remove_tree "$work"; exit 1; }
    verify_run_checks "$other" "$work" >/dev/null 2>&1
    claude_sources_settle "$other"
    VERIFY_CRITERIA="$(printf '%s' "$VERIFY_CRITERIA" | jq -c --arg from "$work" --arg to "$check" \
        'if (.artifact | startswith($from + "/")) then .artifact = $to + .artifact[($from | length):] else . end')"$'\n'
    if ! verify_record "$(engine_canonical_path "$project")" "$run" "" "$head" "$digest" true '[]' '{}' |
        engine_write_atomically "$work/evidence.json" ||
        ! "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" place "$STATE_DIR" "${work##*/}" "runs/$run/elsewhere/$entry/evidence/check"; then
        engine_remove_tree "$work"
        exit 1
    fi
    echo "checked $canonical: $VERIFY_OVERALL"
    echo "$check/evidence.json"
}

# ---- starting a chat's worker -----------------------------------------------------------

# Refusals the application answers itself, by exit status: no git 76 (unless the caller says
# the folder is plain, the application's signed plain-folders mark does, or git was allowed),
# uncommitted changes 77, undecided tool servers 78.
start_gates() { # FOLDER NAME
    local folder="$1" name="$2"
    if ! engine_is_git_work_tree "$folder"; then
        if [[ "${SUPERVISOR_PLAIN_FOLDER:-}" == 1 ]]; then
            :
        elif source "$ENGINE_DIR/lib/signed.sh" && engine_plain_folder_marked "$folder"; then
            :
        elif [[ -f "$STATE_DIR/consent/git/$name" ]]; then
            engine_as_user engine_git -C "$folder" init -q || { echo "could not create a git repository in $folder"; exit 1; }
        else
            echo "$folder is not a git repository; starting needs your consent to create one."
            exit 76
        fi
    fi
    if engine_is_git_work_tree "$folder" && [[ -n "$(engine_status_z "$folder" | head -c1)" ]]; then
        case "${SUPERVISOR_DIRTY:-}" in
            keep) ;;
            commit)
                engine_add_all "$folder" engine_as_user engine_git -C "$folder" &&
                    { ! engine_staged "$folder" || engine_as_user engine_git -C "$folder" commit -q -m "${SUPERVISOR_COMMIT_MESSAGE:-Work in progress}"; } ||
                    { echo "could not commit the uncommitted changes of $folder"; exit 1; }
                engine_left_out_note ;;
            *) echo "$folder has uncommitted changes."; exit 77 ;;
        esac
    fi
    if [[ "$(mcp_pending_json "$folder" | jq -r '.pending | length')" != 0 ]]; then
        if ! engine_app_answers mcp; then
            echo "The project's undecided tool servers stay off for this run: nobody here decides them."
            return 0
        fi
        echo "The project's tool servers need a decision first."
        echo "handshake-blocked=mcp"
        exit 78
    fi
}

cmd_start() {
    local folder="" attach=1
    while [[ $# -gt 0 ]]; do
        case "$1" in
            --no-attach) attach=0; shift ;;
            --) shift; [[ $# -eq 1 ]] || usage; folder="$1"; shift ;;
            *) [[ -z "$folder" ]] || usage; folder="$1"; shift ;;
        esac
    done
    [[ -n "$folder" ]] || usage
    if [[ ! -d "$folder" ]]; then
        echo "The folder $folder does not exist."
        echo "start-refused=folder"
        exit 1
    fi
    local canonical name instance session sid
    canonical="$(engine_canonical_path "$folder")"
    name="$(engine_instance_name "$folder")" || exit 1
    instance="$STATE_DIR/instances/$name"
    session="corvathane-$name"
    if [[ -f "$instance/project" ]] && engine_session_alive "$session"; then
        watchdog_alive "$name" || start_watchdog "$name"
        echo "Corvathane is already running in $canonical."
        return 0
    fi
    start_gates "$canonical" "$name"
    mkdir -p "$instance" || exit 1
    rm -f -- "$instance"/{done,outcome.json,ask-user.json,answer.json,answer-taken.json,screen-wait.json,permission-wait.json,screen-answer.json,stalled.json,hung-recovery.json,director-stopped,plan.md,research.md,chat-review-state,review-active,review-progress.json,review-round.json,review-findings.md,offline.json,queue-wait.json,degraded.md,peer-claude.running,peer-claude.unavailable}
    # A task that ran here before bounded its own run alone: a chat has no budget nor write paths,
    # and no mission nor dispatch, which would have the watchdog lead the chat through that task.
    rm -f -- "$instance"/{runspec.json,budget-used.json,scope-violation.json,mission.md,dispatch.json}
    sid="$(engine_new_uuid)"
    # A new run in the folder: the one before it is over.
    local before
    before="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || before=""
    if [[ -n "$before" ]] && engine_plain_component "$before" && [[ -d "$STATE_DIR/runs/$before" ]]; then
        mark_run_ended "$before"
    fi
    rm -f -- "$instance/extra-folders"
    printf '%s\n' "$canonical" | engine_write_atomically "$instance/project" || exit 1
    printf '%s\n' "$session" | engine_write_atomically "$instance/session"
    printf '%s\n' "run-$(date -u +%Y%m%d-%H%M%S)-${sid:0:8}" | engine_write_atomically "$instance/run-id"
    printf '%s\n' "$sid" | engine_write_atomically "$instance/claude-session-id"
    touch -- "$instance/started-at" "$instance/last-activity"
    open_worker_session "$name" "$canonical" "$sid" 0 || exit 1
    start_watchdog "$name"
    echo "Corvathane started in $canonical ($session)."
    if [[ "$attach" == 1 && -t 1 ]]; then
        exec tmux attach-session -t "=$session"
    fi
}

# Brings back the watchdog, and Claude Code when its session is gone, of an instance that
# still owes work. 0 = revived; 4 = nothing to revive here (no retry).
cmd_revive() {
    [[ $# -eq 1 ]] || usage
    local folder="$1" name instance session sid canonical prompt status
    name="$(engine_instance_name "$folder")" || exit 1
    instance="$STATE_DIR/instances/$name"
    session="corvathane-$name"
    if [[ ! -f "$instance/project" ]]; then
        echo "No Corvathane instance for $folder."
        exit 4
    fi
    if [[ -e "$instance/done" || -e "$instance/director-stopped" ]]; then
        echo "The run in $folder is finished or was stopped; nothing to revive."
        exit 4
    fi
    canonical="$(cat "$instance/project")"
    if ! engine_session_alive "$session" && [[ "$(instance_worker_agent "$instance")" == codex && -f "$instance/mission.md" ]]; then
        # A Codex task: a turn that ended is finished by the watchdog; one cut short with its
        # session goes on in Codex's thread (or afresh on the mission when it had none yet).
        if [[ ! -f "$instance/codex-exit" ]] && ! watchdog_alive "$name"; then
            if ! command -v codex >/dev/null 2>&1; then
                echo "Codex (codex) is not installed or not on PATH, so the task in $folder cannot go on."
                echo "start-refused=tool:codex"
                exit 4
            fi
            prompt="$(mktemp)" || exit 1
            echo "Your work on this task was interrupted when your session ended. Continue the work where you left off." >"$prompt"
            codex_next_turn "$name" "$canonical" "$prompt"
            status=$?
            rm -f -- "$prompt"
            [[ $status -eq 0 ]] || exit 1
        fi
    elif ! engine_session_alive "$session"; then
        sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
        if [[ -z "$sid" || ! -f "$(engine_transcript_file "$canonical" "$sid")" ]]; then
            echo "The conversation of $folder is gone; it cannot be continued."
            echo "resume-refused=transcript"
            exit 4
        fi
        touch -- "$instance/started-at" "$instance/last-activity"
        open_worker_session "$name" "$canonical" "$sid" 1 || exit 1
    fi
    watchdog_alive "$name" || start_watchdog "$name"
    echo "Corvathane revived in $(cat "$instance/project") ($session)."
}

# ---- stopping runs ---------------------------------------------------------------------

# Worker sessions are named "corvathane-" plus the instance name; tmux targets are exact ("=").
kill_worker_session() {
    tmux kill-session -t "=$1" 2>/dev/null
}

cmd_stop() {
    [[ $# -eq 1 ]] || usage
    if [[ "$1" == "--all" ]]; then
        local count=0 session
        while IFS= read -r session; do
            [[ "$session" == corvathane-* ]] || continue
            kill_worker_session "$session" && count=$((count + 1))
        done < <(tmux list-sessions -F '#S' 2>/dev/null)
        if [[ -d "$STATE_DIR/queue" ]]; then
            : >"$STATE_DIR/queue/stop"
        fi
        local folder kept=0
        for folder in "$STATE_DIR"/instances/*/; do
            [[ -d "$folder" ]] || continue
            retire_instance "$(basename "$folder")" || kept=1
        done
        echo "stopped $count worker session(s)"
        return "$kept"
    fi
    local name session
    name="$(engine_instance_name "$1")" || exit 1
    session="$(tr -d '[:space:]' 2>/dev/null <"$STATE_DIR/instances/$name/session")" || session=""
    [[ "$session" == corvathane-* ]] || session="corvathane-$name"
    if kill_worker_session "$session"; then
        echo "stopped $session"
    else
        echo "no running session $session"
    fi
    retire_instance "$name" || exit 1
}

# Marks a run over ("ended" in its folder, made aside and moved in through descriptors):
# checks of its other folders are no longer asked for.
mark_run_ended() { # RUN
    local mark
    mark="$(mktemp "$STATE_DIR/.ended-XXXXXX")" || return 1
    date -u +%FT%TZ >"$mark"
    "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" place "$STATE_DIR" "${mark##*/}" "runs/$1/ended" || rm -f -- "$mark"
}

# Ends the instance's watchdog and takes the instance out of instances/: its folder goes to
# runs/<run-id>/instances/ (kept for the run's readers), or away when it names no run. An
# instance whose queued messages cannot be held stays, with them, and 1 says so; it is marked
# stopped by the director, so nothing revives it behind the user's back.
retire_instance() { # NAME
    local instance="$STATE_DIR/instances/$1" pid run target
    [[ -d "$instance" ]] || return 0
    # A pipeline run of the instance ends with the stop, before anything of it is taken away.
    [[ -f "$instance/pipeline-run.json" ]] && pipeline_stop "$1" "Stopped by you."
    if watchdog_alive "$1"; then
        pid="$(tr -d '[:space:]' <"$instance/watchdog.pid")"
        kill "$pid" 2>/dev/null
    fi
    if ! engine_hold_pending "$1" || ! engine_settle_owed "$1" strand; then
        : >"$instance/director-stopped"
        echo "the instance $1 is kept: its queued messages could not be recorded as stuck" >&2
        return 1
    fi
    browser_access_revoke "$1"
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    if [[ -n "$run" ]] && engine_plain_component "$run"; then
        # Through folder descriptors: a link planted in the state folder is never followed.
        if "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" place "$STATE_DIR" "instances/$1" \
            "runs/$run/instances/$1-$(date -u +%Y%m%dT%H%M%SZ)"; then
            mark_run_ended "$run"
            return 0
        fi
    fi
    "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" remove "$STATE_DIR" "instances/$1"
}

[[ $# -ge 1 ]] || usage
sub="$1"
shift
case "$sub" in
    start) cmd_start "$@" ;;
    revive) cmd_revive "$@" ;;
    allow-git) cmd_allow_git "$@" ;;
    verify-elsewhere) cmd_verify_elsewhere "$@" ;;
    dirty-state) cmd_dirty_state "$@" ;;
    commit-preview) cmd_commit_preview "$@" ;;
    heavy-state) cmd_heavy_state "$@" ;;
    heavy-exclude) cmd_heavy_exclude "$@" ;;
    mcp-state) cmd_mcp_state "$@" ;;
    mcp-decide) cmd_mcp_decide "$@" ;;
    mcp-carry) cmd_mcp_carry "$@" ;;
    stop) cmd_stop "$@" ;;
    status) source "$ENGINE_DIR/lib/engine-status.sh" && cmd_status "$@" ;;
    scan-folder) [[ $# -eq 1 || ( $# -eq 2 && "$1" == --walk ) ]] || usage; "$ENGINE_PYTHON" "$ENGINE_DIR/lib/scan_folder.py" "$@" ;;
    *) usage ;;
esac
