#!/usr/bin/env python3
"""Reads ctest's JUnit file: prints the output of each failed test, then the ten slowest.

With --failed, prints only the names of the failed tests; with --leak-checker-crashed, only
those of the failed tests in whose output LeakSanitizer itself crashed (its stop-the-world
tracer faults now and then as a process exits), one a line. With --digest, a few lines of each
failed test that say what failed, for the end of a log that is read from its tail."""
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


# LeakSanitizer's words when it could not check the process at all: no leak was judged.
LEAK_CHECKER_CRASHED = "LeakSanitizer has encountered a fatal error"

mode = sys.argv[1] if len(sys.argv) > 2 else None
cases = []
for case in ET.parse(sys.argv[-1]).getroot().iter("testcase"):
    failed = (case.get("status") not in ("run", "passed", None) and not skipped(case)) or \
        case.find("failure") is not None or case.find("error") is not None
    cases.append((case.get("name"), float(case.get("time") or 0), failed, case.findtext("system-out") or ""))

if mode in ("--failed", "--leak-checker-crashed"):
    for name, _, failed, output in cases:
        if failed and (mode == "--failed" or LEAK_CHECKER_CRASHED in output):
            print(name)
    sys.exit(0)
# Lines that say what failed: GoogleTest's, the shell tests', the sanitizers', ctest's own.
FAILURE_WORDS = ("Failure", "FAIL", "Expected", "Value of", "Actual", "Which is", "expected:", "actual:",
                 "ERROR: ", "SUMMARY: ", "runtime error", "Timeout", "not within", "Exception")
if mode == "--digest":
    shown = 0
    for name, _, failed, output in cases:
        if not failed or shown == 8:
            continue
        shown += 1
        # Each such line and the one after it (GoogleTest prints a check's own message there).
        every = output.splitlines()
        marked = [i for i, line in enumerate(every) if any(word in line for word in FAILURE_WORDS)]
        lines = [every[i] for i in sorted({j for i in marked for j in (i, i + 1) if j < len(every)})]
        print(f"-- {name}:")
        for line in (lines or output.splitlines()[-6:])[:14]:
            print("   " + line[:300])
    sys.exit(0)
if mode is not None:
    sys.exit(f"unknown option {mode}")

for name, _, failed, output in cases:
    if failed:
        print(f"---- {name} failed; its output:")
        print(output.rstrip())
        print()
print("ten slowest tests:")
for name, seconds, _, _ in sorted(cases, key=lambda c: -c[1])[:10]:
    print(f"  {seconds:7.2f} s  {name}")
