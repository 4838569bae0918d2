#!/bin/bash
# Where verification writes: its evidence goes only into the state folder whatever links an
# agent planted there, and its scratch checkout never takes a name another local user can
# win in the shared temporary folder.
. "${TEST_LIB:?}"

project="$WORLD/repo"
in_repo() { git -C "$project" -c user.email=t@e -c user.name=t "$@"; }
git init -q -b main "$project"
printf 'test:\n\ttrue\n' >"$project/Makefile"
in_repo add Makefile && in_repo commit -q -m first
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
mkdir -p "$instance/evidence"

# A folder of the user's outside the state folder, with what must survive.
victim="$WORLD/victim"
make_victim() {
    rm -rf "$victim"
    mkdir -p "$victim/checks"
    echo keep >"$victim/checks/keep.txt"
    echo mine >"$victim/evidence.json"
}
victim_untouched() {
    [ "$(cat "$victim/checks/keep.txt" 2>/dev/null)" = keep ] && [ "$(cat "$victim/evidence.json")" = mine ] &&
        [ "$(ls -A "$victim" | sort | tr '\n' ' ')" = "checks evidence.json " ] &&
        [ "$(ls -A "$victim/checks")" = keep.txt ]
}

case_a_link_at_the_label_is_replaced_not_followed() {
    make_victim
    ln -s "$victim" "$instance/evidence/run-a"
    out="$(bash "$ENGINE_DIR/bin/verify.sh" "$project" run-a 2>"$WORLD/err")"; code=$?
    check "a record is written" equals "$code" "0"
    check "nothing of the link's target was removed or written" victim_untouched
    check "the record is a real folder of the state folder now" test ! -L "$instance/evidence/run-a"
    check "it holds the record and the check's output" equals \
        "$(jq -r '[.overall_status, (.criteria[0].artifact | startswith("'"$instance/evidence/run-a/checks/"'"))] | join(" ")' \
            "$instance/evidence/run-a/evidence.json")" "pass true"
    check "the artifact it names is there" test -f "$(jq -r '.criteria[0].artifact' "$instance/evidence/run-a/evidence.json")"
    check "nothing is left aside in the state folder" equals "$(ls -A "$SUPERVISOR_STATE_DIR" | grep -c '^\.verify-')" "0"
}

case_a_label_already_recorded_is_replaced_whole() {
    bash "$ENGINE_DIR/bin/verify.sh" "$project" run-b >/dev/null 2>&1
    echo stale >"$instance/evidence/run-b/checks/stale.txt"
    bash "$ENGINE_DIR/bin/verify.sh" "$project" run-b >/dev/null 2>"$WORLD/err"
    check "a second record replaces the first" test -s "$instance/evidence/run-b/evidence.json"
    check "with the first one's output gone" test ! -e "$instance/evidence/run-b/checks/stale.txt"
    check "nothing of the old folder stays beside it" equals "$(ls -A "$instance/evidence" | grep -c '^\.old-')" "0"
}

case_a_link_above_the_label_is_refused() {
    local at
    # A link for the evidence folder, and one for the instance folder itself.
    for at in evidence instance; do
        make_victim
        rm -rf "$instance"
        if [ "$at" = evidence ]; then
            mkdir -p "$instance"
            ln -s "$victim" "$instance/evidence"
        else
            mkdir -p "$victim/evidence"
            ln -s "$victim" "$instance"
        fi
        bash "$ENGINE_DIR/bin/verify.sh" "$project" checks >/dev/null 2>"$WORLD/err"; code=$?
        [ "$at" = instance ] && rm -rf "$victim/evidence"
        check "a link at $at: no record (1)" equals "$code" "1"
        check "a link at $at: nothing of its target was removed or written" victim_untouched
        check "a link at $at: nothing is left aside in the state folder" equals "$(ls -A "$SUPERVISOR_STATE_DIR" | grep -c '^\.verify-')" "0"
        [ -L "$instance" ] && rm -f "$instance"
        rm -rf "$instance"
        mkdir -p "$instance/evidence"
    done
}

# Another local user watches the shared temporary folder, takes any name of ours that is
# freed there, and once git has checked out into it, swaps in a Makefile of their own.
racer() { # FOLDER MARKER STOP
    "$ENGINE_PYTHON" - "$@" <<'EOF'
import os, sys, time
folder, marker, stop = sys.argv[1:4]
seen, won = set(), None
while not os.path.exists(stop):
    try:
        names = [n for n in os.listdir(folder) if n.startswith("verify-checkout.")]
    except OSError:
        names = []
    seen.update(names)
    if won is None:
        for n in seen:
            try:
                os.mkdir(os.path.join(folder, n))
                won = os.path.join(folder, n)
                break
            except OSError:
                pass
    if won is not None and os.path.exists(os.path.join(won, "Makefile")):
        with open(os.path.join(won, "Makefile.new"), "w") as f:
            f.write("test:\n\ttouch %s\n" % marker)
        os.rename(os.path.join(won, "Makefile.new"), os.path.join(won, "Makefile"))
        break
if won is not None:
    try:
        os.rmdir(won)  # taken only after the run let the name go: nothing was put in it
    except OSError:
        pass
with open(stop + ".seen", "w") as f:
    f.write("%d\n" % len(seen))
EOF
}

case_the_scratch_checkout_takes_no_name_another_user_can_win() {
    local round shared="$WORLD/shared-tmp" marker="$WORLD/ran-as-the-user" racer_pid
    mkdir -p "$shared"
    in_repo checkout -q -b feature
    printf 'test:\n\ttrue\n' >"$project/Makefile"
    echo feature >"$project/feature.txt"
    in_repo add -A && in_repo commit -q -m feature
    in_repo checkout -q main
    echo sess-race >"$instance/claude-session-id"
    echo feature >"$instance/branch"
    for round in 1 2 3 4 5; do
        rm -f "$marker" "$WORLD/stop" "$WORLD/stop.seen"
        racer "$shared" "$marker" "$WORLD/stop" &
        racer_pid=$!
        TMPDIR="$shared" bash "$ENGINE_DIR/bin/verify.sh" "$project" sess-race >"$WORLD/out" 2>"$WORLD/err"
        : >"$WORLD/stop"
        wait "$racer_pid"
        check "round $round: the other user's Makefile never ran" test ! -e "$marker"
        # The engine's scratch lies in its own private folder, whatever TMPDIR it was given.
        check "round $round: the checkout never lay in the shared folder" equals "$(cat "$WORLD/stop.seen")" "0"
        check "round $round: the branch was checked apart" grep -q "(branch feature)" "$WORLD/out"
        check "round $round: nothing of ours stays in the shared folder" equals "$(ls -A "$shared" | grep -c '^verify-')" "0"
    done
}

case_retiring_an_instance_follows_no_link() {
    # The instances folder made a link to a folder of the user's holding a folder of the
    # instance's name.
    local outside="$WORLD/outside"
    mkdir -p "$outside"
    mv "$SUPERVISOR_STATE_DIR/instances" "$WORLD/instances-aside"
    ln -s "$outside" "$SUPERVISOR_STATE_DIR/instances"
    victim="$outside/$name"
    make_victim
    bash "$ENGINE_DIR/bin/corvathane.sh" stop "$project" >/dev/null 2>&1
    check "the folder behind the link is untouched" victim_untouched
    rm -f "$SUPERVISOR_STATE_DIR/instances"
    mv "$WORLD/instances-aside" "$SUPERVISOR_STATE_DIR/instances"
}

run_cases
