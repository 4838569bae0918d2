"""Claude Code skills (see bin/skill-resolver.sh)."""

import glob
import json
import os
import re
import secrets
import shutil
import signal
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import content_audit  # noqa: E402

SCOPES = ("project", "global", "plugin")
_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9._-]*$")
# Below the application's limit for an update (420 s): this bound fires first, and the
# half-made copy is removed by us.
GIT_SECONDS = 300


class Refusal(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def config_dir():
    return os.environ.get("CLAUDE_CONFIG_DIR") or os.path.join(os.path.expanduser("~"), ".claude")


def skills_folder(scope, project):
    if scope == "project":
        return os.path.join(project, ".claude", "skills")
    return os.path.join(config_dir(), "skills")


def front_matter(path):
    """(size in bytes, fields) of the block between the first two "---" lines of SKILL.md."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read(200_000)
    except OSError:
        return 0, {}
    if not text.startswith("---"):
        return 0, {}
    end = text.find("\n---", 3)
    if end < 0:
        return 0, {}
    block = text[: end + 4]
    fields = {}
    for line in block.splitlines()[1:-1]:
        if ":" in line and not line.startswith((" ", "\t")):
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip().strip("\"'")
    return len(block.encode("utf-8")), fields


def skill_entry(folder, scope, project=""):
    size, fields = front_matter(os.path.join(folder, "SKILL.md"))
    entry = {"name": fields.get("name") or os.path.basename(folder), "scope": scope, "path": folder,
             "frontmatter": size, "description": fields.get("description", "")}
    if project:
        entry["project"] = project
    return entry


def installed(folders):
    found = []
    for pattern, scope, project in [(os.path.join(config_dir(), "skills", "*", "SKILL.md"), "global", "")] + \
            [(os.path.join(f, ".claude", "skills", "*", "SKILL.md"), "project", f) for f in folders] + \
            [(os.path.join(config_dir(), "plugins", "**", "skills", "*", "SKILL.md"), "plugin", "")]:
        for skill_md in sorted(glob.glob(pattern, recursive=True)):
            found.append(skill_entry(os.path.dirname(skill_md), scope, project))
    return found


def called_skill(entry):
    """The skill names of the Skill tool calls in one transcript line."""
    message = entry.get("message") if isinstance(entry, dict) else None
    content = message.get("content") if isinstance(message, dict) else None
    if not isinstance(content, list):
        return []
    names = []
    for item in content:
        if isinstance(item, dict) and item.get("type") == "tool_use" and item.get("name") == "Skill":
            given = item.get("input") or {}
            name = given.get("skill") or given.get("command") or given.get("name")
            if isinstance(name, str) and name:
                names.append(name.split(":")[-1].lstrip("/"))
    return names


def count_uses():
    uses, last, transcripts = {}, {}, 0
    for path in sorted(glob.glob(os.path.join(config_dir(), "projects", "*", "*.jsonl"))):
        transcripts += 1
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if '"Skill"' not in line:
                        continue
                    try:
                        entry = json.loads(line)
                    except ValueError:
                        continue
                    for name in called_skill(entry):
                        uses[name] = uses.get(name, 0) + 1
                        if isinstance(entry.get("timestamp"), str):
                            last[name] = max(last.get(name, ""), entry["timestamp"])
        except OSError:
            continue
    return uses, last, transcripts


def cmd_usage(args):
    fast = "--fast" in args
    folders = [a for a in args if not a.startswith("--") and os.path.isabs(a)]
    skills = installed(folders)
    answer = {"installed": skills, "used_but_not_installed": [], "transcripts": 0, "counted": not fast}
    if not fast:
        uses, last, transcripts = count_uses()
        names = set()
        for skill in skills:
            names.add(skill["name"])
            skill["uses"] = uses.get(skill["name"], 0)
            if skill["name"] in last:
                skill["last"] = last[skill["name"]]
        answer["used_but_not_installed"] = [{"name": n, "uses": c, "last": last.get(n, "")}
                                            for n, c in sorted(uses.items()) if n not in names]
        answer["transcripts"] = transcripts
    print(json.dumps(answer, ensure_ascii=False))
    return 0


def target(folder, name, scope):
    """The skill's folder, which must lie directly inside its scope's skills folder."""
    if not _NAME.match(name) or name in (".", ".."):
        raise Refusal(2, "not a skill name: %r" % name)
    if scope not in SCOPES:
        raise Refusal(2, "not a scope: %r" % scope)
    if scope == "plugin":
        raise Refusal(4, "a plugin's skills come and go with the plugin: change the plugin in Claude Code")
    if scope == "project" and not os.path.isabs(folder):
        raise Refusal(2, "the project folder must be an absolute path")
    base = os.path.realpath(skills_folder(scope, folder))
    path = os.path.join(base, name)
    if os.path.islink(path) or os.path.dirname(os.path.realpath(path)) != base:
        raise Refusal(4, "the skill's folder leads outside %s" % base)
    return base, path


def cmd_remove(args):
    if len(args) < 3:
        raise Refusal(2, "remove needs a folder, a name and a scope")
    _, path = target(*args[:3])
    if not os.path.isdir(path):
        raise Refusal(3, "no skill %s in %s" % (args[1], os.path.dirname(path)))
    shutil.rmtree(path)
    print("removed %s (%s)" % (args[1], path))
    return 0


def recorded_source(name):
    lock = os.path.join(os.path.expanduser("~"), ".orchestrator", "skills.lock")
    try:
        with open(lock, encoding="utf-8") as f:
            entries = json.load(f).get("skills", [])
    except (OSError, ValueError, AttributeError):
        return None
    source = None
    for e in entries if isinstance(entries, list) else []:
        if isinstance(e, dict) and e.get("name") == name and e.get("scope", "project") == "project":
            if isinstance(e.get("source_url"), str) and e["source_url"]:
                source = e["source_url"]
    return source


def clone_url(source):
    if source.startswith("-") or "::" in source:
        return None
    m = re.match(r"^([A-Za-z][A-Za-z0-9+.-]*)://", source)
    if m:
        return source if m.group(1).lower() in ("https", "ssh") else None
    if re.match(r"^[A-Za-z0-9_][A-Za-z0-9._-]*/[A-Za-z0-9_][A-Za-z0-9._-]*$", source):
        return "https://github.com/%s.git" % source
    return None


def find_skill(repo, name):
    for skill_md in sorted(glob.glob(os.path.join(repo, "**", "SKILL.md"), recursive=True)):
        if ".git" in skill_md.split(os.sep):
            continue
        folder = os.path.dirname(skill_md)
        _, fields = front_matter(skill_md)
        if fields.get("name") == name or os.path.basename(folder) == name:
            return folder
    root = os.path.join(repo, "SKILL.md")
    return repo if os.path.isfile(root) else None


def copy_regular_files(source, target, left_out, relative=""):
    """Copies the folders and regular files below `source`; a link (to a file, a folder or
    nothing), a fifo, a socket or a device is left out and named in `left_out`: following a
    link of a downloaded repository would copy whatever it names, such as the user's keys."""
    os.mkdir(target, 0o755)
    with os.scandir(source) as entries:
        for entry in sorted(entries, key=lambda e: e.name):
            if entry.name == ".git":
                continue
            name = os.path.join(relative, entry.name)
            if entry.is_dir(follow_symlinks=False):
                copy_regular_files(entry.path, os.path.join(target, entry.name), left_out, name)
            elif entry.is_file(follow_symlinks=False):
                # Opened without following a link, in case one was put in its place meanwhile.
                fd = os.open(entry.path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
                try:
                    if not stat.S_ISREG(os.fstat(fd).st_mode):
                        left_out.append(name)
                        continue
                    mode = stat.S_IMODE(os.fstat(fd).st_mode) & 0o777
                    with os.fdopen(os.dup(fd), "rb") as src, \
                            open(os.path.join(target, entry.name), "xb") as dst:
                        shutil.copyfileobj(src, dst)
                        os.fchmod(dst.fileno(), mode)
                finally:
                    os.close(fd)
            else:
                left_out.append(name)


def cmd_update(args):
    if len(args) < 3:
        raise Refusal(2, "update needs a folder, a name and a scope")
    folder, name, scope = args[:3]
    if scope != "project":
        raise Refusal(4, "only a project's skills are updated from their source")
    base, path = target(folder, name, scope)
    source = recorded_source(name)
    if not source:
        raise Refusal(3, "no source is recorded for %s" % name)
    url = clone_url(source)
    if not url:
        raise Refusal(2, "the recorded source is not an https or ssh address: %s" % source)
    os.makedirs(base, exist_ok=True)
    work = os.path.join(base, ".update-" + secrets.token_hex(6))
    try:
        env = dict(os.environ, GIT_TERMINAL_PROMPT="0", GIT_ALLOW_PROTOCOL="https:ssh")
        try:
            r = subprocess.run(["git", "-c", "protocol.file.allow=never", "-c", "protocol.ext.allow=never",
                                "-c", "core.hooksPath=/dev/null", "clone", "--depth", "1", "--quiet",
                                "--no-recurse-submodules", "--", url, os.path.join(work, "repo")],
                               env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=GIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Refusal(1, "the download took longer than %d s" % GIT_SECONDS)
        if r.returncode != 0:
            raise Refusal(1, (r.stderr or r.stdout).strip() or "git clone failed")
        found = find_skill(os.path.join(work, "repo"), name)
        if not found:
            raise Refusal(3, "%s holds no skill %s" % (source, name))
        repo = os.path.join(work, "repo")
        if os.path.realpath(found) != os.path.normpath(os.path.join(os.path.realpath(repo), os.path.relpath(found, repo))):
            raise Refusal(4, "the skill's folder in %s is a link" % source)
        verdict, findings = content_audit.judge(content_audit.folder_texts(found))
        if verdict == "REJECT":
            raise Refusal(4, "the audit refused the new version: " + "; ".join(f["detail"] for f in findings if f["level"] == "high"))
        fresh = os.path.join(work, "skill")
        left_out = []
        copy_regular_files(found, fresh, left_out)
        old = os.path.join(work, "old")
        if os.path.isdir(path):
            os.rename(path, old)
        try:
            os.rename(fresh, path)
        except OSError:
            if os.path.isdir(old):
                os.rename(old, path)
            raise
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("updated %s from %s" % (name, source))
    if left_out:
        print("left out (not regular files): " + ", ".join(left_out))
    return 0


def main(argv):
    commands = {"usage": cmd_usage, "remove": cmd_remove, "update": cmd_update}
    if not argv or argv[0] not in commands:
        print("usage: skill-resolver.sh usage|remove|update ...", file=sys.stderr)
        return 2
    try:
        return commands[argv[0]](argv[1:])
    except Refusal as r:
        print(str(r))
        return r.status


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(main(sys.argv[1:]))
