#!/usr/bin/env python3
"""Lists the files of src/ that include the application model's header, and fails on a new one.

The model is what several areas share; an area meets it through its neighbours, and only the
wiring that builds those neighbours includes the header. Files under src/app/wiring/ may; any
other file must be named in the list beside this script, and the list names no file that no
longer includes it, so the count can only go down.

Usage: model_includes.py ROOT          (prints the count and fails on a difference)
       model_includes.py ROOT --write  (writes the list from the sources as they are)
"""
import os
import re
import sys

HEADER = "core/AppModel.h"
WIRING = "src/app/wiring/"
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]' + re.escape(HEADER) + r'[>"]', re.M)


def including(root):
    found = []
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                if INCLUDE.search(f.read()):
                    found.append(os.path.relpath(path, root).replace(os.sep, "/"))
    return sorted(found)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    listed_at = os.path.join(root, "scripts", "model-includes.txt")
    files = including(root)
    own = [f for f in files if f.startswith("src/core/AppModel")]
    outside = [f for f in files if not f.startswith(WIRING) and f not in own]
    if "--write" in argv[2:]:
        with open(listed_at, "w", encoding="utf-8") as f:
            f.write("# Files outside the wiring that include core/AppModel.h (scripts/model_includes.py).\n")
            f.write("".join(line + "\n" for line in outside))
        print(f"{len(outside)} files listed in {listed_at}")
        return 0
    try:
        with open(listed_at, encoding="utf-8") as f:
            listed = {line.strip() for line in f if line.strip() and not line.startswith("#")}
    except OSError as error:
        print(f"cannot read {listed_at}: {error.strerror}", file=sys.stderr)
        return 2
    new = [f for f in outside if f not in listed]
    gone = sorted(listed - set(outside))
    print(f"{len(files)} files include {HEADER}: {len(files) - len(outside) - len(own)} in the wiring, {len(own)} its own, {len(outside)} elsewhere")
    for f in new:
        print(f"{f}: includes {HEADER}; take the neighbours the wiring hands out instead", file=sys.stderr)
    for f in gone:
        print(f"{f}: no longer includes {HEADER}; take it off scripts/model-includes.txt", file=sys.stderr)
    return 1 if new or gone else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
