#!/usr/bin/env bash
# Flake hunt: COPIES copies of the whole suite at once, each with as many jobs as there are
# cores (so the machine is overloaded), each repeating every test until it fails, at most
# REPEAT times. Prints every test that failed and where its output is.
# Passes are counted per test and kept for the code under test, so a hunt stopped part-way
# goes on, when started again, with only the tests that have fewer than COPIES x REPEAT
# passes (STRESS_FRESH=1 starts over).
set -uo pipefail
cd "$(dirname "$0")/.."
copies=${STRESS_COPIES:-3}
repeat=${STRESS_REPEAT:-7}
jobs=${JOBS:-$(nproc)}
target=$((copies * repeat))
out="$PWD/build/dev/stress"
code="$(git rev-parse HEAD) $( (git diff HEAD; git ls-files --others --exclude-standard) | sha1sum)"
if [ "${STRESS_FRESH:-0}" = 1 ] || [ "$(cat "$out/code" 2>/dev/null)" != "$code" ]; then
  rm -rf "$out"
fi
mkdir -p "$out"
echo "$code" >"$out/code"
ctest --test-dir build/dev -N >"$out/tests.txt" || exit 1
python3 scripts/stress_tally.py "$out" "$target" "$out/tests.txt" >"$out/before.txt"
failed=$?
if [ "$failed" != 0 ]; then
  cat "$out/before.txt"
  echo "stress: FAILED in an earlier round of this code (STRESS_FRESH=1 starts over)"
  exit 1
fi
if [ ! -s "$out/remaining.txt" ]; then
  cat "$out/before.txt"
  echo "stress: no failure in $target full passes"
  exit 0
fi
round=1
while [ -e "$out/round-$round" ]; do round=$((round + 1)); done
mkdir -p "$out/round-$round"
head -1 "$out/before.txt"
echo "stress: round $round, $copies copies of the suite at once, $jobs jobs each on $(nproc) cores, every test up to $repeat times"
start=$(date +%s)
pids=()
for c in $(seq 1 "$copies"); do
  ctest --test-dir build/dev -j "$jobs" --timeout 600 --repeat "until-fail:$repeat" --output-on-failure \
    -I "$out/remaining.txt" >"$out/round-$round/copy-$c.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
echo "stress: $(( $(date +%s) - start )) s"
python3 scripts/stress_tally.py "$out" "$target" "$out/tests.txt"
failed=$?
if [ "$failed" = 0 ] && [ ! -s "$out/remaining.txt" ]; then
  echo "stress: no failure in $target full passes"
elif [ "$failed" = 0 ]; then
  echo "stress: no failure so far; the tests below $target passes are left (run again to go on)"
  failed=1
else
  echo "stress: FAILED (the output of each failed test is in its copy's log)"
fi
exit "$failed"
