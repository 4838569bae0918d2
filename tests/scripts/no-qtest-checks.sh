#!/bin/bash
# Fails, naming each line, while a test or benchmark uses one of QtTest's checks.
# Usage: no-qtest-checks.sh <source folder>
found="$(grep -rnE '\b(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*)\(' "$1/tests" "$1/bench" --include='*.cpp' --include='*.h')"
if [ -n "$found" ]; then
  printf 'QtTest checks fail nothing under GoogleTest; use test::waitFor or EXPECT_/ASSERT_:\n%s\n' "$found" >&2
  exit 1
fi
