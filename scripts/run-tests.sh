#!/usr/bin/env bash
# Runs the whole suite and prints what a reader needs: each failed test's output (only
# theirs), the ten slowest tests and ctest's closing summary. The full log stays in the build
# folder (BUILD_DIR, build/dev unless told).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/dev}
log=$build/ctest.log
rm -f "$build/junit.xml"
# A python3 on the path that is a version manager's shim (pyenv's is a shell script that runs
# more scripts before the interpreter) costs about 150 ms of CPU a start, and the engine's
# scripts start it thousands of times in the suite. The tests run the interpreter the shim
# picks, found once here, through a link in the build folder ahead of the shim.
if py=$(command -v python3) && real=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null) \
   && [ -x "$real" ] && [ "$(readlink -f "$py")" != "$(readlink -f "$real")" ]; then
  mkdir -p "$build/test-path"
  ln -sfn "$real" "$build/test-path/python3"
  export PATH="$(cd "$build/test-path" && pwd):$PATH"
fi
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
# A test failed only because LeakSanitizer's own tracer crashed as its process ended was never
# judged for leaks: it runs once more, and the run passes when those were its only failures and
# all of them pass again.
if [ "$status" -ne 0 ] && [ -s "$build/junit.xml" ]; then
  failed=$(python3 scripts/test-report.py --failed "$build/junit.xml")
  crashed=$(python3 scripts/test-report.py --leak-checker-crashed "$build/junit.xml")
  if [ -n "$crashed" ]; then
    echo
    echo "LeakSanitizer itself crashed as these ended, so their leaks were not checked; they run once more:"
    sed 's/^/  /' <<<"$crashed"
    pattern="^($(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$crashed" | paste -sd'|'))\$"
    rm -f "$build/junit-again.xml"
    ctest --test-dir "$build" -j "${JOBS:-$(nproc)}" --timeout 600 --output-junit junit-again.xml \
      -R "$pattern" >"$build/ctest-again.log" 2>&1
    again=$?
    [ -s "$build/junit-again.xml" ] && python3 scripts/test-report.py "$build/junit-again.xml" | sed '/^ten slowest tests:$/,$d'
    if grep -q "tests passed," "$build/ctest-again.log"; then
      sed -n '/tests passed,/,$p' "$build/ctest-again.log"
    else
      tail -40 "$build/ctest-again.log"
    fi
    if [ "$again" -eq 0 ] && [ "$failed" = "$crashed" ]; then
      echo "every failure was the leak checker's own crash, and those tests passed when run again"
      status=0
    fi
  fi
fi
# The tail of a log is what gets read first: what each failed test said, once more.
if [ "$status" -ne 0 ] && [ -s "$build/junit.xml" ]; then
  echo
  echo "what the failed tests said:"
  python3 scripts/test-report.py --digest "$build/junit.xml"
fi
exit "$status"
