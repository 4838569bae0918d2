#!/usr/bin/env python3
"""Every note the engine can write into a run's events, read from the engine's own scripts, one
JSON line each: {"where": "FILE:LINE", "note": SAMPLE}. What the engine fills in at run time
(a command, a skill's name, a count) stands in the sample as "X" (a number as 2), so the
application's tests can hold every note to a row of its note templates: a note added to the
engine without its row fails them.

The notes are found where the engine gives them: in Python, the "note" argument of a call and
the "note" key of a dict (their text followed through names, functions that return it,
concatenations and formatting); in the shell, the note of a check's verdict
(lib/pipeline-steps.sh: verdict STATE NOTE ...) and of a stop (pipeline_stop NAME NOTE).
A note the engine passes on from elsewhere (an agent's own summary, Codex's findings) is no text
of the engine's and is left out.

Usage: engine_run_notes.py ENGINE_FOLDER"""

import ast
import itertools
import json
import os
import re
import sys

SAMPLE = "X"
NUMBER = "2"


# ---- Python -------------------------------------------------------------------------------------

class PythonNotes:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.tree = ast.parse(f.read(), path)
        self.functions = {n.name: n for n in ast.walk(self.tree) if isinstance(n, ast.FunctionDef)}
        self.parents = {}
        for node in ast.walk(self.tree):
            for child in ast.iter_child_nodes(node):
                self.parents[child] = node

    def enclosing(self, node):
        while node in self.parents:
            node = self.parents[node]
            if isinstance(node, ast.FunctionDef):
                return node
        return self.tree

    def assignments(self, name, scope):
        """The values assigned to NAME in SCOPE (a function, else the module), then at module level."""
        found = []
        for where in ([scope, self.tree] if scope is not self.tree else [self.tree]):
            for node in ast.walk(where):
                if where is self.tree and scope is not self.tree and self.enclosing(node) is not self.tree:
                    continue
                if isinstance(node, ast.Assign):
                    for target in node.targets:
                        if isinstance(target, ast.Name) and target.id == name:
                            found.append(node.value)
            if found:
                break
        return found

    def texts(self, node, scope, index=None, depth=0):
        """The texts NODE can be, or [] when it is no text of the engine's."""
        if depth > 12:
            return []
        deeper = depth + 1
        if isinstance(node, ast.Constant):
            return [node.value] if isinstance(node.value, str) and index is None else []
        if isinstance(node, ast.Tuple):
            if index is not None and 0 <= index < len(node.elts):
                return self.texts(node.elts[index], scope, None, deeper)
            return []
        if isinstance(node, ast.Subscript) and isinstance(node.slice, ast.Constant) and isinstance(node.slice.value, int):
            return self.texts(node.value, scope, node.slice.value, deeper)
        if index is None and isinstance(node, ast.BinOp) and isinstance(node.op, ast.Mod) and isinstance(node.left, ast.Constant):
            return [re.sub(r"%[ds]", lambda m: NUMBER if m.group(0) == "%d" else SAMPLE, node.left.value)]
        if index is None and isinstance(node, ast.BinOp) and isinstance(node.op, ast.Add):
            left = self.texts(node.left, scope, None, deeper) or [SAMPLE]
            right = self.texts(node.right, scope, None, deeper) or [SAMPLE]
            if left == [SAMPLE] and right == [SAMPLE]:
                return []
            return [a + b for a, b in itertools.product(left, right)]
        if index is None and isinstance(node, ast.JoinedStr):
            return ["".join(v.value if isinstance(v, ast.Constant) else SAMPLE for v in node.values)]
        if isinstance(node, ast.BoolOp):
            return [t for v in node.values for t in self.texts(v, scope, index, deeper)]
        if isinstance(node, ast.IfExp):
            return self.texts(node.body, scope, index, deeper) + self.texts(node.orelse, scope, index, deeper)
        if isinstance(node, ast.Name):
            return [t for v in self.assignments(node.id, scope) for t in self.texts(v, scope, index, deeper)]
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id in self.functions:
            function = self.functions[node.func.id]
            return [t for r in ast.walk(function) if isinstance(r, ast.Return) and r.value is not None
                    for t in self.texts(r.value, function, index, deeper)]
        return []

    def notes(self):
        for node in ast.walk(self.tree):
            values = []
            if isinstance(node, ast.Call):
                values = [k.value for k in node.keywords if k.arg == "note"]
            elif isinstance(node, ast.Dict):
                values = [v for k, v in zip(node.keys, node.values) if isinstance(k, ast.Constant) and k.value == "note"]
            for value in values:
                for text in self.texts(value, self.enclosing(node)):
                    yield node.lineno, text


# ---- shell --------------------------------------------------------------------------------------

def skip_substitution(text, i):
    """TEXT[i] is just after "$(": the index just after its closing ")"."""
    depth, quote = 1, None
    while i < len(text):
        c = text[i]
        if quote == "'":
            if c == "'":
                quote = None
        elif c == "\\":
            i += 1
        elif quote == '"':
            if c == '"':
                quote = None
            elif c == "$" and text.startswith("$(", i):
                i = skip_substitution(text, i + 2) - 1
        elif c in "'\"":
            quote = c
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def double_quoted(text, i):
    """TEXT[i] is just after an opening '"': (the samples the word can be, the index after it)."""
    samples = [""]
    while i < len(text) and text[i] != '"':
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            samples = [s + text[i + 1] for s in samples]
            i += 2
        elif text.startswith("$(", i):
            i = skip_substitution(text, i + 2)
            samples = [s + SAMPLE for s in samples]
        elif text.startswith("${", i):
            end = text.index("}", i)
            inner = text[i + 2:end]
            m = re.match(r"^[A-Za-z_][A-Za-z0-9_]*(:?[-+])(.*)$", inner, re.S)
            if m and m.group(1).endswith("+"):
                word = m.group(2).replace("$" + inner.split(":")[0].split("+")[0], SAMPLE)
                word = re.sub(r"\$[A-Za-z_][A-Za-z0-9_]*", SAMPLE, word)
                samples = [s + w for s in samples for w in ("", word)]
            else:
                samples = [s + SAMPLE for s in samples]
            i = end + 1
        elif c == "$" and re.match(r"\$[A-Za-z_]", text[i:i + 2]):
            m = re.match(r"\$[A-Za-z_][A-Za-z0-9_]*", text[i:])
            samples = [s + SAMPLE for s in samples]
            i += len(m.group(0))
        else:
            samples = [s + c for s in samples]
            i += 1
    return samples, i + 1


def shell_word(text, i):
    """The samples of the shell word at TEXT[i] and the index after it."""
    if text[i] == '"':
        return double_quoted(text, i + 1)
    if text[i] == "'":
        end = text.index("'", i + 1)
        return [text[i + 1:end]], end + 1
    m = re.match(r"[^\s;|&)]+", text[i:])
    return [m.group(0)], i + len(m.group(0))


def shell_notes(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    line_of = lambda i: text.count("\n", 0, i) + 1
    variables = {}
    for m in re.finditer(r'(?m)(?:^|[\s;])(?:local\s+)?([A-Za-z_][A-Za-z0-9_]*)="', text):
        samples, _ = double_quoted(text, m.end())
        variables.setdefault(m.group(1), []).extend(samples)
    # verdict STATE NOTE ...: the second word; pipeline_stop NAME NOTE: the second word.
    # In a command's place only: at a line's start, after ";", "{", "(", ")", "|", "&" or a
    # keyword, never a word of a comment or another command's argument.
    for m in re.finditer(r'(?m)(?:^[ \t]*|[;{(|&)][ \t]*|\b(?:then|else|do)[ \t]+)(verdict|pipeline_stop)[ \t]+', text):
        start = text.rfind("\n", 0, m.start(1)) + 1
        if "#" in text[start:m.start(1)]:
            continue
        i = m.end()
        _, i = shell_word(text, i)
        while i < len(text) and text[i] in " \t":
            i += 1
        if i >= len(text) or text[i] in "\n;":
            continue
        samples, _ = shell_word(text, i)
        for sample in samples:
            whole = re.fullmatch(r"X", sample)
            raw = text[i:i + 40]
            named = re.match(r'"\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?"', raw)
            if whole and named:
                for value in variables.get(named.group(1), []):
                    yield line_of(i), value
            elif not whole:
                yield line_of(i), sample


def main(engine):
    out = []
    for folder in ("lib", "bin"):
        root = os.path.join(engine, folder)
        for name in sorted(os.listdir(root)):
            path = os.path.join(root, name)
            if name.endswith(".py"):
                notes = PythonNotes(path).notes()
            elif name.endswith(".sh"):
                notes = shell_notes(path)
            else:
                continue
            for line, note in notes:
                if note.strip():
                    out.append({"where": "%s/%s:%d" % (folder, name, line), "note": note})
    seen = set()
    for item in out:
        key = (item["where"], item["note"])
        if key not in seen:
            seen.add(key)
            print(json.dumps(item, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
