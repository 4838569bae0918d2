"""Codex's choice for a worker's question nobody answered (bin/ask-user-hook.sh).

    question_choice.py prompt HOOK_INPUT TASK_FILE    the prompt Codex is given
    question_choice.py pick HOOK_INPUT ANSWER_FILE    {"answers": {question: answer}, "answer": text}

HOOK_INPUT is Claude Code's hook input (its AskUserQuestion call). Codex's answer is untrusted
text: only an option label of the question is taken (the label as the question gives it),
several for a question that allows several (joined as Claude Code joins them, ", "); words of
its own only where the question allows an answer of its own (no options, or an option named
"Other"), one line of at most FREE_MAX characters. "pick" exits 1 when a question gets no
acceptable answer, 2 on a bad call.
"""

import json
import re
import sys

ANSWER_MAX = 65536
TASK_MAX = 20000
FREE_MAX = 300
LINE = re.compile(r"^[\s>*_`#-]*answer(?:\s*(\d{1,2}))?[\s*_`]*:\s*(.*?)\s*$", re.I)
OTHER = re.compile(r"^\s*other\W*$", re.I)


def questions_of(hook):
    tool_input = hook.get("tool_input") if isinstance(hook, dict) else None
    items = tool_input.get("questions") if isinstance(tool_input, dict) else None
    out = []
    for item in items if isinstance(items, list) else []:
        if not isinstance(item, dict):
            continue
        labels, descriptions = [], {}
        for option in item.get("options") if isinstance(item.get("options"), list) else []:
            if isinstance(option, dict):
                label = str(option.get("label", ""))
                if isinstance(option.get("description"), str):
                    descriptions[label] = option["description"]
            else:
                label = str(option)
            if label.strip():
                labels.append(label)
        out.append({"question": str(item.get("question", "")), "header": str(item.get("header", "")),
                    "options": labels, "descriptions": descriptions, "multi": item.get("multiSelect") is True,
                    "free": not labels or any(OTHER.match(l) for l in labels)})
    return out


def one_line(text, limit):
    return " ".join(str(text).split())[:limit]


def prompt(questions, task):
    parts = ["A coding agent working in this folder asked the user a question, and the user did not answer in time. "
             "Answer in the user's place: for each question choose what serves the agent's task best. "
             "Read only: change no file.\n\n## The task\n\n",
             task.strip() or "(not recorded)", "\n\n## The questions\n"]
    for n, q in enumerate(questions, 1):
        parts.append("\n### Question %d%s\n\n%s\n" % (n, ": " + one_line(q["header"], 200) if q["header"].strip() else "",
                                                     q["question"].strip()))
        if q["options"]:
            parts.append("\nOptions%s:\n" % (" (several may be chosen)" if q["multi"] else ""))
            for label in q["options"]:
                d = q["descriptions"].get(label, "")
                parts.append("- %s%s\n" % (one_line(label, 500), " (" + one_line(d, 1000) + ")" if d.strip() else ""))
        if q["free"]:
            parts.append("\nAn answer in your own words is accepted here: one line.\n")
    parts.append("\n## Your answer\n\nOne line for each question and nothing else: \"ANSWER <number of the question>: \" "
                 "followed by the exact label of the option you choose%s.\n"
                 % (" (where several may be chosen, the labels separated by \", \")" if any(q["multi"] for q in questions) else ""))
    return "".join(parts)


def folded(text):
    return " ".join(text.split()).casefold()


QUOTES = "*_`\"'\u201c\u201d\u00ab\u00bb"


def unquoted(text):
    """TEXT without the emphasis, quotes and end stop a model puts around a label."""
    return re.sub(r"^[\s%s]+|[\s%s.]+$" % (QUOTES, QUOTES), "", text)


def choice(q, said):
    """The answer SAID gives question Q, or None."""
    labels = {folded(l): l for l in q["options"]}
    for form in (said.strip(), unquoted(said)):
        if form and folded(form) in labels:
            return labels[folded(form)]
    said = unquoted(said)
    if not said:
        return None
    if q["multi"] and q["options"]:
        picked = []
        for part in said.split(","):
            label = labels.get(folded(unquoted(part)))
            if label is None:
                picked = None
                break
            if label not in picked:
                picked.append(label)
        if picked:
            return ", ".join(picked)
    if q["free"]:
        free = "".join(c for c in said if c.isprintable())
        free = one_line(free, FREE_MAX)
        return free or None
    return None


def pick(questions, answer):
    said = {}
    for line in answer.splitlines():
        m = LINE.match(line)
        if m:
            n = int(m.group(1)) if m.group(1) else 1
            said.setdefault(n, m.group(2))
    if not questions:
        return None
    answers, chosen = {}, []
    for n, q in enumerate(questions, 1):
        c = choice(q, said.get(n, ""))
        if c is None:
            return None
        answers[q["question"]] = c
        chosen.append(c)
    text = chosen[0] if len(chosen) == 1 else "\n".join("%d. %s" % (n, c) for n, c in enumerate(chosen, 1))
    return {"answers": answers, "answer": text}


def read(path, limit):
    with open(path, "rb") as f:
        return f.read(limit).decode("utf-8", "replace")


def main(argv):
    if len(argv) != 4 or argv[1] not in ("prompt", "pick"):
        print("usage: question_choice.py prompt HOOK_INPUT TASK_FILE | pick HOOK_INPUT ANSWER_FILE", file=sys.stderr)
        return 2
    try:
        questions = questions_of(json.loads(read(argv[2], 4 * 1024 * 1024)))
        if argv[1] == "prompt":
            task = read(argv[3], TASK_MAX * 4)[:TASK_MAX] if argv[3] else ""
            sys.stdout.write(prompt(questions, task))
            return 0 if questions else 1
        result = pick(questions, read(argv[3], ANSWER_MAX))
    except (OSError, ValueError) as e:
        print("question_choice.py: %s" % e, file=sys.stderr)
        return 1
    if result is None:
        return 1
    sys.stdout.write(json.dumps(result, ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
