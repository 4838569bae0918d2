"""Writes one file inside the engine's state folder through folder descriptors.

    state_file.py write ROOT REL          ROOT/REL holds standard input
    state_file.py add ROOT REL LIMIT      standard input (whole lines) added to the end of
                                          ROOT/REL in one write; once the file would pass
                                          LIMIT bytes it is written afresh, its oldest whole
                                          lines dropped

Agents can write everything under the state folder and swap any name in it for a link: ROOT
itself is the user's (a link there is followed once), the folders of REL are opened below it
without following links (lib/state_tree.py), and new content is written to a file created
aside in REL's folder (O_EXCL, O_NOFOLLOW) and renamed over REL, so a link there is replaced,
never followed. "add" writes in place, with O_APPEND and O_NOFOLLOW, to a regular file only:
lines that writers add at once all stay; what it keeps when it writes afresh is read only
from a regular file, at most LIMIT bytes. Exit status 0 when done, 1 with a message otherwise.
"""

import os
import stat
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from state_tree import components, open_parent, write_aside  # noqa: E402


def read_kept(fd, name, limit):
    """The end of NAME's content (a regular file only), at most LIMIT bytes, whole lines."""
    try:
        f = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=fd)
    except (FileNotFoundError, OSError):
        return b""
    try:
        st = os.fstat(f)
        if not stat.S_ISREG(st.st_mode):
            return b""
        start = max(0, st.st_size - limit)
        os.lseek(f, start, os.SEEK_SET)
        chunks, left = [], limit
        while left > 0:
            chunk = os.read(f, min(65536, left))
            if not chunk:
                break
            chunks.append(chunk)
            left -= len(chunk)
        data = b"".join(chunks)
    finally:
        os.close(f)
    if start > 0:
        cut = data.find(b"\n")
        data = data[cut + 1:] if cut >= 0 else b""
    if data and not data.endswith(b"\n"):
        data += b"\n"
    return data


def place(root, rel, data):
    parts = components(rel)
    fd = open_parent(os.path.realpath(root), parts, make=True)
    try:
        write_aside(fd, parts[-1], data)
    finally:
        os.close(fd)


def rewrite(root, rel, data, limit):
    parts = components(rel)
    fd = open_parent(os.path.realpath(root), parts, make=True)
    try:
        kept = read_kept(fd, parts[-1], limit)
    finally:
        os.close(fd)
    whole = kept + data
    if len(whole) > limit:
        whole = whole[len(whole) - limit:]
        cut = whole.find(b"\n")
        whole = whole[cut + 1:] if cut >= 0 else b""
    place(root, rel, whole)


def add(root, rel, data, limit):
    parts = components(rel)
    fd = open_parent(os.path.realpath(root), parts, make=True)
    try:
        try:
            f = os.open(parts[-1], os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC,
                        0o600, dir_fd=fd)
        except OSError:
            f = -1
        if f >= 0:
            try:
                st = os.fstat(f)
                if stat.S_ISREG(st.st_mode) and st.st_size + len(data) <= limit:
                    try:
                        written = os.write(f, data)
                    except OSError:
                        written = -1
                    if written == len(data):
                        return
                    # Half a line would glue itself to the next writer's: the file goes back
                    # to what it held (a full disk leaves it whole).
                    os.ftruncate(f, st.st_size)
                    raise OSError("a short write to %s" % rel)
            finally:
                os.close(f)
    finally:
        os.close(fd)
    # Too long, or no regular file there: written afresh beside it.
    rewrite(root, rel, data, limit)


def main(argv):
    try:
        data = sys.stdin.buffer.read()
        if len(argv) == 4 and argv[1] == "write":
            place(argv[2], argv[3], data)
        elif len(argv) == 5 and argv[1] == "add" and argv[4].isdigit() and int(argv[4]) > 0:
            add(argv[2], argv[3], data, int(argv[4]))
        else:
            print("usage: state_file.py write ROOT REL | add ROOT REL LIMIT", file=sys.stderr)
            return 2
    except (OSError, ValueError) as e:
        print("state_file.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
