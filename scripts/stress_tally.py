#!/usr/bin/env python3
"""Tallies a flake hunt's ctest logs: passes per test, and every run that did not pass.

stress_tally.py FOLDER TARGET LIST_FILE
  FOLDER     holds round-*/copy-*.log (ctest output with --repeat)
  TARGET     passes every test needs
  LIST_FILE  `ctest -N` output: every test of the suite
Tests are told apart by their number, which holds for one build of the code. A test that
skipped itself is done: ctest does not repeat a skipped test, so it could never reach TARGET.
Writes FOLDER/remaining.txt (a ctest -I list of the tests below TARGET, empty when none) and
prints a summary. Exit status 1 when some run failed.
"""
import collections
import glob
import os
import re
import sys

# A result line: "Test #12: name ....   Passed    0.31 sec", or "***Failed", "***Timeout",
# "***Exception: SegFault" and so on; a name may hold spaces.
RESULT = re.compile(r"Test +#(\d+): (.*?) ?\.*\s*(?:\*\*\*)?(Passed|Skipped|Disabled|Failed|Timeout|"
                    r"Exception: ?\w+|Not Run|\w+)\s+[\d.]+ sec")
LISTED = re.compile(r"^\s*Test +#(\d+): (.*?)\s*$")
NOT_FAILED = {"Passed", "Skipped", "Disabled"}


def main():
    folder, target, list_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    every = {int(m.group(1)): m.group(2) for m in map(LISTED.match, open(list_file)) if m}
    passes = collections.Counter()
    skipped = set()
    failures = []
    for log in sorted(glob.glob(os.path.join(folder, "round-*", "copy-*.log"))):
        for line in open(log, errors="replace"):
            m = RESULT.search(line)
            if not m:
                continue
            number, name, result = int(m.group(1)), m.group(2), m.group(3)
            # A skipped test cannot pass; running without a failure is what counts.
            if result in NOT_FAILED:
                passes[number] += 1
                if result != "Passed":
                    skipped.add(number)
            else:
                failures.append(f"#{number} {name}: {result} ({log})")
    remaining = [t for t in every if passes[t] < target and t not in skipped]
    with open(os.path.join(folder, "remaining.txt"), "w") as f:
        if remaining:
            # An empty range (1 to 0), then the tests by number.
            f.write("1,0,1," + ",".join(str(t) for t in remaining) + "\n")
    skips = len(skipped & every.keys())
    done = len(every) - len(remaining) - skips
    print(f"stress: {done} of {len(every)} tests have passed {target} times or more"
          + (f", {skips} skipped themselves and are not repeated" if skips else "")
          + f"; {sum(passes[t] for t in every)} passes in all")
    for f in failures:
        print(f"  failed: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
