#!/bin/bash
# The suite's runner on small suites: a test that failed only because LeakSanitizer's own
# tracer crashed is run once more, and only that kind of failure can be passed that way.
. "$(dirname "$0")/testlib.sh"
RUNNER="${RUNNER:?RUNNER names run-tests.sh}"
# A test that ends as one does when the tracer crashes; with a mark file, only the first time.
cat >"$world/crash.sh" <<'CRASH'
if [ -n "${1:-}" ] && [ -e "$1" ]; then echo "second run"; exit 0; fi
[ -n "${1:-}" ] && : >"$1"
echo "Tracer caught signal 11: addr=0x19b88 pc=0x7fb01cae80f0"
echo "==1==LeakSanitizer has encountered a fatal error."
exit 1
CRASH

# SUITE-NAME, then add_test lines: the suite's folder, its result kept in $world/<name>.rc.
suite() {
    mkdir -p "$world/$1"
    cat >"$world/$1/CTestTestfile.cmake"
    BUILD_DIR="$world/$1" JOBS=2 bash "$RUNNER" >"$world/$1.out" 2>&1
    echo $? >"$world/$1.rc"
}

# Crashes the first time only (a mark in the suite's folder), then passes.
suite once <<SUITE
add_test(fine "/bin/sh" "-c" "echo fine")
add_test(crashes.once "/bin/sh" "$world/crash.sh" "$world/once/ran")
SUITE
check "a test that only met the leak checker's crash and passes again passes the run" "$(cat "$world/once.rc")" 0
check "it is named as run once more" "$(grep -c '^  crashes\.once$' "$world/once.out")" 1
check "the first run's failure is still shown" "$(grep -c '^---- crashes.once failed' "$world/once.out")" 1
check "the run says why it passes" "$(grep -c "every failure was the leak checker's own crash" "$world/once.out")" 1

# The same crash beside a plain failure: the run fails whatever the second run says.
suite beside <<SUITE
add_test(plain "/bin/sh" "-c" "echo broken; exit 1")
add_test(crashes.once "/bin/sh" "$world/crash.sh" "$world/beside/ran")
SUITE
check "a plain failure beside the crash fails the run" "$(cat "$world/beside.rc")" 8
check "only the crashed test runs again" "$(grep -c '^  plain$' "$world/beside.out")" 0

# A test that crashes the checker every time fails the run.
suite always <<SUITE
add_test(crashes.always "/bin/sh" "$world/crash.sh")
SUITE
check "a test whose leak check crashes again fails the run" "$(cat "$world/always.rc")" 8

# A real leak report is a finding, not a crash of the checker: it is not run again.
suite leak <<SUITE
add_test(leaks "/bin/sh" "-c" "echo '==1==ERROR: LeakSanitizer: detected memory leaks'; exit 1")
SUITE
check "a leak found fails the run" "$(cat "$world/leak.rc")" 8
check "and is not run again" "$(grep -c 'run once more' "$world/leak.out")" 0

# A name that is a pattern to ctest matches only itself when run again.
suite pattern <<SUITE
add_test(a.b "/bin/sh" "$world/crash.sh" "$world/pattern/ran")
add_test(axb "/bin/sh" "-c" "if [ -e '$world/pattern/ran-x' ]; then exit 1; else : >'$world/pattern/ran-x'; echo first; fi")
SUITE
check "a dotted name runs again without its look-alikes" "$(cat "$world/pattern.rc")" 0

finish
