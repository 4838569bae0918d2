"""What Claude Code would load from a project, and whether the user took it.

    claude_sources.py note STATE HOLDER FOLDER [ROOT...]  a confined agent (a Codex turn, the
                                      checks) starts to work in FOLDER and may write each ROOT;
                                      HOLDER is the process that lives as long as it works. Prints
                                      the instances whose Claude Code runs where it may write,
                                      one a line: their command lines are to be written again,
                                      and a running one opened again, before it starts.
    claude_sources.py settle STATE HOLDER FOLDER  it has finished
    claude_sources.py start STATE NAME FOLDER     the instance's Claude Code command line (its
                                      arguments NUL-separated on standard input) is written to
                                      its worker-command, with the project's sources left out
                                      unless they stand as the user took them; its note
                                      (claude-sources.md) says what was left out, or goes
    claude_sources.py changed STATE FOLDER [ADD_DIR...]   what a start there leaves out, one a line
    claude_sources.py take STATE FOLDER           the user takes what a start there would load, as
                                      it is now (refused while a Codex turn is at work there)

Claude Code runs what a project names (hooks, a status line, a key helper, tool servers, the
hooks of a skill or an agent) as the user, unconfined, and reads it again while it runs. A
confined agent writes its work copy, the product it works in and all of /tmp. So a Claude Code
started in a folder such an agent may write gets the project's sources left out
("--setting-sources user --strict-mcp-config": no project or local settings, no .mcp.json, no
project skills, agents or commands, at any level) unless the whole of what it would load
matches, digest for digest, what the user took there:

  - .claude/ of the folder as a tree, and its .mcp.json;
  - .claude/ of every folder above it up to the repository's top (Claude Code finds skills,
    agents and commands there; never the home's own .claude, nor above the home);
  - every .claude/ folder below it (skills are found there as files are read);
  - the same of each --add-dir folder;
  - every file or folder a settings file, .mcp.json or a skill's, agent's or command's front
    matter names (a hook's script, a tool server's program), wherever it lies outside the
    system's own folders.

A folder counts as one a confined agent may write when it lies inside, or holds, a folder a
turn was ever noted in, lies under /tmp or the user's TMPDIR, or lies in a linked work tree
(the application's work copies). A work copy nobody took anything in counts as taken where it
stands as its repository's main folder does (what the user took there, or, where no confined
agent ever worked, what is there). The first time a confined agent works in a folder, what
Claude Code loaded there until then is the user's and counts as taken.

While a turn is at work in a folder that overlaps a start's (and every turn may write /tmp), the
start leaves the sources out whatever they hold. State: STATE/claude-sources/, an "index.json"
({"roots": [folder, ...], "turns": [{"pid", "start", "roots"}]}: a turn counts while its
holder lives), and "<SHA-1 of the folder>.json" ({"folder", "taken": {name: digest} or null};
a record an older engine wrote counts as a noted folder with nothing taken). Every step holds
"lock"; files are written aside and renamed in through folder descriptors (lib/state_tree.py).
"""

import fcntl
import hashlib
import json
import os
import shlex
import stat
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from state_tree import open_parent, remove_entry, write_aside  # noqa: E402

ENGINE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Read whole up to this size; a larger file is known by its size, inode and change time (which
# no program can set back).
WHOLE_BYTES = 64 * 1024 * 1024
RECORD_BYTES = 16 * 1024 * 1024
# What one look may go through before it gives up (and the sources stay out).
MOST_ENTRIES = 400000
MOST_FILES = 20000
MOST_BYTES = 512 * 1024 * 1024
MOST_NAMED = 2000
# Shown in a note at most; the rest as a count.
MOST_SHOWN = 20
SYSTEM = ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc", "/opt", "/nix", "/snap",
          "/proc", "/sys", "/dev", "/run", "/boot")
LEFT_OUT = ["--setting-sources", "user", "--strict-mcp-config"]
# After a name the user took that is no longer there (or no longer named).
GONE = " (gone)"
SETTINGS = (".claude/settings.json", ".claude/settings.local.json", ".mcp.json")


class TooLarge(Exception):
    pass


def within(path, folder):
    return path == folder or folder == "/" or path.startswith(folder + "/")


def overlap(a, b):
    return within(a, b) or within(b, a)


def canonical(path):
    return os.path.realpath(path)


def home():
    h = os.environ.get("HOME") or ""
    return canonical(h) if h.startswith("/") else ""


def temp_roots():
    """The folders every confined agent may write: /tmp, and the user's TMPDIR, which Codex's
    sandbox leaves writable too."""
    roots = ["/tmp"]
    t = os.environ.get("CORVATHANE_USER_TMPDIR")
    if t is None:
        t = os.environ.get("TMPDIR", "")
    if t.startswith("/"):
        t = canonical(t)
        h = home()
        # A TMPDIR that is the home or above it would make everything count.
        if t != "/" and not (h and within(h, t)):
            roots.append(t)
    return [canonical(r) if os.path.isdir(r) else r for r in roots]


def process_start(pid):
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            text = f.read().decode("ascii", "replace")
    except OSError:
        return None
    fields = text[text.rfind(")") + 2:].split()
    if len(fields) < 20 or fields[0] in ("Z", "X"):
        return None
    return fields[19]


# ---- what a start would load ------------------------------------------------------------


class Look:
    """One pass over what Claude Code would load, within the bounds above."""

    def __init__(self):
        self.entries = 0
        self.files = 0
        self.bytes = 0

    def count(self, n=1):
        self.entries += n
        if self.entries > MOST_ENTRIES:
            raise TooLarge()

    def content(self, path):
        """The digest of what is at PATH as Claude Code reads it ("" when there is nothing): a
        link is followed and named in the digest too."""
        h = hashlib.sha256()
        try:
            info = os.lstat(path)
        except OSError:
            return ""
        if stat.S_ISLNK(info.st_mode):
            try:
                h.update(b"link:" + os.fsencode(os.readlink(path)) + b"\0")
            except OSError:
                pass
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC | os.O_NOCTTY)
        except OSError as e:
            return "unreadable:%d:%s" % (e.errno, h.hexdigest())
        try:
            info = os.fstat(fd)
            if stat.S_ISDIR(info.st_mode):
                return "folder:" + h.hexdigest()
            if not stat.S_ISREG(info.st_mode):
                return "special:%o:%s" % (stat.S_IFMT(info.st_mode), h.hexdigest())
            self.files += 1
            if self.files > MOST_FILES:
                raise TooLarge()
            if info.st_size > WHOLE_BYTES:
                return "large:%d:%d:%d:%d:%s" % (info.st_size, info.st_dev, info.st_ino, info.st_ctime_ns, h.hexdigest())
            h.update(b"size:%d\0" % info.st_size)
            while True:
                chunk = os.read(fd, 1 << 20)
                if not chunk:
                    break
                self.bytes += len(chunk)
                if self.bytes > MOST_BYTES:
                    raise TooLarge()
                h.update(chunk)
        finally:
            os.close(fd)
        return h.hexdigest()

    def tree(self, path, key, out, seen=None):
        """Every file under the folder PATH into OUT under KEY/...; links are followed as
        Claude Code follows them (each folder once)."""
        seen = set() if seen is None else seen
        try:
            info = os.stat(path)
        except OSError:
            return
        if not stat.S_ISDIR(info.st_mode) or (info.st_dev, info.st_ino) in seen:
            return
        seen.add((info.st_dev, info.st_ino))
        try:
            names = sorted(e.name for e in os.scandir(path))
        except OSError as e:
            out[key + "/"] = "unreadable:%d" % e.errno
            return
        self.count(len(names))
        for name in names:
            full = os.path.join(path, name)
            digest = self.content(full)
            if digest.startswith("folder:"):
                if os.path.islink(full):
                    out[key + "/" + name] = digest
                self.tree(full, key + "/" + name, out, seen)
            else:
                out[key + "/" + name] = digest

    def below(self, folder, skip):
        """The .claude folders anywhere below FOLDER (not following links, not in .git), SKIP
        left out."""
        found = []
        stack = [folder]
        while stack:
            here = stack.pop()
            try:
                entries = list(os.scandir(here))
            except OSError:
                continue
            self.count(len(entries))
            for e in entries:
                try:
                    if not e.is_dir(follow_symlinks=False):
                        continue
                except OSError:
                    continue
                if e.name == ".git":
                    continue
                full = os.path.join(here, e.name)
                if e.name == ".claude":
                    if full != skip:
                        found.append(full)
                    continue
                stack.append(full)
        return sorted(found)


def above(folder):
    """The folders above FOLDER whose .claude Claude Code reads: up to the repository's top,
    never the home or above it."""
    out = []
    if os.path.lexists(os.path.join(folder, ".git")):
        return out
    h = home()
    here = folder
    while here != "/":
        here = os.path.dirname(here)
        if h and within(h, here):
            break
        out.append(here)
        if os.path.lexists(os.path.join(here, ".git")):
            break
    return out


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def read_text(path):
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC | os.O_NOCTTY)
    except OSError:
        return ""
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            return ""
        return os.read(fd, RECORD_BYTES).decode("utf-8", "replace")
    except OSError:
        return ""
    finally:
        os.close(fd)


def front_matter(text):
    if not text.startswith("---"):
        return ""
    end = text.find("\n---", 3)
    return text[3:end] if end > 0 else ""


def words(text, folder):
    """The words of a command as a shell would split it, with the project's folder put in."""
    text = text.replace("${CLAUDE_PROJECT_DIR}", folder).replace("$CLAUDE_PROJECT_DIR", folder)
    try:
        lexer = shlex.shlex(text, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        parts = list(lexer)
    except ValueError:
        parts = text.split()
    out = []
    for w in parts:
        out.append(w)
        out.extend(p for p in w.split("=")[1:] if p)
    return out


def named(texts, folder):
    """The files and folders the texts name that Claude Code would run or read: relative ones
    from FOLDER; the system's own folders, FOLDER itself and the folders above it left out."""
    found = set()
    h = home()
    for text in texts:
        if len(text) > 65536:
            continue
        for w in words(text, folder):
            if not w or len(w) > 4096 or "\0" in w:
                continue
            if w.startswith("~/") and h:
                w = h + w[1:]
            path = os.path.normpath(w if w.startswith("/") else os.path.join(folder, w))
            if within(folder, path) or any(within(path, s) for s in SYSTEM):
                continue
            if os.path.lexists(path):
                found.add(path)
                if len(found) > MOST_NAMED:
                    raise TooLarge()
    return sorted(found)


def load_set(folder, look=None):
    """{name: digest} of everything Claude Code would load for a start in FOLDER; names relative
    to FOLDER where they lie within its repository, else absolute."""
    look = look or Look()
    top = above(folder)
    stop = top[-1] if top else folder

    def key(path):
        return os.path.relpath(path, folder) if within(path, stop) else path

    out = {}
    own = os.path.join(folder, ".claude")
    trees = [own] + [os.path.join(a, ".claude") for a in top] + look.below(folder, own)
    for t in trees:
        look.tree(t, key(t), out)
    mcp = os.path.join(folder, ".mcp.json")
    if os.path.lexists(mcp):
        out[".mcp.json"] = look.content(mcp)
    # What they name: commands in the settings and the tool servers, hooks in front matter.
    texts = []
    for name in SETTINGS:
        try:
            texts.extend(strings(json.loads(read_text(os.path.join(folder, name)) or "null")))
        except ValueError:
            pass
    for t in trees:
        for k in list(out):
            if k.startswith(key(t) + "/") and k.endswith(".md"):
                texts.append(front_matter(read_text(os.path.join(folder, k) if not k.startswith("/") else k)))
    for path in named(texts, folder):
        k = key(path)
        if k in out:
            continue
        digest = look.content(path)
        if digest.startswith("folder:"):
            look.tree(path, k, out)
        else:
            out[k] = digest
    return out


def linked_main(folder):
    """(the repository's main folder standing where FOLDER stands, or None) when FOLDER lies in
    a linked work tree; None when it does not."""
    here = folder
    while True:
        dot = os.path.join(here, ".git")
        if os.path.lexists(dot):
            break
        if here == "/":
            return None
        here = os.path.dirname(here)
    if os.path.isdir(dot) and not os.path.islink(dot):
        return None
    text = read_text(dot).strip()
    main = ""
    if text.startswith("gitdir:"):
        gitdir = text[len("gitdir:"):].strip()
        gitdir = os.path.normpath(gitdir if gitdir.startswith("/") else os.path.join(here, gitdir))
        common = read_text(os.path.join(gitdir, "commondir")).strip()
        if common:
            common = os.path.normpath(common if common.startswith("/") else os.path.join(gitdir, common))
            if os.path.basename(common) == ".git":
                main = os.path.dirname(common)
    rel = os.path.relpath(folder, here)
    return (canonical(os.path.join(main, rel)) if main else "", here)


# ---- the record -------------------------------------------------------------------------


class Store:
    def __init__(self, state):
        self.state = state
        self.dir_fd = open_parent(state, ["claude-sources", "x"], True)
        lock = os.open("lock", os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=self.dir_fd)
        fcntl.flock(lock, fcntl.LOCK_EX)
        self.lock = lock
        index = self.read_json("index.json")
        try:
            there = os.stat("index.json", dir_fd=self.dir_fd, follow_symlinks=False) is not None
        except FileNotFoundError:
            there = False
        roots = index.get("roots") if isinstance(index, dict) else None
        # An index that cannot be read has lost which folders were written: from now on every
        # folder counts as written, until the user takes what is in it.
        self.everywhere = (isinstance(index, dict) and index.get("everywhere") is True) or (there and not isinstance(roots, list))
        index = index if isinstance(index, dict) else {}
        self.roots = [r for r in roots if isinstance(r, str) and r.startswith("/")] if isinstance(roots, list) else []
        self.turns = []
        turns = index.get("turns")
        for t in turns if isinstance(turns, list) else []:
            if not isinstance(t, dict) or not isinstance(t.get("pid"), int) or not isinstance(t.get("roots"), list):
                continue
            # A turn counts while its holder lives: one that never settled stops counting.
            if process_start(t["pid"]) == t.get("start"):
                self.turns.append({"pid": t["pid"], "start": t["start"],
                                   "roots": [r for r in t["roots"] if isinstance(r, str) and r.startswith("/")]})
        self.records = {}
        for entry in self.listing():
            data = self.read_json(entry)
            if isinstance(data, dict) and isinstance(data.get("folder"), str) and data["folder"].startswith("/"):
                taken = data.get("taken")
                self.records[data["folder"]] = taken if isinstance(taken, dict) and "taken" in data else None

    def listing(self):
        try:
            names = os.listdir(self.dir_fd)
        except OSError:
            return []
        return [n for n in names if n.endswith(".json") and len(n) == 45][:100000]

    def read_json(self, name):
        try:
            fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=self.dir_fd)
        except OSError:
            return None
        try:
            if not stat.S_ISREG(os.fstat(fd).st_mode):
                return None
            return json.loads(os.read(fd, RECORD_BYTES).decode("utf-8"))
        except (OSError, ValueError):
            return None
        finally:
            os.close(fd)

    def write_index(self):
        data = {"roots": sorted(set(self.roots)), "turns": self.turns}
        if self.everywhere:
            data["everywhere"] = True
        write_aside(self.dir_fd, "index.json", (json.dumps(data) + "\n").encode("utf-8"))

    def take(self, folder, manifest):
        self.records[folder] = manifest
        name = hashlib.sha1(folder.encode("utf-8", "surrogateescape")).hexdigest() + ".json"
        write_aside(self.dir_fd, name, (json.dumps({"folder": folder, "taken": manifest}) + "\n").encode("utf-8"))

    def noted(self):
        return set(self.roots) | set(self.records)

    def at_work(self, place):
        """The folder of a turn at work that may write PLACE, or None."""
        for t in self.turns:
            for r in t["roots"] + temp_roots():
                if overlap(place, r):
                    return t["roots"][0] if t["roots"] else r
        return None

    def exposed(self, place, copies=True):
        if self.everywhere or any(overlap(place, r) for r in temp_roots()):
            return True
        if any(overlap(place, r) for r in self.noted()):
            return True
        return copies and linked_main(place) is not None

    def base(self, place, look):
        """What PLACE's sources have to stand as to be loaded."""
        if self.records.get(place) is not None:
            return self.records[place]
        link = linked_main(place)
        if link and link[0]:
            main = link[0]
            if self.records.get(main) is not None:
                return self.records[main]
            if os.path.isdir(main) and not self.exposed(main) and self.at_work(main) is None:
                return load_set(main, look)
        return {}

    def left_out(self, folder, added):
        """(reason, names) of what a start in FOLDER with the ADDED folders leaves out: reason
        None when nothing is, "work" while a turn is at work there (names its folder), "large"
        when there was too much to look through, else "changed" with the names that do not stand
        as taken."""
        places = [folder] + [a for a in added if a != folder]
        for p in places:
            busy = self.at_work(p)
            if busy is not None:
                return "work", [busy]
        names = []
        look = Look()
        try:
            for p in places:
                if not self.exposed(p):
                    continue
                now = load_set(p, look)
                was = self.base(p, look)
                for k in sorted(set(now) | set(was)):
                    if now.get(k) != was.get(k):
                        name = k if p == folder or k.startswith("/") else os.path.join(p, k)
                        names.append(name if k in now else name + GONE)
        except TooLarge:
            return "large", []
        return ("changed", names) if names else (None, [])

    def instances(self):
        """(name, project, added folders) of every instance with a Claude Code command line."""
        out = []
        try:
            fd = open_parent(self.state, ["instances", "x"], False)
        except OSError:
            return out
        try:
            names = sorted(os.listdir(fd))
            for name in names:
                try:
                    ifd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=fd)
                except OSError:
                    continue
                try:
                    project = read_at(ifd, "project").decode("utf-8", "surrogateescape").strip()
                    command = read_at(ifd, "worker-command")
                finally:
                    os.close(ifd)
                if project.startswith("/") and command:
                    args = [a.decode("utf-8", "surrogateescape") for a in command.split(b"\0") if a]
                    out.append((name, canonical(project), added_folders(args)))
        finally:
            os.close(fd)
        return out


def read_at(dir_fd, name):
    try:
        fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=dir_fd)
    except OSError:
        return b""
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            return b""
        return os.read(fd, RECORD_BYTES)
    except OSError:
        return b""
    finally:
        os.close(fd)


def added_folders(args):
    out = []
    for i, a in enumerate(args):
        if a.startswith("--add-dir="):
            out.append(a[len("--add-dir="):])
        elif a == "--add-dir" and i + 1 < len(args):
            out.append(args[i + 1])
    return [canonical(d) for d in out if d.startswith("/")]


def without_options(args):
    """ARGS without the options an earlier start put in for the project's sources."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "--setting-sources":
            skip = True
        elif a.startswith("--setting-sources=") or a == "--strict-mcp-config":
            continue
        else:
            out.append(a)
    return out


def shown(name):
    """A name as a note may show it: letters, digits and plain marks; anything else (a comma, a
    control or invisible character) as "?"."""
    name = name[:200]
    return "".join(c if c.isalnum() or c in "._-/+@~ " else "?" for c in name)


def note_text(reason, names, folder):
    take = "bash %s take %s" % (shlex.quote(os.path.join(ENGINE_DIR, "bin", "claude-sources.sh")), shlex.quote(folder))
    lead = "Claude Code started without the project's own settings, skills and tool servers: "
    tail = ", and nothing a confined agent may have written runs before you have looked at it."
    if reason == "work":
        return (lead + "a Codex turn was at work in %s" % shown(names[0]) + tail +
                " To take them once it has finished: %s (Claude Code reads them from its next start).\n" % take)
    if reason == "unread":
        return (lead + "what you took could not be read (%s)" % shown(names[0]) + tail +
                " To take them as they are now: %s (Claude Code reads them from its next start).\n" % take)
    if reason == "large":
        return (lead + "there were too many files to look through what it would load" + tail +
                " Claude Code reads them once there are fewer.\n")
    listed = [shown(n[:-len(GONE)]) + GONE if n.endswith(GONE) else shown(n) for n in names[:MOST_SHOWN]]
    if len(names) > MOST_SHOWN:
        listed.append("and %d more" % (len(names) - MOST_SHOWN))
    return (lead + "what it would load is not what you took (%s)" % ", ".join(listed) + tail +
            " To take them as they are now: %s (Claude Code reads them from its next start).\n" % take)


def instance_dir(state, name):
    return open_parent(state, ["instances", name, "x"], False)


def start(state, name, folder, args):
    args = without_options(args)
    if not args:
        raise ValueError("no command line")
    if not name or "/" in name or name in (".", ".."):
        raise ValueError("no instance name: %r" % name)
    try:
        reason, names = Store(state).left_out(folder, added_folders(args))
    except OSError as e:
        # Nothing is known of what the user took: nothing of the project's is read.
        reason, names = "unread", [e.strerror or str(e)]
    if reason is not None:
        args = args[:1] + LEFT_OUT + args[1:]
    fd = instance_dir(state, name)
    try:
        write_aside(fd, "worker-command", b"".join(a.encode("utf-8", "surrogateescape") + b"\0" for a in args))
        if reason is None:
            remove_entry(fd, "claude-sources.md")
        else:
            write_aside(fd, "claude-sources.md", note_text(reason, names, folder).encode("utf-8"))
    finally:
        os.close(fd)


def main(argv):
    usage = "usage: claude_sources.py note|settle STATE HOLDER FOLDER [ROOT...] | start STATE NAME FOLDER | changed STATE FOLDER [ADD_DIR...] | take STATE FOLDER"
    if len(argv) < 4:
        print(usage, file=sys.stderr)
        return 2
    command, state = argv[1], argv[2]
    if command in ("note", "settle"):
        if len(argv) < 5 or not argv[3].isdigit():
            print(usage, file=sys.stderr)
            return 2
        holder, folders = int(argv[3]), argv[4:]
    elif command == "start" and len(argv) == 5:
        holder, folders = None, argv[4:]
    elif command in ("changed", "take") and (len(argv) == 4 or command == "changed"):
        holder, folders = None, argv[3:]
    else:
        print(usage, file=sys.stderr)
        return 2
    for f in folders:
        if not os.path.isdir(f):
            print("not a folder: " + f, file=sys.stderr)
            return 1
    folders = [canonical(f) for f in folders]
    folder = folders[0]
    if command == "start":
        args = [a.decode("utf-8", "surrogateescape") for a in sys.stdin.buffer.read(RECORD_BYTES).split(b"\0") if a]
        try:
            start(state, argv[3], folder, args)
        except ValueError as e:
            print("claude_sources.py: %s" % e, file=sys.stderr)
            return 1
        return 0
    store = Store(state)
    if command == "note":
        started = process_start(holder)
        if started is None:
            print("no such process: %d" % holder, file=sys.stderr)
            return 1
        # What Claude Code loaded in a folder no confined agent worked in yet is the user's.
        fresh = [p for p in set(folders) | {p for _, p, _ in store.instances() if any(overlap(p, f) for f in folders)}
                 if not store.exposed(p) and store.records.get(p) is None]
        for p in sorted(fresh):
            try:
                store.take(p, load_set(p))
            except TooLarge:
                pass
        store.roots = sorted(set(store.roots) | set(folders))
        store.turns.append({"pid": holder, "start": started, "roots": folders})
        store.write_index()
        # Every turn may write /tmp: each Claude Code started there is told too.
        writes = folders + temp_roots()
        for name, project, added in store.instances():
            if any(overlap(p, w) for p in [project] + added for w in writes):
                print(name)
    elif command == "settle":
        started = process_start(holder)
        for i, t in enumerate(store.turns):
            if t["pid"] == holder and t["start"] == started and t["roots"][:1] == [folder]:
                del store.turns[i]
                break
        store.write_index()
    elif command == "changed":
        reason, names = store.left_out(folder, folders[1:])
        if reason == "work":
            print("(a Codex turn is at work in %s)" % names[0])
        elif reason == "large":
            print("(too many files to look through)")
        for n in names if reason == "changed" else []:
            print(n)
    elif command == "take":
        busy = store.at_work(folder)
        added = sorted({a for _, p, adds in store.instances() if p == folder for a in adds} - {folder})
        busy = busy or next((b for b in map(store.at_work, added) if b), None)
        if busy is not None:
            print("a Codex turn is at work in %s: take the changes once it has finished" % busy, file=sys.stderr)
            return 1
        look = Look()
        try:
            manifests = [(p, load_set(p, look)) for p in [folder] + added]
        except TooLarge:
            print("there are too many files to look through in %s" % folder, file=sys.stderr)
            return 1
        for p, m in manifests:
            store.take(p, m)
        for name, project, _ in store.instances():
            if project == folder:
                fd = instance_dir(state, name)
                try:
                    remove_entry(fd, "claude-sources.md")
                finally:
                    os.close(fd)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except OSError as e:
        print("claude_sources.py: %s" % e, file=sys.stderr)
        sys.exit(1)
