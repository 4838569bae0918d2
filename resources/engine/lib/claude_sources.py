"""What a confined agent changed in the files Claude Code reads from a project.

    claude_sources.py note STATE FOLDER     before a Codex turn that can write FOLDER
    claude_sources.py settle STATE FOLDER   after it
    claude_sources.py changed STATE FOLDER  the files changed since a noted turn and not
                                            taken, one a line
    claude_sources.py take STATE FOLDER     the user has seen them: they count as they are now

Claude Code runs what the project's settings name (hooks such as SessionStart, a status line,
helpers, plugins) and its tool servers (.mcp.json) as the user, unconfined; those files lie in
the folder a confined Codex writes. So each Codex turn notes their digests before it, and a
file whose digest a turn changed stays "changed" until the user takes it; Claude Code is
started without the project's sources meanwhile (lib/claude-sources.sh).

The record is STATE/claude-sources/<SHA-1 of the canonical folder>.json,
{"folder", "before": {file: digest} or null, "turns": n, "changed": [file, ...]}: "before" is
noted by the first of the turns at work ("turns" counts them), folded into "changed" when the
last one settles. A turn that never settled leaves "before" standing, and the files it changed
are still seen. Every change holds the record's lock; it is written aside and renamed in
through folder descriptors (lib/state_tree.py).
"""

import fcntl
import hashlib
import json
import os
import stat
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from state_tree import open_parent, write_aside  # noqa: E402

# The project files whose content Claude Code 2.1 runs or starts things from.
FILES = (".claude/settings.json", ".claude/settings.local.json", ".mcp.json")
MOST_BYTES = 8 * 1024 * 1024
RECORD_BYTES = 1024 * 1024


def digest(folder, name):
    """The file's digest as Claude Code would read it ("" when there is none): a link is
    followed as Claude Code follows it, and named in the digest too."""
    path = os.path.join(folder, name)
    h = hashlib.sha256()
    try:
        info = os.lstat(path)
    except OSError:
        return ""
    if stat.S_ISLNK(info.st_mode):
        h.update(b"link:" + os.fsencode(os.readlink(path)) + b"\0")
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError as e:
        return "unreadable:%d:%s" % (e.errno, h.hexdigest())
    try:
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode):
            return "special:%o:%s" % (stat.S_IFMT(info.st_mode), h.hexdigest())
        h.update(b"size:%d\0" % info.st_size)
        left = MOST_BYTES
        while left > 0:
            chunk = os.read(fd, min(65536, left))
            if not chunk:
                break
            h.update(chunk)
            left -= len(chunk)
    finally:
        os.close(fd)
    return h.hexdigest()


def digests(folder):
    return {name: digest(folder, name) for name in FILES}


class Record:
    def __init__(self, state, folder):
        self.folder = os.path.realpath(folder)
        key = hashlib.sha1(self.folder.encode("utf-8", "surrogateescape")).hexdigest()
        self.dir_fd = open_parent(state, ["claude-sources", "x"], True)
        self.name = key + ".json"
        lock = os.open(key + ".lock", os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=self.dir_fd)
        fcntl.flock(lock, fcntl.LOCK_EX)
        self.lock = lock
        self.data = self.read()

    def read(self):
        empty = {"folder": self.folder, "before": None, "turns": 0, "changed": []}
        try:
            fd = os.open(self.name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=self.dir_fd)
        except OSError:
            return empty
        try:
            if not stat.S_ISREG(os.fstat(fd).st_mode):
                return empty
            data = json.loads(os.read(fd, RECORD_BYTES).decode("utf-8"))
        except (OSError, ValueError):
            return empty
        finally:
            os.close(fd)
        if not isinstance(data, dict):
            return empty
        before = data.get("before")
        changed = data.get("changed")
        turns = data.get("turns")
        return {"folder": self.folder,
                "before": before if isinstance(before, dict) else None,
                "turns": turns if isinstance(turns, int) and turns > 0 else 0,
                "changed": [f for f in changed if f in FILES] if isinstance(changed, list) else []}

    def write(self):
        write_aside(self.dir_fd, self.name, (json.dumps(self.data) + "\n").encode("utf-8"))

    def since_before(self, now):
        before = self.data["before"]
        if before is None:
            return []
        return [name for name in FILES if before.get(name, "") != now[name]]

    def changed(self, now):
        seen = set(self.data["changed"]) | set(self.since_before(now))
        return [name for name in FILES if name in seen]


def main(argv):
    if len(argv) != 4 or argv[1] not in ("note", "settle", "changed", "take"):
        print("usage: claude_sources.py note|settle|changed|take STATE FOLDER", file=sys.stderr)
        return 2
    command, state, folder = argv[1:]
    if not os.path.isdir(folder):
        print("not a folder: " + folder, file=sys.stderr)
        return 1
    record = Record(state, folder)
    now = digests(record.folder)
    data = record.data
    if command == "note":
        if data["before"] is None:
            data["before"] = now
        data["turns"] += 1
        record.write()
    elif command == "settle":
        data["changed"] = record.changed(now)
        data["turns"] = max(0, data["turns"] - 1)
        if data["turns"] == 0:
            data["before"] = None
        record.write()
    elif command == "changed":
        for name in record.changed(now):
            print(name)
    elif command == "take":
        data["changed"] = []
        if data["before"] is not None:
            data["before"] = now
        record.write()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except OSError as e:
        print("claude_sources.py: %s" % e, file=sys.stderr)
        sys.exit(1)
