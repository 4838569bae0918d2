#!/usr/bin/env bash
# Draws every week face at every family its widget offers, in light and dark, English and
# Ukrainian, plus the off, stale and empty faces, into build/e2e/widgets/ for looking at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ORVANE_WIDGETS_BIN:-$root/build/dev/src/widgets/orvane-widgets}
out=$root/build/e2e/widgets
fixtures=$root/tests/widgets/fixtures
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$tmp XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp
mkdir -p "$tmp/data/group.orvane.week"
python3 "$fixtures/make_weeks.py" "$tmp"

# The week file as the application writes it, generated `age` seconds ago, off or not.
place() { # lang age off
  python3 - "$tmp/week-$1.json" "$tmp/data/group.orvane.week/week.json" "$2" "$3" <<'PY'
import json, sys, time
week = json.load(open(sys.argv[1], encoding="utf-8"))
week["generatedMs"] = int((time.time() - float(sys.argv[3])) * 1000)
week["off"] = sys.argv[4] == "1"
tmp = sys.argv[2] + ".tmp"
open(tmp, "w", encoding="utf-8").write(json.dumps(week, ensure_ascii=False, sort_keys=True, separators=(",", ":")))
import os; os.replace(tmp, sys.argv[2])
PY
}

families() {
  case $1 in
    rhythm|volume|limits) echo small medium ;;
    week) echo large ;;
    *) echo small medium large ;;
  esac
}

for lang in en uk; do
  locale=en_US.UTF-8; [ "$lang" = uk ] && locale=uk_UA.UTF-8
  for look in light dark; do
    dark=(); [ "$look" = dark ] && dark=(--dark)
    place "$lang" 600 0
    for kind in autonomy outcomes receipt rhythm volume limits now week; do
      for family in $(families $kind); do
        LANG=$locale LC_ALL=$locale "$bin" --render "$kind" "$family" "$out/$kind-$family-$look-$lang.png" "${dark[@]}"
      done
    done
    place "$lang" 14400 0
    LANG=$locale LC_ALL=$locale "$bin" --render autonomy medium "$out/stale-autonomy-medium-$look-$lang.png" "${dark[@]}"
    place "$lang" 600 1
    for family in small medium; do
      LANG=$locale LC_ALL=$locale "$bin" --render now $family "$out/off-$family-$look-$lang.png" "${dark[@]}"
    done
    LANG=$locale LC_ALL=$locale "$bin" --render limits small "$out/off-limits-small-$look-$lang.png" "${dark[@]}"
    rm -f "$tmp/data/group.orvane.week/week.json"
    LANG=$locale LC_ALL=$locale "$bin" --render receipt medium "$out/empty-medium-$look-$lang.png" "${dark[@]}"
  done
done
echo "pictures in $out"
