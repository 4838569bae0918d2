"""The conversation entries a state folder holds: conversations.json with the journal beside it
replayed over it, as the application reads them at a start (a line puts an entry by id, in its
place or at the end, or removes one; an unfinished last line is a write that never returned)."""
import json
import os


def load(state):
    path = os.path.join(state, "conversations.json")
    journal = os.path.join(state, "conversations.journal")
    # Before the first whole write, the journal may be all there is.
    entries = json.load(open(path, encoding="utf-8")) if os.path.exists(path) or not os.path.exists(journal) else []
    if isinstance(entries, dict):
        entries = entries.get("entries", [])
    if not os.path.exists(journal):
        return entries
    at = {e.get("id"): i for i, e in enumerate(entries) if isinstance(e, dict)}
    with open(journal, encoding="utf-8") as lines:
        for line in lines:
            if not line.endswith("\n"):
                break
            record = json.loads(line)
            if "put" in record:
                entry = record["put"]
                if entry.get("id") in at:
                    entries[at[entry["id"]]] = entry
                else:
                    at[entry.get("id")] = len(entries)
                    entries.append(entry)
            elif record.get("removed") in at:
                entries[at.pop(record["removed"])] = None
    return [e for e in entries if e is not None]
