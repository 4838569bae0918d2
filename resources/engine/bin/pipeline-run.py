#!/usr/bin/python3
"""A chat message's pipeline run (lib/pipeline_run.py). Every answer is one JSON line on
standard output.

  check PIPELINE                         0 it can run; 3 not found, 4 refused, with
                                         {"error": the picker's words, "reason"}
  begin INSTANCE PIPELINE MESSAGE_ID --in MESSAGE_FILE [--out TEXT_FILE]
                                         freezes the document, writes the first events and
                                         walks to the first agent: {"action":"work","agent",
                                         "node","text"} (the text also in TEXT_FILE) or
                                         {"action":"end"}
  turn INSTANCE TRANSCRIPT               the worker's turn ended: the checks and reviews
                                         after it; 10 when work went back to a worker, 0 when
                                         the run ended, 3 when no run of this instance goes on
  stop INSTANCE [NOTE]                   the run was stopped: its last event says so
  active INSTANCE                        0 when a run of the instance goes on, else 3
  vanished INSTANCE [NOTE]               the worker's session ended in the middle of its
                                         turn: the run ends there, waiting on the message
                                         sent again; 3 when no worker's turn was under way
  worker PIPELINE                        {"agent": "codex"|"claude"|null}: who the document's
                                         worker step is (its first agent step)"""

import json
import os
import subprocess
import sys
import time

ENGINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ENGINE, "lib"))

import pipeline_run as pr  # noqa: E402
import pipeline_store as ps  # noqa: E402

WORKING = 10


def state_dir():
    return ps.state_dir()


def cmd_check(args):
    if len(args) != 1:
        ps.fail(ps.BAD_INPUT, "check needs a pipeline id")
    refused = pr.unavailable_reason(args[0])
    if refused:
        ps.fail(refused[0], pr.REFUSAL, reason=refused[1])
    ps.answer({"ok": True})


def _read_text(path):
    with open(path, "rb") as f:
        return f.read(4 * 1024 * 1024).decode("utf-8", "replace")


def cmd_begin(args):
    if len(args) < 3:
        ps.fail(ps.BAD_INPUT, "begin needs an instance, a pipeline and a message id")
    name, pid, mid = args[0], args[1], args[2]
    source = ps.option(args, "--in")
    if not source:
        ps.fail(ps.BAD_INPUT, "no --in file")
    run = pr.Run(state_dir(), name)
    run.steps = gate_steps
    run.reporter = write_report
    project = ""
    try:
        project = _read_text(os.path.join(run.instance, "project")).strip()
    except OSError:
        pass
    action = run.begin(pid, mid, _read_text(source), project)
    out = ps.option(args, "--out")
    if out and action.get("action") == "work":
        with open(out, "w", encoding="utf-8") as f:
            f.write(action["text"])
    ps.answer(action)


def _declared(instance):
    try:
        with open(os.path.join(instance, "outcome.json"), "rb") as f:
            o = json.loads(f.read(65536).decode("utf-8"))
    except (OSError, ValueError):
        return None
    return o if isinstance(o, dict) and o.get("declared") is True else None


def cmd_turn(args):
    if len(args) < 1:
        ps.fail(ps.BAD_INPUT, "turn needs an instance")
    run = pr.Run(state_dir(), args[0])
    run.transcript = args[1] if len(args) > 1 else ""
    run.reporter = write_report
    if not run.load() or not run.active():
        ps.answer({"action": "none"})
        return 3
    action = run.turn_ended(_declared(run.instance), steps=gate_steps)
    while action.get("action") == "work":
        if hand_over(run, action):
            ps.answer(action)
            return WORKING
        # The work could not be handed over: the run ends with what it has.
        run.node_event(action["node"], "failed", note="The work could not be handed to the agent.")
        run.s["current"] = None
        run.s["debt"] = True
        action = run.walk()
    run.save()
    ps.answer(action)
    return 0


def hand_over(run, action):
    """Gives the agent its next turn: typed into Claude Code's session, or a turn of Codex."""
    text = os.path.join(run.instance, "pipeline-turn.md")
    dfd = pr.open_dir(run.instance)
    try:
        pr.write_aside(dfd, "pipeline-turn.md", action["text"].encode("utf-8"))
    finally:
        os.close(dfd)
    status, _ = pr.run_step_script(ENGINE, "send", run.name, text, action["agent"], action.get("effort") or "")
    return status in (0, 2)


def cmd_stop(args):
    if len(args) < 1:
        ps.fail(ps.BAD_INPUT, "stop needs an instance")
    run = pr.Run(state_dir(), args[0])
    note = args[1] if len(args) > 1 else "Stopped by you."
    stopped = run.load() and run.stop(note)
    ps.answer({"stopped": bool(stopped)})


VANISHED = ("Claude Code stopped in the middle of its answer, so the answer was cut off. "
            "Send the message again to go on.")


def cmd_vanished(args):
    if len(args) < 1:
        ps.fail(ps.BAD_INPUT, "vanished needs an instance")
    run = pr.Run(state_dir(), args[0])
    if not (run.load() and run.active() and run.s.get("current")):
        ps.answer({"ended": False})
        return 3
    # The worker's step is not working any more: the turn it was in ends with the run, which
    # the user's message sent again starts afresh.
    run.s["current"] = None
    run.emit("run", "done", disposition="vanished", note=args[1] if len(args) > 1 and args[1] else VANISHED)
    run.save()
    ps.answer({"ended": True})
    return 0


def cmd_active(args):
    run = pr.Run(state_dir(), args[0] if args else "")
    if run.load() and run.active():
        ps.answer({"active": True, "message_id": run.s["message_id"]})
        return 0
    ps.answer({"active": False})
    return 3


REPORT_WORDS = 40


def report_key(run):
    """The run's report folder in the state folder's reports/: "YYYY-MM-DD-HHMM-<words>", the
    local time the run began and the message's first words, which the application shows as the
    report's date and title ("chat" when the message has no plain words), a number after it
    when another run took the name. Kept in the run's state, so the report written again lands
    in the same folder."""
    kept = run.s.get("report_key")
    if isinstance(kept, str) and kept and kept.replace("-", "").isalnum() and kept.isascii():
        return kept
    began = os.path.basename(run.s["snapshot"]).rsplit("-", 1)[-1]
    seconds = int(began) / 1000 if began.isdigit() else time.time()
    stamp = time.strftime("%Y-%m-%d-%H%M", time.localtime(seconds))
    first = next((line for line in str(run.s.get("task") or "").splitlines() if line.strip()), "")
    label = ""
    for word in "".join(c if c.isascii() and c.isalnum() else " " for c in first.lower()).split():
        if len(label) + len(word) + (1 if label else 0) > REPORT_WORDS:
            break  # cut at a word, never inside one
        label = label + "-" + word if label else word
    base = stamp + "-" + (label or "chat")
    key, n = base, 2
    while os.path.lexists(os.path.join(state_dir(), "reports", key)):
        key, n = "%s-%d" % (base, n), n + 1
    run.s["report_key"] = key
    run.save()
    return key


def write_report(run, nid, disposition):
    """The report output: the run's report written where the chat shows it (pipeline-steps.sh
    report). True when it was."""
    key = report_key(run)
    brief = os.path.join(run.instance, "pipeline-report.json")
    try:
        dfd = pr.open_dir(run.instance)
    except OSError:
        return False
    try:
        pr.write_aside(dfd, "pipeline-report.json",
                       json.dumps({"task": run.s["task"], "checks": run.checks_text()}, ensure_ascii=False).encode("utf-8"))
    finally:
        os.close(dfd)
    status, _ = pr.run_step_script(ENGINE, "report", run.name, key, disposition, brief, getattr(run, "transcript", ""))
    return status == 0


# ---- the gates ---------------------------------------------------------------------------------

def gate_steps(run, nid, key, round_, rounds):
    """Runs one check in lib/pipeline-steps.sh; its verdict {"state","note","findings",
    "count","prompt"}. While a review waits for Codex, the run says so."""
    g = run.graph
    if key == "gate.verify":
        strict = g.param(nid, "strict", False) is True
        return _steps(run, ["checks", run.name, "1" if strict else "0"])
    if key == "gate.scope":
        return _steps(run, ["scope", run.name])
    if key == "skill.require":
        skill = g.param(nid, "name", "")
        if not isinstance(skill, str) or not skill.strip():
            return {"state": "skipped", "note": "No skill is named."}
        return _steps(run, ["skill", run.name, skill.strip(), getattr(run, "transcript", ""), str(round_), str(rounds)])
    reviewer = g.param(nid, "reviewer", "codex")
    reviewer = reviewer if reviewer in ("codex", "claude") else "codex"
    kind = "report" if key == "gate.reportReview" else "change"
    own = g.prompt(nid)
    return _steps(run, ["review", run.name, getattr(run, "transcript", ""), str(round_), str(rounds), reviewer, kind, own, nid],
                  watch_codex=True, stage=key, node=nid, round_=round_, rounds=rounds)


def _steps(run, args, watch_codex=False, stage=None, node=None, round_=None, rounds=None):
    p = subprocess.Popen(["bash", os.path.join(ENGINE, "lib", "pipeline-steps.sh")] + args, stdout=subprocess.PIPE)
    waiting = False
    if watch_codex:
        # Codex out of its window or out of reach: the review waits; the run says so, and
        # that it goes on once Codex answers again.
        decision = os.path.join(run.instance, "codex-decision.json")
        awaiting = os.path.join(run.instance, "awaiting-codex")
        while p.poll() is None:
            why = _codex_wait(decision, awaiting)
            if why and not waiting:
                waiting = True
                run.emit(stage, "waiting", node=node, round=round_, max=rounds, reason=why[0], note=why[1])
            elif not why and waiting:
                waiting = False
                run.emit(stage, "running", node=node, round=round_, max=rounds)
            time.sleep(0.3)
    out = p.communicate()[0].decode("utf-8", "replace")
    verdict = {}
    for line in reversed(out.splitlines()):
        if line.startswith("{"):
            try:
                verdict = json.loads(line)
            except ValueError:
                pass
            break
    if not isinstance(verdict, dict) or verdict.get("state") not in ("passed", "failed", "skipped", "stopped"):
        verdict = {"state": "failed", "note": "The check could not be run."}
    if waiting and verdict["state"] != "stopped":
        run.emit(stage, "running", node=node, round=round_, max=rounds)
    return verdict


def _codex_wait(decision, awaiting):
    for path in (decision, awaiting):
        try:
            with open(path, "rb") as f:
                o = json.loads(f.read(65536).decode("utf-8") or "{}")
        except FileNotFoundError:
            continue
        except (OSError, ValueError):
            o = {}
        text = json.dumps(o)
        state = o.get("state") if isinstance(o, dict) else None
        limited = state == "exhausted" or "usage window" in text
        return ("codex-limit" if limited else "unreachable",
                "Codex is over its usage limit: the review waits." if limited else "Codex cannot be reached: the review waits.")
    return None


def cmd_worker(args):
    if len(args) != 1:
        ps.fail(ps.BAD_INPUT, "worker needs a pipeline id")
    _, doc = ps.load(args[0])
    graph = pr.Graph(ps.normalise(doc))
    worker = graph.worker()
    agent = None
    if worker:
        agent = "codex" if graph.key(worker) == "agent.codex" else "claude"
    ps.answer({"agent": agent})


COMMANDS = {"worker": cmd_worker, "check": cmd_check, "begin": cmd_begin, "turn": cmd_turn, "stop": cmd_stop, "active": cmd_active,
            "vanished": cmd_vanished}


def main(argv):
    if not argv or argv[0] not in COMMANDS:
        ps.fail(ps.BAD_INPUT, "usage: pipeline-run.py %s ..." % "|".join(COMMANDS))
    return COMMANDS[argv[0]](argv[1:])


if __name__ == "__main__":
    sys.exit(ps.run_main(main))
