#!/bin/bash
# A chat's run given other folders beside its own: the start notes how each stands, the checks
# list those the run changed since as unchecked (unverified_elsewhere with their digests) and
# write them to the run's elsewhere-folders, which verify-elsewhere answers for; a stop marks
# the run ended. The record's shape is the fixture's (tests/fixtures/engine/
# evidence-elsewhere.json), which the application's reader reads.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/chat project"
git init -q "$project"
git -C "$project" -c user.email=t@e -c user.name=t commit -q --allow-empty -m first
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/evidence-elsewhere.json"
shape() { jq -c '[paths(type != "object") | map(if type == "number" then 0 else . end)] | map(select(length <= 2 and .[0] != "unverified_elsewhere_digests")) | unique' "$1"; }
repo() { # FOLDER
    git init -q "$1"
    printf 'test:\n\ttrue\n' >"$1/Makefile"
    echo one >"$1/notes"
    git -C "$1" add Makefile notes && git -C "$1" -c user.email=t@e -c user.name=t commit -q -m first
}

case_changed_other_folders_are_listed_and_checked() {
    local changed="$WORLD/lib one" untouched="$WORLD/untouched" plain="$WORLD/plain" evidence run out
    repo "$changed"; repo "$untouched"; mkdir -p "$plain"
    printf '%s\n' "$changed" "$untouched" "$plain" >"$WORLD/extra-dirs"
    SUPERVISOR_EXTRA_DIRS_FILE="$WORLD/extra-dirs" engine start "$project" --no-attach >/dev/null 2>&1
    check "the start notes the git folders it was given" equals "$(cut -f1 "$instance/extra-folders" | tr '\n' '|')" \
        "$(realpath "$changed")|$(realpath "$untouched")|"
    run="$(cat "$instance/run-id")"
    # The run changes one of them.
    echo two >>"$changed/notes"
    evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "$(cat "$instance/claude-session-id")" | tail -n 1)"
    check "the record lists the changed folder alone" equals "$(jq -c .unverified_elsewhere "$evidence")" \
        "$(jq -cn --arg p "$(realpath "$changed")" '[$p]')"
    check "with the digest the run left there" equals "$(jq -r --arg p "$(realpath "$changed")" '.unverified_elsewhere_digests[$p]' "$evidence")" \
        "$(engine_dirty_digest "$(realpath "$changed")")"
    check "the record has the fixture's fields and kinds" equals "$(shape "$evidence")" "$(shape "$fixture")"
    check "the run lists it for checks elsewhere" equals "$(cat "$SUPERVISOR_STATE_DIR/runs/$run/elsewhere-folders")" "$(realpath "$changed")"
    out="$(engine verify-elsewhere "$project" "$changed" "$run" 2>/dev/null | tail -n 1)"
    check "verify-elsewhere checks it" equals "$(jq -r .overall_status "$out" 2>/dev/null)" pass
    check "its checks count as a confined agent's work there" \
        jq -e --arg p "$(realpath "$changed")" '.roots | index($p)' "$SUPERVISOR_STATE_DIR/claude-sources/index.json"
    check "an untouched folder is not in the run" grep -q '"not-in-run"' <(engine verify-elsewhere "$project" "$untouched" "$run" 2>/dev/null)
    engine stop "$project" >/dev/null
    check "a stop marks the run ended" test -f "$SUPERVISOR_STATE_DIR/runs/$run/ended"
    check "whose checks are no longer asked for" grep -q '"run-ended"' <(engine verify-elsewhere "$project" "$changed" "$run" 2>/dev/null)
}

case_a_run_without_other_folders_lists_none() {
    local evidence run
    engine start "$project" --no-attach >/dev/null 2>&1
    run="$(cat "$instance/run-id")"
    evidence="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" "$(cat "$instance/claude-session-id")" | tail -n 1)"
    check "nothing unchecked" equals "$(jq -c '[.unverified_elsewhere, .unverified_elsewhere_digests]' "$evidence")" '[[],{}]'
    check "no list for the run" test ! -e "$SUPERVISOR_STATE_DIR/runs/$run/elsewhere-folders"
    # A new run in the folder ends the one before.
    mkdir -p "$SUPERVISOR_STATE_DIR/runs/$run"
    tmux kill-session -t "=corvathane-$name" 2>/dev/null
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a new run ends the one before" test -f "$SUPERVISOR_STATE_DIR/runs/$run/ended"
    engine stop "$project" >/dev/null
}

run_cases
