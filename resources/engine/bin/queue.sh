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
# "runner.pid", "current" and the "stop" marker.
#
# This form of the engine starts no workers: the runner takes the entries in order and ends
# each at once with the result "startfail" and a "reason" file, so nothing waits forever on
# a worker that never comes.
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

# The entry's number: the leading digits of its folder name.
entry_number() {
    local n="${1%%-*}"
    [[ "$n" =~ ^[0-9]+$ ]] && printf '%d' "$((10#$n))" || printf '0'
}

cmd_add() {
    [[ $# -eq 2 ]] || usage
    local folder="$1" mission="$2" highest=0 entry n name base tmp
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
    base="$(basename "$(engine_canonical_path "$folder")" | LC_ALL=C tr -cs 'A-Za-z0-9' '-' | sed 's/^-*//; s/-*$//' | cut -c1-40)"
    name="$((highest + 1))-${base:-proj}"
    # The entry is filled aside and moved in whole, so a reader never sees it half-written.
    tmp="$(mktemp -d "$QUEUE/.new-XXXXXX")" || exit 1
    if printf '%s\n' "$(engine_canonical_path "$folder")" >"$tmp/project" &&
        printf '%s\n' "$mission" >"$tmp/task" && mv "$tmp" "$QUEUE/pending/$name"; then
        echo "queued $name"
        return 0
    fi
    rm -rf "$tmp"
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

cmd_runner() {
    exec 8>>"$QUEUE/runner.lock"
    flock -n 8 || exit 0
    printf '%s\n' "$$" | engine_write_atomically "$QUEUE/runner.pid"
    local name
    while [[ ! -e "$QUEUE/stop" ]]; do
        name="$(next_entry)"
        [[ -n "$name" ]] || break
        printf '%s\n' "$name" | engine_write_atomically "$QUEUE/current"
        echo "this form of the engine starts no workers yet: nothing was started" >"$QUEUE/pending/$name/reason"
        echo "startfail" >"$QUEUE/pending/$name/result"
        mv "$QUEUE/pending/$name" "$QUEUE/done/$name" || break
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
