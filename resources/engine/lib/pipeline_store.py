"""The engine's pipeline library: built-in pipelines shipped with the engine, the user's own
pipelines in the engine state folder, the module registry, validation, JSON Patch and the
scan for access keys. Shared by bin/pipeline-tool.py and bin/pipeline-share.sh."""

import copy
import json
import os
import re
import sys
import tempfile
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import invisible_text  # noqa: E402

ENGINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = "orvane.pipeline/1"

# Exit statuses the application reads.
OK, FAILED, BAD_INPUT, NOT_FOUND, REFUSED, EXISTS, STALE, SECRET = 0, 1, 2, 3, 4, 5, 6, 8

_ID = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9._-]*$")


class Failure(Exception):
    def __init__(self, status, message, **extra):
        super().__init__(message)
        self.status = status
        self.extra = extra


class Number(float):
    """A number read in floating form, with the text it was written in: written back as that
    text, so a whole number of many digits ("1.234567890123456789e+18", as the application
    writes one of 10^15 and more) keeps every digit, and a form already written stays."""

    def __new__(cls, text):
        self = super().__new__(cls, text)
        self.text = text
        return self


def loads(text):
    return json.loads(text, parse_float=Number)


def dumps(obj, **options):
    """json.dumps, a Number written as its own text."""
    held = []
    mark = "number-%s-" % uuid.uuid4().hex

    def hold(value):
        if isinstance(value, Number):
            held.append(value.text)
            return mark + str(len(held) - 1)
        if isinstance(value, dict):
            return {k: hold(v) for k, v in value.items()}
        if isinstance(value, list):
            return [hold(v) for v in value]
        return value

    text = json.dumps(hold(obj), **options)
    if not held:
        return text
    return re.sub('"' + mark + r'(\d+)"', lambda m: held[int(m.group(1))], text)


def answer(obj):
    """The one answer line: the last line of standard output that begins with "{"."""
    sys.stdout.write(dumps(obj, ensure_ascii=False, separators=(",", ":")) + "\n")
    sys.stdout.flush()


def fail(status, message, **extra):
    raise Failure(status, message, **extra)


def run_main(main):
    try:
        status = main(sys.argv[1:])
    except Failure as f:
        body = {"error": str(f)}
        body.update(f.extra)
        answer(body)
        sys.stderr.write(str(f) + "\n")
        return f.status
    return status or OK


def state_dir():
    d = os.environ.get("SUPERVISOR_STATE_DIR") or os.path.join(os.path.expanduser("~"), ".claude", "supervisor")
    return d


def library_dir():
    return os.path.join(state_dir(), "pipelines")


def builtin_dir():
    return os.path.join(ENGINE, "pipelines", "builtin")


def check_id(value, what="pipeline id"):
    """Ids become file names: one plain component that no program reads as an option."""
    if not isinstance(value, str) or not _ID.match(value) or value in (".", ".."):
        fail(BAD_INPUT, "not a usable %s: %r" % (what, value))
    return value


def read_json(path):
    with open(path, "rb") as f:
        return loads(f.read().decode("utf-8"))


def write_json_atomically(path, obj):
    folder = os.path.dirname(path)
    os.makedirs(folder, mode=0o700, exist_ok=True)
    fd, aside = tempfile.mkstemp(prefix=".writing-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(dumps(obj, ensure_ascii=False, indent=2, sort_keys=True))
            f.write("\n")
            # On the disk before it takes the name: a full disk fails here, not after.
            f.flush()
            os.fsync(f.fileno())
        os.replace(aside, path)
    except BaseException:
        if os.path.exists(aside):
            os.unlink(aside)
        raise


def read_input(args):
    """The document or patch the application wrote to a private file named after "--in"."""
    if "--in" not in args or args.index("--in") + 1 >= len(args):
        fail(BAD_INPUT, "no --in file")
    path = args[args.index("--in") + 1]
    try:
        return read_json(path)
    except (OSError, ValueError) as e:
        fail(BAD_INPUT, "cannot read %s: %s" % (os.path.basename(path), e))


def option(args, name):
    """The value right after `name`, taken as it stands (it may begin with "-")."""
    if name in args:
        i = args.index(name)
        if i + 1 < len(args):
            return args[i + 1]
        fail(BAD_INPUT, "%s needs a value" % name)
    return None


# ---- registry ----------------------------------------------------------------------------

def registry():
    return read_json(os.path.join(ENGINE, "pipelines", "registry.json"))


# Modules stored under an older key, read as the module that does the same job now.
RENAMED = {"gate.tests": "gate.verify"}


def module_key(module):
    key = module.split("/", 1)[-1] if isinstance(module, str) else ""
    key = key.split("@", 1)[0]
    return RENAMED.get(key, key)


def normalise(doc):
    """The document with every step's module under its current key; the rest as it was."""
    if not isinstance(doc, dict) or not isinstance(doc.get("nodes"), list):
        return doc
    out = copy.copy(doc)
    out["nodes"] = []
    for n in doc["nodes"]:
        if isinstance(n, dict) and isinstance(n.get("module"), str):
            module = n["module"]
            prefix, sep, rest = module.rpartition("/")
            key, at, version = rest.partition("@")
            if key in RENAMED:
                n = dict(n)
                n["module"] = prefix + sep + RENAMED[key] + at + version
        out["nodes"].append(n)
    return out


# ---- the library -------------------------------------------------------------------------

def _builtin_path(pid):
    return os.path.join(builtin_dir(), pid + ".json")


def _user_path(pid):
    return os.path.join(library_dir(), pid + ".json")


def is_builtin(pid):
    return os.path.isfile(_builtin_path(pid))


def load(pid):
    """(kind, document) of a pipeline; fails "not found" when there is none."""
    check_id(pid)
    for kind, path in (("builtin", _builtin_path(pid)), ("user", _user_path(pid))):
        if os.path.isfile(path):
            try:
                doc = read_json(path)
            except (OSError, ValueError) as e:
                fail(FAILED, "pipeline %s cannot be read: %s" % (pid, e))
            if not isinstance(doc, dict):
                fail(FAILED, "pipeline %s is not a document" % pid)
            if kind == "builtin":
                doc["builtin"] = True
            return kind, normalise(doc)
    fail(NOT_FOUND, "no pipeline %s" % pid)


def exists(pid):
    return is_builtin(pid) or os.path.isfile(_user_path(pid))


def store(doc):
    pid = check_id(doc.get("id"))
    if is_builtin(pid):
        fail(REFUSED, "built-in pipelines cannot be changed; duplicate it first")
    field = control_field(doc)
    if field is not None:
        fail(BAD_INPUT, "the field %s holds a control character" % field, field=field)
    hidden = invisible_field(doc)
    if hidden is not None:
        fail(BAD_INPUT, invisible_refusal(*hidden), field=hidden[0])
    write_json_atomically(_user_path(pid), doc)


def remove(pid):
    check_id(pid)
    if is_builtin(pid):
        fail(REFUSED, "built-in pipelines cannot be deleted")
    try:
        os.unlink(_user_path(pid))
    except FileNotFoundError:
        fail(NOT_FOUND, "no pipeline %s" % pid)


def all_entries():
    """(id, kind, path) of every pipeline, built-in ones first, each folder by name."""
    seen = set()
    for kind, folder in (("builtin", builtin_dir()), ("user", library_dir())):
        try:
            names = sorted(os.listdir(folder))
        except OSError:
            continue
        for name in names:
            if not name.endswith(".json") or name.startswith("."):
                continue
            pid = name[:-5]
            if pid in seen or not _ID.match(pid):
                continue
            seen.add(pid)
            yield pid, kind, os.path.join(folder, name)


def whole(value):
    """A JSON integer: Python's booleans are integers too, and true is no revision."""
    return isinstance(value, int) and not isinstance(value, bool)


def revision_of(doc):
    return doc.get("revision") if whole(doc.get("revision")) else 1


def summary(pid, kind, path):
    row = {"id": pid, "kind": kind}
    try:
        doc = read_json(path)
        if not isinstance(doc, dict):
            raise ValueError("not an object")
    except (OSError, ValueError) as e:
        row["broken"] = str(e)
        return row
    v = validate(doc, draft=False)
    nodes = doc.get("nodes") if isinstance(doc.get("nodes"), list) else []
    row.update({
        "name": doc.get("name") if isinstance(doc.get("name"), str) else pid,
        "description": doc.get("description") if isinstance(doc.get("description"), str) else "",
        "revision": revision_of(doc),
        "nodes": len(nodes),
        "steps": [n.get("title") if isinstance(n, dict) and isinstance(n.get("title"), str) else None for n in nodes],
        "errors": sum(1 for i in v["issues"] if i["level"] == "error"),
        "warnings": sum(1 for i in v["issues"] if i["level"] != "error"),
        "guarantees": v["guarantees"],
        "needs": v["needs"],
        "updated": os.path.getmtime(path),
        "builtin": kind == "builtin",
    })
    for key in ("version", "executes"):
        if isinstance(doc.get(key), str):
            row[key] = doc[key]
    for key in ("armed", "hidden"):
        if isinstance(doc.get(key), bool):
            row[key] = doc[key]
    if isinstance(doc.get("origin"), dict) and isinstance(doc["origin"].get("kind"), str):
        row["origin"] = {k: v for k, v in doc["origin"].items()
                         if (k in ("kind", "of", "repo", "path", "ref", "sha") and isinstance(v, str))
                         or (k == "ofRevision" and whole(v))}
    i18n = doc.get("i18n")
    if isinstance(i18n, dict) and all(isinstance(t, dict) and all(isinstance(x, str) for x in t.values())
                                      for t in i18n.values()):
        row["i18n"] = i18n
    return row


# ---- validation --------------------------------------------------------------------------

def _issue(level, code, en, uk, node=None, edge=None):
    issue = {"level": level, "code": code, "msg": {"en": en, "uk": uk}}
    if node is not None:
        issue["node"] = node
    if edge is not None:
        issue["edge"] = edge
    return issue


def validate(doc, draft=False):
    """The verdict on one document: errors stop it from running, warnings do not. A draft
    (a document being edited) is not yet required to be complete."""
    issues, needs = [], []
    try:
        reg = registry().get("modules", {})
    except (OSError, ValueError):
        reg = {}
    if not isinstance(doc, dict) or not isinstance(doc.get("id"), str):
        return {"ok": False, "issues": [_issue("error", "document", "Not a pipeline document.",
                                              "Це не документ конвеєра.")], "guarantees": [], "needs": []}
    nodes = doc.get("nodes") if isinstance(doc.get("nodes"), list) else []
    edges = doc.get("edges") if isinstance(doc.get("edges"), list) else []
    ids = {}
    for n in nodes:
        nid = n.get("id") if isinstance(n, dict) else None
        if not isinstance(nid, str) or not nid:
            issues.append(_issue("error", "node.id", "A step has no id.", "Крок не має ідентифікатора."))
            continue
        if nid in ids:
            issues.append(_issue("error", "node.duplicate", "Two steps share this id.",
                                 "Два кроки мають однаковий ідентифікатор.", node=nid))
        key = module_key(n.get("module"))
        ids[nid] = key
        module = reg.get(key)
        # A step the engine cannot run stops the whole pipeline from running; a draft may hold
        # one while it is being edited.
        level = "warning" if draft else "error"
        if module is None:
            issues.append(_issue(level, "module.unknown", "The engine does not know this step's module.",
                                 "Рушій не знає модуля цього кроку.", node=nid))
        elif not module.get("exec", False):
            issues.append(_issue(level, "module.planned", "The engine does not run this module yet.",
                                 "Рушій ще не виконує цей модуль.", node=nid))
        for need in _needs_of(n, module):
            if need not in needs:
                needs.append(need)
    successors = {nid: [] for nid in ids}
    for index, e in enumerate(edges):
        if not isinstance(e, dict):
            continue
        src = str(e.get("from", "")).split(".", 1)[0]
        dst = str(e.get("to", "")).split(".", 1)[0]
        if src not in ids or dst not in ids:
            issues.append(_issue("error", "edge.dangling", "A wire leads to a step that is not there.",
                                 "Дріт веде до кроку, якого немає.", edge=index))
            continue
        if not isinstance(e.get("loop"), dict):
            successors[src].append(dst)
    if not draft:
        if not any(k.startswith("trigger.") for k in ids.values()):
            issues.append(_issue("error", "trigger.missing", "Nothing starts this pipeline: add a trigger.",
                                 "Ніщо не запускає цей конвеєр: додайте тригер."))
        if _has_cycle(successors):
            issues.append(_issue("error", "cycle", "Work goes round in a circle without a loop limit.",
                                 "Робота ходить по колу без обмеження петлі."))
    # Only a review the run reaches from its start reviews anything.
    starts = [nid for nid, k in ids.items() if k.startswith("trigger.")]
    reached, todo = set(starts), list(starts)
    while todo:
        for m in successors.get(todo.pop(), []):
            if m not in reached:
                reached.add(m)
                todo.append(m)
    reviewed = any(ids[nid] == "gate.review" for nid in reached)
    guarantees = [{"k": "review", "tone": "ok" if reviewed else "warn",
                   "t": {"en": "Another agent reviews the result." if reviewed else "Nothing reviews the result.",
                         "uk": "Результат перевіряє інший агент." if reviewed else "Результат ніхто не перевіряє."}}]
    errors = [i for i in issues if i["level"] == "error"]
    return {"ok": not errors, "issues": issues, "guarantees": guarantees, "needs": needs}


def _needs_of(node, module):
    """What a step needs installed: a review by Claude Code needs no Codex."""
    needs = list((module or {}).get("needs", []))
    params = node.get("params") if isinstance(node.get("params"), dict) else {}
    if params.get("reviewer") == "claude" and "codex" in needs:
        needs.remove("codex")
    return needs


def _has_cycle(successors):
    state = {}

    def visit(n):
        state[n] = 1
        for m in successors.get(n, []):
            if state.get(m) == 1 or (m not in state and visit(m)):
                return True
        state[n] = 2
        return False

    return any(n not in state and visit(n) for n in list(successors))


# ---- JSON Patch (RFC 6902) ---------------------------------------------------------------

def _pointer(path):
    if path == "":
        return []
    if not path.startswith("/"):
        fail(BAD_INPUT, "bad JSON pointer %r" % path)
    return [p.replace("~1", "/").replace("~0", "~") for p in path[1:].split("/")]


def _walk(doc, parts):
    target = doc
    for p in parts:
        if isinstance(target, list):
            if not p.isdigit() or int(p) >= len(target):
                fail(BAD_INPUT, "no element %r" % p)
            target = target[int(p)]
        elif isinstance(target, dict):
            if p not in target:
                fail(BAD_INPUT, "no member %r" % p)
            target = target[p]
        else:
            fail(BAD_INPUT, "cannot descend into a value")
    return target


def _get(doc, path):
    return _walk(doc, _pointer(path))


def _remove(doc, path):
    parts = _pointer(path)
    if not parts:
        fail(BAD_INPUT, "cannot remove the whole document")
    parent = _walk(doc, parts[:-1])
    last = parts[-1]
    if isinstance(parent, list):
        if not last.isdigit() or int(last) >= len(parent):
            fail(BAD_INPUT, "no element %r" % last)
        return parent.pop(int(last))
    if isinstance(parent, dict) and last in parent:
        return parent.pop(last)
    fail(BAD_INPUT, "nothing at %r" % path)


def _add(doc, path, value):
    parts = _pointer(path)
    if not parts:
        return value
    parent = _walk(doc, parts[:-1])
    last = parts[-1]
    if isinstance(parent, list):
        if last == "-":
            parent.append(value)
        elif last.isdigit() and int(last) <= len(parent):
            parent.insert(int(last), value)
        else:
            fail(BAD_INPUT, "bad index %r" % last)
    elif isinstance(parent, dict):
        parent[last] = value
    else:
        fail(BAD_INPUT, "cannot add into a value")
    return doc


def apply_patch(doc, patch):
    if not isinstance(patch, list):
        fail(BAD_INPUT, "a patch is a list of operations")
    doc = copy.deepcopy(doc)
    for op in patch:
        if not isinstance(op, dict) or not isinstance(op.get("path"), str):
            fail(BAD_INPUT, "bad operation %r" % (op,))
        kind = op.get("op")
        if kind == "add":
            doc = _add(doc, op["path"], copy.deepcopy(op.get("value")))
        elif kind == "remove":
            _remove(doc, op["path"])
        elif kind == "replace":
            _get(doc, op["path"])
            if op["path"] == "":
                doc = copy.deepcopy(op.get("value"))
            else:
                _remove(doc, op["path"])
                doc = _add(doc, op["path"], copy.deepcopy(op.get("value")))
        elif kind in ("move", "copy"):
            source = op.get("from")
            if not isinstance(source, str):
                fail(BAD_INPUT, "%s needs from" % kind)
            value = copy.deepcopy(_get(doc, source))
            if kind == "move":
                _remove(doc, source)
            doc = _add(doc, op["path"], value)
        elif kind == "test":
            if _get(doc, op["path"]) != op.get("value"):
                fail(BAD_INPUT, "test failed at %s" % op["path"])
        else:
            fail(BAD_INPUT, "unknown operation %r" % kind)
    return doc


# ---- access keys -------------------------------------------------------------------------

SECRET_PATTERNS = [
    re.compile(r"sk-(?:ant-)?[A-Za-z0-9_-]{20,}"),
    re.compile(r"gh[pousr]_[A-Za-z0-9]{30,}"),
    re.compile(r"github_pat_[A-Za-z0-9_]{30,}"),
    re.compile(r"AKIA[0-9A-Z]{16}"),
    re.compile(r"xox[abprs]-[A-Za-z0-9-]{10,}"),
    re.compile(r"AIza[0-9A-Za-z_-]{35}"),
    re.compile(r"-----BEGIN [A-Z ]*PRIVATE KEY-----"),
]


# ---- control characters ------------------------------------------------------------------

# Every control character but the line feed and the tab: C0, DEL and C1. Typed into an agent's
# terminal (a prompt, a rewritten text) one would act as a key.
CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f-\x9f]")


def control_field(value, path=""):
    """The JSON pointer of the first text (a value or a key) holding a control character but a
    line feed or a tab, else None."""
    if isinstance(value, str):
        return (path or "/") if CONTROL.search(value) else None
    if isinstance(value, dict):
        for key, item in value.items():
            here = path + "/" + str(key).replace("~", "~0").replace("/", "~1")
            if CONTROL.search(str(key)):
                return here
            found = control_field(item, here)
            if found is not None:
                return found
    elif isinstance(value, list):
        for index, item in enumerate(value):
            found = control_field(item, "%s/%d" % (path, index))
            if found is not None:
                return found
    return None


def invisible_field(value, path=""):
    """(JSON pointer, code point) of the first text (a value or a key) holding a character that
    changes what a reader sees (invisible_text), else None."""
    if isinstance(value, str):
        cp = invisible_text.first_invisible(value)
        return None if cp is None else (path or "/", cp)
    if isinstance(value, dict):
        for key, item in value.items():
            here = path + "/" + str(key).replace("~", "~0").replace("/", "~1")
            cp = invisible_text.first_invisible(str(key))
            if cp is not None:
                return here, cp
            found = invisible_field(item, here)
            if found is not None:
                return found
    elif isinstance(value, list):
        for index, item in enumerate(value):
            found = invisible_field(item, "%s/%d" % (path, index))
            if found is not None:
                return found
    return None


def invisible_refusal(field, cp):
    return "the field %s holds an invisible character (%s) that changes what a reader sees" % (field, invisible_text.name(cp))


def texts_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from texts_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts_of(v)


def secrets_in(value):
    found = []
    for text in texts_of(value):
        for pattern in SECRET_PATTERNS:
            for m in pattern.finditer(text):
                found.append(m.group(0)[:6] + "…")
    return found
