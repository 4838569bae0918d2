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
exit "$status"
