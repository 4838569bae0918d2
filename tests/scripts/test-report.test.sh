#!/bin/bash
# CI's report of a test run, read from the JUnit file ctest itself writes for a small suite
# with every kind of result: the output of each failed test and of no other, then the slowest.
. "$(dirname "$0")/testlib.sh"
REPORT="${REPORT:?REPORT names test-report.py}"
CTEST="${CTEST:?CTEST names ctest}"
cat >"$world/CTestTestfile.cmake" <<'SUITE'
add_test(passes "/bin/sh" "-c" "echo passing output")
add_test(fails "/bin/sh" "-c" "echo broken output; exit 1")
add_test(skips "/bin/sh" "-c" "echo '[  SKIPPED ] skipped output'")
set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(skipcode "/bin/sh" "-c" "echo skip-code output; exit 77")
set_tests_properties(skipcode PROPERTIES SKIP_RETURN_CODE 77)
add_test(off "/bin/sh" "-c" "exit 1")
set_tests_properties(off PROPERTIES DISABLED TRUE)
add_test(missing "/nonexistent/test-binary")
SUITE
(cd "$world" && "$CTEST" --output-junit junit.xml >/dev/null 2>&1)
out="$(python3 "$REPORT" "$world/junit.xml")"
check "the report reads ctest's file" "$?" 0
check "a failed test and one that could not run are reported, nothing else" \
    "$(grep '^---- ' <<<"$out")" "$(printf -- '---- fails failed; its output:\n---- missing failed; its output:')"
check "a failed test's output is shown" "$(grep -c 'broken output' <<<"$out")" 1
check "a test that cannot run says why" "$(grep -c 'Unable to find executable' <<<"$out")" 1
check "no output of a passed or skipped test" "$(grep -c 'passing output\|skipped output\|skip-code output' <<<"$out")" 0
check "the slowest tests are listed" "$(sed -n '/^ten slowest tests:$/,$p' <<<"$out" | grep -c ' s  ')" 6

finish
