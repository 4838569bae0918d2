#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: quiet and quick when
# everything is present; `apt-get update` runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain and build speed
  build-essential cmake ninja-build pkg-config ccache mold lld
  # application framework
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev
  qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-image-formats-plugins
  # libraries
  libicu-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libssl-dev
  qtkeychain-qt6-dev libqrencode-dev libavahi-client-dev libatspi2.0-dev
  # the idle time on X11 (loaded when present, not linked)
  libxss1
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # fonts with the symbols the interface draws as text (else they draw as empty boxes)
  fonts-symbola fonts-noto-color-emoji
  # tools the application runs as child processes
  git tmux jq rsync perl python3 bubblewrap openssl procps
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
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
