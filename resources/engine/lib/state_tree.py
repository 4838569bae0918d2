"""Places and removes folders inside the engine's state folder through folder descriptors.

    state_tree.py place ROOT WORK REL   moves the folder (or regular file) ROOT/WORK to ROOT/REL
    state_tree.py remove ROOT REL       removes ROOT/REL

Agents can write everything under the state folder and swap any name in it for a link, so a
path there is never followed by name: ROOT is opened once, each component of REL below it is
opened with O_NOFOLLOW relative to the one above (a link at any component is refused), and the
last step is a rename or an unlink relative to that descriptor, which acts on a link as a link.
"place" makes missing folders of REL, moves a folder already at REL aside and removes it by a
descriptor walk that never leaves it. Exit status 0 when done, 1 with a message otherwise.
"""

import os
import secrets
import shutil
import stat
import sys

FOLDER = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC


def components(rel):
    parts = [p for p in rel.split("/") if p not in ("", ".")]
    if not parts or ".." in parts:
        raise ValueError("%r is no path below the state folder" % rel)
    return parts


def open_parent(root, parts, make):
    """A descriptor of the folder holding the last component; links refused on the way."""
    fd = os.open(root, FOLDER)
    try:
        for part in parts[:-1]:
            try:
                below = os.open(part, FOLDER, dir_fd=fd)
            except FileNotFoundError:
                if not make:
                    raise
                try:
                    os.mkdir(part, 0o700, dir_fd=fd)
                except FileExistsError:
                    pass
                below = os.open(part, FOLDER, dir_fd=fd)
            os.close(fd)
            fd = below
        return fd
    except BaseException:
        os.close(fd)
        raise


def write_aside(dir_fd, name, data):
    """NAME in the folder DIR_FD holds DATA: written to a new file beside it (created with
    O_EXCL and O_NOFOLLOW under a name nobody can foresee), flushed and synced, then renamed
    into place, so a link at NAME is replaced, never followed, and a write that did not land
    whole (a full disk) raises and leaves NAME as it was."""
    for _ in range(8):
        aside = ".%s.%s" % (name[:40], secrets.token_hex(6))
        try:
            fd = os.open(aside, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=dir_fd)
        except FileExistsError:
            continue
        try:
            with os.fdopen(fd, "wb") as f:
                f.write(data)
                # On the disk before it takes the name: a full disk fails here, not after.
                f.flush()
                os.fsync(f.fileno())
            os.rename(aside, name, src_dir_fd=dir_fd, dst_dir_fd=dir_fd)
        except BaseException:
            try:
                os.unlink(aside, dir_fd=dir_fd)
            except OSError:
                pass
            raise
        return
    raise FileExistsError("no free name beside " + name)


def remove_entry(fd, name):
    """Removes NAME of the folder FD: a link or file as itself, a folder by descriptors."""
    try:
        st = os.stat(name, dir_fd=fd, follow_symlinks=False)
    except FileNotFoundError:
        return
    if stat.S_ISDIR(st.st_mode):
        shutil.rmtree(name, dir_fd=fd)
    else:
        os.unlink(name, dir_fd=fd)


def place(root, work, rel):
    wparts = components(work)
    parts = components(rel)
    wfd = open_parent(root, wparts, make=False)
    try:
        mode = os.stat(wparts[-1], dir_fd=wfd, follow_symlinks=False).st_mode
        if not (stat.S_ISDIR(mode) or stat.S_ISREG(mode)):
            raise ValueError("%s is no folder or file" % work)
        fd = open_parent(root, parts, make=True)
        try:
            last = parts[-1]
            old = None
            try:
                os.stat(last, dir_fd=fd, follow_symlinks=False)
                old = ".old-%s-%s" % (last[:40], secrets.token_hex(6))
                os.rename(last, old, src_dir_fd=fd, dst_dir_fd=fd)
            except FileNotFoundError:
                pass
            os.rename(wparts[-1], last, src_dir_fd=wfd, dst_dir_fd=fd)
            if old is not None:
                remove_entry(fd, old)
        finally:
            os.close(fd)
    finally:
        os.close(wfd)


def remove(root, rel):
    parts = components(rel)
    try:
        fd = open_parent(root, parts, make=False)
    except FileNotFoundError:
        return
    try:
        remove_entry(fd, parts[-1])
    finally:
        os.close(fd)


def main(argv):
    try:
        if len(argv) == 5 and argv[1] == "place":
            place(argv[2], argv[3], argv[4])
        elif len(argv) == 4 and argv[1] == "remove":
            remove(argv[2], argv[3])
        else:
            print("usage: state_tree.py place ROOT WORK REL | remove ROOT REL", file=sys.stderr)
            return 2
    except (OSError, ValueError) as e:
        print("state_tree.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
