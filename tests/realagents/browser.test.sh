#!/bin/bash
# The browser road with the real Claude Code: the browser area's test of it, run here with the
# real programs installed when they are not yet (its own area's run only looks for them). A
# run asked to open a page of a local server reads its title through the application's
# browser, releasing the browser ends the connection, and a run without the user never
# reaches a kept site (tests/browser/BrowserToolTest.cpp).
set -u
case_browser_tool() {
    local out status
    out="$(ORVANE_REAL_AGENTS_INSTALL=1 "${BROWSER_TESTS:?BROWSER_TESTS names the test program of the browser area}" \
        --gtest_filter='BrowserTool.TheRealClaudeCode*' 2>&1)"
    status=$?
    printf '%s\n' "$out"
    if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \]' <<<"$out"; then
        echo "skipped: $(grep -m1 -A1 'Skipped' <<<"$out" | tail -n1)"
        exit 77
    fi
    [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 1 test' <<<"$out"
}
[ "${1:-browser_tool}" = browser_tool ] || { echo "FAIL no case named $1"; exit 1; }
case_browser_tool
