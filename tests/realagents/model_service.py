#!/usr/bin/env python3
"""A stand-in model service on 127.0.0.1 for the real Claude Code and Codex programs.

It answers the Anthropic Messages API (POST /v1/messages, streamed or whole; count_tokens)
and the OpenAI Responses API (POST /v1/responses, streamed). What the model "does" is chosen
by words in the user's prompt:

  [bash CMD]    runs CMD through the agent's shell tool, then reports its output
  [write NAME]  writes NAME in the agent's working folder through its tool ("written by the
                model"); [write NAME TEXT] writes TEXT instead
  [slow N]      streams its answer for N seconds (20 when N is left out)
  [ask]         Claude Code only: asks a question with two options (AskUserQuestion)
  [tool NAME {JSON}]  calls the tool NAME (a tool server's, such as
                mcp__orvane-browser__new_page) with the JSON object as its input; several
                markers are called one after another, each once the one before has answered,
                then the answer gives every result ("The tool answered: ..."). A tool that Claude
                Code keeps behind its tool search is looked up first (ToolSearch "select:NAME");
                Codex always keeps a tool server's tools behind its tool_search, so each is
                looked up first and called in the namespace Codex gives it.
  [limit]       refuses with the service's usage-limit answer (HTTP 429; Claude's reset, in
                its anthropic-ratelimit-unified-reset header, is also written to DIR/limit-reset)
  [limit in]    the same, its reset given only as "resets_in_seconds"
  VERDICT       a review: "STATE: done / VERDICT: PASS" (FAIL while DIR/verdict-fail exists)
  else          "Answer to: <the prompt's first line>"

The application's own one-shot prompts are answered as it asks them:
  the sign-in probe ("reply with the single word: ok")   "ok"
  the foreman's router, the director's message holding [task]
                the create_task JSON: the product of the prompt as its target, the message's
                first line, markers left out, as its title
  Codex's drafting of a mission   the mission JSON with the director's note as the mission,
                its markers kept, so the worker acts on them
  Codex's drafting of a plan      one step: the message's first line, markers and its end stop left out, as
                its title, the message as written as its mission, in the default place
  the engine's question for Codex in the user's place (a worker's question nobody answered)
                "ANSWER <n>: <label>" for each question: the label a [choose LABEL] marker of
                the task names, else the question's first option
  the pipeline editing chat      a sentence, then in a json code fence the {"say", "patch"} object: the
                revision test of the revision the prompt names and a rename of the pipeline to
                the request's first line

Usage: model_service.py PORT_FILE LOG. It binds a free port and writes it to PORT_FILE once it
listens, so parallel tests never race for a port. Every request is appended to LOG as one JSON
line, its key headers blanked.
"""
import json
import os
import re
import shlex
import sys
import threading
import time
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PORT_FILE, LOG = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(LOG))
_log_lock = threading.Lock()


def new_id(prefix):
    return prefix + uuid.uuid4().hex[:24]


def record(entry):
    with _log_lock, open(LOG, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def verdict_text():
    verdict = "FAIL" if os.path.exists(os.path.join(HERE, "verdict-fail")) else "PASS"
    return "STATE: done\nVERDICT: %s\nNo findings." % verdict


def texts_of(content):
    """The plain texts of a message's content; the agents' own reminder blocks left out."""
    if isinstance(content, str):
        return [content]
    found = []
    for block in content or []:
        if not isinstance(block, dict) or block.get("type") not in ("text", "input_text"):
            continue
        text = block.get("text")
        # Claude Code's reminders, and its mark of an interrupted turn before the next prompt.
        if isinstance(text, str) and not text.lstrip().startswith(("<system-reminder>", "[Request interrupted")):
            found.append(text)
    return found


PROBE = "reply with the single word: ok"
ROUTER_MESSAGE = "=== НОВЕ ПОВІДОМЛЕННЯ ДИРЕКТОРА ===\n"
MISSION_NOTE = "\nСирий запис:\n"
PLAN_MESSAGE = "\n\nПовідомлення користувача:\n"


def without_markers(text):
    return re.sub(r"\s+", " ", re.sub(r"\[[^\]]*\]", " ", text)).strip()


def router_answer(prompt):
    """The create_task JSON for the foreman's router when the director's message asks for a
    task with [task]; None for any other prompt (the router then gets a side answer)."""
    at = prompt.rfind(ROUTER_MESSAGE)
    if at < 0 or '"action"' not in prompt:
        return None
    message = prompt[at + len(ROUTER_MESSAGE):]
    if "[task]" not in message:
        return None
    product = re.search(r"^ПРОДУКТ: (.+)$", prompt[:at], re.M)
    return json.dumps({"action": "create_task", "target": product.group(1).strip() if product else None,
                       "task_title": first_line(without_markers(message)) or "the task", "visual": False,
                       "reply": "On it."}, ensure_ascii=False)


def mission_answer(prompt):
    """The mission JSON for a drafting prompt, the note as it was written; None otherwise."""
    at = prompt.rfind(MISSION_NOTE)
    if at < 0 or '"mission"' not in prompt[:at]:
        return None
    note = prompt[at + len(MISSION_NOTE):].strip()
    return json.dumps({"mission": note, "acceptance": ["The project's check passes"]}, ensure_ascii=False)


def plan_answer(prompt):
    """A one-step plan JSON for a plan drafting prompt (it asks for a JSON array); None otherwise."""
    at = prompt.rfind(PLAN_MESSAGE)
    if at < 0 or '[{"title"' not in prompt[:at]:
        return None
    message = prompt[at + len(PLAN_MESSAGE):].strip()
    return json.dumps([{"title": first_line(without_markers(message)).rstrip(" .") or "the task", "mission": message,
                        "acceptance": ["The project's check passes"], "project": "", "depends_on": [],
                        "visual": False}], ensure_ascii=False)


PIPELINE_REVISION = re.compile(r"^CURRENT DESCRIPTION \(revision (-?\d+)\):$", re.M)
PIPELINE_REQUEST = "\n\nREQUEST:\n"


def pipeline_chat_answer(prompt):
    """The editing chat's answer, fenced with a sentence before it as models often write despite
    being told not to; None for any other prompt."""
    revision = PIPELINE_REVISION.search(prompt)
    at = prompt.rfind(PIPELINE_REQUEST)
    if revision is None or at < 0 or "PALETTE:" not in prompt:
        return None
    name = first_line(prompt[at + len(PIPELINE_REQUEST):]) or "Renamed"
    answer = {"say": "Renamed the pipeline to %s." % name,
              "patch": [{"op": "test", "path": "/revision", "value": int(revision.group(1))},
                        {"op": "replace", "path": "/name", "value": name}]}
    return "Here is the change.\n\n```json\n%s\n```" % json.dumps(answer, ensure_ascii=False, indent=2)


def question_answer(prompt):
    """Codex's answer to the engine's question in the user's place; None for any other prompt."""
    if "Answer in the user's place" not in prompt:
        return None
    chosen = re.search(r"\[choose ([^\]]+)\]", prompt)
    lines = []
    for n, block in re.findall(r"^### Question (\d+)[^\n]*\n(.*?)(?=^### Question |^## Your answer|\Z)", prompt, re.M | re.S):
        first = re.search(r"^- (.+?)(?: \(.*\))?$", block, re.M)
        label = chosen.group(1).strip() if chosen else (first.group(1) if first else "yes")
        lines.append("ANSWER %s: %s" % (n, label))
    return "\n".join(lines) or None


def wanted(prompt):
    """(kind, argument) the prompt asks for. A review quotes the turn it judges, so VERDICT wins."""
    if "VERDICT" in prompt:
        return "verdict", None
    for pattern, kind, default in ((r"\[bash(?: ([^\]]*))?\]", "bash", "echo hi"),
                                   (r"\[write ([^\]\s]+(?: [^\]]*)?)\]", "write", None),
                                   (r"\[slow(?: (\d+))?\]", "slow", "20")):
        m = re.search(pattern, prompt)
        if m:
            return kind, m.group(1) or default
    if "[limit in]" in prompt:
        return "limit", "in"
    for word in ("ask", "limit"):
        if "[%s]" % word in prompt:
            return word, None
    return "text", None


def written(arg):
    """(file name, its text) of a [write ...] marker's argument."""
    name, _, text = arg.partition(" ")
    return name, text.strip() or "written by the model"


def first_line(text):
    # A pasted message reaches the model inside Claude Code's <pasted_content> tags.
    lines = [l for l in text.strip().splitlines() if l.strip() and not re.match(r"\s*</?pasted_content\b", l)]
    return lines[0][:200] if lines else ""


def sample(schema):
    """A value that fits a JSON schema, for structured-output calls."""
    kind = schema.get("type")
    if kind == "object" or "properties" in schema:
        return {k: sample(v) for k, v in (schema.get("properties") or {}).items()}
    if kind == "array":
        return [sample(schema.get("items") or {})]
    return {"number": 1, "integer": 1, "boolean": True}.get(kind, "fake text")


# ---- Anthropic Messages

def claude_answer(body):
    """(blocks, stop reason, seconds of streaming) for one Messages request."""
    messages = [m for m in body.get("messages") or [] if isinstance(m, dict)]
    tools = {t.get("name"): t for t in body.get("tools") or [] if isinstance(t, dict)}
    system = body.get("system")
    system_text = "\n".join(b.get("text", "") for b in system if isinstance(b, dict)) \
        if isinstance(system, list) else (system or "")
    # Claude Code puts its environment (the working folder among it) in a "system" message too.
    for m in messages:
        if m.get("role") == "system":
            system_text += "\n" + "\n".join(texts_of(m.get("content")))
    users = [m for m in messages if m.get("role") == "user"]
    content = users[-1].get("content") if users else ""
    called = tool_markers_answer(messages, tools)
    if called is not None:
        return called
    if isinstance(content, list):
        result = next((b for b in content if isinstance(b, dict) and b.get("type") == "tool_result"), None)
        if result is not None:
            out = result.get("content")
            if isinstance(out, list):
                out = " ".join(x.get("text", "") for x in out if isinstance(x, dict))
            return [{"type": "text", "text": "The tool answered: %s" % str(out).strip()[:300]}], "end_turn", 0
    prompt = "\n".join(texts_of(content))
    kind, arg = wanted(prompt)
    if not tools:
        if prompt.strip() == PROBE:
            return [{"type": "text", "text": "ok"}], "end_turn", 0
        routed = router_answer(prompt)
        if routed is not None:
            return [{"type": "text", "text": routed}], "end_turn", 0
        edited = pipeline_chat_answer(prompt)
        if edited is not None:
            return [{"type": "text", "text": edited}], "end_turn", 0
        # A side call (a title, a summary): a short answer, or the verdict a reviewer wants.
        return [{"type": "text", "text": verdict_text() if kind == "verdict" else "Side answer"}], "end_turn", 0
    if "StructuredOutput" in tools:
        schema = tools["StructuredOutput"].get("input_schema") or {}
        return [tool_use("StructuredOutput", sample(schema))], "tool_use", 0
    if kind == "bash" and "Bash" in tools:
        return [{"type": "text", "text": "Running a command."},
                tool_use("Bash", {"command": arg, "description": "Run the command asked for"})], "tool_use", 0
    if kind == "write" and "Write" in tools:
        m = re.search(r"(?:Primary working directory|Working directory|cwd): *([^\n]+)", system_text)
        folder = m.group(1).strip() if m else os.getcwd()
        name, text = written(arg)
        return [{"type": "text", "text": "Writing %s." % name},
                tool_use("Write", {"file_path": os.path.join(folder, name), "content": text + "\n"})], \
            "tool_use", 0
    if kind == "ask" and "AskUserQuestion" in tools:
        question = {"question": "Which colour?", "header": "Colour", "multiSelect": False,
                    "options": [{"label": "Red", "description": "warm"}, {"label": "Blue", "description": "cold"}]}
        return [tool_use("AskUserQuestion", {"questions": [question]})], "tool_use", 0
    if kind == "slow":
        return [{"type": "text", "text": ""}], "end_turn", int(arg)
    if kind == "verdict":
        return [{"type": "text", "text": verdict_text()}], "end_turn", 0
    return [{"type": "text", "text": "Answer to: %s" % first_line(prompt)}], "end_turn", 0


TOOL_MARKER = re.compile(r"\[tool (\S+) (\{.*?\})\]")


def tool_result_text(block):
    out = block.get("content")
    if isinstance(out, list):
        out = " ".join(x.get("text", "") for x in out if isinstance(x, dict))
    return str(out).strip()


def tool_markers_answer(messages, tools):
    """The next step of the [tool NAME {JSON}] markers of the conversation's last prompt, or
    None when it has none."""
    # The last prompt the user typed: a message with a tool's result (and Claude Code's words
    # beside it, such as "Tool loaded.") is none.
    at = None
    for i, m in enumerate(messages):
        content = m.get("content")
        results = isinstance(content, list) and any(isinstance(b, dict) and b.get("type") == "tool_result" for b in content)
        if m.get("role") == "user" and not results and "".join(texts_of(content)).strip():
            at = i
    if at is None or not tools or not TOOL_MARKER.search("\n".join(texts_of(messages[at].get("content")))):
        return None
    markers = [(name, json.loads(arguments)) for name, arguments in TOOL_MARKER.findall("\n".join(texts_of(messages[at].get("content"))))]
    names = {name for name, _ in markers}
    done, searched, results = 0, set(), {}
    for m in messages[at + 1:]:
        for block in m.get("content") or [] if isinstance(m.get("content"), list) else []:
            if not isinstance(block, dict):
                continue
            if block.get("type") == "tool_use" and block.get("name") in names:
                done += 1
                results[block.get("id")] = None
            elif block.get("type") == "tool_use" and block.get("name") == "ToolSearch":
                searched.add(str((block.get("input") or {}).get("query", "")).removeprefix("select:"))
            elif block.get("type") == "tool_result" and block.get("tool_use_id") in results:
                results[block.get("tool_use_id")] = tool_result_text(block)
    if done < len(markers):
        name, arguments = markers[done]
        if name not in tools and "ToolSearch" in tools and name not in searched:
            return [tool_use("ToolSearch", {"query": "select:" + name, "max_results": 1})], "tool_use", 0
        return [{"type": "text", "text": "Calling %s." % name}, tool_use(name, arguments)], "tool_use", 0
    said = " | ".join((text or "")[:600] for text in results.values())
    return [{"type": "text", "text": "The tool answered: %s" % said}], "end_turn", 0


def tool_use(name, arguments):
    return {"type": "tool_use", "id": new_id("toolu_"), "name": name, "input": arguments}


def claude_refused(body):
    users = [m for m in body.get("messages") or [] if isinstance(m, dict) and m.get("role") == "user"]
    return bool(body.get("tools")) and bool(users) and "[limit]" in "\n".join(texts_of(users[-1].get("content")))


class Stream:
    def __init__(self, handler, headers=()):
        self.handler = handler
        handler.send_response(200)
        handler.send_header("Content-Type", "text/event-stream")
        handler.send_header("Cache-Control", "no-cache")
        handler.send_header("Connection", "close")
        for name, value in headers:
            handler.send_header(name, value)
        handler.end_headers()

    def event(self, name, data):
        self.handler.wfile.write(("event: %s\ndata: %s\n\n" % (name, json.dumps(data))).encode())
        self.handler.wfile.flush()


def slow_pieces(seconds):
    end, n = time.time() + seconds, 0
    while time.time() < end:
        yield "piece %d. " % n
        n += 1
        time.sleep(1)
    yield "Slow answer done."


def claude_stream(handler, body, blocks, stop, seconds):
    out = Stream(handler, [("request-id", new_id("req_"))])
    usage = {"input_tokens": 120, "output_tokens": 1, "cache_creation_input_tokens": 0, "cache_read_input_tokens": 0}
    out.event("message_start", {"type": "message_start", "message": {
        "id": new_id("msg_"), "type": "message", "role": "assistant", "model": body.get("model") or "claude-sonnet-4-5",
        "content": [], "stop_reason": None, "stop_sequence": None, "usage": usage}})
    for i, block in enumerate(blocks):
        if block["type"] == "text":
            out.event("content_block_start", {"type": "content_block_start", "index": i,
                                              "content_block": {"type": "text", "text": ""}})
            text = block["text"]
            pieces = slow_pieces(seconds) if seconds else (text[k:k + 20] for k in range(0, len(text), 20))
            for piece in pieces:
                out.event("content_block_delta", {"type": "content_block_delta", "index": i,
                                                  "delta": {"type": "text_delta", "text": piece}})
        else:
            out.event("content_block_start", {"type": "content_block_start", "index": i, "content_block": {
                "type": "tool_use", "id": block["id"], "name": block["name"], "input": {}}})
            out.event("content_block_delta", {"type": "content_block_delta", "index": i, "delta": {
                "type": "input_json_delta", "partial_json": json.dumps(block["input"])}})
        out.event("content_block_stop", {"type": "content_block_stop", "index": i})
    out.event("message_delta", {"type": "message_delta", "delta": {"stop_reason": stop, "stop_sequence": None},
                                "usage": {"output_tokens": 25}})
    out.event("message_stop", {"type": "message_stop"})


# ---- OpenAI Responses

def codex_answer(body):
    """("text", words) | ("call", (tool, arguments)) | ("slow", seconds) | ("limit", None)."""
    items = [i for i in body.get("input") or [] if isinstance(i, dict)]
    tools = {t.get("name") or t.get("type") for t in body.get("tools") or [] if isinstance(t, dict)}
    marked = codex_tool_markers_answer(items)
    if marked is not None:
        return marked
    if items and items[-1].get("type") in ("function_call_output", "custom_tool_call_output", "local_shell_call_output"):
        out = items[-1].get("output")
        if isinstance(out, dict):
            out = out.get("content") or json.dumps(out)
        return "text", "The command finished: %s" % str(out).strip()[:300]
    prompt = ""
    for item in items:
        if item.get("role") != "user":
            continue
        text = "\n".join(texts_of(item.get("content")))
        opening = text.lstrip()
        if text.strip() and not opening.startswith(("<environment_context>", "# AGENTS.md", "<user_instructions>")):
            prompt = text
    if prompt.strip() == PROBE:
        return "text", "ok"
    # The note's markers are for the worker, not for the drafting call.
    drafted = question_answer(prompt)
    if drafted is None:
        drafted = mission_answer(prompt)
    if drafted is None:
        drafted = plan_answer(prompt)
    if drafted is not None:
        return "text", drafted
    kind, arg = wanted(prompt)
    if kind == "verdict":
        return "text", verdict_text()
    if kind in ("bash", "write"):
        if kind == "write":
            name, text = written(arg)
            command = "printf '%%s\\n' %s > %s" % (shlex.quote(text), shlex.quote(name))
        else:
            command = arg
        for tool, arguments in (("shell_command", {"command": command}), ("exec_command", {"cmd": command}),
                                ("shell", {"command": ["bash", "-lc", command]})):
            if tool in tools:
                return "call", (tool, arguments)
        return "text", "No shell tool offered"
    if kind == "limit":
        return kind, arg
    if kind == "slow":
        return kind, int(arg) if arg else None
    return "text", "Answer to: %s" % first_line(prompt)


def codex_tool_markers_answer(items):
    """The next step of the [tool mcp__SERVER__TOOL {JSON}] markers of the last prompt for Codex:
    ("search", query), ("call", (tool, arguments, namespace)) or the text of every result; None
    without markers."""
    at = None
    for i, item in enumerate(items):
        text = "\n".join(texts_of(item.get("content"))).lstrip()
        if item.get("role") == "user" and text and not text.startswith(("<environment_context>", "# AGENTS.md", "<user_instructions>")):
            at = i
    if at is None:
        return None
    prompt = "\n".join(texts_of(items[at].get("content")))
    markers = TOOL_MARKER.findall(prompt)
    # A review quotes the task's markers: it answers its verdict.
    if not markers or "VERDICT" in prompt:
        return None
    # The tools each search found, and the searches since the last call: a tool server still
    # starting is not found yet, so the search is made again (a second apart) until it is.
    calls, found, searches, results = 0, set(), 0, []
    for item in items[at + 1:]:
        kind = item.get("type")
        if kind == "tool_search_output":
            searches += 1
            for space in item.get("tools") or []:
                for t in (space.get("tools") or []) if isinstance(space, dict) else []:
                    if isinstance(t, dict):
                        found.add((space.get("name"), t.get("name")))
        elif kind == "function_call" and item.get("namespace"):
            calls += 1
            searches = 0
        elif kind == "function_call_output":
            out = item.get("output")
            if isinstance(out, list):
                out = " ".join(x.get("text", "") for x in out if isinstance(x, dict))
            results.append(str(out).strip()[:600])
    if calls < len(markers):
        name, arguments = markers[calls]
        server, _, tool = name.removeprefix("mcp__").partition("__")
        namespace = "mcp__" + server.replace("-", "_")
        if (namespace, tool) not in found and searches < 120:
            if searches:
                time.sleep(1)
            return "search", tool
        return "call", (tool, json.loads(arguments), namespace)
    return "text", "The tool answered: %s" % " | ".join(results).replace("\n", " ")


def codex_stream(handler, body, answer):
    kind, arg = answer
    now = int(time.time())
    # The usage windows the service reports in its headers (Codex keeps them as rate_limits).
    out = Stream(handler, [("x-codex-primary-used-percent", "42.0"), ("x-codex-primary-window-minutes", "300"),
                           ("x-codex-primary-reset-at", str(now + 7200)), ("x-codex-secondary-used-percent", "12.5"),
                           ("x-codex-secondary-window-minutes", "10080"),
                           ("x-codex-secondary-reset-at", str(now + 3 * 86400))])

    def event(data):
        out.event(data["type"], data)

    response = {"id": new_id("resp_"), "object": "response", "created_at": now,
                "model": body.get("model") or "gpt-5", "output": []}
    event({"type": "response.created", "response": dict(response, status="in_progress")})
    event({"type": "response.in_progress", "response": dict(response, status="in_progress")})
    if kind == "search":
        item = {"id": new_id("ts_"), "type": "tool_search_call", "status": "completed", "call_id": new_id("call_"),
                "execution": "client", "arguments": {"query": arg, "limit": 8}}
        event({"type": "response.output_item.added", "output_index": 0, "item": item})
    elif kind == "call":
        tool, arguments = arg[0], arg[1]
        item = {"id": new_id("fc_"), "type": "function_call", "status": "completed", "call_id": new_id("call_"),
                "name": tool, "arguments": json.dumps(arguments)}
        if len(arg) > 2:
            item["namespace"] = arg[2]
        event({"type": "response.output_item.added", "output_index": 0,
               "item": dict(item, status="in_progress", arguments="")})
        event({"type": "response.function_call_arguments.delta", "item_id": item["id"], "output_index": 0,
               "delta": item["arguments"]})
        event({"type": "response.function_call_arguments.done", "item_id": item["id"], "output_index": 0,
               "arguments": item["arguments"]})
    else:
        item_id = new_id("msg_")
        where = {"item_id": item_id, "output_index": 0, "content_index": 0}
        event({"type": "response.output_item.added", "output_index": 0, "item": {
            "id": item_id, "type": "message", "status": "in_progress", "role": "assistant", "content": []}})
        event(dict(where, type="response.content_part.added", part={"type": "output_text", "text": "", "annotations": []}))
        pieces = slow_pieces(arg) if kind == "slow" else (arg[k:k + 20] for k in range(0, len(arg), 20))
        text = ""
        for piece in pieces:
            text += piece
            event(dict(where, type="response.output_text.delta", delta=piece))
        event(dict(where, type="response.output_text.done", text=text))
        part = {"type": "output_text", "text": text, "annotations": []}
        event(dict(where, type="response.content_part.done", part=part))
        item = {"id": item_id, "type": "message", "status": "completed", "role": "assistant", "content": [part]}
    event({"type": "response.output_item.done", "output_index": 0, "item": item})
    usage = {"input_tokens": 200, "input_tokens_details": {"cached_tokens": 0}, "output_tokens": 20,
             "output_tokens_details": {"reasoning_tokens": 0}, "total_tokens": 220}
    event({"type": "response.completed", "response": dict(response, status="completed", output=[item], usage=usage)})


# ---- the server

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, payload, headers=()):
        data = json.dumps(payload).encode()
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        try:
            body = json.loads(raw) if raw else None
        except ValueError:
            body = raw
        headers = {k: ("" if k.lower() in ("x-api-key", "authorization") else v) for k, v in self.headers.items()}
        record({"t": time.strftime("%H:%M:%S"), "method": self.command, "path": self.path, "headers": headers,
                "body": body})
        return body if isinstance(body, dict) else {}

    def do_HEAD(self):
        self.body()
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        self.body()
        if self.path.split("?")[0].endswith("/models"):
            if self.headers.get("anthropic-version") or self.headers.get("x-api-key"):
                self.reply(200, {"data": [{"type": "model", "id": "claude-sonnet-4-5", "display_name": "Stand-in"}],
                                 "has_more": False})
            else:
                self.reply(200, {"object": "list", "data": [{"id": "gpt-5", "object": "model"}], "models": []})
        else:
            self.reply(404, {"type": "error", "error": {"type": "not_found_error", "message": self.path}})

    def do_POST(self):
        body = self.body()
        path = self.path.split("?")[0]
        try:
            if path.endswith("/messages/count_tokens"):
                self.reply(200, {"input_tokens": 1000})
            elif path.endswith("/messages") and claude_refused(body):
                # An hour on, 37 seconds past a minute (Claude Code's words name the minute
                # alone); the last one sent is kept in DIR/limit-reset.
                reset = (int(time.time()) + 3600) // 60 * 60 + 37
                with open(os.path.join(HERE, "limit-reset.part"), "w") as f:
                    f.write(str(reset))
                os.replace(os.path.join(HERE, "limit-reset.part"), os.path.join(HERE, "limit-reset"))
                self.reply(429, {"type": "error", "error": {"type": "rate_limit_error", "message":
                                 "This request would exceed your account's rate limit. Please try again later."}},
                           [("x-should-retry", "false"), ("retry-after", "3600"),
                            ("anthropic-ratelimit-unified-status", "rejected"),
                            ("anthropic-ratelimit-unified-reset", str(reset)),
                            ("anthropic-ratelimit-unified-representative-claim", "five_hour")])
            elif path.endswith("/messages"):
                blocks, stop, seconds = claude_answer(body)
                if body.get("stream"):
                    claude_stream(self, body, blocks, stop, seconds)
                    self.close_connection = True
                else:
                    self.reply(200, {"id": new_id("msg_"), "type": "message", "role": "assistant",
                                     "model": body.get("model") or "claude-sonnet-4-5", "content": blocks,
                                     "stop_reason": stop, "stop_sequence": None,
                                     "usage": {"input_tokens": 120, "output_tokens": 25}})
            elif path.endswith("/responses"):
                answer = codex_answer(body)
                if answer[0] == "limit":
                    error = {"type": "usage_limit_reached", "message": "The usage limit has been reached",
                             "plan_type": "plus", "resets_in_seconds": 3600}
                    if answer[1] != "in":
                        error["resets_at"] = int(time.time()) + 3600
                    # The windows as the service reports them on a refusal: the first one full.
                    now = int(time.time())
                    self.reply(429, {"error": error},
                               [("x-codex-primary-used-percent", "100.0"), ("x-codex-primary-window-minutes", "300"),
                                ("x-codex-primary-reset-at", str(now + 3600)),
                                ("x-codex-secondary-used-percent", "40.0"), ("x-codex-secondary-window-minutes", "10080"),
                                ("x-codex-secondary-reset-at", str(now + 3 * 86400))])
                else:
                    codex_stream(self, body, answer)
                    self.close_connection = True
            else:
                self.reply(404, {"type": "error", "error": {"type": "not_found_error", "message": path}})
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(PORT_FILE + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(PORT_FILE + ".part", PORT_FILE)
    server.serve_forever()


if __name__ == "__main__":
    main()
