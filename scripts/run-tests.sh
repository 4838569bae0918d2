#!/usr/bin/env bash
# Runs the whole suite and prints what a reader needs: each failed test's output (only
# theirs), the ten slowest tests and ctest's closing summary. The full log stays in the build
# folder (BUILD_DIR, build/dev unless told).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/dev}
log=$build/ctest.log
rm -f "$build/junit.xml"
ctest --test-dir "$build" -j "${JOBS:-$(nproc)}" --timeout 600 --output-junit junit.xml "$@" >"$log" 2>&1
status=$?
if [ -s "$build/junit.xml" ]; then
  python3 scripts/test-report.py "$build/junit.xml"
fi
if grep -q "tests passed," "$log"; then
  sed -n '/tests passed,/,$p' "$log"
else
  tail -40 "$log"
fi
exit "$status"
