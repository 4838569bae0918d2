#!/usr/bin/env python3
"""Fails when two class definitions share one qualified name in code that is linked together.

Two classes of one name in different libraries break the one-definition rule silently: each
library emits its own vtable and the linker keeps one of them. The scan reads the sources
(src/ alone, then src/ with each test folder and with bench/), follows namespace, class and
other braces, and lists every class or struct defined at namespace scope outside anonymous
namespaces. Local classes, nested classes and template specialisations are left out.

Usage: one_class_per_name.py ROOT
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
TEMPLATE_PREFIX = re.compile(r"^\s*template\s*<")
CLASS_HEAD = re.compile(r"^\s*(class|struct|union)\b(.*)$", re.S)
NAMESPACE_HEAD = re.compile(r"(?:^|[;\s])(inline\s+)?namespace\s*([\w:]*)\s*(\[\[[^\]]*\]\])?\s*$", re.S)
EXTERN_C = re.compile(r'extern\s+"C(\+\+)?"\s*$')
QUALIFIED = re.compile(r"[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*")


def strip_code(text):
    """Comments, string and character literals blanked out (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def drop_template_prefix(head):
    m = TEMPLATE_PREFIX.match(head)
    if not m:
        return head, False
    depth, i = 0, m.end() - 1
    while i < len(head):
        if head[i] == "<":
            depth += 1
        elif head[i] == ">":
            depth -= 1
            if depth == 0:
                return head[i + 1:], True
        i += 1
    return "", True


def class_name(head):
    """The defined class's name from the text before its opening brace, or None."""
    head = re.sub(r"\[\[.*?\]\]", " ", head.strip())
    head, templated = drop_template_prefix(head)
    m = CLASS_HEAD.match(head)
    if not m:
        return None
    rest = m.group(2)
    # The base list and anything after it are not part of the name.
    cut = re.search(r"(?<!:):(?!:)", rest)
    name_part = rest[: cut.start()] if cut else rest
    if "<" in name_part or "(" in name_part or "=" in name_part:
        return None  # a specialisation, or not a class definition at all
    # A nested class defined out of line ("struct Outer::Inner {") is named by its class.
    words = [re.sub(r"\s+", "", w) for w in QUALIFIED.findall(name_part) if w != "final"]
    return words[-1] if words else None


_seen = {}


def definitions(path):
    if path not in _seen:
        _seen[path] = _definitions(path)
    return _seen[path]


def _definitions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_code(f.read())
    found = []
    scopes = []  # ("ns", name or "" for anonymous) | ("class",) | ("other",)
    pending = []
    line = 1
    for c in code:
        if c == "\n":
            line += 1
        if c == "{":
            head = "".join(pending)
            pending = []
            tail = re.split(r"[;{}]", head)[-1]
            ns = NAMESPACE_HEAD.search(tail)
            if ns and not CLASS_HEAD.match(tail.strip()):
                scopes.append(("ns", ns.group(2)))
                continue
            if EXTERN_C.search(tail):
                scopes.append(("ns", None))  # transparent
                continue
            name = class_name(tail) if all(s[0] == "ns" for s in scopes) else None
            if name and not re.search(r"\benum\b", tail):
                if all(s[1] != "" for s in scopes):
                    parts = [s[1] for s in scopes if s[1]]
                    found.append(("::".join(parts + [name]), path, line))
                scopes.append(("class",))
            else:
                scopes.append(("other",))
        elif c == "}":
            pending = []
            if scopes:
                scopes.pop()
        elif c == ";":
            pending = []
        else:
            pending.append(c)
    return found


def scan(folders):
    where = {}
    for folder in folders:
        for base, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if d not in ("translations", "fixtures")]
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    for qualified, path, line in definitions(os.path.join(base, name)):
                        where.setdefault(qualified, []).append(f"{path}:{line}")
    return {name: places for name, places in where.items() if len(places) > 1}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = sys.argv[1]
    src = os.path.join(root, "src")
    groups = [[src]]
    tests = os.path.join(root, "tests")
    if os.path.isdir(tests):
        groups += [[src, os.path.join(tests, d)] for d in sorted(os.listdir(tests))
                   if os.path.isdir(os.path.join(tests, d)) and d not in ("fixtures",)]
    if os.path.isdir(os.path.join(root, "bench")):
        groups.append([src, os.path.join(root, "bench")])
    clashes = {}
    for group in groups:
        for name, places in scan(group).items():
            clashes.setdefault(name, set()).update(places)
    for name in sorted(clashes):
        print(f"{name} is defined more than once: " + ", ".join(sorted(clashes[name])))
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
