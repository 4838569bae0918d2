#!/bin/bash
# The week's lines in ~/.claude/supervisor/decisions.jsonl: whatever an agent left at that name
# (a link to a file of the user's, a pipe), the line is added to a regular file there
# and nothing the name pointed at is written or waited on.
. "${TEST_LIB:?}"
STATE_DIR="$SUPERVISOR_STATE_DIR"
. "$ENGINE_DIR/lib/codex-exec.sh"

folder="$HOME/.claude/supervisor"
log="$folder/decisions.jsonl"
outside="$WORLD/users-own-file"

# COMMAND... with the log as its last word, run only on a regular file: a pipe left there is not waited on.
regular() { [ -f "$log" ] && [ ! -L "$log" ] && "$@" 2>/dev/null; }

# What is at the name before | whether the earlier lines stay
while IFS='|' read -r what kept; do
    rm -rf -- "$folder" "$outside" "$WORLD/made-through-the-link"
    mkdir -p "$folder"
    printf 'the user'"'"'s own\n' >"$outside"
    case "$what" in
        nothing) ;;
        "a file") printf '{"kind":"earlier"}\n' >"$log" ;;
        "a link") ln -s "$outside" "$log" ;;
        "a dangling link") ln -s "$WORLD/made-through-the-link" "$log" ;;
        "a pipe") mkfifo "$log" ;;
    esac
    timeout 20 bash -c '. "$1"; STATE_DIR="$2"; . "$3"; codex_week_line peer-consultation D-W1' _ \
        "$ENGINE_DIR/lib/engine-common.sh" "$STATE_DIR" "$ENGINE_DIR/lib/codex-exec.sh"
    check "$what: the line is added without a wait" equals "$?" 0
    check "$what: a regular file holds it" test -f "$log" -a ! -L "$log"
    check "$what: the line is the week's" equals "$(regular jq -r '[.kind, .dispatch_id] | join(" ")' "$log" | tail -n 1)" \
        "peer-consultation D-W1"
    check "$what: earlier lines are kept as they were" equals "$(regular grep -c '"earlier"' "$log")" "$kept"
    check "$what: the user's file is untouched" equals "$(cat "$outside")" "the user's own"
    check "$what: nothing is made where a link pointed" test ! -e "$WORLD/made-through-the-link"
done <<'CASES'
nothing|0
a file|1
a link|0
a dangling link|0
a pipe|0
CASES

# A task's end is counted the same way.
rm -rf -- "$folder" "$outside"
mkdir -p "$folder"
printf 'the user'"'"'s own\n' >"$outside"
ln -s "$outside" "$log"
bash -c '. "$1"; STATE_DIR="$2"; . "$3"; . "$4"; task_week_line D-T1 passed' _ "$ENGINE_DIR/lib/engine-common.sh" \
    "$STATE_DIR" "$ENGINE_DIR/lib/worker-session.sh" "$ENGINE_DIR/lib/task-run.sh"
check "a task's end: its line is in a regular file" equals \
    "$(regular jq -r '[.kind, .dispatch_id, .disposition] | join(" ")' "$log")" "terminal D-T1 passed"
check "a task's end: the user's file is untouched" equals "$(cat "$outside")" "the user's own"

# Many runs ending at once: every line stays.
rm -rf -- "$folder"
for i in $(seq 1 20); do codex_week_line codex-decision-asked "D-$i" & done
wait
check "twenty lines added at once all stay" equals "$(regular jq -r .dispatch_id "$log" | sort -u | wc -l)" 20

finish
