"""Claude Code's MCP servers (see bin/mcp.sh)."""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys


def config_dir():
    return os.environ.get("CLAUDE_CONFIG_DIR") or os.path.join(os.path.expanduser("~"), ".claude")


def claude_json():
    folder = os.environ.get("CLAUDE_CONFIG_DIR")
    return os.path.join(folder, ".claude.json") if folder else os.path.join(os.path.expanduser("~"), ".claude.json")


def read_object(path):
    try:
        with open(path, encoding="utf-8") as f:
            value = json.load(f)
        return value if isinstance(value, dict) else {}
    except (OSError, ValueError):
        return {}


def server(name, conf, scope):
    conf = conf if isinstance(conf, dict) else {}
    if isinstance(conf.get("url"), str):
        target = conf["url"]
    else:
        parts = [conf.get("command")] + (conf.get("args") if isinstance(conf.get("args"), list) else [])
        target = " ".join(str(p) for p in parts if isinstance(p, (str, int, float)))
    transport = conf.get("type") if isinstance(conf.get("type"), str) else ("http" if "url" in conf else "stdio")
    return {"name": name, "target": target, "status": "unknown", "transport": transport, "scope": scope,
            "description": conf.get("description", "") if isinstance(conf.get("description"), str) else ""}


def configured():
    servers = []
    config = read_object(claude_json())
    for name, conf in sorted((config.get("mcpServers") or {}).items()):
        servers.append(server(name, conf, "user"))
    projects = config.get("projects") if isinstance(config.get("projects"), dict) else {}
    for path in sorted(projects):
        entry = projects[path] if isinstance(projects[path], dict) else {}
        for name, conf in sorted((entry.get("mcpServers") or {}).items()):
            servers.append(server(name, conf, "project:" + path))
        shared = read_object(os.path.join(path, ".mcp.json")).get("mcpServers") or {}
        for name, conf in sorted(shared.items() if isinstance(shared, dict) else []):
            if not any(s["name"] == name and s["scope"] == "project:" + path for s in servers):
                servers.append(server(name, conf, "project:" + path))
    return servers


def probe(servers, seconds):
    """Claude Code's own health check, when it is installed; the state stays unknown otherwise."""
    if shutil.which("claude") is None:
        return
    # Claude Code starts the servers of the folder it is asked in, the project's own among them
    # (what an agent wrote there too): asked in the home, only the user's are checked.
    try:
        r = subprocess.run(["claude", "mcp", "list"], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=seconds, cwd=os.path.expanduser("~"))
    except (subprocess.TimeoutExpired, OSError):
        return
    states = {}
    for line in r.stdout.splitlines():
        m = re.match(r"^(\S+?):\s.*\s-\s(.*)$", line)
        if not m:
            continue
        word = m.group(2).lower()
        if "connected" in word and "fail" not in word:
            states[m.group(1)] = "connected"
        elif "auth" in word:
            states[m.group(1)] = "needs_auth"
        elif "fail" in word or "✗" in word:
            states[m.group(1)] = "failed"
    for s in servers:
        s["status"] = states.get(s["name"], s["status"])


def count_uses(servers):
    keys = {s["name"]: "mcp__" + re.sub(r"[^A-Za-z0-9_-]", "_", s["name"]) + "__" for s in servers}
    uses, last = {}, {}
    for path in sorted(glob.glob(os.path.join(config_dir(), "projects", "*", "*.jsonl"))):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "mcp__" not in line:
                        continue
                    try:
                        entry = json.loads(line)
                    except ValueError:
                        continue
                    content = (entry.get("message") or {}).get("content") if isinstance(entry, dict) else None
                    for item in content if isinstance(content, list) else []:
                        if not (isinstance(item, dict) and item.get("type") == "tool_use"):
                            continue
                        for name, prefix in keys.items():
                            if str(item.get("name", "")).startswith(prefix):
                                uses[name] = uses.get(name, 0) + 1
                                if isinstance(entry.get("timestamp"), str):
                                    last[name] = max(last.get(name, ""), entry["timestamp"])
        except OSError:
            continue
    for s in servers:
        s["uses"] = uses.get(s["name"], 0)
        if s["name"] in last:
            s["last"] = last[s["name"]]


def main(argv):
    if not argv or argv[0] != "list":
        print("usage: mcp.sh list [--json] [--fast] [--timeout=SECONDS]", file=sys.stderr)
        return 2
    fast = "--fast" in argv
    seconds = 45
    for a in argv:
        if a.startswith("--timeout="):
            try:
                seconds = max(1, min(int(a.split("=", 1)[1]), 200))
            except ValueError:
                pass
    servers = configured()
    if not fast:
        probe(servers, seconds)
        count_uses(servers)
    print(json.dumps({"servers": servers, "counted": not fast}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(main(sys.argv[1:]))
