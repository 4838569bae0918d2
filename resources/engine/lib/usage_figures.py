"""The agents' usage figures for the application: usage_figures.py claude|codex OUT_FILE.

Writes OUT_FILE (the state folder's usage.json or codex-usage.json) as one JSON object:

    {"ts": <seconds>, "plan"?: s,
     "five_hour"?: {"used_percentage": n, "resets_at"?: n},
     "seven_day"?: {"used_percentage": n, "resets_at"?: n}}

A window is written only when its share is known; a file with "ts" alone says "measured,
nothing known". When neither the agent's command nor its data folder exists, the file is
removed: the agent is not there at all. The agent's own files are only read, never changed;
lines that are not JSON are skipped and counted. Prints one line for a person; exit 0 always
but for a bad call (2) or a file that cannot be written (1).

Codex: its session files ($CODEX_HOME, else ~/.codex, "sessions/**/*.jsonl") carry the
limits its service reported with every answer (event "token_count", "rate_limits" with
"primary" and "secondary": "used_percent", "window_minutes", and "resets_at" in seconds or,
in older versions, "resets_in_seconds" from the event's time). The newest such event is the
figure; "ts" is its time, so an old figure shows its age. A window of a day or more is the
seven-day one, a shorter one the five-hour one.

Claude Code reports no share of its allowance on disk, so it is worked out from its
transcripts ($CLAUDE_CONFIG_DIR, else ~/.claude, "projects/**/*.jsonl"): every assistant
answer's "usage" (input, output and cache-creation tokens; cache reads cost little and are
left out), counted once per message id. Answers fall into five-hour blocks as the service
counts them: a block starts at the hour of the first answer after the previous one ended.
The current block's tokens are set against the allowance: SUPERVISOR_CLAUDE_FIVE_HOUR_TOKENS
when given, else the largest block that ended in Claude Code's usage-limit message (a
measured allowance), else the largest earlier block (a floor: the share is then an upper
estimate). A current block that reached the limit is 100 % until the reset the service sent
(kept beside the message as "apiErrorParams.rate_limit_info.resetsAt"), else the time the
message names (claude_limit, which the watchdog's usage-limit pause reads too), else the
block's end. The seven-day share needs SUPERVISOR_CLAUDE_SEVEN_DAY_TOKENS (the
service's weekly start is not on disk): the last seven days' tokens against it, reset when
the oldest of them leaves the window.
"""

import datetime
import glob
import json
import os
import re
import shutil
import sys
import time

try:
    from zoneinfo import ZoneInfo
except ImportError:
    ZoneInfo = None

FIVE_HOURS = 5 * 3600
SEVEN_DAYS = 7 * 86400


def parse_time(value):
    if not isinstance(value, str) or not value:
        return None
    text = value.strip()
    if text.endswith("Z"):
        text = text[:-1] + "+00:00"
    try:
        moment = datetime.datetime.fromisoformat(text)
    except ValueError:
        # Python before 3.11 takes at most six fraction digits.
        m = re.match(r"^(.*?\.\d{6})\d*(.*)$", text)
        if not m:
            return None
        try:
            moment = datetime.datetime.fromisoformat(m.group(1) + m.group(2))
        except ValueError:
            return None
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=datetime.timezone.utc)
    return moment.timestamp()


def number(value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    return value


def positive_int_env(name):
    raw = os.environ.get(name, "").strip()
    return int(raw) if raw.isdigit() and int(raw) > 0 else None


def write(out, record):
    folder = os.path.dirname(os.path.abspath(out))
    os.makedirs(folder, exist_ok=True)
    tmp = os.path.join(folder, ".%s.%d.tmp" % (os.path.basename(out), os.getpid()))
    try:
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(record, f, separators=(",", ":"))
            f.write("\n")
            # On the disk before it takes the name: a full disk fails here and keeps the old figures.
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, out)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def unknown(out, who, reason, installed, now):
    if installed:
        write(out, {"ts": round(now, 3)})
        print("%s usage unknown: %s" % (who, reason))
    else:
        try:
            os.remove(out)
        except FileNotFoundError:
            pass
        print("%s usage unknown: %s (and no %s installed)" % (who, reason, who.lower()))
    return 0


def when_text(seconds):
    return time.strftime("%Y-%m-%d %H:%M", time.localtime(seconds))


def json_lines(path, skipped):
    """The JSON objects of a file, one per line; other lines are counted in skipped[0]."""
    try:
        with open(path, "rb") as f:
            for raw in f:
                if not raw.strip():
                    continue
                try:
                    line = json.loads(raw)
                except ValueError:
                    skipped[0] += 1
                    continue
                if isinstance(line, dict):
                    yield line
                else:
                    skipped[0] += 1
    except OSError:
        skipped[0] += 1


# ---- Codex ---------------------------------------------------------------------------------


def codex_limits(line):
    """(rate_limits, event time) of a session line that carries them, else None."""
    payload = line.get("payload") if isinstance(line.get("payload"), dict) else line
    limits = payload.get("rate_limits")
    if not isinstance(limits, dict):
        return None
    at = parse_time(line.get("timestamp")) or parse_time(payload.get("timestamp"))
    return limits, at, payload


def codex_window(window, at):
    if not isinstance(window, dict):
        return None, None
    used = number(window.get("used_percent"))
    if used is None:
        return None, None
    entry = {"used_percentage": used}
    resets = number(window.get("resets_at"))
    if resets is not None and resets > 1e12:
        resets = resets / 1000.0  # milliseconds
    if resets is None:
        after = number(window.get("resets_in_seconds"))
        if after is not None and at is not None:
            resets = at + after
    if resets is not None and resets > 0:
        entry["resets_at"] = int(resets)
    minutes = number(window.get("window_minutes"))
    return entry, minutes


def codex(out, now):
    home = os.environ.get("CODEX_HOME") or os.path.join(os.path.expanduser("~"), ".codex")
    installed = shutil.which("codex") is not None
    folders = [os.path.join(home, "sessions"), os.path.join(home, "archived_sessions")]
    files = []
    for folder in folders:
        files += glob.glob(os.path.join(glob.escape(folder), "**", "*.jsonl"), recursive=True)
    if not files:
        return unknown(out, "Codex", "no session files in %s" % os.path.join(home, "sessions"),
                       installed or os.path.isdir(home), now)

    def mtime(path):
        try:
            return os.path.getmtime(path)
        except OSError:
            return 0

    files.sort(key=mtime, reverse=True)
    skipped = [0]
    best = None
    # The newest files hold the newest figures; a few are read in case the newest has none.
    for path in files[:12]:
        file_time = mtime(path)
        # A file last written before the figure found cannot hold a newer one.
        if best is not None and file_time < best[1]:
            break
        for line in json_lines(path, skipped):
            found = codex_limits(line)
            if not found:
                continue
            limits, at, payload = found
            at = at if at is not None else file_time
            if best is None or at >= best[1]:
                best = (limits, at, payload)
    note = " (%d unreadable lines skipped)" % skipped[0] if skipped[0] else ""
    if best is None:
        return unknown(out, "Codex", "no limits reported in its session files" + note, True, now)
    limits, at, payload = best
    record = {"ts": round(at, 3)}
    plan = limits.get("plan_type") or payload.get("plan_type")
    if isinstance(plan, str) and plan:
        record["plan"] = plan
    for order, name in enumerate(("primary", "secondary")):
        entry, minutes = codex_window(limits.get(name), at)
        if entry is None:
            continue
        if minutes is not None:
            key = "seven_day" if minutes >= 24 * 60 else "five_hour"
        else:
            key = "five_hour" if order == 0 else "seven_day"
        record.setdefault(key, entry)
    write(out, record)
    words = ", ".join("%s %g%%" % (k.replace("_", "-"), record[k]["used_percentage"])
                      for k in ("five_hour", "seven_day") if k in record) or "no windows"
    print("Codex usage: %s, reported %s%s" % (words, when_text(at), note))
    return 0


# ---- Claude Code ---------------------------------------------------------------------------


LIMIT_WORDS = ("usage limit", "limit reached", "hit your limit", "rate limit")
NAMED_RESET = re.compile(r"resets\s+(?:(?:at|on)\s+)?(?:([A-Z][a-z]{2,8})\s+(\d{1,2}),?\s+)?(\d{1,2})(?::(\d{2}))?\s*(am|pm)"
                         r"(?:\s*\(([^)]+)\))?", re.I)


def named_reset(text, after):
    """The moment words such as "resets 3pm (Europe/Kyiv)" or "resets Jan 5, 11:30am" name
    (in the zone they name, else the local one): the first such moment after AFTER, or None."""
    m = NAMED_RESET.search(text)
    if not m:
        return None
    month, day, hour, minute, half, zone = m.groups()
    tz = None
    if zone and ZoneInfo is not None:
        try:
            tz = ZoneInfo(zone.strip())
        except Exception:
            tz = None
    since = datetime.datetime.fromtimestamp(after, tz) if tz else datetime.datetime.fromtimestamp(after).astimezone()
    hour = int(hour) % 12 + (12 if half.lower() == "pm" else 0)
    candidate = since.replace(hour=hour, minute=int(minute or 0), second=0, microsecond=0)
    if month and day:
        mon = None
        for fmt in ("%b", "%B"):
            try:
                mon = datetime.datetime.strptime(month, fmt).month
                break
            except ValueError:
                pass
        if mon:
            try:
                candidate = candidate.replace(month=mon, day=int(day))
            except ValueError:
                return None
            if candidate < since - datetime.timedelta(days=1):
                candidate = candidate.replace(year=candidate.year + 1)
    elif candidate <= since:
        candidate += datetime.timedelta(days=1)
    return int(candidate.timestamp())


def claude_limit(line, after):
    """Claude Code's own usage-limit message (an assistant line it writes itself, marked
    "isApiErrorMessage" or of model "<synthetic>") as (reset, text), else None. The reset is
    the one the service sent, kept beside the text as "apiErrorParams.rate_limit_info.resetsAt",
    else the "|<epoch>" of the older text, else the moment its words name (the first after
    AFTER), else None; the text is the message's words."""
    message = line.get("message")
    if line.get("type") != "assistant" or not isinstance(message, dict):
        return None
    synthetic = line.get("isApiErrorMessage") is True or message.get("model") == "<synthetic>"
    if not synthetic:
        return None
    content = message.get("content")
    texts = [c.get("text") for c in (content if isinstance(content, list) else [])
             if isinstance(c, dict) and c.get("type") == "text" and isinstance(c.get("text"), str)]
    text = " ".join(texts).strip()
    if line.get("error") != "rate_limit" and not any(w in text.lower() for w in LIMIT_WORDS):
        return None
    params = line.get("apiErrorParams")
    info = params.get("rate_limit_info") if isinstance(params, dict) else None
    reset = number(info.get("resetsAt")) if isinstance(info, dict) else None
    if reset is not None and reset > 0:
        return int(reset), text
    m = re.search(r"\|(\d{9,11})\b", text)
    if m:
        return int(m.group(1)), text
    return named_reset(text, after), text


def claude(out, now):
    config = os.environ.get("CLAUDE_CONFIG_DIR") or os.path.join(os.path.expanduser("~"), ".claude")
    projects = os.path.join(config, "projects")
    installed = shutil.which("claude") is not None
    if not os.path.isdir(projects):
        return unknown(out, "Claude", "no transcripts in %s" % projects, installed, now)
    horizon = now - SEVEN_DAYS - FIVE_HOURS
    answers = {}   # message key -> [time, tokens]
    limits = []    # (time, named reset)
    skipped = [0]
    for path in glob.glob(os.path.join(glob.escape(projects), "**", "*.jsonl"), recursive=True):
        try:
            if os.path.getmtime(path) < horizon:
                continue
        except OSError:
            continue
        for index, line in enumerate(json_lines(path, skipped)):
            if line.get("type") != "assistant":
                continue
            at = parse_time(line.get("timestamp"))
            message = line.get("message")
            if at is None or at < horizon or at > now + 300 or not isinstance(message, dict):
                continue
            limit = claude_limit(line, at)
            if limit is not None:
                limits.append((at, limit[0] or 0))
                continue
            usage = message.get("usage")
            if not isinstance(usage, dict):
                continue
            tokens = sum(int(number(usage.get(k)) or 0)
                         for k in ("input_tokens", "output_tokens", "cache_creation_input_tokens"))
            # One answer is written as several lines (one per part), each with its usage.
            ident = message.get("id")
            key = (ident, line.get("requestId")) if isinstance(ident, str) else (path, index)
            seen = answers.get(key)
            if seen is None:
                answers[key] = [at, tokens]
            else:
                seen[0] = min(seen[0], at)
                seen[1] = max(seen[1], tokens)
    note = " (%d unreadable lines skipped)" % skipped[0] if skipped[0] else ""
    if not answers and not limits:
        return unknown(out, "Claude", "no answers in its transcripts of the last week" + note, True, now)

    events = sorted([(at, tokens, None) for at, tokens in answers.values()] +
                    [(at, 0, reset) for at, reset in limits], key=lambda e: e[0])
    blocks = []  # dicts: start, end, tokens, limit (None or named reset)
    for at, tokens, reset in events:
        if not blocks or at >= blocks[-1]["end"]:
            start = at - at % 3600
            blocks.append({"start": start, "end": start + FIVE_HOURS, "tokens": 0, "limit": None})
        block = blocks[-1]
        block["tokens"] += tokens
        if reset is not None:
            block["limit"] = reset
    current = blocks[-1] if now < blocks[-1]["end"] else None
    earlier = blocks[:-1] if current else blocks

    allowance = positive_int_env("SUPERVISOR_CLAUDE_FIVE_HOUR_TOKENS")
    source = "given"
    if allowance is None:
        limited = [b["tokens"] for b in earlier if b["limit"] is not None and b["tokens"] > 0]
        if limited:
            allowance, source = max(limited), "measured at its last limit"
        else:
            past = [b["tokens"] for b in earlier if b["tokens"] > 0]
            if past:
                allowance, source = max(past), "estimated from the busiest earlier block"

    record = {"ts": round(now, 3)}
    words = []
    if current is None:
        record["five_hour"] = {"used_percentage": 0}
        words.append("five-hour 0% (no block open)")
    elif current["limit"] is not None:
        reset = current["limit"] if current["limit"] > now else current["end"]
        record["five_hour"] = {"used_percentage": 100, "resets_at": int(reset)}
        words.append("five-hour limit reached, resets %s" % when_text(reset))
    elif allowance:
        share = round(current["tokens"] * 100.0 / allowance, 1)
        # Tokens set against an allowance that is given or guessed, not the service's own count.
        record["five_hour"] = {"used_percentage": share, "resets_at": int(current["end"]), "estimated": True}
        words.append("five-hour ~%g%% of %d tokens (%s), resets %s"
                     % (share, allowance, source, when_text(current["end"])))
    else:
        words.append("five-hour share unknown (%d tokens, no allowance known yet)" % current["tokens"])

    weekly = positive_int_env("SUPERVISOR_CLAUDE_SEVEN_DAY_TOKENS")
    if weekly:
        recent = [(at, tokens) for at, tokens in answers.values() if at >= now - SEVEN_DAYS]
        used = sum(tokens for _, tokens in recent)
        entry = {"used_percentage": round(used * 100.0 / weekly, 1), "estimated": True}
        if recent:
            entry["resets_at"] = int(min(at for at, _ in recent) + SEVEN_DAYS)
        record["seven_day"] = entry
        words.append("seven-day ~%g%%" % entry["used_percentage"])
    write(out, record)
    print("Claude usage: %s%s" % ("; ".join(words), note))
    return 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("claude", "codex") or not argv[2]:
        print("usage: usage_figures.py claude|codex OUT_FILE", file=sys.stderr)
        return 2
    now = time.time()
    try:
        return (claude if argv[1] == "claude" else codex)(argv[2], now)
    except OSError as error:
        print("%s usage: could not write %s: %s" % (argv[1], argv[2], error.strerror or error))
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
