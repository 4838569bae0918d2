#!/usr/bin/python3
"""The engine's pipeline tool. Every answer is one JSON line on standard output (the last
line that begins with "{"); progress goes to standard error.

  list | registry | show ID | duplicate SRC NEW --name NAME | save [ID] [--expect-revision N] --in FILE
  delete ID | arm ID | export ID --out FOLDER | validate [--draft] FILE
  patch ID --dry-run --in FILE | default-prompt MODULE-KEY

Exit statuses: 0 done, 1 failed, 2 bad input, 3 not found, 4 refused, 5 exists, 6 stale
revision, 8 an export carries something that looks like an access key."""

import copy
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lib"))

import pipeline_store as ps  # noqa: E402


def cmd_list(args):
    ps.answer({"pipelines": [ps.summary(pid, kind, path) for pid, kind, path in ps.all_entries()]})


def cmd_registry(args):
    try:
        ps.answer(ps.registry())
    except (OSError, ValueError) as e:
        ps.fail(ps.FAILED, "registry unreadable: %s" % e)


def cmd_show(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "show needs an id")
    kind, doc = ps.load(args[0])
    ps.answer({"kind": kind, "pipeline": doc, "validation": ps.validate(doc)})


def cmd_duplicate(args):
    if len(args) < 2:
        ps.fail(ps.BAD_INPUT, "duplicate needs a source and a new id")
    source, new = args[0], ps.check_id(args[1])
    name = ps.option(args, "--name")
    _, doc = ps.load(source)
    if ps.exists(new):
        ps.fail(ps.EXISTS, "a pipeline %s exists already" % new)
    copy_ = copy.deepcopy(doc)
    copy_.update({"id": new, "revision": 1, "name": name if name else copy_.get("name", new)})
    copy_.pop("builtin", None)
    copy_["origin"] = {"kind": "copy", "of": source}
    if ps.whole(doc.get("revision")):
        copy_["origin"]["ofRevision"] = doc["revision"]
    ps.store(copy_)
    ps.answer({"id": new})


def cmd_save(args):
    doc = ps.read_input(args)
    if not isinstance(doc, dict):
        ps.fail(ps.BAD_INPUT, "not a pipeline document")
    pid = ps.check_id(doc.get("id"))
    # "save ID": the id the caller means to replace must be the document's own.
    named = args[0] if args and not args[0].startswith("--") else None
    if named is not None and named != pid:
        ps.fail(ps.BAD_INPUT, "the document's id is %s, not %s" % (pid, named))
    expected = ps.option(args, "--expect-revision")
    current = None
    if ps.exists(pid):
        _, stored = ps.load(pid)
        current = ps.revision_of(stored)
    if expected is not None:
        try:
            expected = int(expected)
        except ValueError:
            ps.fail(ps.BAD_INPUT, "--expect-revision needs a number")
        if current is not None and expected != current:
            ps.answer({"revision": current})
            return ps.STALE
    doc["revision"] = (current or 0) + 1
    doc.setdefault("schema", ps.SCHEMA)
    ps.store(doc)
    ps.answer({"revision": doc["revision"], "validation": ps.validate(doc)})


def cmd_delete(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "delete needs an id")
    ps.remove(args[0])
    ps.answer({"deleted": args[0]})


def cmd_arm(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "arm needs an id")
    kind, doc = ps.load(args[0])
    if kind == "builtin":
        ps.answer({"armed": args[0]})
        return
    doc["armed"] = True
    ps.store(doc)
    ps.answer({"armed": args[0]})


def cmd_export(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "export needs an id")
    out = ps.option(args, "--out")
    if not out or not os.path.isabs(out):
        ps.fail(ps.BAD_INPUT, "--out needs an absolute folder")
    _, doc = ps.load(args[0])
    found = ps.secrets_in(doc)
    if found:
        ps.fail(ps.SECRET, "looks like an access key: " + ", ".join(found))
    shared = copy.deepcopy(doc)
    for key in ("builtin", "armed", "hidden", "origin"):
        shared.pop(key, None)
    folder = os.path.join(out, doc["id"])
    ps.write_json_atomically(os.path.join(folder, "pipeline.json"), shared)
    ps.answer({"dir": folder})


def cmd_validate(args):
    files = [a for a in args if a != "--draft"]
    if not files:
        ps.fail(ps.BAD_INPUT, "validate needs a file")
    try:
        doc = ps.read_json(files[-1])
    except (OSError, ValueError) as e:
        ps.fail(ps.BAD_INPUT, "cannot read the document: %s" % e)
    ps.answer(ps.validate(doc, draft="--draft" in args))


def cmd_patch(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "patch needs an id")
    if "--dry-run" not in args:
        ps.fail(ps.REFUSED, "patches are only tried here (--dry-run); the editor saves the result")
    _, doc = ps.load(args[0])
    patched = ps.apply_patch(doc, ps.read_input(args))
    if not isinstance(patched, dict) or patched.get("id") != doc.get("id"):
        ps.fail(ps.BAD_INPUT, "a patch may not change the pipeline's id")
    before = {_issue_id(i) for i in ps.validate(doc, draft=True)["issues"] if i["level"] == "error"}
    validation = ps.validate(patched, draft=True)
    new_errors = [i for i in validation["issues"] if i["level"] == "error" and _issue_id(i) not in before]
    ps.answer({"pipeline": patched, "validation": validation, "new_errors": new_errors,
               "revision": ps.revision_of(doc)})


def _issue_id(issue):
    return "|".join([issue["code"], str(issue.get("node", "")), str(issue.get("edge", "")), issue["msg"]["en"]])


def cmd_default_prompt(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "default-prompt needs a module key")
    key = ps.check_id(args[0], "module key")
    module = ps.registry().get("modules", {}).get(key, {})
    prompt = module.get("default_prompt") if isinstance(module, dict) else None
    ps.answer({"prompt": prompt if isinstance(prompt, str) else ""})


COMMANDS = {
    "list": cmd_list, "registry": cmd_registry, "show": cmd_show, "duplicate": cmd_duplicate,
    "save": cmd_save, "delete": cmd_delete, "arm": cmd_arm, "export": cmd_export,
    "validate": cmd_validate, "patch": cmd_patch, "default-prompt": cmd_default_prompt,
}


def main(argv):
    if not argv or argv[0] not in COMMANDS:
        ps.fail(ps.BAD_INPUT, "usage: pipeline-tool.py %s ..." % "|".join(COMMANDS))
    return COMMANDS[argv[0]](argv[1:])


if __name__ == "__main__":
    sys.exit(ps.run_main(main))
