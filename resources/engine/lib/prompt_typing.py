"""What the engine types into Claude Code's prompt box for a message, and what the pane shows.

  prompt_typing.py form MESSAGE_FILE OUT_FILE [FOLDER [ADDED_FOLDER...]]
      Writes to OUT_FILE the text to type and prints "command" when the message is one of the
      slash commands Claude Code offers in FOLDER (command files and skills of the personal
      folder, of FOLDER and the folders above it up to its repository's root, skills of the
      added folders, and enabled plugins'), else "text". With OUT_FILE "-" the word and a line
      end come first on standard output, then the text: nothing of it lies in a file.
  prompt_typing.py screen TYPED_FILE < PANE_TEXT
      Prints what the pane shows, one word: "shell" (the prompt box is in shell mode, where
      the engine never types), "ours" (the box holds the typed text), "other" (the box holds
      something else or nothing),
      "dialog" (no box: a screen of Claude Code's own that Escape closes) or "none" (no box
      of Claude Code's at all).

Claude Code 2.1.353 reads some prompts as anything but words for its model: a "!" typed into
an empty box switches it to shell mode (the rest runs as a shell command in the project), a
lone "?" opens its shortcuts, a prompt whose first word is "/" and a name is a command (one
it does not know is dropped with "Unknown command", and /help, /model and the like open a
screen that takes the keys that follow), and an Enter after a trailing "\\" is a line break.
Every control character but the line feed and the tab (C0, DEL and C1, and a C1 byte that is
no UTF-8) is dropped first: typed or pasted, it would act as a key, and an end-of-paste
sequence (ESC [ 201 ~) inside a bracketed paste would turn the rest into keystrokes. Every
character that changes what a reader sees (lib/invisible_text.py: tags, bidirectional
overrides, zero-width characters but the joiners, private use) is dropped too: the user would
see other words than the agent reads.
So a "!" or a lone "?" gets a space in front, a slash word that is not an offered command
gets a "\\" in front ("\\/model" reaches the model as it is), and a trailing "\\" a space
after (which Claude Code trims). A slash word holding anything but letters, digits, "_", "-"
and ":" ("/usr/bin", "/a.b") is a path to Claude Code, and text as it is.
"""

import json
import os
import re
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import invisible_text  # noqa: E402

COMMAND_WORD = re.compile(r"[A-Za-z0-9_:-]*")
RULE = re.compile(r"^\s*─{10,}\s*$")
PASTE_MARK = re.compile(r"\[Pasted text #\d+")


def config_dir():
    return os.environ.get("CLAUDE_CONFIG_DIR") or os.path.join(os.path.expanduser("~"), ".claude")


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            value = json.load(f)
        return value if isinstance(value, dict) else {}
    except (OSError, ValueError):
        return {}


def folder_chain(folder):
    """The folder and those above it, up to the one holding ".git", or up to the root."""
    chain = []
    folder = os.path.abspath(folder)
    while True:
        chain.append(folder)
        if os.path.lexists(os.path.join(folder, ".git")):
            return chain
        parent = os.path.dirname(folder)
        if parent == folder:
            return chain
        folder = parent


def invocable(path):
    """Whether a command or skill document may be called by the user (its front matter may
    say "user-invocable: false")."""
    try:
        with open(path, encoding="utf-8") as f:
            head = f.read(65536)
    except (OSError, UnicodeDecodeError):
        return False
    lines = head.splitlines()
    if not lines or lines[0].strip() != "---":
        return True
    for line in lines[1:]:
        if line.strip() == "---":
            break
        key, _, value = line.partition(":")
        if key.strip().lower() == "user-invocable":
            return value.strip().strip("\"'").lower() != "false"
    return True


def command_file(folder, name):
    """A command file NAME.md (any case of "md") anywhere below FOLDER, hidden entries left out."""
    if not os.path.isdir(folder):
        return None
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            stem, ext = os.path.splitext(f)
            if stem == name and ext.lower() == ".md" and not f.startswith("."):
                return os.path.join(root, f)
    return None


def skill_file(folder, name, depth=0):
    """The SKILL.md of skill NAME in a skills folder (or in its "synced" folders)."""
    if not os.path.isdir(folder) or depth > 8:
        return None
    path = os.path.join(folder, name, "SKILL.md")
    if os.path.isfile(path):
        return path
    try:
        entries = os.listdir(folder)
    except OSError:
        return None
    for entry in entries:
        if entry.lower() == "synced" and os.path.isdir(os.path.join(folder, entry)):
            found = skill_file(os.path.join(folder, entry), name, depth + 1)
            if found:
                return found
    return None


def settings(folder, added):
    """(skill overrides, enabled plugins) of the settings files, later files winning."""
    overrides, enabled = {}, {}
    home = config_dir()
    files = [(os.path.join(home, n), True) for n in ("settings.json", "settings.local.json")]
    files += [(os.path.join(a, ".claude", n), False) for a in added for n in ("settings.json", "settings.local.json")]
    if folder:
        for p in reversed(folder_chain(folder)):
            files += [(os.path.join(p, ".claude", n), True) for n in ("settings.json", "settings.local.json")]
    for path, take_overrides in files:
        top = read_json(path)
        if take_overrides and isinstance(top.get("skillOverrides"), dict):
            for k, v in top["skillOverrides"].items():
                if isinstance(v, str):
                    overrides[k.strip().lower()] = v.lower()
        if isinstance(top.get("enabledPlugins"), dict):
            for k, v in top["enabledPlugins"].items():
                if isinstance(v, bool):
                    enabled[k] = v
    return overrides, enabled


def plugin_command(name, enabled):
    plugin, _, command = name.partition(":")
    if not plugin or not command:
        return None
    installed = read_json(os.path.join(config_dir(), "plugins", "installed_plugins.json")).get("plugins")
    if not isinstance(installed, dict):
        return None
    for key, installs in installed.items():
        if not enabled.get(key) or key.split("@")[0] != plugin or not isinstance(installs, list):
            continue
        paths = [i.get("installPath") for i in installs if isinstance(i, dict) and isinstance(i.get("installPath"), str)]
        place = next((p for p in reversed(paths) if os.path.isdir(p)), None)
        if not place:
            continue
        found = command_file(os.path.join(place, "commands"), command) or skill_file(os.path.join(place, "skills"), command)
        if found:
            return found
    return None


def offered(name, folder, added):
    """Whether Claude Code offers /NAME as a command in FOLDER: a file or skill of that exact name."""
    if not name:
        return False
    overrides, enabled = settings(folder, added)
    if ":" in name:
        found = plugin_command(name, enabled)
        return bool(found) and invocable(found)
    if overrides.get(name.lower()) == "off":
        return False
    home = config_dir()
    places = [skill_file(os.path.join(home, "skills"), name), command_file(os.path.join(home, "commands"), name)]
    if folder:
        for p in folder_chain(folder):
            places += [skill_file(os.path.join(p, ".claude", "skills"), name),
                       command_file(os.path.join(p, ".claude", "commands"), name)]
    places += [skill_file(os.path.join(a, ".claude", "skills"), name) for a in added]
    return any(p and invocable(p) for p in places)


# C0 but the tab and the line feed, DEL, C1, and C1 bytes read as surrogate escapes.
CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f-\x9f\udc80-\udc9f]")


def without_controls(text):
    """The text without control characters, nor those that change what a reader sees
    (invisible_text): what is typed shows the user what the agent gets."""
    return invisible_text.without_invisible(CONTROL.sub("", text))


def typed_form(text, folder, added):
    """(kind, text to type) of a message."""
    text = without_controls(text)
    stripped = text.lstrip()
    kind = "text"
    if stripped.startswith("/"):
        word = re.split(r"\s", stripped[1:], maxsplit=1)[0]
        if COMMAND_WORD.fullmatch(word):
            if offered(word, folder, added):
                kind = "command"
            else:
                lead = len(text) - len(stripped)
                text = text[:lead] + "\\" + text[lead:]
    elif text.startswith("!") or text == "?":
        text = " " + text
    if text.endswith("\\"):
        text += " "
    return kind, text


def visible(text):
    """The text without blanks and the characters Claude Code drops as invisible."""
    return "".join(c for c in text if not c.isspace() and unicodedata.category(c) != "Cf" and c != "\u034f")


def prompt_box(lines):
    """The lines inside the last prompt box (between its two rules), or None."""
    rules = [i for i, line in enumerate(lines) if RULE.match(line)]
    for end in reversed(rules):
        starts = [i for i in rules if i < end]
        if not starts:
            return None
        start = starts[-1]
        inside = lines[start + 1:end]
        if inside and inside[0].lstrip()[:1] in ("❯", "!", ">"):
            return inside
    return None


def screen(typed, pane):
    lines = pane.splitlines()
    box = prompt_box(lines)
    if box is None:
        shown = [line for line in lines if line.strip()]
        if shown and "esc to " in shown[-1].lower():
            return "dialog"
        return "none"
    first = box[0].lstrip()
    if first.startswith("!"):
        return "shell"
    content = visible(first[1:] + "".join(box[1:]))
    want = visible(typed)
    if content and want and (content.endswith(want[-40:]) or PASTE_MARK.search(" ".join(box))):
        return "ours"
    return "other"


def main(argv):
    if len(argv) >= 3 and argv[0] == "form":
        # newline="": a carriage return is read as it is (and dropped), not as a line end.
        with open(argv[1], encoding="utf-8", errors="surrogateescape", newline="") as f:
            text = f.read()
        kind, typed = typed_form(text, argv[3] if len(argv) > 3 else None, argv[4:])
        if argv[2] == "-":
            sys.stdout.buffer.write((kind + "\n" + typed).encode("utf-8", "surrogateescape"))
            return 0
        with open(argv[2], "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(typed)
        print(kind)
        return 0
    if len(argv) == 2 and argv[0] == "screen":
        with open(argv[1], encoding="utf-8", errors="replace") as f:
            typed = f.read()
        print(screen(typed, sys.stdin.read()))
        return 0
    print("usage: prompt_typing.py form MESSAGE OUT [FOLDER [ADDED...]] | screen TYPED < PANE", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
