"""Sharing pipelines through git repositories (see bin/pipeline-share.sh)."""

import json
import os
import re
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import content_audit  # noqa: E402
import pipeline_store as ps  # noqa: E402

DOWNLOAD, BAD_ADDRESS, NOT_FOUND, NOT_PIPELINE, EXISTS, REJECTED, SEVERAL = 1, 2, 3, 4, 5, 8, 9

# Kept below the application's own limit for a fetch (420 s), so this bound fires first and
# the quarantine is cleaned up by us rather than left half-written by a kill.
GIT_SECONDS = 300
PUBLISH_SECONDS = 100

_PLAIN = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9._-]*$")
_SCP = re.compile(r"^[A-Za-z0-9._-]+@[A-Za-z0-9.-]+:[^/-]")
_PR_URL = re.compile(r"^https://[A-Za-z0-9.-]+/[A-Za-z0-9._-]+/[A-Za-z0-9._-]+$")

def quarantine_root():
    return os.path.join(ps.state_dir(), "pipeline-quarantine")


def fetchable(source):
    """The same rule as the application's: an https or ssh address, user@host:path, or plain
    owner/repo parts; never an option, a local path or a transport that runs commands."""
    if not source or source.startswith("-") or "::" in source or any(ord(c) < 0x21 or ord(c) == 0x7f for c in source):
        return False
    m = re.match(r"^([A-Za-z][A-Za-z0-9+.-]*)://", source)
    if m:
        return m.group(1).lower() in ("https", "ssh")
    if _SCP.match(source):
        return True
    if ":" in source:
        return False
    parts = source.split("/")
    return len(parts) >= 2 and all(_PLAIN.match(p) for p in parts)


def clone_address(source):
    """(git address, repository label, ref or None, subfolder from the address or None)."""
    m = re.match(r"^https://github\.com/([^/]+)/([^/]+?)(?:\.git)?(?:/tree/([^/]+)(?:/(.*))?)?/?$", source)
    if m:
        owner, repo, ref, sub = m.groups()
        return "https://github.com/%s/%s.git" % (owner, repo), "%s/%s" % (owner, repo), ref, sub
    if "://" in source or _SCP.match(source):
        return source, source, None, None
    parts = source.split("/")
    if parts[0] == "github.com" and len(parts) >= 3:
        parts = parts[1:]
    if len(parts) == 2:
        return "https://github.com/%s/%s.git" % (parts[0], parts[1]), "/".join(parts), None, None
    return "https://" + source, source, None, None


def git_env():
    env = dict(os.environ)
    env.update({"GIT_TERMINAL_PROMPT": "0", "GIT_ASKPASS": "/bin/false", "GIT_CONFIG_NOSYSTEM": "1",
                "GIT_ALLOW_PROTOCOL": "https:ssh"})
    return env


def git(args, cwd=None, seconds=GIT_SECONDS):
    return subprocess.run(["git", "-c", "protocol.file.allow=never", "-c", "protocol.ext.allow=never",
                           "-c", "core.hooksPath=/dev/null"] + args,
                          cwd=cwd, env=git_env(), stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=seconds)


def safe_inside(root, relative):
    if relative is None:
        return root
    if relative.startswith(("/", "-")) or any(p in (".", "..") for p in relative.split("/") if p):
        return None
    path = os.path.realpath(os.path.join(root, relative))
    real_root = os.path.realpath(root)
    return path if path == real_root or path.startswith(real_root + os.sep) else None


def candidates(repo):
    found = []
    for folder, dirs, files in os.walk(repo):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        if os.path.relpath(folder, repo).count(os.sep) > 4:
            dirs[:] = []
        if "pipeline.json" in files and not os.path.islink(os.path.join(folder, "pipeline.json")):
            found.append(os.path.relpath(folder, repo))
    return sorted(found)


def audit(folder, doc):
    texts = [("pipeline.json", text) for text in ps.texts_of(doc)]
    texts += content_audit.folder_texts(folder, skip=("pipeline.json",))
    verdict, findings = content_audit.judge(texts)
    # Typed into an agent, a control character acts as a key: such a document is never added.
    field = ps.control_field(doc)
    if field is not None:
        findings.insert(0, {"level": "high", "detail": "pipeline.json: the field %s holds a control character" % field})
        verdict = "REJECT"
    # Nor one whose text shows the user other words than the agent reads.
    hidden = ps.invisible_field(doc)
    if hidden is not None:
        findings.insert(0, {"level": "high", "detail": "pipeline.json: " + ps.invisible_refusal(*hidden)})
        verdict = "REJECT"
    return verdict, findings


def cmd_fetch(args):
    if not args:
        ps.fail(BAD_ADDRESS, "fetch needs a repository address")
    source = args[0].strip()
    subfolder = ps.option(args, "--path")
    if not fetchable(source):
        ps.fail(BAD_ADDRESS, "not a repository address this engine fetches: %s" % source)
    url, label, ref, address_folder = clone_address(source)
    subfolder = subfolder or address_folder
    os.makedirs(quarantine_root(), mode=0o700, exist_ok=True)
    qid = "q-" + secrets.token_hex(8)
    qdir = os.path.join(quarantine_root(), qid)
    os.makedirs(qdir, mode=0o700)
    keep = False
    try:
        clone = ["clone", "--depth", "1", "--no-recurse-submodules", "--quiet"]
        if ref:
            clone += ["--branch", ref]
        try:
            r = git(clone + ["--", url, os.path.join(qdir, "repo")])
        except subprocess.TimeoutExpired:
            ps.fail(DOWNLOAD, "the download took longer than %d s" % GIT_SECONDS)
        if r.returncode != 0:
            message = (r.stderr or r.stdout).strip().splitlines()
            text = message[-1] if message else "git clone failed"
            if re.search(r"not found|does not exist|could not read Username", r.stderr, re.I):
                ps.fail(NOT_FOUND, text)
            ps.fail(DOWNLOAD, text)
        repo = os.path.join(qdir, "repo")
        sha = git(["rev-parse", "HEAD"], cwd=repo, seconds=30).stdout.strip() or None
        if subfolder:
            folder = safe_inside(repo, subfolder.strip("/"))
            if folder is None:
                ps.fail(BAD_ADDRESS, "the folder leaves the repository")
            if not os.path.isfile(os.path.join(folder, "pipeline.json")):
                ps.fail(NOT_FOUND, "no pipeline.json in %s" % subfolder)
            relative = os.path.relpath(folder, repo)
        else:
            found = candidates(repo)
            if not found:
                ps.fail(NOT_FOUND, "the repository holds no pipeline.json")
            if len(found) > 1:
                ps.fail(SEVERAL, "the repository holds several pipelines", candidates=found)
            relative = found[0]
            folder = os.path.join(repo, relative)
        try:
            doc = ps.read_json(os.path.join(folder, "pipeline.json"))
        except (OSError, ValueError) as e:
            ps.fail(NOT_PIPELINE, "pipeline.json cannot be read: %s" % e)
        if not isinstance(doc, dict) or not isinstance(doc.get("id"), str):
            ps.fail(NOT_PIPELINE, "pipeline.json is not a pipeline document")
        doc["armed"] = False
        doc.pop("builtin", None)
        verdict, findings = audit(folder, doc)
        files = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
        ignored = [n for n in files if n not in ("pipeline.json", "README.md")]
        skills = sorted({str(n.get("params", {}).get("name")) for n in doc.get("nodes", [])
                         if isinstance(n, dict) and ps.module_key(n.get("module")) == "skill.use"
                         and isinstance(n.get("params"), dict) and n["params"].get("name")})
        origin = {"repo": label, "path": "" if relative == "." else relative}
        if ref:
            origin["ref"] = ref
        if sha:
            origin["sha"] = sha
        ps.write_json_atomically(os.path.join(qdir, "quarantine.json"),
                                 {"verdict": verdict, "pipeline": doc, "origin": origin})
        shutil.rmtree(os.path.join(qdir, "repo"), ignore_errors=True)
        keep = True
        ps.answer({"quarantine": qid, "pipeline": doc, "verdict": verdict, "validation": ps.validate(doc),
                   "skills": skills, "files": files, "ignored": ignored,
                   "audit": {"findings": findings}, "review": {"verdict": "SKIP", "notes": ""}, "origin": origin})
    finally:
        if not keep:
            shutil.rmtree(qdir, ignore_errors=True)


def quarantine_of(qid):
    if not isinstance(qid, str) or not re.match(r"^q-[0-9a-f]{16}$", qid):
        ps.fail(ps.BAD_INPUT, "not a quarantine: %r" % qid)
    return os.path.join(quarantine_root(), qid)


def cmd_install(args):
    if len(args) < 2:
        ps.fail(ps.BAD_INPUT, "install needs a quarantine and a new id")
    qdir = quarantine_of(args[0])
    new = ps.check_id(args[1])
    try:
        held = ps.read_json(os.path.join(qdir, "quarantine.json"))
    except (OSError, ValueError):
        ps.fail(NOT_FOUND, "nothing waits in quarantine %s" % args[0])
    # Downloaded content the audit rejected is never installed, whatever the caller asks.
    if held.get("verdict") != "PASS" and held.get("verdict") != "WARN":
        ps.fail(REJECTED, "the audit rejected this pipeline")
    if ps.exists(new):
        ps.fail(EXISTS, "a pipeline %s exists already" % new)
    doc = held["pipeline"]
    doc.update({"id": new, "revision": 1, "armed": False})
    origin = {"kind": "github"}
    origin.update({k: v for k, v in held.get("origin", {}).items() if isinstance(v, str)})
    doc["origin"] = origin
    ps.store(doc)
    shutil.rmtree(qdir, ignore_errors=True)
    ps.answer({"id": new})


def cmd_discard(args):
    if not args:
        ps.fail(ps.BAD_INPUT, "discard needs a quarantine")
    shutil.rmtree(quarantine_of(args[0]), ignore_errors=True)
    ps.answer({"discarded": args[0]})


def cmd_publish(args):
    if len(args) < 2:
        ps.fail(ps.BAD_INPUT, "publish needs a folder and a repository name")
    folder, name = args[0], args[1]
    if not _PLAIN.match(name):
        ps.fail(ps.BAD_INPUT, "not a repository name: %r" % name)
    if not os.path.isabs(folder) or not os.path.isfile(os.path.join(folder, "pipeline.json")):
        ps.fail(ps.BAD_INPUT, "no exported pipeline in %s" % folder)
    if shutil.which("gh") is None:
        ps.fail(DOWNLOAD, "gh is not installed (sudo apt install gh)")
    try:
        for step in (["init", "--quiet", "-b", "main"], ["add", "--all"],
                     ["-c", "user.name=Orvane", "-c", "user.email=orvane@localhost", "commit", "--quiet", "-m", "Share pipeline"]):
            r = git(step, cwd=folder, seconds=PUBLISH_SECONDS)
            if r.returncode != 0:
                ps.fail(DOWNLOAD, (r.stderr or r.stdout).strip() or "git failed")
        r = subprocess.run(["gh", "repo", "create", name, "--private" if "--private" in args[2:] else "--public",
                            "--source", folder, "--push"], cwd=folder, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=PUBLISH_SECONDS)
    except subprocess.TimeoutExpired:
        ps.fail(DOWNLOAD, "publishing took longer than %d s" % PUBLISH_SECONDS)
    if r.returncode != 0:
        ps.fail(DOWNLOAD, (r.stderr or r.stdout).strip() or "gh repo create failed")
    urls = [w for w in (r.stdout + "\n" + r.stderr).split() if _PR_URL.match(w.rstrip("."))]
    if not urls:
        ps.fail(DOWNLOAD, "gh did not name the new repository")
    ps.answer({"url": urls[0].rstrip(".")})


COMMANDS = {"fetch": cmd_fetch, "install": cmd_install, "discard": cmd_discard, "publish": cmd_publish}


def main(argv):
    if not argv or argv[0] not in COMMANDS:
        ps.fail(ps.BAD_INPUT, "usage: pipeline-share.sh %s ..." % "|".join(COMMANDS))
    return COMMANDS[argv[0]](argv[1:])


if __name__ == "__main__":
    # A stop from the application unwinds like an error, so a half-filled quarantine is removed.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(ps.run_main(main))
