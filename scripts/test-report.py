#!/usr/bin/env python3
"""Reads ctest's JUnit file: prints the output of each failed test, then the ten slowest."""
import sys
import xml.etree.ElementTree as ET

# ctest marks a test that skipped itself "notrun" with one of these reasons; a test that could
# not run at all (no executable, a failed fixture) is "notrun" too, and failed.
SKIPPED = ("SKIP_REGULAR_EXPRESSION_MATCHED", "SKIP_RETURN_CODE")


def skipped(case):
    if case.get("status") == "disabled":
        return True
    reason = case.find("skipped")
    return case.get("status") == "notrun" and reason is not None and (reason.get("message") or "").startswith(SKIPPED)


cases = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    failed = (case.get("status") not in ("run", "passed", None) and not skipped(case)) or \
        case.find("failure") is not None or case.find("error") is not None
    cases.append((case.get("name"), float(case.get("time") or 0), failed, case.findtext("system-out") or ""))

for name, _, failed, output in cases:
    if failed:
        print(f"---- {name} failed; its output:")
        print(output.rstrip())
        print()
print("ten slowest tests:")
for name, seconds, _, _ in sorted(cases, key=lambda c: -c[1])[:10]:
    print(f"  {seconds:7.2f} s  {name}")
