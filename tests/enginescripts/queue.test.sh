#!/bin/bash
# The queue: the runner takes its entries in order, runs each as a dispatched task (the fake
# agent edits a file on a queue branch) and files it under done/ with the task's result and
# the worker's outcome; an entry whose folder needs the user's answer waits in needs-user/.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude-editing" "$FAKE_BIN/claude"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
make_project() { # FOLDER
    git init -q -b main "$1"
    printf 'test:\n\ttest -s work.txt\n' >"$1/Makefile"
    git -C "$1" add Makefile
    git -C "$1" -c user.name=t -c user.email=t@e commit -q -m first
}

queue="$SUPERVISOR_STATE_DIR/queue"
runner_done() { [ ! -e "$queue/runner.pid" ] && [ -z "$(ls "$queue/pending")" ]; }

# The main road: a task in a repository passes; a folder without git waits for the user.
case_main_road() {
    queued="$WORLD/queued"
    make_project "$queued"
    plain="$WORLD/plain"
    mkdir -p "$plain"
    bash "$ENGINE_DIR/bin/queue.sh" add "$queued" "queued work" >/dev/null
    bash "$ENGINE_DIR/bin/queue.sh" add "$plain" "plain work" >/dev/null
    out="$(bash "$ENGINE_DIR/bin/queue.sh" run 2>&1)"; code=$?
    check "the runner starts" equals "$code" "0"
    WAIT_LIMIT=180 wait_for "the runner works through the queue" runner_done
    check "the task's entry ended passed" equals "$(cat "$queue"/done/1-queued/result "$queue"/done/1-queued/outcome | tr '\n' ' ')" \
        "passed succeeded_changes "
    check "its work is on a queue branch" grep -q "work.txt" <(git -C "$queued" ls-tree -r --name-only "$(git -C "$queued" for-each-ref --format='%(refname:short)' refs/heads/corvathane/ | head -n 1)")
    check "the folder without git waits for the user" equals "$(cat "$queue"/needs-user/2-plain/result)" "needs-user"
    check "with the reason" grep -q "git is not set up" "$queue"/needs-user/2-plain/reason
    engine stop --all >/dev/null
}

# A folder is handed to its task whole, however its name runs: each of these sits beside a
# folder named like the part of it before a line feed, and each task must be started in its
# own folder (here: a plain folder, so the start stops at once and names the folder it got).
case_folder_whole() {
    local parent="$WORLD/P" names=($'a\nb' $'c\n' $'\nd' $'e "f" \'g\' $HOME') n folder entry reason
    mkdir -p "$parent/a" "$parent/c" "$parent/d"
    for n in "${names[@]}"; do
        mkdir -p -- "$parent/$n"
        bash "$ENGINE_DIR/bin/queue.sh" add "$parent/$n" "work in it" >/dev/null
    done
    bash "$ENGINE_DIR/bin/queue.sh" run >/dev/null 2>&1
    WAIT_LIMIT=180 wait_for "the runner works through the queue" runner_done
    for n in 1 2 3 4; do
        folder="$(realpath "$parent")/${names[n - 1]}"
        entry="$(ls -d "$queue"/needs-user/"$n"-*)"
        check "entry $n: the folder is stored whole" cmp -s "$entry/project" <(printf '%s\n' "$folder")
        reason="$(cat "$entry/reason"; printf x)"
        check "entry $n: its task was started in its own folder" equals "${reason%x}" \
            "git is not set up in $folder, and creating it was not allowed"$'\n'
    done
}

# Where nothing reaps an ended process (a container whose first process reaps no orphans), a
# runner that ended stays a zombie: that is no runner running, here or for any recorded process.
case_a_zombie_runner_is_not_running() {
    local holder zombie="" out
    # The exec'd sleep is the ended child's parent and never reaps it. The child ends only once
    # its parent is the sleep: ended earlier, bash could reap it before its exec.
    bash -c '( until [ "$(cat /proc/$$/comm 2>/dev/null)" = sleep ]; do sleep 0.01; done ) & exec sleep 300' &
    holder=$!
    is_zombie() {
        zombie="$(ps -o pid= --ppid "$holder" 2>/dev/null | tr -d ' ' | head -n 1)"
        [ -n "$zombie" ] && [ "$(ps -o stat= -p "$zombie" 2>/dev/null | cut -c1)" = Z ]
    }
    wait_for "the child to end unreaped" is_zombie
    check "it still takes signal 0" kill -0 "$zombie"
    not_running() { ! engine_process_runs "$1"; }
    check "a zombie does not run" not_running "$zombie"
    check "this shell runs" engine_process_runs "$$"
    for id in 2147483648 0 01 "" 1x; do check "no process is \"$id\"" not_running "$id"; done
    mkdir -p "$queue/pending"
    echo "$zombie" >"$queue/runner.pid"
    out="$(engine status 2>&1)"
    check "the queue is not running" grep -q "^Queue: not running" <<<"$out"
    rm -f -- "$queue/runner.pid"
    kill "$holder"
    wait "$holder" 2>/dev/null
}

run_cases
