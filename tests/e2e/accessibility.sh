#!/bin/bash
# The real application's main window read as a screen reader reads it: `orvane` under a
# virtual display on a session bus of its own with the AT-SPI accessibility bus, its Qt bridge
# on, and a walk of the window's accessible tree that fails on every showing control without
# a name. Walked on an empty state folder (the products grid, the readiness screen, the add
# product sheet) and on a state with a product and a chat (its sidebar rows, the
# conversation and the composer), and the quick search typed into. Skips (77) when the AT-SPI packages are missing.
# Usage: accessibility.sh <orvane> <fixture program> <source folder>
set -uo pipefail
app="$1" fixture="$2" src="$3"

launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
if [ -z "${ORVANE_A11Y_SESSION:-}" ]; then
  if ! [ -x "$launcher" ] || ! command -v dbus-run-session >/dev/null \
    || ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
    echo "skipped: the AT-SPI packages are not installed (at-spi2-core, python3-gi, gir1.2-atspi-2.0; scripts/install-deps.sh installs them)"
    exit 77
  fi
  # A session bus of the run's own, gone with it.
  exec dbus-run-session -- env ORVANE_A11Y_SESSION=1 bash "$0" "$@"
fi

AGENT_BIN="$src/tests/fixtures/bin"
. "$src/tests/e2e/e2elib.sh"

step "the accessibility bus, started with the run's own home and runtime folder"
a11y_bus_pid=""
e2e_more_cleanup() {
  [ -n "$a11y_bus_pid" ] && kill "$a11y_bus_pid" 2>/dev/null
  return 0
}
env -u DISPLAY "$launcher" --launch-immediately > "$tmp/a11y-bus.log" 2>&1 &
a11y_bus_pid=$!
# Asked of the bus itself, so no question to the launcher's name starts another one.
launched() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
deadline=$((SECONDS + 30))
until launched; do
  kill -0 "$a11y_bus_pid" 2>/dev/null || fail "the accessibility bus launcher ended: $(cat "$tmp/a11y-bus.log")"
  [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility bus did not start within 30s"
  sleep 0.2
done
# The application and the walk find it through the session bus. (Qt's bridge stays off the
# bus when AT_SPI_BUS_ADDRESS names it.)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_app() {
  : > "$inbox"; rm -f "$reply"
  ORVANE_TEST_INBOX="$inbox" xvfb-run -a -s "-screen 0 1600x1000x24" "$app" > "$tmp/app.log" 2>&1 &
  app_pid=$!
  wait_reply 0 "test-drive armed on $inbox" 90 >/dev/null
}
# Walks the window once every name shows; any unnamed control fails the step.
walk() { # NAME-THAT-SHOWS...
  local out status
  out="$(env -u DISPLAY "$python" "$src/tests/e2e/accessible_tree.py" Orvane 120 "$@" 2>&1)"; status=$?
  printf '%s\n' "$out"
  case "$status" in
    0) ;;
    1) fail "unnamed controls on the screen showing “$*”" ;;
    3) fail "controls of the screen showing “$*” cut by what holds them" ;;
    *) fail "the screen showing “$*” never came into the accessible tree" ;;
  esac
}
type_into() { # FIELD TEXT
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"type\",\"field\":\"$1\",\"text\":\"$2\"}"
  wait_reply "$at" "type: " >/dev/null
}
key() { # CHARS [SHIFT]: the key with Ctrl, as a menu command's shortcut
  local at; at="$(replies)"
  send "{\"do\":\"probe\",\"probe\":\"key\",\"chars\":\"$1\",\"command\":true,\"shift\":${2:-false}}"
  wait_reply "$at" "menu=true" >/dev/null
}

step "an empty state folder: the products grid, the sidebar and the toolbar"
start_app
walk "Add your first product"

step "the readiness screen, its checks done"
at="$(replies)"; send '{"do":"route","to":"preflight"}'; wait_reply "$at" "route: preflight" >/dev/null
deadline=$((SECONDS + 120))
until grep -q 'readiness checked' "$tmp/app.log"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the readiness checks did not end within 120s"
  sleep 0.3
done
walk "Check again"

step "the add product sheet"
key N true
walk "Create product"
quit_by_menu

step "a product with a chat: its rows, the conversation and the composer"
repo="$tmp/repo"
git init -q "$repo" && git -C "$repo" -c user.email=e2e@example.org -c user.name=e2e commit -q --allow-empty -m init \
  || fail "git init"
rm -rf "$ORVANE_STATE_DIR" && mkdir -p "$ORVANE_STATE_DIR"
"$fixture" Harbor "$repo" || fail "the fixture program"
start_app
at="$(replies)"; send '{"do":"open","product":"Harbor"}'; wait_reply "$at" "opened Harbor" >/dev/null
# The chat's row, both entries' authors and the composer.
walk "Where is the booking form" You Corvathane Send

step "the quick search typed into: its field and its rows, each whole in the list"
key k
# Shown first with every product, so what is typed makes its rows anew.
walk "Product, chat or report…" "H, Harbor, 1 resource, Product"
type_into paletteField "book"
ACCESSIBLE_TREE_WHOLE=1 walk "Product, chat or report…" "Where is the booking form, Harbor · Today, Chat"
type_into paletteField "z"
walk "Nothing matches"
at="$(replies)"; send '{"do":"probe","probe":"key","code":16777216}'; wait_reply "$at" "key: " >/dev/null

step "the products grid with the product's card"
key 0
walk "Add a product" "Harbor"
quit_by_menu
step "done"
