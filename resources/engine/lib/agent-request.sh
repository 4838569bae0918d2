# The agent tools' side of the application's request folders (bin/../idir/*): one request
# file <id>.json, written aside and renamed in, answered by <id>.done beside it. Sourced after
# engine-common.sh.
#
# agent_request FOLDER SERVICE_FILE JSON [proven]: 0 and the reply when its "ok" is true, 1 and the
# reply's "error" when not, 3 when the application's service is not running (no heartbeat
# younger than SUPERVISOR_SERVICE_STALE, 30 s, or, for a heartbeat without "since", none
# whose "pid" lives: nothing is written) or did not answer within
# SUPERVISOR_REQUEST_WAIT seconds (120: the request is taken back), 2 a bad call. With
# "proven", a request of a session with its secret goes proven (agent_request_proven, its time
# under TIME_KEY when given); one of a session without goes as it is, and the application
# refuses it.

agent_request() { # FOLDER SERVICE_FILE JSON [proven [TIME_KEY]]
    local dir="$1" service="$2" json="$3" id since stale wait deadline reply text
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
    mkdir -p -- "$dir" || return 1
    id="$(engine_new_uuid)"
    text="$(jq -c . <<<"$json")" || { echo "not a request: $json" >&2; return 2; }
    if [[ "${4:-}" == proven && -n "${ORVANE_CHAT_TURN:-}" ]]; then
        text="$(agent_request_proven "$id" "$text" "${5:-at}")" || { echo "could not prove the request" >&2; return 1; }
    fi
    printf '%s\n' "$text" >"$dir/.$id.tmp" && mv -f -- "$dir/.$id.tmp" "$dir/$id.json" ||
        { rm -f -- "$dir/.$id.tmp"; echo "could not write the request into $dir" >&2; return 1; }
    deadline=$((SECONDS + wait))
    until [[ -s "$dir/$id.done" ]]; do
        if ((SECONDS >= deadline)); then
            rm -f -- "$dir/$id.json"
            echo "Orvane did not answer within $wait s; the request was taken back." >&2
            return 3
        fi
        sleep 0.2
    done
    reply="$(cat -- "$dir/$id.done")"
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
