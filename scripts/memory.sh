#!/bin/bash
# `make memory`: resident memory of the real application, release-built, under a virtual
# display, started on the state `make frames` writes (ten products, fifty short chats and one
# chat of ENTRIES mixed entries) and on the same state with a one-entry long chat. Read once
# the window is up and before any chat is opened; the difference over the entries is the
# cost of one stored entry of a chat that is not open. With STREAM=<seconds> the larger run
# then streams an answer of that long into a chat of the first product (saved as a feed saves
# it), and is read again once its last save is due: before and after. A measurement, not a test.
# Each reading of the larger run also says where the memory lies, so a growth names its place:
# the resident anonymous, file-backed and shared kilobytes (/proc/PID/status) and the
# heap's own count (in use, kept free in its arenas, mapped apart), from the test drive.
# With HEAPTRACK set to a file prefix, the larger run goes under heaptrack, which writes there.
# Usage: memory.sh <orvane> <frames_state> <source folder>
set -uo pipefail
app="$1" generator="$2" src="$3"
entries="${ENTRIES:-20000}"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-memory-XXXXXX")"
app_pid=""
stop_app() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    for child in $(pgrep -P "$app_pid"); do
      for grandchild in $(pgrep -P "$child"); do kill -TERM "$grandchild" 2>/dev/null; done
      kill -TERM "$child" 2>/dev/null
    done
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  app_pid=""
}
cleanup() {
  stop_app
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  printf 'memory: %s\n' "$*" >&2
  [ -f "$tmp/app.log" ] && tail -n 20 "$tmp/app.log" >&2
  exit 1
}

# The application's process below xvfb-run (and heaptrack): the descendant running the binary.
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

# Prints where the resident memory of process $1 lies, as "<label>: ...", asking the drive of
# inbox $2 for the heap's count.
where() {
  local pid="$1" inbox="$2" label="$3" seen
  seen="$(grep -cF "] memory: " "$inbox.reply" 2>/dev/null)"
  printf '{"do":"probe","probe":"memory"}\n' >> "$inbox"
  local deadline=$((SECONDS + 30))
  until [ "$(grep -cF "] memory: " "$inbox.reply" 2>/dev/null)" -gt "${seen:-0}" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { printf '%s: the drive did not say\n' "$label"; return 0; }
    sleep 0.2
  done
  printf '%s: %s; %s\n' "$label" \
    "$(awk '/^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } /^RssShmem:/ { s = $2 }
        END { printf "resident anonymous %.1f MB, file-backed %.1f MB, shared %.1f MB", a / 1024, f / 1024, s / 1024 }' \
        "/proc/$pid/status")" \
    "$(grep -F "] memory: " "$inbox.reply" | tail -n 1 | sed 's/^\[[^]]*\] memory: //')"
}

# Prints the resident kilobytes of the application started on a state of $1 long-chat entries;
# with $3 (seconds), also those after an answer streamed for that long, on the same line.
measure() {
  local count="$1" wrap="$2" stream="${3:-}" run_dir="$tmp/run-$1"
  export HOME="$run_dir/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$run_dir/runtime"
  export ORVANE_STATE_DIR="$run_dir/state" SUPERVISOR_STATE_DIR="$run_dir/engine-state"
  export ORVANE_COPIES_DIR="$run_dir/copies" TMUX_TMPDIR="$run_dir/tmux"
  unset TMUX ORVANE_UNDER_TESTS QT_QPA_PLATFORM
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$ORVANE_STATE_DIR" \
    "$SUPERVISOR_STATE_DIR" "$ORVANE_COPIES_DIR" "$TMUX_TMPDIR" "$run_dir/drive"
  mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
  "$generator" "$count" >/dev/null || fail "the state could not be written"

  local inbox="$run_dir/drive/inbox.jsonl"
  : > "$inbox"
  local run=("$app")
  [ -n "$wrap" ] && run=(heaptrack -o "$wrap" "$app")
  ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  local deadline=$((SECONDS + 180))
  until grep -qF "test-drive armed" "$inbox.reply" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the application was not armed within 180 s"
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended before it was armed"
    sleep 0.2
  done
  local pid
  pid="$(app_process)" || fail "no application process"
  local before
  before="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  [ "$count" != 1 ] && where "$pid" "$inbox" "before" >&2
  if [ -z "$stream" ]; then
    echo "$before"
    stop_app
    return 0
  fi
  printf '{"do":"probe","probe":"stream","product":"Product 0","seconds":%s}\n' "$stream" >> "$inbox"
  deadline=$((SECONDS + ${stream%.*} + 120))
  until grep -qF "] stream: " "$inbox.reply" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the streamed answer did not end"
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended while streaming"
    sleep 0.2
  done
  # The answer's last save falls due one coalescing window (2 s) after its end.
  sleep 3
  local after
  after="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  where "$pid" "$inbox" "after the streamed answer" >&2
  echo "$before $after"
  stop_app
}

small="$(measure 1 "")" && [ -n "$small" ] || exit 1
read -r large streamed < <(measure "$entries" "${HEAPTRACK:-}" "${STREAM:-}") && [ -n "$large" ] || exit 1
awk -v s="$small" -v l="$large" -v a="${streamed:-}" -v n="$entries" -v t="${STREAM:-}" 'BEGIN {
  printf "resident, long chat of 1 entry: %.1f MB\n", s / 1024
  printf "resident, long chat of %d entries: %.1f MB\n", n, l / 1024
  printf "per stored entry, chat not open: %.2f KB\n", (l - s) / (n - 1)
  if (a != "")
    printf "resident after a streamed answer of %s s: %.1f MB (%.2fx before)\n", t, a / 1024, a / l
}'
