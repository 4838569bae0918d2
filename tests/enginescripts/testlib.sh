# Assertions and a private world (home, state folder, fake tools) for one script test.
set -u
ENGINE_DIR="${ENGINE_DIR:?ENGINE_DIR names the engine folder under test}"
WORLD="$(mktemp -d "${TMPDIR:-/tmp}/engine-script-test.XXXXXX")"
# A private tmux server (TMUX_TMPDIR) for the test; it and every watchdog the engine recorded
# are ended before the world is removed. Its folder is a short one of its own in /tmp, not in
# the world: a socket's path holds at most 108 bytes, and a world may lie deep in a checkout.
export TMUX_TMPDIR="$(mktemp -d /tmp/orvane-tmux.XXXXXX)"
# Kept apart: a case may unset or change TMUX_TMPDIR, and the end of the world must still end
# the test's own server, never the user's.
WORLD_TMUX_TMPDIR="$TMUX_TMPDIR"
unset TMUX TMUX_PANE
FIXTURE_BIN="$(cd "$(dirname "$TEST_LIB")/../fixtures/bin" && pwd)"
end_world() {
    local f
    [ -d "$WORLD_TMUX_TMPDIR" ] && TMUX_TMPDIR="$WORLD_TMUX_TMPDIR" tmux kill-server 2>/dev/null
    for f in "$WORLD"/state/instances/*/watchdog.pid; do
        [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null
    done
    case "$WORLD" in /?*/engine-script-test.*) rm -rf -- "$WORLD" ;; esac
    case "$WORLD_TMUX_TMPDIR" in /tmp/orvane-tmux.?*) rm -rf -- "$WORLD_TMUX_TMPDIR" ;; esac
}
trap end_world EXIT
export HOME="$WORLD/home"
export SUPERVISOR_STATE_DIR="$WORLD/state"
export FAKE_BIN="$WORLD/bin"
mkdir -p "$HOME" "$SUPERVISOR_STATE_DIR" "$FAKE_BIN"
export PATH="$FAKE_BIN:$PATH"
unset XDG_DATA_HOME
# How long a start waits for Claude Code's first screen is a deadline, not a duration (the fakes
# show theirs at once): generous, so a slow machine does not let a start go on before it.
export SUPERVISOR_HANDSHAKE_WAIT=180

failures=0
# The case a test of several cases runs alone (see run_cases).
CASE_NAME="${1:-}"
check() { # check DESCRIPTION COMMAND...
    local what="$1"
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}
# Waits (up to a minute) until the kernel's lock table shows a request blocked on the file.
wait_for_lock_waiter() {
    local inode deadline=$((SECONDS + 60)) looks=0
    inode="$(stat -c %i "$1")" || return 1
    while [ "$SECONDS" -lt "$deadline" ]; do
        grep -q -- "-> .*:$inode " /proc/locks && return 0
        poll_pause "$looks"
        looks=$((looks + 1))
    done
    echo "  nobody waited for the lock on $1"
    return 1
}
# Whether a process lives: a zombie does not (a detached process is reaped by whoever adopted
# it, which may be late). process_alive PID [START]: with START (process_start's answer while it
# ran), a later process given the same number is not it: on a busy machine numbers come round
# within seconds.
process_alive() {
    local state
    state="$(sed -n 's/^[0-9]* (.*) \([A-Za-z]\) .*/\1/p' "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ] || return 1
    [ -z "${2:-}" ] || { [ "$2" != gone ] && [ "$(process_start "$1")" = "$2" ]; }
}
# process_start PID [WORD]: the start time of a process (clock ticks after boot), or "gone" when
# there is none, it is a zombie, or its command line lacks WORD (another process given the
# number since).
process_start() {
    local st
    st="$(cat "/proc/$1/stat" 2>/dev/null)" && [ -n "$st" ] || { printf gone; return 0; }
    if [ -n "${2:-}" ] && ! tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "$2"; then
        printf gone
        return 0
    fi
    st="${st##*) }"
    case "$st" in Z*|X*) printf gone; return 0 ;; esac
    # shellcheck disable=SC2086
    set -- $st
    printf '%s' "${20:-gone}"
}
equals() { [ "$1" = "$2" ] || { printf '  expected: %q\n  actual:   %q\n' "$2" "$1"; return 1; }; }
# The pause between two looks of a wait: short at first, so a condition that comes soon is
# seen soon, then longer, so a long wait does not take the machine from what it waits for.
# poll_pause N: sleeps before the (N+1)th look.
poll_pause() {
    case "$1" in
        [0-4]) sleep 0.05 ;;
        [5-9]|1[0-9]) sleep 0.1 ;;
        *) sleep 0.3 ;;
    esac
}
# wait_for DESCRIPTION COMMAND...: polls COMMAND until it succeeds, for up to WAIT_LIMIT
# seconds (60 unless set); fails the check when it never does.
wait_for() {
    local what="$1" deadline=$((SECONDS + ${WAIT_LIMIT:-60})) looks=0
    shift
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL $what (not within ${WAIT_LIMIT:-60} s)"
            failures=$((failures + 1))
            return 1
        fi
        poll_pause "$looks"
        looks=$((looks + 1))
    done
    echo "ok   $what"
}
# A clock the test moves on: "date +%s" (what the engine's waits read) gives the real time
# plus the seconds in the world's clock-offset; every other use of date is the real one. A
# wait the test must look at can then last as long as a slow machine needs, and end when the
# test moves the clock past it.
use_test_clock() {
    echo 0 >"$WORLD/clock-offset"
    cat >"$FAKE_BIN/date" <<EOF
#!/bin/bash
if [ "\$*" = "+%s" ]; then
    echo "\$((\$(/usr/bin/date +%s) + \$(<"$WORLD/clock-offset")))"
else
    exec /usr/bin/date "\$@"
fi
EOF
    chmod +x "$FAKE_BIN/date"
}
clock_forward() { # SECONDS
    echo "$(($(<"$WORLD/clock-offset") + $1))" >"$WORLD/clock-offset.new" &&
        mv "$WORLD/clock-offset.new" "$WORLD/clock-offset"
}
# The application's answer to request ID as it writes it for the session holding SECRET: the
# reply's text with "proof" last, the HMAC-SHA256 under the secret of the id, "/answer", a line
# feed and the text before it (the cases both sides are held to: fixtures/engine/answer-proofs.json).
signed_answer() { # ID SECRET REPLY_JSON
    ANSWER_SECRET="$2" python3 -c '
import hashlib, hmac, os, sys
ident, body = sys.argv[1], sys.argv[2].strip().encode()
mac = hmac.new(os.environ["ANSWER_SECRET"].encode(), ident.encode() + b"/answer\n" + body, hashlib.sha256).hexdigest()
sys.stdout.write(body[:-1].decode() + ",\"proof\":\"" + mac + "\"}")' "$1" "$3"
}
pane_shows() { tmux capture-pane -p -t "=$1:" 2>/dev/null | grep -qF -- "$2"; }
# A script test made of independent cases writes each as a function "case_<name>" and ends
# with run_cases: run with no argument, it runs every case in the order written; with a case's
# name, that case alone (each is an entry of its own for ctest, so they run side by side).
# Its own names are odd on purpose: the cases see a function's locals (bash scopes them
# dynamically), and must find their script's own globals ("name", ...) instead.
run_cases() {
    local run_cases_one run_cases_found=0
    for run_cases_one in $(sed -n 's/^case_\([a-z0-9_]*\)() *{.*/\1/p' "$0"); do
        [ -z "$CASE_NAME" ] || [ "$CASE_NAME" = "$run_cases_one" ] || continue
        run_cases_found=1
        echo "-- $run_cases_one"
        # A case written below the run_cases line is not defined yet: a failure, not a pass.
        if ! declare -F "case_$run_cases_one" >/dev/null; then
            echo "FAIL case_$run_cases_one is not defined when the cases run"
            failures=$((failures + 1))
            continue
        fi
        "case_$run_cases_one"
    done
    if [ "$run_cases_found" = 0 ]; then
        echo "FAIL no case named $CASE_NAME"
        failures=$((failures + 1))
    fi
    finish
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

. "$ENGINE_DIR/lib/engine-common.sh"
