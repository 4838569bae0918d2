#!/bin/bash
# Fails, naming each line, while a source spells out the clock's type that base/Clock.h names
# `Clock`, or the chat area looks up the repairs it holds itself.
# Usage: one-clock-name.sh <source folder>
found="$(grep -rnF 'std::function<QDateTime()>' "$1/src" "$1/tests" "$1/bench" --include='*.cpp' --include='*.h' \
  | grep -v "^$1/src/base/Clock.h:")"
looked="$(grep -rnE 'findChild<ChatAreaRepairs' "$1/src" --include='*.cpp' --include='*.h')"
if [ -n "$found" ]; then
  printf 'The clock has one name, Clock (base/Clock.h):\n%s\n' "$found" >&2
fi
if [ -n "$looked" ]; then
  printf 'The chat area holds its repairs (ChatArea::repairs):\n%s\n' "$looked" >&2
fi
[ -z "$found" ] && [ -z "$looked" ]
