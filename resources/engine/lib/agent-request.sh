# The agent tools' side of the application's request folders (bin/../idir/*): one request
# file <id>.json, written aside and renamed in, answered by <id>.done beside it. Sourced after
# engine-common.sh.
#
# agent_request FOLDER SERVICE_FILE JSON [proven [TIME_KEY]]: 0 and the reply when its "ok" is
# true, 1 and the reply's "error" when not, 3 when the application's service is not running (no
# heartbeat younger than SUPERVISOR_SERVICE_STALE, 30 s, or, for a heartbeat without "since",
# none whose "pid" lives: nothing is written) or no answer came within SUPERVISOR_REQUEST_WAIT
# seconds (120: the request is taken back), 2 a bad call. Every request proves the session that
# asks (agent_request_proven, its time under TIME_KEY when given), and only an answer the
# application proved to this session counts (agent_await_answer): a session without its secret
# could tell no answer from another agent's text, so it asks nothing (1).

agent_request() { # FOLDER SERVICE_FILE JSON [proven [TIME_KEY]]
    local dir="$1" service="$2" json="$3" id since stale wait reply text
    stale="${SUPERVISOR_SERVICE_STALE:-30}"; [[ "$stale" =~ ^[0-9]+$ ]] || stale=30
    wait="${SUPERVISOR_REQUEST_WAIT:-120}"; [[ "$wait" =~ ^[0-9]+$ ]] || wait=120
    local alive=0 pid
    since="$(jq -r '.since | numbers | floor' -- "$service" 2>/dev/null)" || since=""
    pid="$(jq -r '.pid | numbers | floor' -- "$service" 2>/dev/null)" || pid=""
    if [[ "$since" =~ ^[0-9]+$ ]]; then
        (($(date +%s) - since <= stale)) && alive=1
    elif engine_process_runs "$pid"; then
        # A heartbeat without a time (the browser's) counts while its process lives.
        alive=1
    fi
    if [[ "$alive" == 0 ]]; then
        echo "Orvane is not running this service now (no fresh $(basename "$service") in $(dirname "$service")); nothing was asked." >&2
        return 3
    fi
    if [[ -z "${ORVANE_CHAT_TURN:-}" ]]; then
        echo "this session was started without its secret, so no answer of Orvane's could be told from another agent's text; nothing was asked" >&2
        return 1
    fi
    mkdir -p -- "$dir" || return 1
    id="$(engine_new_uuid)"
    text="$(jq -c . <<<"$json")" || { echo "not a request: $json" >&2; return 2; }
    text="$(agent_request_proven "$id" "$text" "${5:-at}")" || { echo "could not prove the request" >&2; return 1; }
    printf '%s\n' "$text" >"$dir/.$id.tmp" && mv -f -- "$dir/.$id.tmp" "$dir/$id.json" ||
        { rm -f -- "$dir/.$id.tmp"; echo "could not write the request into $dir" >&2; return 1; }
    if ! agent_await_answer "$dir" "$id" "$wait"; then
        rm -f -- "$dir/$id.json"
        agent_unanswered "$wait"
        return 3
    fi
    reply="$AGENT_ANSWER"
    # Answered: the request goes at once (the application keeps the answer for its own
    # bookkeeping).
    rm -f -- "$dir/$id.json"
    if [[ "$(jq -r '.ok' <<<"$reply" 2>/dev/null)" == true ]]; then
        printf '%s\n' "$reply"
        return 0
    fi
    printf '%s\n' "$(jq -r '.error // "the request was refused"' <<<"$reply" 2>/dev/null || echo "an unreadable answer")" >&2
    return 1
}

# Waits up to WAIT seconds for the application's answer to request ID in FOLDER and keeps it
# (without its proof) in AGENT_ANSWER: only "<ID>.done" proven under this session's own secret
# (agent_answer_proven) counts. Anything else at that name (another agent's text, a link, an
# answer that proves nothing) is not believed and left where it is, and the wait goes on; each
# version of it is looked at once. 1 when no proven answer came; AGENT_UNPROVEN_ANSWER is then 1
# when something else lay there.
agent_await_answer() { # FOLDER ID WAIT
    local dir="$1" id="$2" wait="$3" deadline stamp looked="" reply
    AGENT_ANSWER="" AGENT_UNPROVEN_ANSWER=0
    deadline=$((SECONDS + wait))
    while :; do
        if [[ -e "$dir/$id.done" || -L "$dir/$id.done" ]]; then
            stamp="$(stat -c '%i %s %y %z' -- "$dir/$id.done" 2>/dev/null)" || stamp=""
            if [[ -n "$stamp" && "$stamp" != "$looked" ]]; then
                looked="$stamp"
                if reply="$(agent_answer_proven "$id" "$dir/$id.done")"; then
                    AGENT_ANSWER="$reply"
                    return 0
                fi
                AGENT_UNPROVEN_ANSWER=1
            fi
        fi
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# Why no answer came, after agent_await_answer.
agent_unanswered() { # WAIT
    if [[ "${AGENT_UNPROVEN_ANSWER:-0}" == 1 ]]; then
        echo "Orvane gave this session no answer it could prove within $1 s (what lies at the answer's name proves nothing and was not believed: another agent may have written it, or Orvane no longer knows this chat's turn; ask again in the chat); the request was taken back." >&2
    else
        echo "Orvane did not answer within $1 s; the request was taken back." >&2
    fi
}

# Prints the answer in FILE without its proof when it is the application's answer to request
# ID, proven under this session's secret (ORVANE_CHAT_TURN): a regular file (never through a
# link), at most 1 MiB, whose last member is "proof", the lower-case hex HMAC-SHA256 under the
# secret of ID, "/answer", a line feed and the text before "proof". The bytes checked are the
# bytes printed (read once); the secret reaches python through its environment. 1 otherwise.
agent_answer_proven() { # ID FILE
    [[ -n "${ORVANE_CHAT_TURN:-}" ]] || return 1
    python3 -c '
import hashlib, hmac, os, re, stat, sys
ident, path = sys.argv[1], sys.argv[2]
try:
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
except OSError:
    sys.exit(1)
with os.fdopen(fd, "rb") as f:
    if not stat.S_ISREG(os.fstat(f.fileno()).st_mode):
        sys.exit(1)
    data = f.read((1 << 20) + 1)
if len(data) > 1 << 20:
    sys.exit(1)
m = re.fullmatch(rb"(\{.*),\"proof\":\"([0-9a-f]{64})\"\}", data.rstrip(b"\r\n "), re.S)
if not m:
    sys.exit(1)
body = m.group(1) + b"}"
mac = hmac.new(os.environ["ORVANE_CHAT_TURN"].encode(), ident.encode() + b"/answer\n" + body, hashlib.sha256)
if not hmac.compare_digest(mac.hexdigest().encode(), m.group(2)):
    sys.exit(1)
sys.stdout.buffer.write(body)' "$1" "$2"
}

# The request JSON, proven for the application without its secret in it (no file may hold a
# secret: every agent reads the request folders): "turn" dropped, "at" (now, in seconds) added,
# and last "proof", the lower-case hex HMAC-SHA256 under the session's own secret
# (ORVANE_CHAT_TURN) of ID, a line feed and the text before "proof". The time goes under
# TIME_KEY instead of "at" where the door's requests use "at" themselves (ui: a point). The
# secret reaches python through its environment, on no command line. 1 when the session has
# no secret.
agent_request_proven() { # ID JSON [TIME_KEY]
    local body proof
    [[ -n "${ORVANE_CHAT_TURN:-}" ]] || return 1
    body="$(jq -c --arg k "${3:-at}" --argjson at "$(date +%s)" 'del(.turn) + {($k): $at}' <<<"$2")" || return 1
    proof="$(printf '%s\n%s' "$1" "$body" | python3 -c '
import hashlib, hmac, os, sys
sys.stdout.write(hmac.new(os.environ["ORVANE_CHAT_TURN"].encode(), sys.stdin.buffer.read(), hashlib.sha256).hexdigest())')" || return 1
    [[ "$proof" =~ ^[0-9a-f]{64}$ ]] || return 1
    printf '%s,"proof":"%s"}\n' "${body%\}}" "$proof"
}

# The folder an agent works in, made absolute, for the requests that name their project (the
# application takes the project from the asking chat, never from this).
agent_project() { pwd -P; }


# An absolute path from one relative to the working folder.
agent_absolute() { [[ "$1" == /* ]] && printf '%s' "$1" || printf '%s/%s' "$(pwd -P)" "$1"; }
