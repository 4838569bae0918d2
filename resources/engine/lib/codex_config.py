"""The user's Codex configuration as `-c` options, for a `codex exec` run with
--ignore-user-config (lib/codex-exec.sh).

    codex_config.py CONFIG_TOML

Codex loads a project's own .codex/ folder (its configuration, tool servers, hooks, rules) when
the user's configuration trusts the project; a confined agent, or the project's checks, can
write that folder. Run with --ignore-user-config, Codex trusts no project, so none of it is
loaded: the user's own settings come back here, one `-c KEY=VALUE` per top-level key, without
what the engine must decide alone:
  projects          the trust decisions (a trusted project's folder would be loaded)
  mcp_servers       tool servers: a turn has only those the engine gives it
  approval_policy, model_reasoning_effort, sandbox_mode   the engine's own options
and without any value stored under a key that names a secret (a token, a password, headers):
a command line is readable by every local user. Prints the options NUL-separated; nothing
when the file is missing or is no TOML.
"""

import datetime
import math
import re
import sys
import tomllib

LEFT_OUT = {"projects", "mcp_servers", "approval_policy", "model_reasoning_effort", "sandbox_mode"}
SECRET = re.compile(r"(token|secret|passw(or)?d|credential|api_?key|headers|cookie)s?$", re.I)
BARE = re.compile(r"^[A-Za-z0-9_-]+$")


def secret(key):
    # Names of variables that hold a secret (env_key, env_http_headers) are no secret.
    return not key.lower().startswith("env_") and SECRET.search(key) is not None


def string(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch in "\b\t\n\f\r":
            out.append({"\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r"}[ch])
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\u{code:04X}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def key(name):
    return name if BARE.match(name) else string(name)


def value(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        if math.isnan(v):
            return "nan"
        if math.isinf(v):
            return "inf" if v > 0 else "-inf"
        return repr(v)
    if isinstance(v, str):
        return string(v)
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    if isinstance(v, list):
        return "[" + ", ".join(value(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ", ".join(f"{key(k)} = {value(x)}" for k, x in v.items() if not secret(k)) + "}"
    raise ValueError(type(v))


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            config = tomllib.load(f)
    except (OSError, ValueError, IndexError):
        return 0
    out = []
    for name, v in config.items():
        if name in LEFT_OUT or secret(name) or not BARE.match(name):
            continue
        try:
            out += ["-c", f"{name}={value(v)}"]
        except ValueError:
            continue
    sys.stdout.write("".join(arg + "\0" for arg in out))
    return 0


sys.exit(main())
