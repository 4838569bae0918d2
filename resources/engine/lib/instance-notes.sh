# The notes an instance's folder holds for the application about work that waits or goes on in a
# reduced way; sourced by engine-common.sh. Each is written aside and renamed in, and removed,
# through folder descriptors (lib/state_file.py, lib/state_tree.py): the agents can write the
# state folder and swap a name in it for a link.
#
#   queue-wait.json {"reason","since"}  why the queued messages wait: "limit" (Claude Code's
#                   usage limit), "codex" (Codex reviews the last change or its window is used
#                   up), "network" (Claude Code cannot reach its service), "pipeline" (the
#                   last message's pipeline is at work), "engine-mismatch" (this engine is
#                   older than the one the application ships). Written as a message is queued and
#                   looked at again while messages wait ("since" kept while the reason stays);
#                   removed once none waits, or when they only wait for a busy worker.
#   peer-claude.running {"started_at","partial"}  Claude Code reads the work in Codex's place;
#                   "partial" the file its answer goes to, under the run's folder.
#   peer-claude.unavailable  why Claude Code could not do so; goes once it did.
#   degraded.md     how the run goes on without what it should have had (its review).
#   runs/<run>/findings.jsonl  the findings of the run's reviews (class "review") and what a
#                   worker that declared itself blocked or in need of input said (class
#                   "blocker" or "needs-user": what the run needs from the user), one
#                   {"text","class","cwd","ts"} a line, the newest SUPERVISOR_FINDINGS_MAX
#                   bytes (262144) kept.

# Writes standard input to REL below the state folder.
engine_state_write() { # REL
    "$ENGINE_PYTHON" "$ENGINE_LIB/state_file.py" write "$(engine_state_dir)" "$1"
}

# Removes REL below the state folder (a link there goes as a link).
engine_state_remove() { # REL
    "$ENGINE_PYTHON" "$ENGINE_LIB/state_tree.py" remove "$(realpath -m -- "$(engine_state_dir)")" "$1"
}

#   app-engine-version  the version of the engine the application ships, as its last message
#                   said (SUPERVISOR_APP_ENGINE_VERSION); none when it said none.

# A whole number as the engine's versions are written: digits only (at most 18, so bash's
# arithmetic holds it), or nothing. The application's value is outside input.
engine_version_number() { # TEXT
    [[ "$1" =~ ^[0-9]{1,18}$ ]] && printf '%d' "$((10#$1))"
}

# The application's message says which engine it ships; the note keeps it for the watchdog's
# pump. A message that says none (a development engine) takes the note away.
engine_app_version_note() { # NAME
    local rel="instances/$1/app-engine-version" version
    version="$(engine_version_number "${SUPERVISOR_APP_ENGINE_VERSION:-}")"
    if [[ -n "$version" ]]; then
        # Unchanged: nothing to write (only a regular file is read).
        [[ -f "$(engine_state_dir)/$rel" && ! -L "$(engine_state_dir)/$rel" ]] &&
            [[ "$(head -c 64 -- "$(engine_state_dir)/$rel" 2>/dev/null)" == "$version" ]] && return 0
        printf '%s\n' "$version" | engine_state_write "$rel"
    elif [[ -e "$(engine_state_dir)/$rel" || -L "$(engine_state_dir)/$rel" ]]; then
        engine_state_remove "$rel"
    fi
}

# True when this engine is older than the one the application ships, as NAME's note says. An
# unreadable or non-numeric version on either side is no mismatch.
engine_is_outdated() { # NAME
    local note own expected
    note="$(engine_state_dir)/instances/$1/app-engine-version"
    # Only a regular file is read: an agent can put a pipe or a link there.
    [[ -f "$note" && ! -L "$note" ]] || return 1
    expected="$(engine_version_number "$(head -c 64 -- "$note" 2>/dev/null | tr -d '[:space:]')")"
    own="$(engine_version_number "$(head -c 64 -- "$ENGINE_LIB/../.engine-version" 2>/dev/null | tr -d '[:space:]')")"
    [[ -n "$expected" && -n "$own" ]] && ((own < expected))
}

# The reason the queued messages of NAME wait now; nothing when they wait for a busy worker.
engine_queue_reason() { # NAME
    local instance
    instance="$(engine_state_dir)/instances/$1"
    if engine_is_outdated "$1"; then
        printf engine-mismatch
    elif [[ -f "$instance/paused-for-limit.json" ]]; then
        if [[ ! -L "$instance/paused-for-limit.json" ]] &&
            [[ "$(head -c 65536 -- "$instance/paused-for-limit.json" 2>/dev/null | jq -r '.provider | strings' 2>/dev/null)" == codex ]]; then
            printf codex
        else
            printf limit
        fi
    elif [[ -f "$instance/offline.json" ]]; then
        printf network
    elif [[ -f "$instance/awaiting-codex" ]] ||
        [[ -f "$instance/review-active" && "$(head -c 64 -- "$instance/review-stage" 2>/dev/null)" != verifying ]]; then
        printf codex
    elif [[ -f "$instance/pipeline-gate" || -f "$instance/pipeline-codex.running" ]]; then
        printf pipeline
    fi
}

# Messages of NAME wait: queue-wait.json says why, since when the reason stands. A wait for a
# busy worker has no note: the application then reads the worker's own state (its usage-limit
# pause among them).
engine_queue_wait() { # NAME
    local rel="instances/$1/queue-wait.json" reason since=""
    reason="$(engine_queue_reason "$1")"
    if [[ -z "$reason" ]]; then
        [[ -e "$(engine_state_dir)/$rel" || -L "$(engine_state_dir)/$rel" ]] && engine_state_remove "$rel"
        return 0
    fi
    # Only a regular file is read: an agent can put a pipe there that no one writes.
    if [[ -f "$(engine_state_dir)/$rel" && ! -L "$(engine_state_dir)/$rel" ]]; then
        since="$(head -c 4096 -- "$(engine_state_dir)/$rel" 2>/dev/null |
            jq -r --arg r "$reason" 'select(.reason == $r) | .since | numbers | floor' 2>/dev/null)"
        # Unchanged: nothing to write.
        [[ "$since" =~ ^[0-9]+$ ]] && return 0
    fi
    since="$(date +%s)"
    jq -cn --arg r "$reason" --argjson s "$since" '{reason: $r, since: $s}' | engine_state_write "$rel"
}

# Looked at while the watchdog watches: the note follows the reason while messages wait and
# goes once none does.
engine_queue_wait_settle() { # NAME
    local instance
    instance="$(engine_state_dir)/instances/$1"
    if compgen -G "$instance/pending/*.json" >/dev/null; then
        engine_queue_wait "$1"
    elif [[ -e "$instance/queue-wait.json" || -L "$instance/queue-wait.json" ]]; then
        engine_state_remove "instances/$1/queue-wait.json"
    fi
}

# Claude Code begins reading the work in Codex's place; its answer goes to PARTIAL.
engine_peer_claude_begin() { # NAME PARTIAL
    jq -cn --arg p "$2" '{started_at: (now | floor), partial: $p}' | engine_state_write "instances/$1/peer-claude.running"
}

# Claude Code's reading ended: with REASON it could not do it, without it did.
engine_peer_claude_end() { # NAME [REASON]
    engine_state_remove "instances/$1/peer-claude.running"
    if [[ -n "${2:-}" ]]; then
        printf '%s\n' "$2" | engine_state_write "instances/$1/peer-claude.unavailable"
    else
        engine_state_remove "instances/$1/peer-claude.unavailable"
    fi
}

# The run of NAME goes on in a reduced way, as TEXT says; no TEXT: it no longer does.
engine_degraded() { # NAME [TEXT]
    if [[ -n "${2:-}" ]]; then
        printf '%s\n' "$2" | engine_state_write "instances/$1/degraded.md"
    else
        engine_state_remove "instances/$1/degraded.md"
    fi
}

# The findings of a review (its answer's lines beginning with "- " or "* ", as
# codex_findings_count counts them) join RUN's findings log, each of CLASS, in the folder CWD,
# found now. Nothing is written when the answer holds none.
engine_record_findings() { # RUN CLASS CWD < ANSWER
    local limit="${SUPERVISOR_FINDINGS_MAX:-262144}" lines
    engine_plain_component "$1" || return 1
    [[ "$limit" =~ ^[1-9][0-9]*$ ]] || limit=262144
    lines="$(jq -cR --arg class "$2" --arg cwd "$3" --arg ts "$(date -u +%Y-%m-%dT%H:%M:%SZ)" '
        capture("^\\s*[-*]\\s+(?<text>.*\\S)\\s*$")? | .text[0:2000]
        | {text: ., class: $class, cwd: $cwd, ts: $ts}')" || return 1
    [[ -n "$lines" ]] || return 0
    printf '%s\n' "$lines" |
        "$ENGINE_PYTHON" "$ENGINE_LIB/state_file.py" add "$(engine_state_dir)" "runs/$1/findings.jsonl" "$limit"
}

# One finding, TEXT as it is (trimmed, at most 2000 characters), joins RUN's findings log.
engine_record_finding() { # RUN CLASS CWD TEXT
    local limit="${SUPERVISOR_FINDINGS_MAX:-262144}"
    engine_plain_component "$1" || return 1
    [[ "$limit" =~ ^[1-9][0-9]*$ ]] || limit=262144
    [[ "$4" =~ [^[:space:]] ]] || return 0
    jq -cn --arg text "$4" --arg class "$2" --arg cwd "$3" --arg ts "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
        '{text: ($text | gsub("^\\s+|\\s+$"; "") | .[0:2000]), class: $class, cwd: $cwd, ts: $ts}' |
        "$ENGINE_PYTHON" "$ENGINE_LIB/state_file.py" add "$(engine_state_dir)" "runs/$1/findings.jsonl" "$limit"
}
