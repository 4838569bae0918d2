# The main-road drives' world and helpers: a temporary home and state folders, the agents of
# AGENT_BIN first on the PATH (and in ~/.local/bin, where Claude Code installs itself), the
# test drive's inbox and its waits. Sourced with app, src and AGENT_BIN set; a drive may
# define e2e_more_cleanup for what it started itself.
e2e_more_cleanup() { :; }
step_name="setting up"
step() { step_name="$*"; printf '[e2e %s] %s\n' "$(date -u +%H:%M:%S)" "$*"; }
fail() {
  printf '[e2e] FAILED in step "%s": %s\n' "$step_name" "$*" >&2
  if [ -f "${reply:-}" ]; then
    printf -- '----- replies -----\n' >&2
    tail -n 60 "$reply" >&2
  fi
  if [ -f "${tmp:-}/app.log" ]; then
    printf -- '----- application output (last lines) -----\n' >&2
    tail -n 40 "$tmp/app.log" >&2
  fi
  exit 1
}

tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e-XXXXXX")"
# The tmux server's and the application's sockets: a short folder of the run's own in /tmp, as
# a socket's path holds at most 108 bytes and the run's folder may lie deep in a checkout.
e2e_sockets="$(mktemp -d /tmp/orvane-e2e-sockets.XXXXXX)"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    # The application first (xvfb-run's child), then xvfb-run with its display.
    for child in $(pgrep -P "$app_pid"); do kill -TERM "$child" 2>/dev/null; done
    kill -TERM "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  # The engine's sessions, their watchdogs and the private tmux server end with the run.
  bash "$src/resources/engine/bin/corvathane.sh" stop --all >/dev/null 2>&1 || true
  for f in "$SUPERVISOR_STATE_DIR"/instances/*/watchdog.pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null
  done
  # By its own folder: a step may have changed TMUX_TMPDIR, and the user's server is never ended.
  TMUX_TMPDIR="$e2e_sockets/tmux" tmux kill-server 2>/dev/null || true
  e2e_more_cleanup
  # E2E_KEEP=1 keeps the run's folders for a look after a failure.
  [ "${E2E_KEEP:-}" = 1 ] && { printf '[e2e] kept %s and %s\n' "$tmp" "$e2e_sockets" >&2; return; }
  rm -rf "$tmp" "$e2e_sockets"
}
trap cleanup EXIT

export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$e2e_sockets/runtime"
export ORVANE_STATE_DIR="$tmp/state" SUPERVISOR_STATE_DIR="$tmp/engine-state" ORVANE_COPIES_DIR="$tmp/copies"
export TMUX_TMPDIR="$e2e_sockets/tmux"
export PATH="$AGENT_BIN:$PATH"
export FAKE_CLAUDE_HOLD="$tmp/hold"
# Started as a user starts it: not under the test harness, not inside another tmux.
unset TMUX ORVANE_UNDER_TESTS QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$ORVANE_STATE_DIR" \
  "$SUPERVISOR_STATE_DIR" "$ORVANE_COPIES_DIR" "$TMUX_TMPDIR"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
# A home as a user's is after Claude Code's first run: its set-up done.
printf '{"hasCompletedOnboarding":true}\n' > "$HOME/.claude.json"
# The application runs agents with the login shell's PATH, which holds ~/.local/bin, where
# Claude Code installs itself: the agents stand there.
mkdir -p "$HOME/.local/bin"
for tool in claude codex gh; do [ -e "$AGENT_BIN/$tool" ] && ln -s "$AGENT_BIN/$tool" "$HOME/.local/bin/$tool"; done

# The inbox and the pictures stay in the run's own folder, so runs side by side never read
# each other's lines.
mkdir -p "$tmp/drive"
inbox="$tmp/drive/inbox.jsonl"
reply="$inbox.reply"
drawn="$tmp/drive/window-drawn.png"
surface="$tmp/drive/surface-spoken.png"
: > "$inbox"

# Codex talks to the model service on loopback through a provider of the user's configuration,
# as a signed-in user's Codex talks to its own: without it the readiness check's live call to
# Codex says "not signed in" and holds all work once it ends, as it should.
codex_uses_service() { # PORT
  export FAKE_OPENAI_KEY="sk-test-0000"
  mkdir -p "$HOME/.codex"
  cat >"$HOME/.codex/config.toml" <<TOML || fail "Codex's configuration"
model = "gpt-5.5"
model_provider = "stand-in"
[model_providers.stand-in]
name = "Stand-in model service"
base_url = "http://127.0.0.1:$1/v1"
wire_api = "responses"
env_key = "FAKE_OPENAI_KEY"
TOML
}

# Appends one action as one complete line in one write.
send() { printf '%s\n' "$1" >> "$inbox"; }
replies() { { wc -l < "$reply"; } 2>/dev/null || echo 0; }
# Waits until a reply after line $1 of the reply file holds the fixed text $2; prints it.
wait_reply() {
  local after="$1" text="$2" seconds="${3:-60}" found
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -f "$reply" ]; then
      found="$(tail -n +"$((after + 1))" "$reply" | grep -F -m1 -- "$text")" && { printf '%s\n' "$found"; return 0; }
    fi
    [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null && fail "the application ended while waiting for \"$text\""
    sleep 0.05
  done
  fail "no reply holding \"$text\" within ${seconds}s"
}
# Sends a snapshot until its dump holds the text, within the deadline.
wait_dump() {
  local text="$1" seconds="${2:-90}" at
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    at="$(replies)"
    send '{"do":"snapshot"}'
    wait_reply "$at" "PRODUCT Shop" 30 >/dev/null
    tail -n +"$((at + 1))" "$reply" | grep -qF -- "$text" && return 0
    sleep 0.5
  done
  fail "the state dump never showed \"$text\" within ${seconds}s"
}
# A fact about the state folder's files, asked of Python's json module.
# Entries are read as the application reads them at a start (stored_entries.py).
state_json() { PYTHONPATH="$src/tests/e2e${PYTHONPATH:+:$PYTHONPATH}" python3 - "$ORVANE_STATE_DIR" "$@"; }
entry_delivery() {
  state_json "$1" <<'PY'
import json, sys, os, stored_entries
state, text = sys.argv[1], sys.argv[2]
try:
    entries = stored_entries.load(state)
except Exception:
    print("unread"); sys.exit(0)
items = entries if isinstance(entries, list) else entries.get("entries", [])
# The newest message of that text: one said again stands for those before it.
said = [e for e in items if isinstance(e, dict) and e.get("kind") == "user" and e.get("text") == text]
print((said[-1].get("delivery") or "delivered") if said else "absent")
PY
}
wait_delivery() {
  local text="$1" want="$2" seconds="${3:-60}"
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(entry_delivery "$text")" = "$want" ] && return 0
    sleep 0.3
  done
  fail "the message \"$text\" was never stored as $want within ${seconds}s (now: $(entry_delivery "$text"))"
}
worker_busy() {
  python3 - "$HOME/.claude/sessions" <<'PY'
import json, os, sys
folder = sys.argv[1]
for name in os.listdir(folder) if os.path.isdir(folder) else []:
    try:
        if json.load(open(os.path.join(folder, name))).get("status") == "busy":
            sys.exit(0)
    except Exception:
        pass
sys.exit(1)
PY
}
# "<width> <height>" of a PNG file, or nothing when it is no PNG.
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(33)
if len(data) == 33 and data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
    print("%d %d" % struct.unpack(">II", data[16:24]))
PY
}
# Quits through the application's own menu command (Ctrl+Q): it must end, with status 0,
# within a minute.
quit_by_menu() {
  local at deadline status
  at="$(replies)"; send '{"do":"probe","probe":"key","chars":"q","command":true}'
  wait_reply "$at" "key: q 1048576 menu=true" >/dev/null
  deadline=$((SECONDS + 60))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the application did not end within 60s of Ctrl+Q"
    sleep 0.2
  done
  wait "$app_pid"; status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the application ended with status $status"
}
