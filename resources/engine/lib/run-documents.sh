# The documents of a run the application shows as its milestones: the worker's plan
# (instances/<name>/plan.md, the plan Claude Code presented on leaving its plan mode, the
# ExitPlanMode tool's "plan") and its research notes (research.md, the summary of an outcome
# declared succeeded_research). Sourced after engine-common.sh, with STATE_DIR set.

# The plan among the transcript's lines after byte OFFSET, written to plan.md when there is
# one (the last, should it present several): an ExitPlanMode call counts only once Claude Code
# accepted it (its tool_result no error; "You are not in plan mode" is one). Prints the offset
# to look from next time: the start of a call still waiting for its result, else of a line not
# yet complete.
run_documents_plan() { # NAME TRANSCRIPT OFFSET
    local instance="$STATE_DIR/instances/$1" found next plan
    [[ "$3" =~ ^[0-9]+$ ]] || { printf '0'; return 0; }
    [[ -f "$2" ]] || { printf '%s' "$3"; return 0; }
    found="$(mktemp)" || { printf '%s' "$3"; return 0; }
    next="$("$ENGINE_PYTHON" - "$2" "$3" "$found" <<'PY' 2>/dev/null
import json, sys
path, offset, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(path, "rb") as f:
    f.seek(offset)
    chunk = f.read(64 * 1024 * 1024)
# Only whole lines: one still being written is read next time.
end = chunk.rfind(b"\n") + 1
plan = None
asked = {}  # the calls waiting for their result: id -> (where its line starts, its plan)
at = 0
for raw in chunk[:end].split(b"\n")[:-1]:
    start, at = at, at + len(raw) + 1
    try:
        line = json.loads(raw)
    except ValueError:
        continue
    if not isinstance(line, dict) or line.get("type") not in ("assistant", "user"):
        continue
    content = (line.get("message") or {}).get("content")
    for part in content if isinstance(content, list) else []:
        if not isinstance(part, dict):
            continue
        if line["type"] == "assistant" and part.get("type") == "tool_use" and part.get("name") == "ExitPlanMode":
            text = (part.get("input") or {}).get("plan")
            if isinstance(part.get("id"), str) and isinstance(text, str) and text.strip():
                asked[part["id"]] = (start, text)
        elif line["type"] == "user" and part.get("type") == "tool_result" and part.get("tool_use_id") in asked:
            _, text = asked.pop(part["tool_use_id"])
            if part.get("is_error") is True:
                continue  # refused: not in plan mode, or the user said no
            accepted = line.get("toolUseResult")
            kept = accepted.get("plan") if isinstance(accepted, dict) else None
            plan = kept if isinstance(kept, str) and kept.strip() else text
if plan is not None:
    with open(out, "w", encoding="utf-8") as f:
        f.write(plan[:262144].rstrip("\n") + "\n")
if asked:
    end = min(start for start, _ in asked.values())
print(offset + end)
PY
)" || next="$3"
    [[ "$next" =~ ^[0-9]+$ ]] || next="$3"
    if [[ -s "$found" ]]; then
        engine_write_atomically "$instance/plan.md" <"$found"
    fi
    rm -f -- "$found"
    printf '%s' "$next"
}

# The research notes of an outcome declared succeeded_research: its summary. Any other
# outcome leaves the notes a run already wrote.
run_documents_research() { # NAME WORD SUMMARY
    [[ "$2" == succeeded_research && -n "$3" ]] || return 0
    printf '%s\n' "$3" | engine_write_atomically "$STATE_DIR/instances/$1/research.md"
}
