#!/usr/bin/env python3
"""Checks who includes the application model's header and the engine client's, and that no
include runs from a lower floor up, for every file of src/.

The model is what several areas share; an area meets it through the neighbours it is handed,
and only the model itself, the application's entry and wiring, and the test drive include its
header. The engine client is reached the same way: besides its own files, the model that owns
it, the wiring and the test drive, each area has one adapter that includes it (ADAPTERS). The
floors (FLOORS) are the layering of docs/CONVENTIONS.md: a file includes only headers of its
own floor or a lower one, so nothing in core reaches into an area.

Every file keeps every rule: there are no exceptions.

Usage: model_includes.py ROOT   (prints the counts; fails naming each file that breaks a rule)
"""
import os
import re
import sys

MODEL = "core/AppModel.h"
CLIENT = "engine/client/SupervisorClient.h"

# The one file of each area that meets the engine client for the rest of the area.
ADAPTERS = {
    "dispatch": ["DispatchEngine.cpp"],
    "chat": ["ChatEngine.cpp"],
    "foreman": ["ForemanEngine.cpp"],
    "products": ["EngineParts.cpp"],
    "workcopies": [],
}

# Floors from the bottom; an area not named is a feature, a views/ folder sits above the
# features, the test drive above the views and the application at the top.
FLOORS = {
    "base": 0,
    "model": 1, "capture": 1, "platform": 1,
    "persistence": 2,
    "engine": 3,
    "agents": 4,
    "core": 5,
}
FEATURE, VIEWS, TESTDRIVE, APP = 6, 7, 8, 9
NAMES = {0: "base", 1: "model", 2: "persistence", 3: "engine", 4: "agents", 5: "core",
         FEATURE: "an area", VIEWS: "views", TESTDRIVE: "the test drive", APP: "the application"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
def model_own(path):
    # The model's own files: src/core itself, not its services.
    return path.startswith("src/core/") and path.count("/") == 2


def wiring(path):
    return path.startswith(("src/app/wiring/", "src/testdrive/")) or path.startswith("src/app/AppEntry")


def may_include_model(path):
    return model_own(path) or wiring(path)


def may_include_client(path):
    if path.startswith("src/engine/client/") or model_own(path) or wiring(path):
        return True
    return any(path == "src/" + area + "/" + name for area, names in ADAPTERS.items() for name in names)


def floor(path):
    """The floor of a file under src/ (or of an included header, named from src/)."""
    parts = path.split("/")
    if parts and parts[0] == "src":
        parts = parts[1:]
    if len(parts) < 2:
        return None
    area = parts[0]
    if area == "app":
        return APP
    if area == "testdrive":
        return TESTDRIVE
    if area in FLOORS:
        return FLOORS[area]
    if area == "widgets" or "views" in parts[1:-1]:
        return VIEWS
    return FEATURE


def sources(root):
    found = {}
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                found[os.path.relpath(path, root).replace(os.sep, "/")] = INCLUDE.findall(f.read())
    return found


def breaches(files, known):
    """Per rule, the files that break it (a floor breach as "file: header")."""
    model, client, floors = [], [], []
    for path, includes in sorted(files.items()):
        if MODEL in includes and not may_include_model(path):
            model.append(path)
        if CLIENT in includes and not may_include_client(path):
            client.append(path)
        own = floor(path)
        if own is None:
            continue
        for header in includes:
            # Only the project's own headers have a floor; Qt and std are everyone's.
            if header.split("/")[0] not in known:
                continue
            other = floor(header)
            if other is not None and other > own:
                floors.append(f"{path}: {header}")
    return {MODEL: model, CLIENT: client, "floors": floors}


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    files = sources(root)
    known = {entry for entry in os.listdir(os.path.join(root, "src"))}
    found = breaches(files, known)

    counts = {header: sum(1 for includes in files.values() if header in includes) for header in (MODEL, CLIENT)}
    model_wiring = sum(1 for p, inc in files.items() if MODEL in inc and wiring(p))
    model_own_count = sum(1 for p, inc in files.items() if MODEL in inc and model_own(p))
    print(f"{counts[MODEL]} files include {MODEL}: {model_wiring} in the wiring, {model_own_count} its own, "
          f"{len(found[MODEL])} elsewhere")
    print(f"{counts[CLIENT]} files include {CLIENT}: {len(found[CLIENT])} against the rule")
    print(f"{len(found['floors'])} includes run from a lower floor up")

    failed = False
    advice = {MODEL: "take the neighbours the wiring hands out instead",
              CLIENT: "reach the engine through the area's adapter instead",
              "floors": "the include runs from a lower floor up"}
    for rule, breaking in found.items():
        for item in breaking:
            what = f"includes {rule}; " if rule != "floors" else ""
            print(f"{item}: {what}{advice[rule]}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
