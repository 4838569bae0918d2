#!/bin/bash
# `make frames`: the real application, release-built, under a virtual display over a state of
# ten products, fifty short chats and one chat of ENTRIES (40,000) mixed entries, written with
# the application's own stores, and (unless BUSY=0) a busy user's besides: 200 products in all,
# 2,000 tasks, 200 of them at work, and 200 automations. The test drive's frames probe opens the long chat, scrolls it
# page by page, by clicks in the scroll bar's trough, by scroll-bar jumps, by a drag of the
# scroll bar's handle and by wheel steps, and reports each step's main-thread time and every
# gap of a 1 ms timer, the work left after a step included: printed as median, 99th
# percentile and worst. Then the gaps probe streams an
# answer into the long chat, SECONDS (8) of it, and counts the gaps over 16 and 33 ms. A
# Then the busy probe counts the same gaps while the runs of the 200 tasks at work end in one
# poll, while the all-products grid is shown (BUSY_SECONDS, 9) and while 500 automation runs
# arrive. A measurement, not a test: nothing here fails on a figure.
# With PERF_DATA set, the application runs under `perf record` (PERF_FREQ samples a second, 250
# unless told; call graphs by DWARF, times on
# the monotonic clock; with PERF_SWITCHES=1 every switch away from a thread besides), which
# writes that file; with GAP_STAMPS set, each main-thread gap over
# 16 ms of the probes is written to that file with its monotonic ends and its CPU time, so the
# samples inside a gap can be read (`perf script --time`). The machine's load (1, 5 and 15
# minutes) is printed beside each probe's figures, with the host's stolen time since the last
# figures and the pressure on the CPU and the disk (/proc/pressure): the same build measures
# slower on a busy machine. Every gap over 33 ms is put down to what took most of it: the main
# thread's own work, no core (waiting for one, or stolen by the host) or a wait of its own.
# With DISK=1 a writer beside the application writes and syncs the disk the state folder lies
# on, DISK_MB (64) at a time, from the first probe to the last.
# Usage: frames.sh <orvane> <frames_state> <source folder>
set -uo pipefail
app="$1" generator="$2" src="$3"
entries="${ENTRIES:-40000}" steps="${STEPS:-200}" seconds="${SECONDS_STREAMED:-8}"
busy="${BUSY:-1}" busy_seconds="${BUSY_SECONDS:-9}"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-frames-XXXXXX")"
app_pid="" disk_pid=""
cleanup() {
  [ -n "$disk_pid" ] && kill -TERM "$disk_pid" 2>/dev/null && wait "$disk_pid" 2>/dev/null
  [ -n "${GAP_STAMPS:-}" ] && [ -f "$tmp/app.log" ] && grep -F "gap-stamp " "$tmp/app.log" > "$GAP_STAMPS"
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    # The application first (xvfb-run's child), then xvfb-run with its display.
    for child in $(pgrep -P "$app_pid"); do kill -TERM "$child" 2>/dev/null; done
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  printf 'frames: %s\n' "$*" >&2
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
[ -n "${GAP_STAMPS:-}" ] && export ORVANE_GAP_STAMPS=1
steal_ticks() { awk '/^cpu / { print $9 }' /proc/stat; }
last_steal="$(steal_ticks)" last_steal_at="$(date +%s.%N)"
pressure() { # "some avg10 S, full avg10 F" of a /proc/pressure file, or "n/a"
  [ -r "/proc/pressure/$1" ] || { printf 'n/a'; return; }
  awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^avg10=/) v[$1] = substr($i, 7) }
       END { printf "some %s%%, full %s%%", v["some"], (v["full"] == "" ? "0.00" : v["full"]) }' "/proc/pressure/$1"
}
load() {
  local steal now
  steal="$(steal_ticks)" now="$(date +%s.%N)"
  printf 'load: %s (1, 5, 15 min) on %s cores; stolen %s%% of the cores since the last figures; pressure (10 s): CPU %s, disk %s\n' \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)" \
    "$(awk -v d="$((steal - last_steal))" -v t="$(awk -v a="$now" -v b="$last_steal_at" 'BEGIN { print a - b }')" \
        -v hz="$(getconf CLK_TCK)" -v n="$(nproc)" 'BEGIN { printf "%.1f", (t > 0 ? 100 * d / hz / t / n : 0) }')" \
    "$(pressure cpu)" "$(pressure io)"
  last_steal="$steal" last_steal_at="$now"
}

state_kind=()
[ "$busy" = 0 ] || state_kind=(busy)
"$generator" "$entries" "${state_kind[@]}" || fail "the state could not be written"
printf 'state: %s of conversations\n' "$(du -h "$ORVANE_STATE_DIR/conversations.json" | cut -f1)"

inbox="$tmp/drive/inbox.jsonl"
reply="$inbox.reply"
: > "$inbox"
run=("$app")
# PERF_SWITCHES=1 also records each switch away from a thread with its stack: where a wait began.
events=(-F "${PERF_FREQ:-250}")
[ -n "${PERF_SWITCHES:-}" ] && events=(-e "cpu-clock/freq=${PERF_FREQ:-250}/" -e sched:sched_switch)
[ -n "${PERF_DATA:-}" ] && run=(perf record -k mono "${events[@]}" --call-graph dwarf,16384 -o "$PERF_DATA" "$app")
ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}" > "$tmp/app.log" 2>&1 &
app_pid=$!

# Waits until the reply file holds a line with the fixed text, within the deadline.
wait_reply() {
  local text="$1" seconds="$2" deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qF -- "$text" "$reply" 2>/dev/null && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended while waiting for \"$text\""
    sleep 0.2
  done
  fail "no reply holding \"$text\" within ${seconds}s"
}

wait_reply "test-drive armed" 120
# The drive may be armed before the window's first drawing is done and logged.
drawn=""
deadline=$((SECONDS + 60))
while [ -z "$drawn" ] && [ "$SECONDS" -lt "$deadline" ]; do
  drawn="$(grep -oE "window was first drawn [0-9]+ ms" "$tmp/app.log" | head -n 1 | grep -oE "[0-9]+")"
  [ -n "$drawn" ] || sleep 0.2
done
printf 'start: the window was first drawn %s ms after the process started\n' "${drawn:-(not logged)}"
modes='"page","trough","bar","drag","wheel"'
[ -n "${MODES:-}" ] && modes="\"${MODES// /\",\"}\""
if [ "${DISK:-0}" = 1 ]; then
  # Writes and syncs a file of its own in the state's folder, over and over.
  python3 - "$tmp/disk-load" "${DISK_MB:-64}" <<'PY' &
import os, sys
path, megabytes = sys.argv[1], int(sys.argv[2])
block = os.urandom(1 << 20)
while True:
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    for _ in range(megabytes):
        os.write(fd, block)
    os.fsync(fd)
    os.close(fd)
PY
  disk_pid=$!
  printf 'disk: a writer syncs %s MiB at a time beside the application\n' "${DISK_MB:-64}"
fi
load
printf '{"do":"probe","probe":"frames","title":"Long history","steps":%d,"modes":[%s]}\n' "$steps" "$modes" >> "$inbox"
wait_reply "frames: " 600
grep -F "] frames" "$reply" | sed 's/^\[[^]]*\] //'
# The probe's own refusals ("no chat titled like that") end with "frames: " too.
grep -qF "] frames: done" "$reply" || fail "the probe did not finish"
load
printf 'goal: no gap over 33 ms, at most 2 gaps over 16 ms in 200 steps of each mode\n'
if [ "$seconds" != 0 ]; then
  printf '{"do":"probe","probe":"gaps","while":"stream","title":"Long history","seconds":%s}\n' "$seconds" >> "$inbox"
  wait_reply "] gaps stream: " $((seconds + 120))
  grep -F "] gaps " "$reply" | sed 's/^\[[^]]*\] //'
  load
fi
# BUSY_PROBES=0 keeps the busy state but skips its probes.
[ "$busy" = 0 ] || [ "${BUSY_PROBES:-1}" = 0 ] && exit 0
# One burst after another, each answered before the next is asked.
for what in ending grid runs; do
  extra=""
  [ "$what" = grid ] && extra=",\"seconds\":$busy_seconds"
  printf '{"do":"probe","probe":"busy","while":"%s"%s}\n' "$what" "$extra" >> "$inbox"
  wait_reply "] busy $what" $((busy_seconds + 180))
done
grep -F "] busy " "$reply" | sed 's/^\[[^]]*\] //'
load
