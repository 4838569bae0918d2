#!/usr/bin/env bash
# queue.sh: the engine's task queue.
#
#   add FOLDER MISSION   add a task for FOLDER to the queue; prints "queued NAME"
#                        (a mission too long for one argument arrives as the empty MISSION with
#                        SUPERVISOR_MISSION_FILE naming the caller's file that holds it)
#   run                  start the queue runner unless one is alive; returns at once
#
# The queue lives in the state folder's "queue": "pending/N-NAME/{project,task}" for waiting
# entries, "done/" and "needs-user/" for finished ones (plus "result" and "outcome"),
# "runner.pid", "current" and the "stop" marker. Each field of an entry is a file of its own
# holding the whole text and one line feed after it ("project" the canonical folder).
#
# The runner takes the entries in number order, one at a time: each is started as dispatch.sh
# starts a task (in its folder, on the branch corvathane/q<number>-<8 hex>) and waited for
# until its instance is "done"; the entry then moves to done/ with "result" (the instance's
# word) and "outcome" (the worker's own outcome). A start the user must answer first (git,
# uncommitted changes, tool servers: dispatch.sh's 76, 77, 78) moves it to needs-user/ with
# the result "needs-user"; another failed start to done/ as "startfail", with "reason". A
# worker that ends without finishing is "vanished" ("interrupted" after a stop of the queue),
# one still at work after SUPERVISOR_QUEUE_TASK_LIMIT seconds (14400) "timeout". Without
# Claude Code on PATH every entry is a failed start at once. The "stop" marker ends the
# runner between entries.
set -u -o pipefail

SCRIPT="$(readlink -f "${BASH_SOURCE[0]}")"
ENGINE_DIR="$(cd "$(dirname "$SCRIPT")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"

QUEUE="$(engine_state_dir)/queue"

usage() {
    echo "usage: queue.sh add FOLDER MISSION | queue.sh run" >&2
    exit 2
}

# Sets VARIABLE to the field held in FILE: the whole text but the one line feed that ends it,
# so a folder name that holds or ends in a line feed comes back as it was written.
queue_field() { # FILE VARIABLE
    local text
    text="$(cat -- "$1" && printf x)" || return 1
    text="${text%x}"
    printf -v "$2" '%s' "${text%$'\n'}"
}

# The entry's number: the leading digits of its folder name.
entry_number() {
    local n="${1%%-*}"
    [[ "$n" =~ ^[0-9]+$ ]] && printf '%d' "$((10#$n))" || printf '0'
}

cmd_add() {
    [[ $# -eq 2 ]] || usage
    local folder="$1" mission="$2" highest=0 entry n name base tmp canonical
    if [[ -n "${SUPERVISOR_MISSION_FILE:-}" ]]; then
        [[ -r "$SUPERVISOR_MISSION_FILE" ]] || { echo "the mission file cannot be read" >&2; exit 1; }
        mission="$(cat -- "$SUPERVISOR_MISSION_FILE")"
    fi
    if [[ -z "$folder" || ! -d "$folder" ]]; then
        echo "no such folder: $folder" >&2
        exit 1
    fi
    mkdir -p "$QUEUE/pending" "$QUEUE/done" "$QUEUE/needs-user" || exit 1
    exec 9>>"$QUEUE/.lock"
    flock 9 || exit 1
    for entry in "$QUEUE"/pending/* "$QUEUE"/done/* "$QUEUE"/needs-user/*; do
        [[ -e "$entry" ]] || continue
        n="$(entry_number "$(basename "$entry")")"
        ((n > highest)) && highest=$n
    done
    # The entry is filled aside and moved in whole, so a reader never sees it half-written.
    # Each field is one file ending in a line feed; the folder never passes through a command
    # substitution, which would cut the line feeds it ends in.
    tmp="$(mktemp -d "$QUEUE/.new-XXXXXX")" || exit 1
    if engine_canonical_path "$folder" >"$tmp/project" && printf '\n' >>"$tmp/project" &&
        queue_field "$tmp/project" canonical && [[ -n "$canonical" ]]; then
        base="$(printf '%s' "${canonical##*/}" | LC_ALL=C tr -cs 'A-Za-z0-9' '-' | sed 's/^-*//; s/-*$//' | cut -c1-40)"
        name="$((highest + 1))-${base:-proj}"
    else
        name=""
    fi
    if [[ -n "$name" ]] && printf '%s\n' "$mission" >"$tmp/task" && mv "$tmp" "$QUEUE/pending/$name"; then
        echo "queued $name"
        return 0
    fi
    engine_remove_tree "$tmp"
    echo "could not queue the task" >&2
    exit 1
}

# A runner is alive when its recorded pid runs this script's runner (a reused pid does not count).
runner_alive() {
    local pid
    pid="$(tr -d '[:space:]' 2>/dev/null <"$QUEUE/runner.pid")" || return 1
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -q 'queue\.sh __runner'
}

cmd_run() {
    [[ $# -eq 0 ]] || usage
    mkdir -p "$QUEUE/pending" "$QUEUE/done" "$QUEUE/needs-user" || exit 1
    if runner_alive; then
        echo "queue runner already running (pid $(tr -d '[:space:]' <"$QUEUE/runner.pid"))"
        return 0
    fi
    rm -f "$QUEUE/stop"
    # Its own session, and no stream of ours: the caller gets its answer now.
    setsid bash "$SCRIPT" __runner </dev/null >>"$QUEUE/runner.log" 2>&1 &
    echo "queue runner started (pid $!)"
}

next_entry() {
    local entry
    for entry in "$QUEUE"/pending/*; do
        [[ -f "$entry/project" ]] || continue
        printf '%s\t%s\n' "$(entry_number "$(basename "$entry")")" "$(basename "$entry")"
    done | sort -n -k1,1 | head -1 | cut -f2
}

# Ends the entry NAME: RESULT and OUTCOME (and REASON when given) written into it, then moved
# to done/ or, for "needs-user", to needs-user/.
finish_entry() { # NAME RESULT OUTCOME REASON
    local entry="$QUEUE/pending/$1" target=done
    [[ "$2" == needs-user ]] && target=needs-user
    local whole=1
    # What it says is written whole or not at all: a file a full disk cut short goes (the result
    # then reads as unknown), and the entry ends all the same, so its task never runs twice.
    printf '%s\n' "$2" >"$entry/result" || { rm -f -- "$entry/result"; whole=0; }
    if [[ -n "$3" ]]; then printf '%s\n' "$3" >"$entry/outcome" || { rm -f -- "$entry/outcome"; whole=0; }; fi
    if [[ -n "$4" ]]; then printf '%s\n' "$4" >"$entry/reason" || { rm -f -- "$entry/reason"; whole=0; }; fi
    ((whole)) || echo "$(date -u +%FT%TZ) $1: how it ended could not be written whole"
    mv -- "$entry" "$QUEUE/$target/$1"
}

# Starts one entry and waits for its task to end.
run_entry() { # NAME
    local name="$1" entry project out status instance key limit deadline result outcome
    entry="$QUEUE/pending/$name"
    queue_field "$entry/project" project 2>/dev/null || project=""
    if ! command -v claude >/dev/null 2>&1; then
        finish_entry "$name" startfail "" "Claude Code (claude) is not installed or not on PATH."
        return
    fi
    key="q$(entry_number "$name")-$(engine_new_uuid | cut -c1-8)"
    out="$(SUPERVISOR_MISSION_FILE="$entry/task" bash "$ENGINE_DIR/bin/dispatch.sh" --report-key "$key" -- "$project" "" 2>&1)"
    status=$?
    echo "$(date -u +%FT%TZ) $name: dispatch answered $status: $out"
    case "$status" in
        0) ;;
        76|77|78) finish_entry "$name" needs-user "" "$out"; return ;;
        *) finish_entry "$name" startfail "" "${out:-the task did not start (exit $status)}"; return ;;
    esac
    instance="$(engine_state_dir)/instances/$(engine_instance_name "$project")"
    limit="${SUPERVISOR_QUEUE_TASK_LIMIT:-14400}"
    [[ "$limit" =~ ^[0-9]+$ ]] || limit=14400
    deadline=$((SECONDS + limit))
    result=""
    while [[ -z "$result" ]]; do
        if [[ -s "$instance/done" ]]; then
            result="$(tr -d '[:space:]' <"$instance/done")"
        elif [[ ! -f "$instance/project" ]]; then
            result=vanished
            [[ -e "$QUEUE/stop" ]] && result=interrupted
        elif ((SECONDS >= deadline)); then
            result=timeout
        else
            sleep 1
        fi
    done
    outcome="$(jq -r '.result // empty' -- "$instance/outcome.json" 2>/dev/null)" || outcome=""
    finish_entry "$name" "$result" "$outcome" ""
}

cmd_runner() {
    exec 8>>"$QUEUE/runner.lock"
    flock -n 8 || exit 0
    printf '%s\n' "$$" | engine_write_atomically "$QUEUE/runner.pid"
    local name
    while [[ ! -e "$QUEUE/stop" ]]; do
        name="$(next_entry)"
        [[ -n "$name" ]] || break
        printf '%s\n' "$name" | engine_write_atomically "$QUEUE/current"
        run_entry "$name"
        rm -f "$QUEUE/current"
    done
    rm -f "$QUEUE/current" "$QUEUE/runner.pid"
}

[[ $# -ge 1 ]] || usage
sub="$1"
shift
case "$sub" in
    add) cmd_add "$@" ;;
    run) cmd_run "$@" ;;
    __runner) cmd_runner ;;
    *) usage ;;
esac
