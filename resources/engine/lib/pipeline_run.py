"""A chat message's pipeline run: the document frozen for the run, the walk of its graph, and
the run events the application folds ("runs/<run-id>/run-events.jsonl", older lines in
".1"). The steps that touch the worker or the project (typing, checks, reviews, Codex) are
lib/pipeline-steps.sh; this module decides which step comes next.

Everything under the state folder can be written by the agents: folders are opened without
following links and files are created aside and renamed into place."""

import contextlib
import errno
import fcntl
import json
import os
import re
import subprocess
import time

import pipeline_store as ps
from state_tree import write_aside

EVENTS = "run-events.jsonl"
ROTATED = EVENTS + ".1"
STATE = "pipeline-run.json"
GATE_ROLES = ("gate.scope", "gate.verify", "gate.review", "gate.reportReview")
AGENTS = ("agent.claude", "agent.codex", "agent.researcher")
REFUSAL = "This pipeline cannot run as it is. Open it to see why."
_UUID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
_COMPONENT = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9._-]*$")
_DIR_FLAGS = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC


def _events_limit():
    value = os.environ.get("SUPERVISOR_RUN_EVENTS_MAX", "")
    return int(value) if value.isdigit() and int(value) > 0 else 512 * 1024


def now_ms():
    return int(time.time() * 1000)


# ---- folders and files, without following links ---------------------------------------------

def open_dir(path, create=False):
    """A descriptor of the folder at PATH, each component opened without following a link."""
    parts = [p for p in path.split("/") if p]
    fd = os.open("/", _DIR_FLAGS)
    try:
        for part in parts:
            try:
                nfd = os.open(part, _DIR_FLAGS, dir_fd=fd)
            except FileNotFoundError:
                if not create:
                    raise
                try:
                    os.mkdir(part, 0o700, dir_fd=fd)
                except FileExistsError:
                    pass
                nfd = os.open(part, _DIR_FLAGS, dir_fd=fd)
            os.close(fd)
            fd = nfd
        return fd
    except BaseException:
        os.close(fd)
        raise


def read_regular(dir_fd, name, limit=4 * 1024 * 1024):
    """The bytes of a regular file (at most LIMIT), or None."""
    try:
        fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=dir_fd)
    except OSError:
        return None
    try:
        import stat
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            return None
        return os.read(fd, limit)
    finally:
        os.close(fd)


# ---- the events file ------------------------------------------------------------------------

class EventLog:
    """Appends events of one run folder: one line a write, under the folder's lock, the file
    moved to ".1" when it has grown past the limit."""

    def __init__(self, run_dir):
        self.run_dir = run_dir

    def append(self, event, run_key, terminal=False):
        """False, writing nothing, when the run RUN_KEY has ended: whoever ended it (a stop,
        another process of the same run) is the last to write."""
        line = (json.dumps(event, ensure_ascii=False, separators=(",", ":")) + "\n").encode("utf-8")
        marker = "ended-" + run_key
        dfd = open_dir(self.run_dir, create=True)
        try:
            lock = os.open("run-events.lock", os.O_WRONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=dfd)
            try:
                fcntl.flock(lock, fcntl.LOCK_EX)
                try:
                    os.stat(marker, dir_fd=dfd, follow_symlinks=False)
                    return False
                except FileNotFoundError:
                    pass
                if terminal:
                    os.close(os.open(marker, os.O_WRONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=dfd))
                try:
                    size = os.stat(EVENTS, dir_fd=dfd, follow_symlinks=False).st_size
                except FileNotFoundError:
                    size = 0
                if size and size + len(line) > _events_limit():
                    os.rename(EVENTS, ROTATED, src_dir_fd=dfd, dst_dir_fd=dfd)
                fd = os.open(EVENTS, os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600, dir_fd=dfd)
                try:
                    import stat
                    if not stat.S_ISREG(os.fstat(fd).st_mode):
                        raise OSError(errno.EINVAL, "the events file is not a regular file")
                    # One write of the whole line: a reader sees it whole or not at all.
                    if os.write(fd, line) != len(line):
                        raise OSError(errno.EIO, "short write of an event")
                finally:
                    os.close(fd)
                return True
            finally:
                os.close(lock)
        finally:
            os.close(dfd)


# ---- the document ---------------------------------------------------------------------------

def unavailable_reason(pid):
    """None when the pipeline can run; else (status, reason) in the picker's words."""
    try:
        _, doc = ps.load(pid)
    except ps.Failure as f:
        return (f.status, "cannot be read" if f.status != ps.NOT_FOUND else "not found")
    doc = ps.normalise(doc)
    verdict = ps.validate(doc)
    if any(i["level"] == "error" for i in verdict["issues"]):
        return (ps.REFUSED, "needs fixing")
    if doc.get("armed") is False:
        return (ps.REFUSED, "switched off")
    return None


class Graph:
    def __init__(self, doc):
        self.doc = doc
        self.nodes = {}
        self.order = []
        for n in doc.get("nodes") or []:
            if isinstance(n, dict) and isinstance(n.get("id"), str) and n["id"] not in self.nodes:
                self.nodes[n["id"]] = n
                self.order.append(n["id"])
        self.edges = []
        for e in doc.get("edges") or []:
            if not isinstance(e, dict) or not isinstance(e.get("from"), str) or not isinstance(e.get("to"), str):
                continue
            src, _, sport = e["from"].partition(".")
            dst, _, dport = e["to"].partition(".")
            if src in self.nodes and dst in self.nodes:
                loop = e.get("loop") if isinstance(e.get("loop"), dict) else None
                self.edges.append({"src": src, "sport": sport, "dst": dst, "dport": dport, "loop": loop,
                                   "key": e["from"] + ">" + e["to"]})

    def key(self, nid):
        return ps.module_key(self.nodes[nid].get("module"))

    def param(self, nid, name, default=None):
        params = self.nodes[nid].get("params")
        if isinstance(params, dict) and name in params:
            return params[name]
        return default

    def prompt(self, nid):
        p = self.nodes[nid].get("prompt")
        return p if isinstance(p, str) and p.strip() else ""

    def out(self, nid, port):
        return [e for e in self.edges if e["src"] == nid and e["sport"] == port]

    def incoming(self, nid):
        return [e for e in self.edges if e["dst"] == nid and not e["loop"]]

    def triggers(self):
        return [n for n in self.order if self.key(n).startswith("trigger.")]

    def worker(self):
        for n in self.order:
            if self.key(n) in AGENTS:
                return n
        return None

    def count(self, key):
        return sum(1 for n in self.order if self.key(n) == key)


# ---- the run --------------------------------------------------------------------------------

class Run:
    """The run of one message in one instance; its state is "pipeline-run.json" there."""

    def __init__(self, state_dir, name):
        if not _COMPONENT.match(name or ""):
            raise ps.Failure(ps.BAD_INPUT, "not an instance name: %r" % name)
        self.state_dir = state_dir
        self.name = name
        self.instance = os.path.join(state_dir, "instances", name)
        self.s = None
        self.graph = None
        self.steps = None
        self.reporter = None
        self.transcript = ""

    # -- state

    def load(self):
        try:
            dfd = open_dir(self.instance)
        except OSError:
            return False
        try:
            raw = read_regular(dfd, STATE)
        finally:
            os.close(dfd)
        if raw is None:
            return False
        try:
            self.s = json.loads(raw.decode("utf-8"))
            snap = os.path.join(self.s["snapshot"], "pipeline")
            sfd = open_dir(snap)
            try:
                doc = json.loads(read_regular(sfd, "pipeline.json").decode("utf-8"))
            finally:
                os.close(sfd)
        except (ValueError, KeyError, TypeError, OSError, AttributeError):
            self.s = None
            return False
        self.graph = Graph(ps.normalise(doc))
        if "sent" not in self.s:
            # A run begun by an engine that counted looks only: each loop has used what its
            # check's looks could have sent back, and never more.
            looked = self.s.get("rounds") if isinstance(self.s.get("rounds"), dict) else {}
            self.s["sent"] = {e["key"]: max(looked[e["src"]] - 1, 0) for e in self.graph.edges
                              if e["loop"] is not None and e["sport"] == "fail" and ps.whole(looked.get(e["src"]))}
        return True

    def save(self):
        try:
            dfd = open_dir(self.instance)
        except OSError:
            return  # the instance was stopped and taken away
        try:
            write_aside(dfd, STATE, (json.dumps(self.s, ensure_ascii=False, indent=1) + "\n").encode("utf-8"))
        finally:
            os.close(dfd)

    def mark(self, name, on, content=b""):
        try:
            dfd = open_dir(self.instance)
        except OSError:
            return
        try:
            if on:
                write_aside(dfd, name, content)
            else:
                try:
                    os.unlink(name, dir_fd=dfd)
                except FileNotFoundError:
                    pass
        finally:
            os.close(dfd)

    def active(self):
        return self.s is not None and not self.s.get("ended")

    # -- events

    def emit(self, stage, state, **fields):
        """One event of this run; none once the run has ended."""
        if not self.active():
            return False
        event = {"ms": now_ms(), "at": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
                 "run_id": self.s["run_id"], "message_id": self.s["message_id"], "pipeline": self.s["pipeline"],
                 "stage": stage, "state": state}
        for k, v in fields.items():
            if v is not None:
                event[k] = v
        terminal = stage == "run" or (stage == "pipeline" and state in ("cancelled", "failed"))
        written = EventLog(self.s["run_dir"]).append(event, os.path.basename(self.s["snapshot"]), terminal)
        if terminal or not written:
            self.s["ended"] = True
        return written

    def node_event(self, nid, state, **fields):
        key = self.graph.key(nid)
        if key in GATE_ROLES:
            # The role's stage with the node named: the fold marks that node alone, also when
            # the document holds two of its kind.
            return self.emit(key, state, node=nid, **fields)
        if key in AGENTS:
            fields.setdefault("node_role", "agent")
        return self.emit(nid, state, node=nid, **fields)

    # -- begin

    def begin(self, pid, message_id, message, project):
        message_id = message_id.upper()
        if not _UUID.match(message_id):
            raise ps.Failure(ps.BAD_INPUT, "not a message id: %r" % message_id)
        refused = unavailable_reason(pid)
        if refused:
            raise ps.Failure(refused[0], REFUSAL, reason=refused[1])
        _, doc = ps.load(pid)
        doc = ps.normalise(doc)
        if self.load() and self.active():
            cur = self.s.get("current")
            if cur and not self.checks_after(cur["node"]):
                # Its worker's turn was its last step: the run ends as it would have.
                self.turn_ended(None, steps=None)
            if self.active():
                self.emit("pipeline", "cancelled", note="A newer message took the worker before this run ended.")
            self.save()
        run_id = self._run_id()
        run_dir = os.path.join(self.state_dir, "runs", run_id)
        snapshot = os.path.join(run_dir, "snapshots", message_id + "-" + str(now_ms()))
        sfd = open_dir(os.path.join(snapshot, "pipeline"), create=True)
        try:
            write_aside(sfd, "pipeline.json", (json.dumps(doc, ensure_ascii=False, indent=2, sort_keys=True) + "\n").encode("utf-8"))
        finally:
            os.close(sfd)
        self.graph = Graph(doc)
        self.s = {"run_id": run_id, "run_dir": run_dir, "snapshot": snapshot, "message_id": message_id,
                  "pipeline": pid, "project": project, "task": message, "ended": False,
                  "queue": [], "arrived": {}, "rounds": {}, "sent": {}, "skills": [], "current": None,
                  "reached_output": False, "debt": False}
        revision = doc.get("revision") if ps.whole(doc.get("revision")) else None
        self.emit("pipeline", "running", snapshot=snapshot, revision=revision,
                  stages=[{"id": n} for n in self.graph.order])
        for t in self.graph.triggers():
            for e in self.graph.out(t, "task") or self.graph.out(t, ""):
                self.s["queue"].append({"node": e["dst"], "port": e["dport"], "from": e["key"], "task": message})
        if not self.graph.triggers():
            # A document without a trigger starts at its worker.
            w = self.graph.worker()
            if w:
                self.s["queue"].append({"node": w, "port": "task", "from": "", "task": message})
        return self.walk(first=True)

    def _run_id(self):
        try:
            dfd = open_dir(self.instance)
            try:
                raw = read_regular(dfd, "run-id", 4096)
            finally:
                os.close(dfd)
            run = raw.decode("utf-8").strip() if raw else ""
        except OSError:
            run = ""
        if not _COMPONENT.match(run):
            raise ps.Failure(ps.FAILED, "the instance names no run")
        return run

    # -- the walk

    def walk(self, first=False):
        """Carries the queued hand-overs on until an agent must work (its step is returned) or
        nothing is left (the run ends). Returns the action the caller carries out."""
        while self.active() and self.s["queue"]:
            item = self.s["queue"].pop(0)
            nid = item["node"]
            key = self.graph.key(nid)
            action = self.step(nid, key, item)
            if action:
                if first:
                    self.emit("pipeline", "done")
                self.save()
                return action
        if first and self.active():
            self.emit("pipeline", "done")
        self.finish()
        self.save()
        return {"action": "end"}

    def forward(self, nid, port, task=None, feedback=None):
        for e in self.graph.out(nid, port):
            if e["loop"] is not None:
                continue
            self.s["queue"].append({"node": e["dst"], "port": e["dport"], "from": e["key"], "task": task,
                                    "feedback": feedback})

    def step(self, nid, key, item):
        task = item.get("task") if item.get("task") is not None else self.s["task"]
        if key.startswith("prep."):
            # As the step inspector tells the user: prep.compose adds its own text to what the
            # engine always sends (its built-in prompt and the project's context); any other
            # prep step's own text takes the place of its built-in prompt. {{TASK}} and
            # {{CONTEXT}} are filled in; a text that does not place the task follows it.
            own = self.graph.prompt(nid)
            builtin = builtin_prompt(key)
            context = self.context()
            if key == "prep.compose":
                parts = [task] + [fill(t, task, context) for t in (builtin, own) if t]
                if context:
                    parts.append("## The project's context\n\n" + context)
                task = "\n\n".join(parts)
            else:
                text = own or builtin
                if text:
                    filled = fill(text, task, context)
                    task = filled if "{{TASK}}" in text else task + "\n\n" + filled
            self.node_event(nid, "done")
            self.forward(nid, "task", task=task)
            return None
        if key in ("skill.use",):
            skill = self.graph.param(nid, "name", "")
            if isinstance(skill, str) and skill.strip():
                self.s["skills"].append(skill.strip())
                self.node_event(nid, "done", note="Skill: " + skill.strip())
            else:
                self.node_event(nid, "skipped", note="No skill is named.")
            self.forward(nid, "task", task=task)
            return None
        if key == "flow.join":
            arrived = self.s["arrived"].setdefault(nid, [])
            if item.get("from") not in arrived:
                arrived.append(item.get("from"))
            wanted = {e["key"] for e in self.graph.incoming(nid)}
            if not wanted.issubset(set(arrived)):
                self.node_event(nid, "waiting", note="Waits for %d of %d wires." % (len(wanted - set(arrived)), len(wanted)))
                return None
            self.s["arrived"][nid] = []
            self.node_event(nid, "done")
            self.forward(nid, "out", task=task, feedback=item.get("feedback"))
            return None
        if key in AGENTS:
            return self.agent(nid, key, task, item.get("feedback"))
        if key in GATE_ROLES or key == "skill.require":
            return self.gate(nid, key, task)
        if key == "out.report":
            self.s["reached_output"] = True
            self.s.setdefault("outputs", []).append(nid)
            return None
        if key == "out.merge":
            self.s["reached_output"] = True
            return None
        if key.startswith("trigger."):
            return None
        self.node_event(nid, "skipped", note="The engine does not run this step.")
        self.forward(nid, "pass", task=task)
        return None

    def context(self):
        try:
            dfd = open_dir(self.instance)
            try:
                raw = read_regular(dfd, "chat-context.md", 16384)
            finally:
                os.close(dfd)
        except OSError:
            return ""
        return raw.decode("utf-8", "replace").strip() if raw else ""

    def agent(self, nid, key, task, feedback):
        """The agent's turn: the text it is given, and which agent."""
        if feedback:
            text = feedback
        else:
            text = task
            own = self.graph.prompt(nid)
            if own:
                text += "\n\n" + fill(own, task, self.context())
            for skill in self.s["skills"]:
                text += '\n\nUse the Claude Code skill "%s" for this (/%s).' % (skill, skill)
            self.s["skills"] = []
        self.s["current"] = {"node": nid, "task": task, "sent_back": bool(feedback)}
        self.node_event(nid, "running")
        effort = self.graph.param(nid, "effort")
        return {"action": "work", "agent": "codex" if key == "agent.codex" else "claude", "node": nid,
                "text": text, "effort": effort if isinstance(effort, str) else None,
                "sent_back": bool(feedback)}

    # -- the end of an agent's turn

    def turn_ended(self, declared=None, steps=None):
        """The worker's turn ended. DECLARED: the outcome it reported ({"result","summary"}),
        or None."""
        cur = self.s.get("current") if self.active() else None
        if not cur:
            return {"action": "none"}
        nid = cur["node"]
        self.s["current"] = None
        self.steps = steps
        if declared:
            result = declared.get("result") if isinstance(declared.get("result"), str) else None
            self.emit("outcome", "declared", node=nid, result=result, note=declared.get("summary") or None)
            if result in ("needs_input", "blocked", "failed"):
                self.emit("run", "done", disposition=result, note=declared.get("summary") or None)
                self.save()
                return {"action": "end"}
        self.forward(nid, "result", task=cur["task"])
        return self.walk()

    def gate(self, nid, key, task):
        """Runs a check on the worker's result; on a failure the findings go back on the
        "fail" wire: along a loop back to an agent at most the loop's "max" times (0: no
        limit), after which the run waits for the user. The limit is the loop's own: what
        another check's loop sent back does not use it up, so a check with a loop is in round
        (its sends so far) + 1 of max + 1, however often the work came back to it ("round" of
        "max" in its events; no "max" without a limit)."""
        back = [e for e in self.graph.out(nid, "fail")]
        loop = next((e for e in back if e["loop"] is not None), None)
        sends = None
        unlimited = False
        if loop is not None:
            m = loop["loop"].get("max")
            if ps.whole(m) and m > 0:
                sends = m
            else:
                # No limit set: the registry's ceiling still stops a loop that never ends, and
                # the run then waits for the user, saying so.
                sends, unlimited = review_ceiling(), True
        looks = self.s["rounds"].get(nid, 0) + 1
        self.s["rounds"][nid] = looks
        sent = self.s.setdefault("sent", {})
        if loop is not None:
            round_ = sent.get(loop["key"], 0) + 1
            rounds = sends + 1
        else:
            # Without a loop each look is the last one it may have.
            round_ = rounds = looks
        shown = None if unlimited else rounds
        self.emit("gate", "running", node=nid)
        self.node_event(nid, "running", round=round_, max=shown)
        self.save()
        # Messages sent meanwhile wait (worker-send queues while "pipeline-gate" stands).
        self.mark("pipeline-gate", True)
        try:
            with self.busy("reviewing" if key in ("gate.review", "gate.reportReview") else "verifying"):
                verdict = self.steps(self, nid, key, round_, rounds)
        finally:
            self.mark("pipeline-gate", False)
        if not self.active():
            return {"action": "end"}
        state, findings, count, prompt = verdict["state"], verdict.get("findings", ""), verdict.get("count"), verdict.get("prompt")
        self.s.setdefault("verdicts", {})[nid] = "%s (round %s)%s" % (
            state, "%d of %d" % (round_, rounds) if shown else str(round_),
            (": " + verdict["note"]) if verdict.get("note") else "")
        if state == "skipped":
            self.node_event(nid, "skipped", note=verdict.get("note"))
            self.forward(nid, "pass", task=task)
            return None
        if state == "passed":
            self.node_event(nid, "passed", round=round_, max=rounds, findings=count, note=verdict.get("note"))
            self.forward(nid, "pass", task=task)
            return None
        if state == "stopped":
            self.emit("pipeline", "cancelled", note=verdict.get("note") or "The run was stopped.")
            return {"action": "end"}
        # Failed.
        note = verdict.get("note") or findings[:600]
        if key in ("gate.review", "gate.reportReview") and findings.strip():
            note = findings.strip()[:600]
        if loop is not None and round_ < rounds and not verdict.get("final"):
            prompt = prompt or send_back_text(key, round_, shown, findings)
            stage_state = "retrying"
            if key == "skill.require":
                # A skill check's failure with a "max" is a sending back; 0: no limit.
                self.emit("gate.skill", "failed", node=nid, attempt=round_, max=shown or 0, note=note, findings=count)
            elif key in ("gate.review", "gate.reportReview"):
                self.emit(key, stage_state, node=nid, round=round_, max=shown, findings=count, note=note)
            else:
                self.node_event(nid, stage_state, round=round_, max=shown, findings=count, note=note)
            sent[loop["key"]] = round_
            target = loop["dst"]
            self.forget_after(target)
            if self.graph.key(target) in AGENTS:
                return self.agent(target, self.graph.key(target), task, prompt or findings)
            self.s["queue"].append({"node": target, "port": loop["dport"], "from": loop["key"], "task": task,
                                    "feedback": prompt or findings})
            return None
        plain = [e for e in back if e["loop"] is None]
        if loop is not None and not plain and not verdict.get("final"):
            # The loop has gone back as often as it may: the work waits for the user, and
            # nothing of the run is finished. The step says what still fails, the run asks.
            ask = limit_note(round_ - 1, unlimited)
            if key == "skill.require":
                self.emit("gate.skill", "waiting", node=nid, attempt=round_, note=note, findings=count)
            else:
                self.node_event(nid, "waiting", round=round_, max=shown, findings=count, note=note)
            self.emit("run", "waiting", note=ask)
            return {"action": "end"}
        if key == "skill.require":
            self.emit("gate.skill", "failed", node=nid, attempt=round_, note=note, findings=count)
        else:
            self.node_event(nid, "failed", round=round_, max=shown, findings=count, note=note)
        if plain:
            self.forward(nid, "fail", task=task, feedback=findings)
            return None
        self.s["debt"] = True
        return None

    @contextlib.contextmanager
    def busy(self, stage):
        """While a step after the worker's turn runs, the chat reads as busy with it as with
        a review ("review-active", "review-stage"); the marks go when the step ends, however
        it ends (the shell's pipeline_turn takes them away after a killed run too)."""
        self.mark("review-stage", True, (stage + "\n").encode("utf-8"))
        self.mark("review-active", True)
        try:
            yield
        finally:
            self.mark("review-active", False)
            self.mark("review-stage", False)

    def checks_after(self, nid):
        """Whether a check or another agent can follow NID."""
        seen, todo = set(), [nid]
        while todo:
            cur = todo.pop()
            for e in self.graph.edges:
                if e["src"] == cur and e["dst"] not in seen:
                    seen.add(e["dst"])
                    todo.append(e["dst"])
        return any(self.graph.key(n) in GATE_ROLES or self.graph.key(n) in AGENTS or self.graph.key(n) == "skill.require"
                   for n in seen)

    def forget_after(self, nid):
        """Work goes back to NID: what its earlier result set going downstream is void, as its
        next result goes down again; what came to a join from elsewhere stays."""
        below, todo = set(), [nid]
        while todo:
            cur = todo.pop()
            for e in self.graph.edges:
                if e["src"] == cur and not e["loop"] and e["dst"] not in below:
                    below.add(e["dst"])
                    todo.append(e["dst"])
        self.s["queue"] = [q for q in self.s["queue"] if q["node"] not in below]
        void = {e["key"] for e in self.graph.edges if e["src"] in below or e["src"] == nid}
        for join, arrived in self.s["arrived"].items():
            self.s["arrived"][join] = [k for k in arrived if k not in void]

    def finish(self):
        if not self.active():
            return
        disposition = "debt" if self.s.get("debt") else "passed"
        note = None
        # A plain run is one turn whose answer the chat shows already: a page of it would
        # only say that again after every message.
        outputs = [] if self.s.get("pipeline") == "plain" else (self.s.get("outputs") or [])
        for nid in outputs:
            if self.reporter:
                with self.busy("verifying"):
                    written = self.reporter(self, nid, disposition)
                if not written:
                    note = "The run's report could not be written."
        self.emit("run", "done", disposition=disposition, note=note)

    def checks_text(self):
        """What the run's checks came to, one line each, for its report."""
        lines = []
        for nid in self.graph.order:
            key = self.graph.key(nid)
            if key not in GATE_ROLES and key != "skill.require":
                continue
            verdict = self.s.get("verdicts", {}).get(nid)
            if verdict:
                title = self.graph.nodes[nid].get("title") or nid
                lines.append("- %s: %s" % (title, verdict))
        return "\n".join(lines)

    def stop(self, note):
        if self.active():
            self.emit("pipeline", "cancelled", note=note)
            self.save()
            return True
        return False


def send_back_text(key, round_, rounds, findings):
    """ROUNDS: the most looks of the check, or None without a limit."""
    which = "check %d of %d" % (round_, rounds) if rounds else "check %d" % round_
    if key == "gate.verify":
        head = ("The project's checks failed after your change (%s). Fix what fails, run the checks, "
                "and end your turn with a short summary of what you changed." % which)
    elif key == "skill.require":
        head = "Your turn was checked for the skill it has to use (%s)." % which
    else:
        head = ("Your change was checked and sent back (%s). Fix this, and end your turn with a short "
                "summary of what you changed." % which)
    return head + "\n\n" + findings.strip() + "\n"


def limit_note(sent, unlimited):
    """What the run says as it waits for the user at its loop's limit: SENT times back."""
    if unlimited:
        return "Rounds back: %d, the most without a limit; the check still fails. Send a message to say how to go on." % sent
    return "Rounds back: %d, the loop's limit; the check still fails. Send a message to say how to go on." % sent


def fill(text, task, context):
    return text.replace("{{TASK}}", task).replace("{{CONTEXT}}", context)


def builtin_prompt(key):
    """The module's built-in prompt in the registry, or ""."""
    try:
        module = (ps.registry().get("modules") or {}).get(key)
    except (OSError, ValueError):
        return ""
    text = module.get("default_prompt") if isinstance(module, dict) else None
    return text.strip() if isinstance(text, str) else ""


def review_ceiling():
    try:
        c = ps.registry().get("review_ceiling")
        return c if ps.whole(c) and c > 0 else 8
    except (OSError, ValueError):
        return 8


def run_step_script(engine, *args, timeout=None):
    """One step of lib/pipeline-steps.sh; (status, its JSON answer or {})."""
    p = subprocess.run(["bash", os.path.join(engine, "lib", "pipeline-steps.sh")] + list(args),
                       stdout=subprocess.PIPE, stderr=None, timeout=timeout)
    answer = {}
    for line in reversed(p.stdout.decode("utf-8", "replace").splitlines()):
        if line.startswith("{"):
            try:
                answer = json.loads(line)
            except ValueError:
                pass
            break
    return p.returncode, answer
