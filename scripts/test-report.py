#!/usr/bin/env python3
"""Reads ctest's JUnit file: prints the output of each failed test, then the ten slowest."""
import sys
import xml.etree.ElementTree as ET

cases = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    failed = case.get("status") not in ("run", "passed", None) or case.find("failure") is not None or case.find("error") is not None
    cases.append((case.get("name"), float(case.get("time") or 0), failed, case.findtext("system-out") or ""))

for name, _, failed, output in cases:
    if failed:
        print(f"---- {name} failed; its output:")
        print(output.rstrip())
        print()
print("ten slowest tests:")
for name, seconds, _, _ in sorted(cases, key=lambda c: -c[1])[:10]:
    print(f"  {seconds:7.2f} s  {name}")
