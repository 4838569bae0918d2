#!/bin/bash
# The week widgets program at rest: orvane-widgets with all eight widgets placed under a
# virtual display, over the sample week. After WARMUP (5) seconds its private memory
# (Private_Clean + Private_Dirty of smaps_rollup) is read, and its user and system time over
# SECONDS_MEASURED (30) seconds. A measurement, not a test: nothing here fails on a figure.
# Usage: widgets-idle.sh <orvane-widgets> <source folder>
set -uo pipefail
bin="$1" src="$2"
# Under a virtual display of its own unless one is there (or no xvfb-run: then offscreen).
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi
warmup="${WARMUP:-5}" window="${SECONDS_MEASURED:-30}"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-widgets-idle-XXXXXX")"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/config/orvane" "$tmp/data/group.orvane.week"
python3 - "$src/tests/widgets/fixtures/week-en.json" "$tmp/data/group.orvane.week/week.json" <<'PY'
import json, sys, time
week = json.load(open(sys.argv[1], encoding="utf-8"))
week["generatedMs"] = int(time.time() * 1000) - 60000
json.dump(week, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
cat >"$tmp/config/orvane/widgets.json" <<'JSON'
{"widgets": [
 {"kind": "orvane.week.autonomy", "family": "small", "x": 0, "y": 0},
 {"kind": "orvane.week.outcomes", "family": "medium", "x": 180, "y": 0},
 {"kind": "orvane.week.receipt", "family": "large", "x": 560, "y": 0},
 {"kind": "orvane.week.rhythm", "family": "medium", "x": 0, "y": 400},
 {"kind": "orvane.week.volume", "family": "small", "x": 380, "y": 400},
 {"kind": "orvane.week.limits", "family": "medium", "x": 560, "y": 400},
 {"kind": "orvane.week.now", "family": "large", "x": 940, "y": 0},
 {"kind": "orvane.week.glance", "family": "large", "x": 940, "y": 400}
]}
JSON

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' "/proc/$1/smaps_rollup"; }

export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp"
export LANG=en_US.UTF-8
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$bin" &
pid=$!
sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "widgets-idle: orvane-widgets ended early" >&2; exit 1; }
hz=$(getconf CLK_TCK)
memory=$(private_kb "$pid")
start=$(ticks "$pid")
sleep "$window"
end=$(ticks "$pid")
awk -v kb="$memory" -v t=$((end - start)) -v hz="$hz" -v s="$window" 'BEGIN {
  printf "orvane-widgets idle: %.1f MB private, %.3f%% of a core over %d s\n", kb / 1024, 100 * t / hz / s, s }'
