# Assertions and a private world (home, state folder, fake tools) for one script test.
set -u
ENGINE_DIR="${ENGINE_DIR:?ENGINE_DIR names the engine folder under test}"
WORLD="$(mktemp -d "${TMPDIR:-/tmp}/engine-script-test.XXXXXX")"
trap 'rm -rf "$WORLD"' EXIT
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
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

. "$ENGINE_DIR/lib/engine-common.sh"
