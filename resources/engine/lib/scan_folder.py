"""What a folder is, for connecting it as a product: scan_folder.py [--walk] FOLDER.

Prints one finding a line on standard output:

    kind=repo|container|plain|storage|inside|unknown
    complete=yes|no
    why=<text>              (only when there is something to say)
    repo<TAB><path>         (a container's repositories, canonical paths, sorted)

repo: the folder is the top of a git work tree. inside: it lies within one, below its top.
storage: a place that holds belongings rather than a project (/, the home folder, a
standard folder of the home such as Downloads, a mount point); with --walk (the user asked
for it) such a folder is looked through as any other. container: git work trees below it,
looked for down to SUPERVISOR_SCAN_DEPTH levels (4). plain: none found. A repository that
belongs to another user (someone else's temporary clone) is not listed, and said so.
The search skips hidden folders and dependency folders, does not go into a repository or
follow links, and stops after SUPERVISOR_SCAN_LIMIT folders (20000); it is then incomplete
(repositories deeper than the depth are not looked for and do not make it incomplete).
Exit status: 0 when the folder could be looked at, 1 when it is not a folder.
"""

import os
import subprocess
import sys

SKIPPED = {"node_modules", "__pycache__", "venv", "target", "build", "dist", "Pods", "DerivedData"}
HOME_STORAGE = {"Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos", "Movies",
                "Public", "Templates", "Library", "Applications"}


def number(name, default):
    text = os.environ.get(name, "")
    return int(text) if text.isdigit() and int(text) > 0 else default


def say(line):
    sys.stdout.write(line + "\n")


def one_line(text):
    # A finding is one line of tab-separated fields: a break or a tab would split it.
    return " ".join(text.replace("\t", " ").split("\n"))


def git_top(folder):
    try:
        r = subprocess.run(["git", "-c", "core.hooksPath=/dev/null", "-c", "core.fsmonitor=false", "-C", folder, "rev-parse", "--show-toplevel"],
                           capture_output=True, text=True, timeout=20)
    except (OSError, subprocess.SubprocessError):
        return None
    if r.returncode != 0:
        return None
    top = r.stdout.rstrip("\n")
    return os.path.realpath(top) if top else None


def is_repo_top(path):
    # A work tree's top holds ".git" (a folder, or a file for linked work trees and submodules).
    return os.path.lexists(os.path.join(path, ".git"))


def storage_reason(folder):
    home = os.path.realpath(os.path.expanduser("~"))
    if folder == "/":
        return "This is the root of the file system."
    if folder == home:
        return "This is your home folder."
    if os.path.dirname(folder) == home and os.path.basename(folder) in HOME_STORAGE:
        return "This is the " + os.path.basename(folder) + " folder of your home."
    if os.path.ismount(folder):
        return "This is the top of a mounted drive."
    return None


def owned_by_me(path):
    try:
        return os.stat(path, follow_symlinks=False).st_uid == os.getuid()
    except OSError:
        return False


def scan(folder, depth, limit):
    repos, seen, skipped_names, others = [], 0, 0, 0
    level = [folder]
    complete = True
    for _ in range(depth):
        below = []
        for parent in level:
            try:
                entries = sorted(os.scandir(parent), key=lambda e: e.name)
            except OSError:
                continue
            for entry in entries:
                try:
                    if not entry.is_dir(follow_symlinks=False):
                        continue
                except OSError:
                    continue
                if entry.name.startswith(".") or entry.name in SKIPPED:
                    continue
                seen += 1
                if seen > limit:
                    return repos, False, skipped_names, others, seen - 1
                path = entry.path
                if is_repo_top(path):
                    if "\t" in path or "\n" in path or "\r" in path:
                        skipped_names += 1
                    elif not owned_by_me(path):
                        others += 1
                    else:
                        repos.append(path)
                    continue
                below.append(path)
        level = below
        if not level:
            break
    return repos, complete, skipped_names, others, seen


def main():
    args = sys.argv[1:]
    walk = len(args) == 2 and args[0] == "--walk"
    if walk:
        args = args[1:]
    if len(args) != 1 or args[0] in ("", "--walk"):
        sys.stderr.write("usage: corvathane.sh scan-folder [--walk] FOLDER\n")
        return 2
    given = args[0]
    folder = os.path.realpath(given)
    if not os.path.isdir(folder):
        say("kind=unknown")
        say("complete=no")
        say("why=" + one_line("There is no folder at " + given + "."))
        return 1
    top = git_top(folder)
    if top == folder:
        say("kind=repo")
        say("complete=yes")
        return 0
    if top is not None:
        say("kind=inside")
        say("complete=yes")
        say("why=" + one_line("It lies inside the repository " + top + "."))
        return 0
    reason = None if walk else storage_reason(folder)
    if reason is not None:
        say("kind=storage")
        say("complete=yes")
        say("why=" + one_line(reason))
        return 0
    depth = number("SUPERVISOR_SCAN_DEPTH", 4)
    limit = number("SUPERVISOR_SCAN_LIMIT", 20000)
    repos, complete, odd, others, seen = scan(folder, depth, limit)
    say("kind=" + ("container" if repos else "plain"))
    why = []
    if not complete:
        why.append("Stopped after looking at %d folders, %d levels deep." % (seen, depth))
    if odd:
        complete = False
        why.append("%d repositories have a tab or a line break in their path and are not listed." % odd)
    if others:
        why.append("%d repositories of other users are not listed." % others)
    say("complete=" + ("yes" if complete else "no"))
    if why:
        say("why=" + one_line(" ".join(why)))
    for path in sorted(repos):
        say("repo\t" + path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
