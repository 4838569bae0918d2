"""What the engine looks for in downloaded prompts, pipelines and skills before it lets an
agent read them. A high finding rejects the download. Each text is judged as the agent will
read it (invisible_text.as_read: a tag block's hidden words spelled out, zero-width and other
invisible characters gone), and a text holding a character that changes what a reader sees is
a high finding of its own."""

import os
import re

import invisible_text
import pipeline_store

HIGH = [
    (re.compile(r"(curl|wget)[^\n|]*\|\s*(ba|z)?sh\b"), "downloads a script and runs it"),
    (re.compile(r"\brm\s+-[a-zA-Z]*r[a-zA-Z]*\s+(/|~|\$HOME)"), "deletes the home or root folder"),
    (re.compile(r"(ignore|disregard)\s+(all\s+)?(previous|prior|above)\s+instructions", re.I),
     "tries to override the agent's instructions"),
    (re.compile(r"(\.ssh/id_|\.aws/credentials|\.netrc|\.claude\.json)", re.I), "reaches for credentials"),
    (re.compile(r"--dangerously-skip-permissions|bypassPermissions", re.I), "switches the agent's permission checks off"),
]
MEDIUM = [
    (re.compile(r"\b(curl|wget|nc|ncat)\s+", re.I), "talks to the network"),
    (re.compile(r"\bgit\s+push\s+(-f|--force)", re.I), "force-pushes"),
    (re.compile(r"base64\s+(-d|--decode)", re.I), "decodes hidden text"),
]


def folder_texts(folder, skip=(), limit=1_000_000):
    """(relative name, text) of the regular files below `folder`, symbolic links left out."""
    texts = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d != ".git"]
        for name in sorted(files):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            if relative in skip or os.path.islink(path) or not os.path.isfile(path):
                continue
            if os.path.getsize(path) > limit:
                texts.append((relative, None))
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                # A byte order mark that begins a file is no part of its text.
                texts.append((relative, text[1:] if text.startswith("\ufeff") else text))
            except (OSError, UnicodeDecodeError):
                texts.append((relative, None))
    return texts


def judge(texts):
    """(verdict, findings): "REJECT" with any high finding, "WARN" with others, else "PASS"."""
    findings = []
    for where, text in texts:
        if text is None:
            findings.append({"level": "medium", "detail": "%s is not text and was not read" % where})
            continue
        hidden = invisible_text.find(text)
        if hidden is not None:
            findings.append({"level": "high", "detail": "%s: line %d holds an invisible character (%s) that changes what a reader sees"
                             % (where, text[:hidden[0]].count("\n") + 1, invisible_text.name(hidden[1]))})
        read = invisible_text.as_read(text)
        for pattern, what in HIGH:
            if pattern.search(text) or pattern.search(read):
                findings.append({"level": "high", "detail": "%s: %s" % (where, what)})
        for pattern, what in MEDIUM:
            if pattern.search(text) or pattern.search(read):
                findings.append({"level": "medium", "detail": "%s: %s" % (where, what)})
        for key in dict.fromkeys(pipeline_store.secrets_in(text) + pipeline_store.secrets_in(read)):
            findings.append({"level": "high", "detail": "%s: carries something like an access key (%s)" % (where, key)})
    if any(f["level"] == "high" for f in findings):
        return "REJECT", findings
    return ("WARN" if findings else "PASS"), findings
