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

# A scratch or state folder goes by a descriptor walk: a link inside it, and one swapped in for
# a folder over and over while it goes, leave what they point at alone.
case_a_removed_folder_takes_nothing_outside_with_it() {
    local outside="$WORLD/users-own" round
    mkdir -p "$outside" && echo mine >"$outside/keep"
    for round in $(seq 1 20); do
        local tree="$WORLD/tree-$round"
        mkdir -p "$tree/a/b" && echo x >"$tree/a/b/f"
        ln -s "$outside" "$tree/link"
        "$ENGINE_PYTHON" - "$tree" "$outside" <<'PY' &
import os, sys, time
tree, outside = sys.argv[1:3]
end = time.time() + 0.3
while time.time() < end:
    try:
        os.rename(os.path.join(tree, "a"), os.path.join(tree, "a-held"))
        os.symlink(outside, os.path.join(tree, "a"))
    except OSError:
        pass
PY
        engine_remove_tree "$tree"
        wait
        rm -f -- "$tree/a" 2>/dev/null
    done
    check "the user's own file stays" equals "$(cat "$outside/keep" 2>/dev/null)" mine
    check "the link's target is not emptied" test -d "$outside"
}

run_cases
