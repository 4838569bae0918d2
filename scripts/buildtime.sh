#!/usr/bin/env bash
# Times a cold build of the application and the tests on two cores: a fresh build folder, no
# compiler cache. Prints the wall time and the CPU time (user + system) it took.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/buildtime
rm -rf "$dir"
cmake --preset dev -B "$dir" "$@" >/dev/null
export CCACHE_DISABLE=1
log="$dir/build.log"
/usr/bin/time -f '%e %U %S' -o "$dir/time.txt" taskset -c 0,1 cmake --build "$dir" -j 2 >"$log" 2>&1 \
  || { tail -30 "$log"; exit 1; }
read -r wall user sys <"$dir/time.txt"
printf 'cold 2-core build: %.0f s wall, %.0f s CPU (user %.0f s, system %.0f s), build folder %s\n' \
  "$wall" "$(awk "BEGIN { print $user + $sys }")" "$user" "$sys" "$(du -sh "$dir" | cut -f1)"
