#!/usr/bin/env bash
# The week from end to end: the application, started under xvfb-run with a home of the real
# recorded Claude Code transcripts moved into this week, collects them and writes the week
# file; the widgets program then draws its faces from that file into build/e2e/week/, in
# English and Ukrainian.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${ORVANE_APP_BIN:-$root/build/dev/src/app/orvane}
widgets=${ORVANE_WIDGETS_BIN:-$root/build/dev/src/widgets/orvane-widgets}
out=$root/build/e2e/week
mkdir -p "$out"

live() { # lang locale
  local tmp
  tmp=$(mktemp -d /var/tmp/week-live-XXXXXX)
  (
    export HOME=$tmp XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache
    export XDG_RUNTIME_DIR=$tmp/run ORVANE_STATE_DIR=$tmp/state SUPERVISOR_STATE_DIR=$tmp/engine
    export ORVANE_USAGE_URL=off LANG=$2 QT_QPA_PLATFORM=offscreen
    mkdir -p -m 700 "$tmp/run"
    python3 - "$root/tests/fixtures/week/transcripts" "$tmp/.claude/projects" <<'PY'
import datetime, glob, json, os, sys
src, dst = sys.argv[1], sys.argv[2]
now = datetime.datetime.now(datetime.timezone.utc)
monday = (now - datetime.timedelta(days=now.weekday())).replace(hour=8, minute=0, second=0, microsecond=0)
for i, path in enumerate(sorted(glob.glob(src + "/*.jsonl"))):
    begins = min(monday + datetime.timedelta(days=min(i % 3, now.weekday()), minutes=20 * i),
                 now - datetime.timedelta(hours=2))
    shift, lines = None, []
    for line in open(path, encoding="utf-8", errors="replace"):
        try:
            o = json.loads(line)
        except ValueError:
            continue
        if isinstance(o, dict) and isinstance(o.get("timestamp"), str):
            try:
                at = datetime.datetime.fromisoformat(o["timestamp"].replace("Z", "+00:00"))
            except ValueError:
                at = None
            if at is not None:
                shift = shift if shift is not None else begins - at
                o["timestamp"] = (at + shift).astimezone(datetime.timezone.utc).isoformat(
                    timespec="milliseconds").replace("+00:00", "Z")
        if isinstance(o, dict) and isinstance(o.get("cwd"), str):
            o["cwd"] = "/home/live/" + (os.path.basename(o["cwd"].rstrip("/")) or "project")
        lines.append(json.dumps(o) + "\n")
    folder = os.path.join(dst, "-home-live-%d" % i)
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, os.path.basename(path)), "w", encoding="utf-8").writelines(lines)
PY
    week=$XDG_DATA_HOME/group.orvane.week/week.json
    timeout 180 xvfb-run -a "$app" >"$tmp/app.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 120); do [ -s "$week" ] && break; sleep 1; done
    if [ ! -s "$week" ]; then
      echo "$1: the application wrote no week file" >&2
      tail -20 "$tmp/app.log" >&2
      kill "$pid" 2>/dev/null
      exit 1
    fi
    cp "$week" "$out/week-$1.json"
    for face in "autonomy medium" "outcomes medium" "receipt medium" "rhythm medium" "volume medium" "week large"; do
      set -- "$1" $face
      "$widgets" --render "$2" "$3" "$out/live-$2-$3-$1.png"
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 0
  )
  local status=$?
  # The application may still be writing its settings as it quits.
  for _ in $(seq 1 20); do rm -rf "$tmp" 2>/dev/null && break; sleep 0.5; done
  return $status
}

live en C.UTF-8 && live uk uk_UA.UTF-8 && echo "pictures in $out"
