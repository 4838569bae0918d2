# What a task's runspec.json (the application's) bounds, as the engine holds
# the run to it. Sourced after engine-common.sh.
#
# The scope gate: the files the run changed must lie under its write paths ("write_paths",
# folders or files relative to the project; none: the run is not limited). Files outside them
# are written to scope-violation.json {"count", "files", "write_paths", "at"} of the instance
# and of the run's folder (count: the files outside, which the review reads); a gate that
# finds none takes an earlier record away.

# The run's write paths, one a line, blank ones left out.
scope_write_paths() { # RUNSPEC
    jq -r '(.write_paths // .writePaths // []) | arrays | .[] | strings | gsub("^\\s+|\\s+$"; "") | select(length > 0)' \
        -- "$1"
}

# The files of CHANGED (one a line) that lie under none of PATHS (one a line), one a line.
scope_outside() { # PATHS CHANGED
    local f p ok
    while IFS= read -r f; do
        [[ -n "$f" ]] || continue
        ok=0
        while IFS= read -r p; do
            p="${p#./}"
            p="${p%/}"
            if [[ -z "$p" || "$p" == . || "$f" == "$p" || "$f" == "$p"/* ]]; then
                ok=1
                break
            fi
        done <<<"$1"
        [[ $ok == 1 ]] || printf '%s\n' "$f"
    done <<<"$2"
}

# The files changed in PROJECT since BASE (else HEAD), committed or not, and the new files git
# does not ignore, one a line (sorted, once each).
scope_changed_files() { # PROJECT BASE
    {
        engine_git -C "$1" diff -z --no-renames --name-only "${2:-HEAD}" --
        engine_git -C "$1" ls-files -z --others --exclude-standard
    } 2>/dev/null | tr '\0' '\n' | sort -u
}

# Writes (OUTSIDE not empty) or takes away the record in the instance and the run's folder.
scope_record() { # INSTANCE RUN_DIR OUTSIDE PATHS
    local folder
    for folder in "$1" "$2"; do
        [[ -n "$folder" && -d "$folder" ]] || continue
        if [[ -n "$3" ]]; then
            jq -cn --arg files "$3" --arg paths "$4" '
                ($files | split("\n") | map(select(length > 0))) as $f
                | {count: ($f | length), files: $f, write_paths: ($paths | split("\n") | map(select(length > 0))), at: (now | floor)}' |
                engine_write_atomically "$folder/scope-violation.json"
        else
            rm -f -- "$folder/scope-violation.json"
        fi
        [[ "$2" == "$1" ]] && break
    done
}

# The scope gate of a finished task: 1 when files lie outside its write paths (recorded).
scope_gate() { # INSTANCE RUN_DIR PROJECT BASE
    local paths outside
    paths="$(scope_write_paths "$1/runspec.json")"
    [[ -n "$paths" ]] && engine_is_git_work_tree "$3" || { scope_record "$1" "$2" "" ""; return 0; }
    outside="$(scope_outside "$paths" "$(scope_changed_files "$3" "$4")")"
    scope_record "$1" "$2" "$outside" "$paths"
    [[ -z "$outside" ]]
}

# The run's bounds as the worker and its reviewer are told them, after the mission: the
# acceptance criteria, what the run must not do, the paths it may change and its budgets.
# Nothing when its runspec.json names none of them.
runspec_bounds_text() { # RUNSPEC
    [[ -f "$1" ]] || return 0
    jq -r '
        def items($k): (.[$k] // []) | arrays | map(strings | gsub("^\\s+|\\s+$"; "") | select(length > 0));
        def count($k): (.budgets // {}) | objects | .[$k] | numbers | floor;
        [ (items("acceptance") | if length > 0 then "The work is done when:\n" + (map("- " + .) | join("\n")) else empty end),
          (items("non_goals") | if length > 0 then "Not part of this task:\n" + (map("- " + .) | join("\n")) else empty end),
          (items("write_paths") | if length > 0 then "Change only files under: " + (join(", ")) else empty end),
          ([ (count("builds") | "\(.) build(s)"), (count("devices") | "\(.) device(s)"),
             (count("screenshots") | "\(.) screenshot(s) (capture)"),
             (count("ui_interactions") | "\(.) action(s) on other applications (ui click, drag, type, key, menu)") ]
           | if length > 0 then "Budget of this run: at most " + (join(", ")) + "." else empty end) ]
        | if length > 0 then "\n\n## Bounds of this run\n\n" + join("\n\n") + "\n" else empty end' -- "$1" 2>/dev/null
    # A runspec.json that does not read tells nothing, and stops no launch.
    return 0
}

# Takes one of the run's budget KIND ("screenshots", "ui_interactions") for the agent tool
# about to act: 0 when the run has it left (or names no such budget), 1 with why on standard
# error when it is used up. What was taken is counted in budget-used.json of the instance,
# under its lock, so two tools at once cannot both take the last one. A run without a
# runspec.json (a chat) has no budget.
run_budget_take() { # INSTANCE KIND
    local instance="$1" kind="$2" limit
    [[ -f "$instance/runspec.json" ]] || return 0
    limit="$(jq -r --arg k "$kind" '.budgets[$k] | numbers | floor' -- "$instance/runspec.json" 2>/dev/null)" || limit=""
    [[ "$limit" =~ ^[0-9]+$ ]] || return 0
    (
        flock -w 30 9 || exit 0
        used="$(jq -r --arg k "$kind" '.[$k] | numbers | floor' -- "$instance/budget-used.json" 2>/dev/null)" || used=""
        [[ "$used" =~ ^[0-9]+$ ]] || used=0
        if ((used >= limit)); then
            echo "This run's budget of $limit $kind is used up; nothing was done." >&2
            exit 1
        fi
        { jq -c . -- "$instance/budget-used.json" 2>/dev/null || echo '{}'; } |
            jq -c --arg k "$kind" --argjson n "$((used + 1))" '(if type == "object" then . else {} end) + {($k): $n}' |
            engine_write_atomically "$instance/budget-used.json"
    ) 9>>"$instance/budget.lock"
}

# The same for the asking agent's own run (CORVATHANE_INSTANCE, its session's); an agent
# outside a run has no budget.
agent_budget_take() { # KIND
    [[ -n "${CORVATHANE_INSTANCE:-}" ]] && engine_plain_component "$CORVATHANE_INSTANCE" || return 0
    run_budget_take "$STATE_DIR/instances/$CORVATHANE_INSTANCE" "$1"
}
