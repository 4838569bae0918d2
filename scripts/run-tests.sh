#!/usr/bin/env bash
# Runs the whole suite and prints what a reader needs: each failed test's output (only
# theirs), the ten slowest tests and ctest's closing summary. The full log stays in build/dev.
set -uo pipefail
cd "$(dirname "$0")/.."
log=build/dev/ctest.log
rm -f build/dev/junit.xml
ctest --test-dir build/dev -j "${JOBS:-$(nproc)}" --timeout 600 --output-junit junit.xml "$@" >"$log" 2>&1
status=$?
if [ -s build/dev/junit.xml ]; then
  python3 scripts/test-report.py build/dev/junit.xml
fi
if grep -q "tests passed," "$log"; then
  sed -n '/tests passed,/,$p' "$log"
else
  tail -40 "$log"
fi
exit "$status"
