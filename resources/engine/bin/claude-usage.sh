#!/bin/bash
# Refreshes "usage.json" in the state folder with the Claude usage the engine measures.
#
# This first form of the engine measures no usage yet: it leaves the file as it is (a
# missing file reads as unknown usage) and says so.
set -u
echo "claude-usage.sh: usage is not measured by this engine yet"
exit 0
