#!/bin/bash
# Names in the shared temporary folder: the engine never frees one of its own there and then
# lets a program make it again, which another local user could do first. (Verification's
# scratch checkout: verify-places.test.sh.)
. "${TEST_LIB:?}"

# Another local user who watches the shared folder and makes every name of ours that is
# freed there again, as a file of their own.
squatter() { # FOLDER STOP
    "$ENGINE_PYTHON" - "$@" <<'PY'
import os, sys
folder, stop = sys.argv[1:3]
seen = set()
while not os.path.exists(stop):
    try:
        seen.update(os.listdir(folder))
    except OSError:
        pass
    for n in list(seen):
        try:
            fd = os.open(os.path.join(folder, n), os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
            os.write(fd, b"not an index\n" * 10)
            os.close(fd)
        except OSError:
            pass
PY
}

# The diff of a repository without an index is read through a copy of the index that git
# makes itself: in a private folder, never at a name freed in the shared folder.
case_the_work_tree_diff_takes_no_name_another_user_can_win() {
    local repo="$WORLD/fresh" shared="$WORLD/shared" round out pid wrong=0
    git init -q "$repo"
    echo hello >"$repo/new.txt"
    mkdir -p "$shared"
    squatter "$shared" "$WORLD/stop" &
    pid=$!
    for round in $(seq 1 20); do
        out="$(TMPDIR="$shared" engine_work_tree_diff "$repo" 2>&1)"
        grep -q '^+hello$' <<<"$out" || wrong=$((wrong + 1))
    done
    : >"$WORLD/stop"
    wait "$pid"
    check "every one of 20 diffs is the repository's own" equals "$wrong" "0"
}

run_cases
