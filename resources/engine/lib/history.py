"""What the user said in earlier conversations: history.py CONFIG_DIR SLUG_DIR CURRENT LIMIT ALL [WORD...].

Reads Claude Code's transcripts (CONFIG_DIR/projects/SLUG_DIR/*.jsonl, or every project's
with ALL = 1) and prints the user's own prompts, oldest first, the last LIMIT of them that
hold every WORD (case aside):

    <local yyyy-MM-dd HH:mm>  <conversation's first 8 characters>  <the prompt on one line>

A prompt is a human line ("user", not meta, not a sub-agent's, not a compaction summary, not
a tool's result); a slash command shows as its name and arguments. The conversation CURRENT
(the worker's own) is left out. Unreadable lines are skipped. Exit 0 when something was
printed, 1 when nothing matched.
"""

import datetime
import glob
import json
import os
import re
import sys

WIDTH = 600


def prompt_text(line):
    if line.get("type") != "user" or line.get("isMeta") or line.get("isSidechain") or line.get("isCompactSummary"):
        return None
    message = line.get("message")
    if not isinstance(message, dict):
        return None
    content = message.get("content")
    if isinstance(content, list):
        if any(isinstance(p, dict) and p.get("type") == "tool_result" for p in content):
            return None
        content = "\n".join(p.get("text", "") for p in content
                            if isinstance(p, dict) and p.get("type") == "text" and isinstance(p.get("text"), str))
    if not isinstance(content, str):
        return None
    name = re.search(r"<command-name>(.*?)</command-name>", content, re.S)
    if name:
        args = re.search(r"<command-args>(.*?)</command-args>", content, re.S)
        content = name.group(1).strip() + (" " + args.group(1).strip() if args and args.group(1).strip() else "")
    elif content.lstrip().startswith(("<local-command-", "<bash-stdout>", "<bash-stderr>", "Caveat: ")):
        return None
    if content.startswith("[Request interrupted by user"):
        return None
    text = " ".join(content.split())
    return text or None


def moment(value):
    if not isinstance(value, str):
        return None
    text = value.strip().replace("Z", "+00:00")
    try:
        return datetime.datetime.fromisoformat(text)
    except ValueError:
        # Python before 3.11 takes at most six fraction digits.
        text = re.sub(r"(\.\d{6})\d+", r"\1", text)
        try:
            return datetime.datetime.fromisoformat(text)
        except ValueError:
            return None


def main(argv):
    config, slug, current, limit, everywhere = argv[1:6]
    words = [w.lower() for w in argv[6:] if w.strip()]
    limit = int(limit) if limit.isdigit() and int(limit) > 0 else 40
    pattern = os.path.join(glob.escape(os.path.join(config, "projects")),
                           "*" if everywhere == "1" else glob.escape(slug), "*.jsonl")
    found = []
    for path in glob.glob(pattern):
        conversation = os.path.basename(path)[:-len(".jsonl")]
        if current and conversation == current:
            continue
        try:
            with open(path, "rb") as f:
                for raw in f:
                    try:
                        line = json.loads(raw)
                    except ValueError:
                        continue
                    if not isinstance(line, dict):
                        continue
                    text = prompt_text(line)
                    if text is None:
                        continue
                    lower = text.lower()
                    if any(w not in lower for w in words):
                        continue
                    at = moment(line.get("timestamp"))
                    if at is None:
                        continue
                    if at.tzinfo is None:
                        at = at.replace(tzinfo=datetime.timezone.utc)
                    found.append((at.timestamp(), conversation, text))
        except OSError:
            continue
    if not found:
        return 1
    found.sort()
    for at, conversation, text in found[-limit:]:
        if len(text) > WIDTH:
            text = text[:WIDTH - 1] + "…"
        stamp = datetime.datetime.fromtimestamp(at).strftime("%Y-%m-%d %H:%M")
        print("%s  %s  %s" % (stamp, conversation[:8], text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
