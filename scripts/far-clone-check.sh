#!/usr/bin/env bash
# The tests whose paths matter, from a clone deep in the home folder: the foreman's fence, a
# chat moved to another folder, and a real-agent road with its tmux server. A socket's path
# holds at most 108 bytes and the fence hides the home, so what passes from CI's own checkout
# must pass from where a newcomer clones too. Only what these tests need is built, and the
# clone lies at the same path every run, so ccache has its objects from the run before.
# Uncommitted changes are carried into the clone, so the check sees the working tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"
top="$HOME/orvane-far-clone-check"
clone="$top/a-folder-name-as-long-as-a-real-project-folder-gets/orvane"
rm -rf "$top"
trap 'rm -rf "$top"' EXIT
mkdir -p "$(dirname "$clone")"
git clone -q "$source" "$clone"
git -C "$source" diff HEAD --binary | git -C "$clone" apply --allow-empty
git -C "$source" ls-files -z --others --exclude-standard | (cd "$source" && xargs -0r cp --parents -t "$clone")
echo "far clone: $clone (${#clone} characters)"
cd "$clone"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-$(nproc)}" --target test_foreman test_chat >/dev/null
ctest --test-dir build/dev --no-tests=error --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}" -R \
  '(^|\.)(ForemanSandboxFence\.|ForemanSessionFenced\.|ForemanArea\.AnswersAProductChatFromInsideTheFence$|RealForeman\.|ChatRoad\.AChatMovedToAnotherFolderCarriesItsHandoffIntoTheNewSession$|realagents\.roads\.chat_tool$)'
