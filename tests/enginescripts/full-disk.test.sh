#!/bin/bash
# The engine's writers on a disk filled to its last byte: each says it failed, leaves the old
# file whole and nothing half-written beside it, and writes once there is room again. The
# state folder lies on a small tmpfs of this test's own, mounted in a mount namespace
# (bubblewrap's --size with --tmpfs, else unshare's user and mount namespaces; no root needed).
if [ -z "${FULL_DISK:-}" ]; then
    disk="$(mktemp -d "${TMPDIR:-/tmp}/engine-full-disk.XXXXXX")" || exit 1
    size=$((1024 * 1024))
    status=77
    if command -v bwrap >/dev/null && bwrap --dev-bind / / --size "$size" --tmpfs "$disk" -- /bin/true 2>/dev/null; then
        FULL_DISK="$disk" bwrap --dev-bind / / --size "$size" --tmpfs "$disk" --die-with-parent -- /bin/bash "$0" "$@"
        status=$?
    elif command -v unshare >/dev/null &&
        unshare --user --map-root-user --mount -- /bin/sh -c 'mount -t tmpfs -o size="$1" tmpfs "$2"' sh "$size" "$disk" 2>/dev/null; then
        FULL_DISK="$disk" unshare --user --map-root-user --mount --kill-child -- /bin/sh -c \
            'mount -t tmpfs -o size="$1" tmpfs "$2" && shift 2 && exec /bin/bash "$@"' sh "$size" "$disk" "$0" "$@"
        status=$?
    else
        echo "SKIP neither bubblewrap nor unshare can mount a small tmpfs here, so the full disk is not tried"
    fi
    rmdir -- "$disk" 2>/dev/null
    exit "$status"
fi

. "${TEST_LIB:?}"
disk="$FULL_DISK"
root="$disk/state"
mkdir -p "$root"

# Fills the disk to its last byte; the filler's path. Writes of ever smaller blocks take what is left.
fill() {
    python3 - "$disk/filler" <<'PY'
import errno, os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
size = 1 << 20
block = b"f" * size
while size:
    try:
        if os.write(fd, block[:size]) == 0:
            size //= 2
    except OSError as e:
        if e.errno != errno.ENOSPC:
            raise
        size //= 2
os.fsync(fd)
os.close(fd)
PY
    [ "$(stat -f -c %a "$disk")" = 0 ] || echo "  the disk is not full"
}
make_room() { rm -f -- "$disk/filler"; }
# Names in FOLDER beside those given.
strays() { # FOLDER NAME...
    local folder="$1"
    shift
    (cd "$folder" && ls -A | grep -vxF -f <(printf '%s\n' "$@" filler) || true)
}
big() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# A file of the state folder put whole through its descriptor writer, and a line added.
case_state_file() {
    local rel=instances/p/notes.md log=decisions.jsonl out
    printf 'old notes\n' | python3 "$ENGINE_DIR/lib/state_file.py" write "$root" "$rel"
    printf '{"line":1}\n' | python3 "$ENGINE_DIR/lib/state_file.py" add "$root" "$log" 1048576
    fill
    out="$(big 65536 n | python3 "$ENGINE_DIR/lib/state_file.py" write "$root" "$rel" 2>&1)"
    check "write: it fails" equals "$?" 1
    check "write: it says the disk is full" grep -q "No space left on device" <<<"$out"
    check "write: the old file is whole" equals "$(cat "$root/$rel")" "old notes"
    check "write: nothing half-written is left" equals "$(strays "$root/instances/p" notes.md)" ""
    # More than the last page of the file takes: a line cut short would glue itself to the next.
    out="$( (big 8000 l; echo) | python3 "$ENGINE_DIR/lib/state_file.py" add "$root" "$log" 1048576 2>&1)"
    check "add: it fails" equals "$?" 1
    check "add: the lines before are whole and nothing of the new one is there" equals "$(cat "$root/$log")" '{"line":1}'
    check "add: nothing half-written is left" equals "$(strays "$root" instances "$log")" ""
    make_room
    big 65536 n | python3 "$ENGINE_DIR/lib/state_file.py" write "$root" "$rel"
    check "write: with room it lands" equals "$(wc -c <"$root/$rel")" 65536
    printf '{"line":2}\n' | python3 "$ENGINE_DIR/lib/state_file.py" add "$root" "$log" 1048576
    check "add: with room it lands" equals "$(cat "$root/$log")" $'{"line":1}\n{"line":2}'
}

# The shell's writer of a whole file.
case_write_atomically() {
    local file="$root/instances/q/base-sha"
    mkdir -p "$(dirname "$file")"
    printf 'old\n' | engine_write_atomically "$file"
    fill
    big 65536 s | engine_write_atomically "$file" 2>/dev/null
    check "it fails" equals "$?" 1
    check "the old file is whole" equals "$(cat "$file")" "old"
    check "nothing half-written is left" equals "$(strays "$(dirname "$file")" base-sha)" ""
    big 65536 s | write_atomically "$file" 2>/dev/null
    check "the other writer fails too" equals "$?" 1
    check "and leaves the old file" equals "$(cat "$file")" "old"
    make_room
    printf 'new\n' | engine_write_atomically "$file"
    check "with room it lands" equals "$(cat "$file")" "new"
}

# A queue entry that ends while the disk is full: it ends all the same (its task never runs
# twice), and what could not be written whole is not left as a word cut short.
case_queue_entry() {
    local queue="$SUPERVISOR_STATE_DIR/queue" entry
    export SUPERVISOR_STATE_DIR="$root"
    queue="$root/queue"
    mkdir -p "$WORLD/project"
    bash "$ENGINE_DIR/bin/queue.sh" add "$WORLD/project" "queued work" >/dev/null
    entry="$(ls "$queue/pending")"
    fill
    # No Claude Code on the PATH: the entry ends at once with a reason.
    PATH="/usr/bin:/bin" bash "$ENGINE_DIR/bin/queue.sh" __runner
    check "the entry ended" test -d "$queue/done/$entry" -a ! -e "$queue/pending/$entry"
    check "no result cut short stays in it" test ! -e "$queue/done/$entry/result"
    check "no reason cut short stays in it" test ! -e "$queue/done/$entry/reason"
    check "its task is whole" equals "$(cat "$queue/done/$entry/task")" "queued work"
    make_room
}

# The usage figures and a pipeline file, written by Python beside their names.
case_python_writers() {
    local figures="$root/figures" pipes="$root/pipes" out out2
    out="$figures/usage.json"
    mkdir -p "$figures" "$pipes"
    printf '{"ts":1}\n' >"$out"
    printf '{"old":true}\n' >"$pipes/p.json"
    fill
    out2="$(python3 - "$ENGINE_DIR/lib" "$out" "$pipes/p.json" <<'PY' 2>&1
import sys
sys.path.insert(0, sys.argv[1])
import usage_figures, pipeline_store
failed = 0
for write in (lambda: usage_figures.write(sys.argv[2], {"ts": 2, "pad": "u" * 65536}),
              lambda: pipeline_store.write_json_atomically(sys.argv[3], {"new": "p" * 65536})):
    try:
        write()
    except OSError as e:
        failed += 1
        print(e)
sys.exit(failed)
PY
)"
    check "both writers fail" equals "$?" 2
    check "they say the disk is full" grep -q "No space left on device" <<<"$out2"
    check "the old figures are whole" equals "$(cat "$out")" '{"ts":1}'
    check "the old pipeline is whole" equals "$(cat "$pipes/p.json")" '{"old":true}'
    check "nothing half-written is left beside the figures" equals "$(strays "$figures" usage.json)" ""
    check "nothing half-written is left beside the pipeline" equals "$(strays "$pipes" p.json)" ""
    make_room
    python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import usage_figures; usage_figures.write(sys.argv[2], {"ts": 3})' \
        "$ENGINE_DIR/lib" "$out"
    check "with room the figures land" equals "$(cat "$out")" '{"ts":3}'
}

run_cases
