#!/usr/bin/env python3
"""Every symbol the interface draws as text has a font on this machine.

Scans the string literals of the interface's sources (src/app, src/chat, src/kit, src/prose)
for symbol characters (arrows, technical and dingbat signs, enclosed letters, pictographs) and
asks fontconfig for a font that holds each one. A symbol no font holds draws as an empty box,
so it fails here: install a font that has it (scripts/install-deps.sh) or paint it with the
kit's symbols. FC_LIST names another fc-list (for this script's own test).

Usage: interface_glyphs.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

AREAS = ("src/app", "src/chat", "src/kit", "src/prose")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# The keyboard signs are rewritten into key names before they are shown.
KEY_SIGNS = set("⌃⌥⇧⌘")


def symbolic(ch):
    c = ord(ch)
    return (0x2190 <= c <= 0x2BFF or 0x1F000 <= c <= 0x1FAFF) and ch not in KEY_SIGNS


def symbols(root):
    found = {}
    for area in AREAS:
        for folder, dirs, files in os.walk(os.path.join(root, area)):
            dirs[:] = [d for d in dirs if d != "translations"]
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        code = line.split("//", 1)[0] if '"' not in line.split("//", 1)[0] else line
                        for literal in LITERAL.findall(code):
                            for ch in literal:
                                if symbolic(ch):
                                    found.setdefault(ch, "%s:%d" % (os.path.relpath(path, root), number))
    return found


def has_font(ch, fc_list):
    try:
        out = subprocess.run([fc_list, ":charset=%x" % ord(ch), "family"], capture_output=True, text=True,
                             timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        sys.exit("interface_glyphs: cannot ask fontconfig (%s)" % e)
    return bool(out.strip())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fc_list = os.environ.get("FC_LIST", "fc-list")
    found = symbols(sys.argv[1])
    missing = [(ch, where) for ch, where in sorted(found.items()) if not has_font(ch, fc_list)]
    for ch, where in missing:
        print("no font has %s (U+%04X), used at %s" % (ch, ord(ch), where))
    if missing:
        return 1
    print("%d symbols, each in a font" % len(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
