#!/bin/bash
# The engine's skill resolver: which Claude Code skills are installed, how often agents called
# them, and removing or updating one.
#
#   usage [FOLDER...] --json [--fast]      one JSON object on standard output
#   remove FOLDER NAME SCOPE               exit 0 when removed
#   update FOLDER NAME SCOPE               exit 0 when taken again from its recorded source
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../lib/skill_resolver.py" "$@"
