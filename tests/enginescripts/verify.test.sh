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
finish
