#!/bin/bash
# The real Claude Code cut off from its model service: the turn that cannot reach it makes the
# worker wait for the network (offline.json), messages sent meanwhile wait with it
# (queue-wait.json), and once the service takes connections again the worker is told to go on
# and the queued message follows.
. "$(dirname "${BASH_SOURCE[0]}")/reallib.sh"

project="$WORLD/project"
instance_of() { echo "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$project")"; }
send() { # TEXT: one chat message, its answer in $WORLD/sent
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "$project" - - - "$1" >"$WORLD/sent" 2>&1
}

case_cut_off_from_the_service() {
    make_project "$project"
    claude_home_used --key "$project"
    # Claude Code's address: a port held bound but not listening (every connection refused)
    # until the test lets it pass connections on to the model service.
    python3 -c '
import os, socket, sys, threading, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
while not os.path.exists(sys.argv[1]):
    time.sleep(0.05)
s.listen(16)
def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    finally:
        for c in (a, b):
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
while True:
    client = s.accept()[0]
    upstream = socket.create_connection(("127.0.0.1", int(sys.argv[2])))
    threading.Thread(target=pipe, args=(client, upstream), daemon=True).start()
    threading.Thread(target=pipe, args=(upstream, client), daemon=True).start()
' "$WORLD/online" "$PORT" >"$WORLD/cut-port" &
    local holder=$!
    wait_for "the cut-off port is held" test -s "$WORLD/cut-port"
    # Claude Code gives up at once rather than after its own retries.
    ANTHROPIC_BASE_URL="http://127.0.0.1:$(cat "$WORLD/cut-port")" CLAUDE_CODE_MAX_RETRIES=0 SUPERVISOR_OFFLINE_RETRY=1 \
        engine start "$project" --no-attach >"$WORLD/out" 2>&1
    check "the start succeeds" equals "$?" 0 || { cat "$WORLD/out"; kill "$holder"; return 1; }
    send "look at the build"
    wait_for "the turn that cannot reach the service waits for the network" test -s "$(instance_of)/offline.json"
    check "with Claude Code's own words" grep -q "ECONNREFUSED\|Connection" "$(instance_of)/offline.json"
    send "and the tests"
    check "a message meanwhile is queued" grep -qx "TIER=queued" "$WORLD/sent"
    check "waiting for the network" equals "$(jq -r .reason "$(instance_of)/queue-wait.json")" network
    touch "$WORLD/online"
    wait_for "once the service takes connections the worker is told to go on" transcript_has "The connection to the model service is back"
    # Claude Code sends the turn it could not send with the words that resume it.
    wait_for "and the turn that could not reach the service is answered" transcript_has "Answer to: look at the build"
    wait_for "and the queued message follows" transcript_has "Answer to: and the tests"
    check "no longer offline" test ! -e "$(instance_of)/offline.json"
    wait_for "nothing waits" test ! -e "$(instance_of)/queue-wait.json"
    engine stop "$project" >/dev/null
    kill "$holder" 2>/dev/null
}

run_cases
