# Assertions and a private world (home, state folder, fake tools) for one script test.
set -u
ENGINE_DIR="${ENGINE_DIR:?ENGINE_DIR names the engine folder under test}"
WORLD="$(mktemp -d "${TMPDIR:-/tmp}/engine-script-test.XXXXXX")"
# A private tmux server (TMUX_TMPDIR) for the test; it and every watchdog the engine recorded
# are ended before the world is removed.
export TMUX_TMPDIR="$WORLD/tmux"
mkdir -p "$TMUX_TMPDIR"
unset TMUX TMUX_PANE
FIXTURE_BIN="$(cd "$(dirname "$TEST_LIB")/../fixtures/bin" && pwd)"
end_world() {
    local f
    tmux kill-server 2>/dev/null
    for f in "$WORLD"/state/instances/*/watchdog.pid; do
        [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null
    done
    rm -rf "$WORLD"
}
trap end_world EXIT
export HOME="$WORLD/home"
export SUPERVISOR_STATE_DIR="$WORLD/state"
export FAKE_BIN="$WORLD/bin"
mkdir -p "$HOME" "$SUPERVISOR_STATE_DIR" "$FAKE_BIN"
export PATH="$FAKE_BIN:$PATH"
unset XDG_DATA_HOME

failures=0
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
    local inode
    inode="$(stat -c %i "$1")" || return 1
    for _ in $(seq 600); do
        grep -q -- "-> .*:$inode " /proc/locks && return 0
        sleep 0.1
    done
    echo "  nobody waited for the lock on $1"
    return 1
}
equals() { [ "$1" = "$2" ] || { printf '  expected: %q\n  actual:   %q\n' "$2" "$1"; return 1; }; }
# wait_for DESCRIPTION COMMAND...: polls COMMAND until it succeeds, for up to WAIT_LIMIT
# seconds (60 unless set); fails the check when it never does.
wait_for() {
    local what="$1" deadline=$((SECONDS + ${WAIT_LIMIT:-60}))
    shift
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL $what (not within ${WAIT_LIMIT:-60} s)"
            failures=$((failures + 1))
            return 1
        fi
        sleep 0.1
    done
    echo "ok   $what"
}
pane_shows() { tmux capture-pane -p -t "=$1:" 2>/dev/null | grep -qF -- "$2"; }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

. "$ENGINE_DIR/lib/engine-common.sh"
