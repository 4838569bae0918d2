"""Runs one command of a project's checks in bubblewrap (lib/verify-checks.sh builds the fence).

    confined_run.py NETWORK BWRAP FENCE... -- COMMAND ARGS...

NETWORK is "off" or the path of slirp4netns. The fence always has a network namespace of its
own, so no loopback service and no abstract socket of the host is reachable. With slirp4netns
the namespace gets a way out (a user-mode NAT of slirp4netns's own, which refuses the host's
loopback): the sandbox waits, blocked by bubblewrap, until that network is up, and its DNS
is slirp4netns's. Only the three standard descriptors reach the sandbox.

A sandbox that bubblewrap could not finish making (on a busy machine its loopback set-up in a
new network namespace now and then fails), or whose network could not be made, ran nothing,
and is made again, a few times.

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
TRIES = 8


class Run:
    """One try: the bubblewrap process while it lasts, for the signal handler, and why the
    network of the last one could not be made."""
    child = None
    why = None


def read_json_lines(fd, deadline, want):
    """Reads bubblewrap's status lines until one holds WANT (or the deadline, or the end)."""
    data = b""
    while deadline is None or time.monotonic() < deadline:
        timeout = None if deadline is None else max(0.0, deadline - time.monotonic())
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            break
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        data += chunk
        for line in data.decode(errors="replace").splitlines():
            try:
                status = json.loads(line)
            except ValueError:
                continue
            if isinstance(status, dict) and want in status:
                return status[want]
    return None


def wait_ready(fd, deadline):
    ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
    return bool(ready) and os.read(fd, 1) == b"1"


def finish(child, status_r):
    """The command's status, and whether it ran (bubblewrap reports its exit code then)."""
    status = child.wait()
    ran = read_json_lines(status_r, time.monotonic() + 5, "exit-code") is not None
    os.close(status_r)
    return status, ran


def run_off(bwrap, fence, command):
    status_r, status_w = os.pipe()
    Run.child = subprocess.Popen([bwrap] + fence + ["--json-status-fd", str(status_w)] + command,
                                 close_fds=True, pass_fds=(status_w,))
    os.close(status_w)
    return finish(Run.child, status_r)


def run_networked(slirp_path, bwrap, fence, command):
    status_r, status_w = os.pipe()
    block_r, block_w = os.pipe()
    dns_r, dns_w = os.pipe()
    os.write(dns_w, b"nameserver 10.0.2.3\n")
    os.close(dns_w)
    extra = ["--json-status-fd", str(status_w), "--block-fd", str(block_r)]
    # A resolv.conf that is a link would lead the bind out of /etc, into a folder the sandbox
    # does not have: then names are not resolved, addresses still are.
    if os.path.isfile("/etc/resolv.conf") and not os.path.islink("/etc/resolv.conf"):
        extra += ["--ro-bind-data", str(dns_r), "/etc/resolv.conf"]
    child = Run.child = subprocess.Popen([bwrap] + fence + extra + command, close_fds=True,
                                         pass_fds=(status_w, block_r, dns_r))
    for fd in (status_w, block_r, dns_r):
        os.close(fd)
    deadline = time.monotonic() + NETWORK_WAIT
    pid = read_json_lines(status_r, deadline, "child-pid")
    slirp = None
    ready = False
    said_file = tempfile.TemporaryFile()
    exit_r, exit_w = os.pipe()
    if isinstance(pid, int):
        ready_r, ready_w = os.pipe()
        try:
            # Without privileges the sandbox's network belongs to its user namespace, which
            # slirp4netns joins to reach it.
            userns = []
            if os.stat(f"/proc/{pid}/ns/user").st_ino != os.stat("/proc/self/ns/user").st_ino:
                userns = [f"--userns-path=/proc/{pid}/ns/user"]
            slirp = subprocess.Popen(
                [slirp_path, "--configure", "--mtu=65520", "--disable-host-loopback", "--enable-seccomp"] + userns
                + ["--ready-fd", str(ready_w), "--exit-fd", str(exit_r), str(pid), "tap0"],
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
        if isinstance(pid, int):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        child.kill()
        status, _ = finish(child, status_r)
        os.close(block_w)
        os.close(exit_w)
        said = b""
        if slirp is not None:
            slirp.kill()
            slirp.wait()
            said_file.seek(0)
            said = said_file.read(4000).strip()
        # Nothing ran: made again, and when no try makes the network, said why.
        Run.why = said.decode(errors="replace").replace("\n", " / ") if said else ""
        return 125, False
    try:
        os.write(block_w, b"1")
    except BrokenPipeError:
        pass  # the sandbox died in the making: finish tells it ran nothing
    os.close(block_w)
    status, ran = finish(child, status_r)
    os.close(exit_w)
    try:
        slirp.wait(timeout=10)
    except subprocess.TimeoutExpired:
        slirp.kill()
        slirp.wait()
    return status, ran


def main(argv):
    if len(argv) < 4 or "--" not in argv:
        print("usage: confined_run.py NETWORK BWRAP FENCE... -- COMMAND ARGS...", file=sys.stderr)
        return 2
    network, bwrap, rest = argv[1], argv[2], argv[3:]
    # What is added here goes after the fence's own mounts, so none of them covers it.
    cut = rest.index("--")
    fence, command = rest[:cut], rest[cut:]
    stopped = []

    def stop(signum, _frame):
        stopped.append(signum)
        if Run.child is not None and Run.child.poll() is None:
            Run.child.send_signal(signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)

    status = 1
    for _ in range(TRIES):
        Run.why = None
        if network == "off":
            status, ran = run_off(bwrap, fence, command)
        else:
            status, ran = run_networked(network, bwrap, fence, command)
        if ran or stopped:
            return status
    if Run.why is not None:
        print("the checks' network could not be made" + (": " + Run.why if Run.why else ""), file=sys.stderr)
        return 125
    return status


if __name__ == "__main__":
    code = main(sys.argv)
    sys.exit(128 - code if code < 0 else code)
