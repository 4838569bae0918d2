# The documents of a run the application shows as its milestones: the worker's plan
# (instances/<name>/plan.md, the plan Claude Code presented on leaving its plan mode, the
# ExitPlanMode tool's "plan") and its research notes (research.md, the summary of an outcome
# declared succeeded_research). Sourced after engine-common.sh, with STATE_DIR set.

# The plan among the transcript's lines after byte OFFSET, written to plan.md when there is
# one (the last, should it present several); prints the offset to look from next time, the
# start of a line not yet complete.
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
for raw in chunk[:end].splitlines():
    try:
        line = json.loads(raw)
    except ValueError:
        continue
    if not isinstance(line, dict) or line.get("type") != "assistant":
        continue
    content = (line.get("message") or {}).get("content")
    for part in content if isinstance(content, list) else []:
        if isinstance(part, dict) and part.get("type") == "tool_use" and part.get("name") == "ExitPlanMode":
            text = (part.get("input") or {}).get("plan")
            if isinstance(text, str) and text.strip():
                plan = text
if plan is not None:
    with open(out, "w", encoding="utf-8") as f:
        f.write(plan[:262144].rstrip("\n") + "\n")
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
