#!/usr/bin/env bash
# `make buildtime`: a cold `make test` on two cores. A fresh clone of the committed tree in a
# temporary folder (so no build folder of ours is reused), no compiler cache, the build and
# the tests both bound to two cores (CORES, "2,3"). Prints the build's wall time and the
# tests' beside it, with the machine's load before and after each: the same tree measures
# slower on a busy machine. A measurement: nothing fails on a figure; a failed build or
# test still fails the target.
# KEEP=1 leaves the clone in place (its path is printed); TESTS=0 times the build alone.
set -uo pipefail
cd "$(dirname "$0")/.."
src="$(pwd)"
cores="${CORES:-2,3}"
ncores=$(awk -F, '{ print NF }' <<<"$cores")
tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-buildtime-XXXXXX")"
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "kept: $tmp" || rm -rf "$tmp"; }
trap cleanup EXIT
load() { printf '%s' "$(cut -d' ' -f1-3 /proc/loadavg)"; }

git clone -q --no-hardlinks "$src" "$tmp/src" || exit 1
cd "$tmp/src"
printf 'commit: %s\n' "$(git log -1 --format='%h %s' | cut -c1-100)"
export CCACHE_DISABLE=1
load_before_build=$(load)
start=$(date +%s)
# As `make test` on a machine of that many cores: under four, no benchmarks and two tests a core.
configure=()
test_jobs="$ncores"
if [ "$ncores" -lt 4 ]; then
  configure=(-DORVANE_BUILD_BENCH=OFF)
  test_jobs=$((ncores * 2))
fi
cmake --preset dev "${configure[@]}" >"$tmp/configure.log" 2>&1 || { tail -30 "$tmp/configure.log"; exit 1; }
/usr/bin/time -f '%e %U %S' -o "$tmp/time.txt" \
  taskset -c "$cores" cmake --build --preset dev -j "$ncores" >"$tmp/build.log" 2>&1 \
  || { tail -30 "$tmp/build.log"; exit 1; }
built=$(date +%s)
load_after_build=$(load)
read -r _ user sys <"$tmp/time.txt"
build_line=$(printf 'build %d s (CPU %.0f s), load %s before, %s after, build folder %s' \
  "$((built - start))" "$(awk "BEGIN { print $user + $sys }")" "$load_before_build" \
  "$load_after_build" "$(du -sh build/dev | cut -f1)")
printf '%s\n' "$build_line"
status=0
if [ "${TESTS:-1}" != 0 ]; then
  JOBS="$test_jobs" taskset -c "$cores" scripts/run-tests.sh >"$tmp/tests.txt" 2>&1
  status=$?
  tested=$(date +%s)
  cat "$tmp/tests.txt"
  printf 'cold %s-core make test on cores %s:\n  %s\n  tests %d s, load %s before, %s after\n' \
    "$ncores" "$cores" "$build_line" "$((tested - built))" "$load_after_build" "$(load)"
  printf '  wall time: build %d s, tests %d s, in all %d s\n' \
    "$((built - start))" "$((tested - built))" "$((tested - start))"
fi
exit "$status"
