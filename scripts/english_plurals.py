#!/usr/bin/env python3
"""Every counted text has its English singular and plural.

A text that another language counts (numerus="yes" in a Ukrainian or Russian table) is
looked up with its count; without English forms of its own, English shows the key itself
for every count ("1 folders"). All tables share one context, so the English forms may sit in
any English table. Exit 0 when every counted key has two English forms, 1 otherwise (each
missing key named), 2 when a table cannot be read.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def counted(path):
    found = {}
    for message in ET.parse(path).iter("message"):
        if message.get("numerus") != "yes":
            continue
        source = message.findtext("source")
        forms = [f.text or "" for f in message.iter("numerusform")]
        found[source] = forms
    return found


def main(root):
    tables = sorted(glob.glob(os.path.join(root, "src", "**", "translations", "*.ts"), recursive=True))
    english, others = {}, {}
    try:
        for path in tables:
            rel = os.path.relpath(path, root)
            into = english if path.endswith("_en.ts") else others
            for source, forms in counted(path).items():
                into.setdefault(source, (rel, forms))
    except (OSError, ET.ParseError) as error:
        print(f"cannot read {error}")
        return 2
    bad = 0
    for source, (rel, _) in sorted(others.items()):
        if source not in english:
            print(f"{rel}: \"{source}\" has no English singular and plural")
            bad += 1
        elif len([f for f in english[source][1] if f.strip()]) != 2:
            print(f"{english[source][0]}: \"{source}\" needs two English forms")
            bad += 1
    print(f"{len(others)} counted texts, {bad} without English forms")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
