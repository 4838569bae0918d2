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

queued="$WORLD/queued"
make_project "$queued"
plain="$WORLD/plain"
mkdir -p "$plain"
bash "$ENGINE_DIR/bin/queue.sh" add "$queued" "queued work" >/dev/null
bash "$ENGINE_DIR/bin/queue.sh" add "$plain" "plain work" >/dev/null
out="$(bash "$ENGINE_DIR/bin/queue.sh" run 2>&1)"; code=$?
check "the runner starts" equals "$code" "0"
queue="$SUPERVISOR_STATE_DIR/queue"
runner_done() { [ ! -e "$queue/runner.pid" ] && [ -z "$(ls "$queue/pending")" ]; }
WAIT_LIMIT=180 wait_for "the runner works through the queue" runner_done
check "the task's entry ended passed" equals "$(cat "$queue"/done/1-queued/result "$queue"/done/1-queued/outcome | tr '\n' ' ')" \
    "passed succeeded_changes "
check "its work is on a queue branch" grep -q "work.txt" <(git -C "$queued" ls-tree -r --name-only "$(git -C "$queued" for-each-ref --format='%(refname:short)' refs/heads/corvathane/ | head -n 1)")
check "the folder without git waits for the user" equals "$(cat "$queue"/needs-user/2-plain/result)" "needs-user"
check "with the reason" grep -q "git is not set up" "$queue"/needs-user/2-plain/reason
engine stop --all >/dev/null

finish
