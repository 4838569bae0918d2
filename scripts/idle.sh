#!/bin/bash
# `make idle`: the CPU the real application, release-built, takes while it sits idle under a
# virtual display over INSTANCES (50) finished engine instances (every file an instance can
# have, as the snapshot benchmark writes them) and the ten products and short chats of
# `make frames`. Once the test drive is armed and WARMUP (20) seconds have passed, the
# process's user and system time are read from /proc at the start and the end of SECONDS (60)
# seconds: its own threads, and with the programs it started and waited for (the engine's
# scripts). A measurement, not a test: nothing here fails on a figure.
# Over the same window the test drive's wakers probe names what woke the main thread, each
# timer, socket, queued call or window-system event by how often a second, beside the sleeps
# the kernel counted, so a new waker shows by name.
# With PERF_DATA set, `perf record` samples the application's threads over the window into that file.
# Usage: idle.sh <orvane> <frames_state> <idle_state> <source folder>
set -uo pipefail
app="$1" generator="$2" engine_generator="$3" src="$4"
instances="${INSTANCES:-50}" warmup="${WARMUP:-20}" window="${SECONDS_MEASURED:-60}"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-idle-XXXXXX")"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    for child in $(pgrep -P "$app_pid"); do
      for grandchild in $(pgrep -P "$child"); do kill -TERM "$grandchild" 2>/dev/null; done
      kill -TERM "$child" 2>/dev/null
    done
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  printf 'idle: %s\n' "$*" >&2
  [ -f "$tmp/app.log" ] && tail -n 20 "$tmp/app.log" >&2
  exit 1
}

export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
export ORVANE_STATE_DIR="$tmp/state" SUPERVISOR_STATE_DIR="$tmp/engine-state" ORVANE_COPIES_DIR="$tmp/copies"
export TMUX_TMPDIR="$tmp/tmux"
unset TMUX ORVANE_UNDER_TESTS QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$ORVANE_STATE_DIR" \
  "$SUPERVISOR_STATE_DIR" "$ORVANE_COPIES_DIR" "$TMUX_TMPDIR" "$tmp/drive"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

"$generator" 12 >/dev/null || fail "the state could not be written"
if [ "$instances" -gt 0 ]; then
  "$engine_generator" "$instances" >/dev/null || fail "the engine state could not be written"
fi

inbox="$tmp/drive/inbox.jsonl"
: > "$inbox"
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
app_pid=$!
deadline=$((SECONDS + 180))
until grep -qF "test-drive armed" "$inbox.reply" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the application was not armed within 180 s"
  kill -0 "$app_pid" 2>/dev/null || fail "the application ended before it was armed"
  sleep 0.2
done

# The application's process below xvfb-run: the descendant running the binary.
app_process() {
  local name queue=("$app_pid") next
  name="$(basename "$app")"
  while [ "${#queue[@]}" -gt 0 ]; do
    next="${queue[0]}"
    queue=("${queue[@]:1}")
    [ "$(cat "/proc/$next/comm" 2>/dev/null)" = "$name" ] && { echo "$next"; return 0; }
    queue+=($(pgrep -P "$next"))
  done
  return 1
}
pid="$(app_process)" || fail "no application process"
sleep "$warmup"
kill -0 "$pid" 2>/dev/null || fail "the application ended during the warm-up"

# utime stime cutime cstime, in clock ticks (the fields after the parenthesised name).
times() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12, $13, $14, $15 }'; }
printf '{"do":"probe","probe":"wakers","seconds":%s}\n' "$window" >> "$inbox"
read -r u0 s0 cu0 cs0 < <(times)
perf_pid=""
if [ -n "${PERF_DATA:-}" ]; then
  perf record -F 499 -g -p "$pid" -o "$PERF_DATA" -- sleep "$window" > /dev/null 2>&1 &
  perf_pid=$!
fi
sleep "$window"
[ -n "$perf_pid" ] && wait "$perf_pid"
kill -0 "$pid" 2>/dev/null || fail "the application ended while measured"
read -r u1 s1 cu1 cs1 < <(times)
hz="$(getconf CLK_TCK)"
awk -v u="$((u1 - u0))" -v s="$((s1 - s0))" -v cu="$((cu1 - cu0))" -v cs="$((cs1 - cs0))" \
  -v hz="$hz" -v w="$window" -v n="$instances" 'BEGIN {
  own = (u + s) / hz
  all = own + (cu + cs) / hz
  printf "idle over %d engine instances, %d s: %.2f s of CPU, %.2f%% of a core (user %.2f s, system %.2f s)\n", n, w, own, 100 * own / w, u / hz, s / hz
  printf "with the programs it started: %.2f s, %.2f%% of a core\n", all, 100 * all / w
  printf "goal: under 0.2%% of a core\n"
}'
deadline=$((SECONDS + 30))
until grep -qF "] wakers: " "$inbox.reply" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the wakers probe did not answer"
  sleep 0.2
done
grep -F "] wakers: " "$inbox.reply" | sed 's/^\[[^]]*\] //; s/: /:\n  /; s/, \([0-9.]*\/s \)/\n  \1/g; s/; the kernel/\n  the kernel/'
printf 'load: %s (1, 5, 15 min) on %s cores\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
