#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: quiet and quick when
# everything is present; `apt-get update` runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain and build speed
  build-essential cmake ninja-build pkg-config ccache mold lld
  # application framework
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev
  qt6-multimedia-dev qt6-webengine-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-image-formats-plugins
  # libraries
  libicu-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libssl-dev
  qtkeychain-qt6-dev libqrencode-dev libavahi-client-dev libatspi2.0-dev
  # screenshots and synthesised input for agents: Xlib and its XTest extension
  libx11-dev libxtst-dev
  # the monitors of the X screen, so a capture takes the first display alone
  libxrandr-dev
  # a covered window taken with its own content: its drawing kept off screen, and told when
  # it has drawn again
  libxcomposite-dev libxdamage-dev
  # the idle time on X11 (loaded when present, not linked)
  libxss1
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # a report's PDF turned into a picture to look at
  poppler-utils
  # the application's own browser for agents, driven over its DevTools pipe, and the
  # report documents loaded in a real browser, headless
  chromium
  # the walk of the window's accessible tree: a session bus, the AT-SPI bus, and Debian's
  # Python with its AT-SPI bindings
  dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
  # the checks of the desktop launcher and the AppStream metainfo `cmake --install` puts in place
  desktop-file-utils appstream
  # fonts with the symbols the interface draws as text (else they draw as empty boxes)
  fonts-symbola fonts-noto-color-emoji
  # dictation: AAC recording and decoding through GStreamer, the system recogniser and its
  # English model; espeak-ng speaks the tests' samples
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  pocketsphinx pocketsphinx-en-us espeak-ng
  # the recorder and player tests run against a private PulseAudio server with null devices
  pulseaudio
  # the share server measured beside nginx on the same files
  wrk nginx-light
  # tools the application runs as child processes
  git tmux jq rsync perl python3 bubblewrap openssl procps
  # the outward-only network of the project checks' sandbox
  slirp4netns
  # the checks' sandbox tried on real projects (pytest for the engine's python) and in a
  # network of the test's own
  python3-pytest iproute2
  # the phone link's service seen by Avahi's own browser, through a daemon on a test's bus
  avahi-daemon avahi-utils
  # the push relay's stand-in opens sealed payloads with an AES-GCM of its own
  python3-cryptography
)

# npm installs the real Claude Code and Codex the real-agent tests run; Node.js from another
# source than Debian may carry its own npm, which Debian's package would clash with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
# Another package manager may hold apt's locks (unattended upgrades do at boot): apt waits
# for the dpkg lock itself when given DPkg::Lock::Timeout, but `apt-get update` gives up at
# once on the lists lock, so that is tried again every few seconds, within the same time.
lock_wait=600
lock_poll=5
lock_holder() { # "name (pid N)" of a program holding an apt lock, nothing when none is seen
  lslocks -n -o COMMAND,PID,PATH 2>/dev/null |
    awk '$3 ~ "^/var/lib/(dpkg/lock(-frontend)?|apt/lists/lock)$" { print $1 " (pid " $2 ")"; exit }'
}
waiting_note() { # REASON
  echo "install-deps: $1 holds the package lock; waiting for it to finish (at most $((lock_wait / 60)) minutes)"
}

echo "install-deps: installing ${missing[*]}"
said=
for ((waited = 0; ; waited += lock_poll)); do
  if out=$($SUDO env LC_ALL=C apt-get -o "DPkg::Lock::Timeout=$lock_wait" update -qq 2>&1); then
    [ -z "$out" ] || printf '%s\n' "$out"
    break
  fi
  if ! grep -q "Could not get lock" <<<"$out" || [ "$waited" -ge "$lock_wait" ]; then
    printf '%s\n' "$out" >&2
    exit 1
  fi
  [ -n "$said" ] || waiting_note "$(lock_holder | grep . || echo "another package manager")"
  said=1
  sleep "$lock_poll"
done
if [ -z "$said" ] && holder=$(lock_holder) && [ -n "$holder" ]; then
  waiting_note "$holder"
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_wait" install -y -qq \
  --no-install-recommends "${missing[@]}"
