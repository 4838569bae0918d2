"""Runs one command of a project's checks in bubblewrap (lib/verify-checks.sh builds the fence).

    confined_run.py NETWORK BWRAP FENCE... -- COMMAND ARGS...

NETWORK is "off" or the path of slirp4netns. The fence always has a network namespace of its
own, so no loopback service and no abstract socket of the host is reachable. With slirp4netns
the namespace gets a way out (a user-mode NAT of slirp4netns's own, which refuses the host's
loopback): the sandbox waits, blocked by bubblewrap, until that network is up, and its DNS
is slirp4netns's. Only the three standard descriptors reach the sandbox.

Exit status: the command's; 125 when the network could not be made (nothing was run).
"""

import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

NETWORK_WAIT = 30


def read_child_pid(fd, deadline):
    data = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        data += chunk
        try:
            return int(json.loads(data.decode())["child-pid"])
        except (ValueError, KeyError, TypeError):
            continue
    return None


def wait_ready(fd, deadline):
    ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
    return bool(ready) and os.read(fd, 1) == b"1"


def main(argv):
    if len(argv) < 4 or "--" not in argv:
        print("usage: confined_run.py NETWORK BWRAP FENCE... -- COMMAND ARGS...", file=sys.stderr)
        return 2
    network, bwrap, rest = argv[1], argv[2], argv[3:]
    # What is added here goes after the fence's own mounts, so none of them covers it.
    cut = rest.index("--")
    fence, command = rest[:cut], rest[cut:]
    child = None

    def stop(signum, _frame):
        if child is not None and child.poll() is None:
            child.send_signal(signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)

    if network == "off":
        child = subprocess.Popen([bwrap] + fence + command, close_fds=True)
        return child.wait()

    info_r, info_w = os.pipe()
    block_r, block_w = os.pipe()
    dns_r, dns_w = os.pipe()
    os.write(dns_w, b"nameserver 10.0.2.3\n")
    os.close(dns_w)
    fence += ["--info-fd", str(info_w), "--block-fd", str(block_r)]
    # A resolv.conf that is a link would lead the bind out of /etc, into a folder the sandbox
    # does not have: then names are not resolved, addresses still are.
    if os.path.isfile("/etc/resolv.conf") and not os.path.islink("/etc/resolv.conf"):
        fence += ["--ro-bind-data", str(dns_r), "/etc/resolv.conf"]
    child = subprocess.Popen([bwrap] + fence + command, close_fds=True, pass_fds=(info_w, block_r, dns_r))
    for fd in (info_w, block_r, dns_r):
        os.close(fd)
    deadline = time.monotonic() + NETWORK_WAIT
    pid = read_child_pid(info_r, deadline)
    os.close(info_r)
    slirp = None
    ready = False
    exit_r, exit_w = os.pipe()
    if pid is not None:
        ready_r, ready_w = os.pipe()
        said_file = tempfile.TemporaryFile()
        try:
            # Without privileges the sandbox's network belongs to its user namespace, which
            # slirp4netns joins to reach it.
            userns = []
            if os.stat(f"/proc/{pid}/ns/user").st_ino != os.stat("/proc/self/ns/user").st_ino:
                userns = [f"--userns-path=/proc/{pid}/ns/user"]
            slirp = subprocess.Popen(
                [network, "--configure", "--mtu=65520", "--disable-host-loopback",
                 "--enable-seccomp"] + userns +
                ["--ready-fd", str(ready_w), "--exit-fd", str(exit_r), str(pid), "tap0"],
                close_fds=True, pass_fds=(ready_w, exit_r), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=said_file)
        except OSError:
            slirp = None
        os.close(ready_w)
        if slirp is not None:
            ready = wait_ready(ready_r, deadline)
        os.close(ready_r)
    os.close(exit_r)
    if not ready:
        # Killed before its block ends, from the inside out: bubblewrap's end, or an end of file
        # on the block, would let the command run without the network.
        if pid is not None:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        child.kill()
        child.wait()
        os.close(block_w)
        said = b""
        if slirp is not None:
            slirp.kill()
            slirp.wait()
            said_file.seek(0)
            said = said_file.read(4000)
        print("the checks' network could not be made" + (": " + said.decode(errors="replace").strip().replace("\n", " / ")
              if said.strip() else ""), file=sys.stderr)
        return 125
    os.write(block_w, b"1")
    os.close(block_w)
    status = child.wait()
    os.close(exit_w)
    try:
        slirp.wait(timeout=10)
    except subprocess.TimeoutExpired:
        slirp.kill()
        slirp.wait()
    return status


if __name__ == "__main__":
    code = main(sys.argv)
    sys.exit(128 - code if code < 0 else code)
