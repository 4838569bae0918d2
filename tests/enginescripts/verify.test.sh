#!/bin/bash
. "${TEST_LIB:?}"

project="$WORLD/repo"
mkdir -p "$project"
git -C "$project" init -q
git -C "$project" -c user.email=t@e -c user.name=t commit -q --allow-empty -m first
name="$(instance_name "$project")"

out="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "session-1")"
check "exit 0" equals "$?" "0"
evidence="$(tail -n 1 <<<"$out")"
check "last line names the record in the instance folder" bash -c "[[ '$evidence' == '$SUPERVISOR_STATE_DIR/instances/$name/evidence/'*/evidence.json ]]"
check "record is JSON with the head" equals "$(jq -r .head_sha "$evidence")" "$(git -C "$project" rev-parse HEAD)"
check "no checks: inconclusive" equals "$(jq -r .overall_status "$evidence")" "inconclusive"

mkdir -p "$SUPERVISOR_STATE_DIR/runs/run-7"
evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "run-7" | tail -n 1)"
check "a run's label uses the run folder" bash -c "[[ '$evidence' == '$SUPERVISOR_STATE_DIR/runs/run-7/evidence/'*/evidence.json ]]"
evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "../runs/run-7" | tail -n 1)"
check "a label that is a path stays in the instance folder" bash -c "[[ '$evidence' == '$SUPERVISOR_STATE_DIR/instances/$name/evidence/'*/evidence.json ]]"

bash "$ENGINE_DIR/bin/verify.sh" "$WORLD/missing" x >/dev/null 2>&1
check "missing folder: failure" test $? -ne 0

# The project's own check decides: a table of Makefiles and what the record says.
while IFS='|' read -r what recipe limit want; do
    git -C "$project" rm -q --ignore-unmatch Makefile
    printf 'test:\n\t%s\n' "$recipe" >"$project/Makefile"
    git -C "$project" add Makefile && git -C "$project" -c user.email=t@e -c user.name=t commit -q -m "$what"
    evidence="$(SUPERVISOR_VERIFY_STEP_TIMEOUT="$limit" bash "$ENGINE_DIR/bin/verify.sh" "$project" "check-$limit" 2>/dev/null | tail -n 1)"
    check "$what: $want" equals "$(jq -r '[.overall_status, .criteria[0].status, (.criteria[0].exit_code | tostring)] | join(" ")' "$evidence")" "$want"
done <<'TABLE'
a passing check|true|60|pass pass 0
a failing check|exit 3|60|fail fail 2
a check out of time|sleep 30|1|inconclusive inconclusive 124
TABLE
check "a failed step's note quotes its output" grep -q "Error 3" <(jq -r '.criteria[0].note' "$SUPERVISOR_STATE_DIR/instances/$name/evidence/check-60/evidence.json")
check "the record holds the six keys of every criterion" equals \
    "$(jq -c '.criteria[0] | keys' "$evidence")" '["artifact","command","criterion","exit_code","note","status"]'

# Checks of another folder the run changed.
elsewhere() { bash "$ENGINE_DIR/bin/corvathane.sh" verify-elsewhere "$project" "$other" "$1" 2>/dev/null; }
other="$WORLD/other"
git init -q "$other"
printf 'test:\n\ttrue\n' >"$other/Makefile"
check "no run: a quoted no-run" grep -q '"no-run"' <(elsewhere run-9)
check "a run that does not list the folder: a quoted not-in-run" grep -q '"not-in-run"' <(elsewhere run-7)
printf '%s\n' "$other" >"$SUPERVISOR_STATE_DIR/runs/run-7/elsewhere-folders"
evidence="$(elsewhere run-7 | tail -n 1)"
check "evidence for the project, beside the other folder's check" bash -c "[[ '$evidence' == '$SUPERVISOR_STATE_DIR/runs/run-7/elsewhere/'*/evidence/check/evidence.json ]]"
check "it ran the other folder's check" equals "$(jq -r '[.project_dir, .overall_status] | join(" ")' "$evidence")" "$(realpath "$project") pass"
check "the check's output lies beside the record" equals "$(dirname "$(jq -r '.criteria[0].artifact' "$evidence")")" "$(dirname "$evidence")"
: >"$SUPERVISOR_STATE_DIR/runs/run-7/ended"
check "an ended run: a quoted run-ended" grep -q '"run-ended"' <(elsewhere run-7)
finish
