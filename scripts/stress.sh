#!/usr/bin/env bash
# Flake hunt: COPIES copies of the whole suite at once, each with as many jobs as there are
# cores (so the machine is overloaded), each repeating every test until it fails, at most
# REPEAT times. Prints every test that failed and where its output is.
set -uo pipefail
cd "$(dirname "$0")/.."
copies=${STRESS_COPIES:-3}
repeat=${STRESS_REPEAT:-7}
jobs=${JOBS:-$(nproc)}
out=build/dev/stress
rm -rf "$out" && mkdir -p "$out"
echo "stress: $copies copies of the suite at once, $jobs jobs each on $(nproc) cores, every test up to $repeat times"
start=$(date +%s)
pids=()
for c in $(seq 1 "$copies"); do
  ctest --test-dir build/dev -j "$jobs" --timeout 600 --repeat "until-fail:$repeat" --output-on-failure \
    >"$out/copy-$c.log" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
echo "stress: $(( $(date +%s) - start )) s"
for c in $(seq 1 "$copies"); do
  if grep -q "tests FAILED:" "$out/copy-$c.log"; then
    echo "copy $c failed ($out/copy-$c.log):"
    sed -n '/tests FAILED:/,$p' "$out/copy-$c.log" | grep -E '^\s+[0-9]+ - '
  fi
done
if [ "$failed" = 0 ]; then
  echo "stress: no failure in $(( copies * repeat )) full passes"
else
  echo "stress: FAILED (a copy stopped on its first failure; full passes are fewer than $(( copies * repeat )))"
fi
exit "$failed"
