#!/bin/bash
# The agent tools under $IDIR: each writes the request its application service reads and
# gives back the reply; no service, no request; an unanswered request is taken back; the
# report's finishing command builds the page and names it for the application.
. "${TEST_LIB:?}"

IDIR="$ENGINE_DIR/idir"
project="$WORLD/tool project"
mkdir -p "$project"
cd "$project" || exit 1

# A stand-in for one of the application's services: answers each request with REPLY (jq over
# the request), proven to the session holding s.own as the application proves its answers, and
# keeps the requests it saw.
serve() { # FOLDER REPLY_JQ
    local dir="$1" reply="$2" f id
    mkdir -p "$dir" "$WORLD/seen"
    while :; do
        for f in "$dir"/*.json; do
            [ -f "$f" ] || continue
            id="$(basename "$f" .json)"
            [ "$id" = service ] && continue
            [ -e "$dir/$id.done" ] && continue
            cp "$f" "$WORLD/seen/$(basename "$dir").json"
            printf '%s' "$id" >"$WORLD/seen/$(basename "$dir").id"
            signed_answer "$id" s.own "$(jq -c "$reply" "$f")" >"$dir/.$id" && mv "$dir/.$id" "$dir/$id.done"
        done
        poll_pause 5
    done
}
heartbeat() { mkdir -p "$(dirname "$1")"; jq -cn --argjson pid "$$" "{pid: \$pid, since: (now | floor)} + ${2:-{\}}" >"$1"; }
seen() { local f="$1"; shift; jq -c "$@" "$WORLD/seen/$f.json"; }
# Whether the request last seen in FOLDER is proven under SECRET: the HMAC-SHA256 of its id, a
# line feed and its text before "proof".
proven_under() { # FOLDER SECRET
    python3 - "$WORLD/seen/$1.json" "$(cat "$WORLD/seen/$1.id")" "$2" <<'PY'
import hashlib, hmac, re, sys
path, ident, secret = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(path, 'rb').read().rstrip(b'\n')
m = re.fullmatch(rb'(\{.*),"proof":"([0-9a-f]{64})"\}', text, re.S)
if not m:
    print('no proof')
    sys.exit()
mac = hmac.new(secret.encode(), ident.encode() + b'\n' + m.group(1) + b'}', hashlib.sha256).hexdigest().encode()
print('proven' if hmac.compare_digest(mac, m.group(2)) else 'not proven')
PY
}

S="$SUPERVISOR_STATE_DIR"
# A heartbeat stays fresh for an hour here, so a slow machine does not age it between two
# calls; the stale one below is decades old.
export SUPERVISOR_SERVICE_STALE=3600
heartbeat "$S/decision-requests/service.json"
serve "$S/decision-requests" '{ok: true, chat: "Chat", report: .path}' &
# The session's own secret goes with a request that acts for its chat: from its environment
# only, never from a token file beside an instance the caller names.
mkdir -p "$S/instances/other-product"
printf 's.other-product' >"$S/instances/other-product/chat-turn"
out="$(CORVATHANE_INSTANCE=other-product ORVANE_CHAT_TURN=s.own "$IDIR/decide" "report.md")"; code=$?
check "decide: the reply of the service" equals "$code:$(jq -r .chat <<<"$out")" "0:Chat"
check "decide: the request names the report and the project, absolute" equals "$(seen decision-requests '[.path, .project]')" \
    "$(jq -cn --arg p "$(pwd -P)" '[$p + "/report.md", $p]')"
check "decide: proven under the session's own secret" equals "$(proven_under decision-requests s.own)" "proven"
check "decide: the secret is in no file" equals "$(seen decision-requests 'has("turn")'):$(grep -c s.own "$WORLD/seen/decision-requests.json")" "false:0"
rm -f "$WORLD/seen/decision-requests.json"
out="$(CORVATHANE_INSTANCE=other-product env -u ORVANE_CHAT_TURN "$IDIR/decide" "report.md" 2>&1)"; code=$?
check "decide: without one of its own, nothing is asked" equals "$code:$(test -e "$WORLD/seen/decision-requests.json" && echo asked)" "1:"
check "decide: and it says why" grep -qF "started without its secret" <<<"$out"
kill %1
# From here on the sessions hold their secret.
export ORVANE_CHAT_TURN=s.own

heartbeat "$S/share-requests/service.json" '{enabled: true}'
serve "$S/share-requests" 'if .title == "Site" then {ok: true, token: "t", scope: "site", urls: ["http://x/"]} else {ok: false, error: "no title"} end' &
out="$(CORVATHANE_INSTANCE=other-product ORVANE_CHAT_TURN=s.own "$IDIR/phone-link" /srv/site --title Site)"; code=$?
check "phone-link: shared" equals "$code:$(jq -r .scope <<<"$out")" "0:site"
check "phone-link: the request" equals "$(seen share-requests '[.path, .title]')" '["/srv/site","Site"]'
check "phone-link: proven under the session's own secret" equals "$(proven_under share-requests s.own)" "proven"
out="$("$IDIR/phone-link" -- "-odd name" 2>&1)"; code=$?
check "phone-link: a refusal is exit 1 with the service's words" equals "$code:$out" "1:no title"
check "phone-link: a name beginning with - is a path" equals "$(seen share-requests '.path')" "\"$(pwd -P)/-odd name\""
kill %1

heartbeat "$S/capture-requests/service.json"
serve "$S/capture-requests" '{ok: true, path: .out}' &
out="$("$IDIR/capture" --out shot.png --region 0,0,100,50)"; code=$?
check "capture: prints the picture's path" equals "$code:$out" "0:$(pwd -P)/shot.png"
check "capture: the region is passed" equals "$(seen capture-requests '.region')" '"0,0,100,50"'
"$IDIR/capture" --window-pid 12 >/dev/null
check "capture: a window by its process" equals "$(seen capture-requests '[.window_pid, has("region")]')" '[12,false]'
"$IDIR/capture" --region 'x;rm' >/dev/null 2>&1
check "capture: a region that is no rectangle is a bad call" equals "$?" "2"
ORVANE_CHAT_TURN=s.own "$IDIR/capture" --out shot.png >/dev/null
check "capture: proven under the session's own secret" equals "$(proven_under capture-requests s.own)" "proven"
check "capture: the secret is in no file" equals "$(grep -c s.own "$WORLD/seen/capture-requests.json")" "0"
kill %1

heartbeat "$S/ui-requests/service.json" '{trusted: true, enabled: true}'
serve "$S/ui-requests" '{ok: true, echo: .}' &
"$IDIR/ui" type --pid 42 --ref w0.c3 --text '$(date) "x"' >/dev/null
check "ui: the action and its keys, text as it is" equals "$(seen ui-requests -S 'del(.asked_at, .proof)')" \
    '{"action":"type","pid":42,"ref":"w0.c3","text":"$(date) \"x\""}'
"$IDIR/ui" explode >/dev/null 2>&1
check "ui: an unknown action is a bad call" equals "$?" "2"
ORVANE_CHAT_TURN=s.own "$IDIR/ui" click --pid 42 --at 5,5 >/dev/null
check "ui: proven under the session's own secret" equals "$(proven_under ui-requests s.own)" "proven"
check "ui: the point keeps its key, the time goes under asked_at" equals \
    "$(seen ui-requests '[.at, (.asked_at | type), has("turn")]')" '["5,5","number",false]'
kill %1

# The browser's heartbeat has no time: its living process counts. The run's token is the one
# its own session was started with (ORVANE_BROWSER_TOKEN), never one found beside an instance
# the caller names, nor beside the folder it works in: another run's token (an older engine's
# file held it in the clear) is never sent. While the browser is on, the request goes to its
# broker with the token in "authorization", and no file (nor command line) ever holds it.
name="$(engine_instance_name "$project")"
own=0123456789abcdef0123456789abcdef
for run in other-run "$name"; do
    mkdir -p "$S/instances/$run"
    echo '{"token":"ffffffffffffffffffffffffffffffff","unattended":false}' >"$S/instances/$run/browser.json"
done
mkdir -p "$S/browser" "$WORLD/seen"
# A stand-in for the broker's request door: keeps the last request's path, authorization and
# body, and the command lines of the processes that lived meanwhile.
python3 - "$WORLD/broker-port" "$WORLD/seen/broker.json" <<'PY' &
import http.server, json, os, sys
port_file, seen = sys.argv[1], sys.argv[2]
class Door(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0'))).decode()
        lines = []
        for pid in os.listdir('/proc'):
            try:
                # The whole command line, its words NUL-separated: every word is looked at.
                lines.append(open('/proc/%s/cmdline' % pid, 'rb').read().replace(b'\0', b' ').decode('utf-8', 'replace'))
            except (OSError, ValueError):
                pass
        with open(seen + '.part', 'w') as f:
            json.dump({'path': self.path, 'authorization': self.headers.get('Authorization'), 'body': json.loads(body),
                       'cmdlines': lines}, f)
        os.rename(seen + '.part', seen)
        reply = json.dumps({'ok': True, 'state': 'free', 'enabled': True, 'sites': [], 'others': [], 'tabs': 0}).encode()
        self.send_response(200)
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Door)
server.daemon_threads = True
with open(port_file + '.part', 'w') as f:
    f.write(str(server.server_port))
os.rename(port_file + '.part', port_file)
server.serve_forever()
PY
broker=$!
wait_for "the stand-in broker" test -s "$WORLD/broker-port"
jq -cn --argjson pid "$$" --argjson port "$(cat "$WORLD/broker-port")" '{blocked: [], enabled: true, pid: $pid, port: $port, sites: []}' >"$S/browser/service.json"
# session token | instance named | exit | token sent ("-": nothing asked)
while IFS='|' read -r token instance want sent; do
    rm -f "$WORLD/seen/broker.json"
    out="$(env ${token:+ORVANE_BROWSER_TOKEN=$token} ${instance:+CORVATHANE_INSTANCE=$instance} "$IDIR/browser" status 2>&1)"; code=$?
    check "browser ($token|$instance): exit" equals "$code" "$want"
    if [ "$sent" = - ]; then
        check "browser ($token|$instance): nothing asked" test ! -e "$WORLD/seen/broker.json"
        check "browser ($token|$instance): says why" grep -qF "this run has no browser access" <<<"$out"
    else
        check "browser ($token|$instance): its own token, in the header" equals \
            "$(jq -c '[.path, .authorization, .body]' "$WORLD/seen/broker.json")" "[\"/orvane/browser-request\",\"Bearer $sent\",{\"op\":\"status\"}]"
        check "browser ($token|$instance): on no command line" equals "$(jq --arg t "$sent" '[.cmdlines[] | select(contains($t))] | length' "$WORLD/seen/broker.json")" 0
        check "browser ($token|$instance): no file of the state folder holds it" bash -c '! grep -rqF -- "$1" "$2"' _ "$sent" "$S"
        check "browser ($token|$instance): the request folder is not used" test ! -e "$S/browser-requests"
    fi
done <<EOF_CASES
$own|other-run|0|$own
$own||0|$own
|other-run|1|-
||1|-
EOF_CASES
export ORVANE_BROWSER_TOKEN="$own"
out="$("$IDIR/browser" status)"; code=$?
check "browser: status" equals "$code:$(jq -r .state <<<"$out")" "0:free"
"$IDIR/browser" sign-in "https://example.org/login" >/dev/null
check "browser: sign-in" equals "$(jq -c '.body | [.op, .url]' "$WORLD/seen/broker.json")" '["signIn","https://example.org/login"]'
"$IDIR/browser" sign-in "file:///etc/passwd" >/dev/null 2>&1
check "browser: only web addresses" equals "$?" "2"
kill "$broker"
wait "$broker" 2>/dev/null
out="$("$IDIR/browser" status 2>&1)"; code=$?
check "browser: a broker that does not answer: 3, and why" equals "$code:$(grep -c 'did not answer' <<<"$out")" "3:1"
# Off: the request file asks what needs no run, and names none.
jq -cn --argjson pid "$$" '{blocked: [], enabled: false, pid: $pid, port: 0, sites: []}' >"$S/browser/service.json"
serve "$S/browser-requests" '{ok: true, state: "off", enabled: false, sites: []}' &
server=$!
out="$("$IDIR/browser" status)"; code=$?
check "browser off: status" equals "$code:$(jq -r .state <<<"$out")" "0:off"
check "browser off: the request names no run" equals "$(seen browser-requests -c 'del(.at, .proof)')" '{"op":"status"}'
check "browser off: proven under the session's own secret" equals "$(proven_under browser-requests s.own)" "proven"
unset ORVANE_BROWSER_TOKEN
kill "$server"

# No service: nothing is written. A service that does not answer: the request is taken back.
rm -rf "$S/decision-requests"
mkdir -p "$S/decision-requests"
jq -cn --argjson pid "$$" '{pid: $pid, since: 1000}' >"$S/decision-requests/service.json"
out="$("$IDIR/decide" r.md 2>&1)"; code=$?
check "no fresh heartbeat: 3, nothing asked" equals "$code:$(ls "$S/decision-requests" | grep -vc 'service.json\|\.done$')" "3:0"
heartbeat "$S/decision-requests/service.json"
SUPERVISOR_REQUEST_WAIT=1 "$IDIR/decide" r.md >/dev/null 2>&1
check "unanswered: 3 and the request is taken back" equals "$?:$(ls "$S/decision-requests" | grep -vc 'service.json')" "3:0"

# The report's finishing command.
dir="$project/artifacts/.requests/abc"
mkdir -p "$dir"
"$IDIR/artifact" "$dir" "$project" >/dev/null 2>&1
check "artifact without report.json fails" equals "$?" "1"
jq -cn '{title: "T <b>", summary: "S", items: [{caption: "c", before: "a.png", after: "../../../../etc/x.png"}], sections: [{title: "H", body: "B"}]}' >"$dir/report.json"
out="$("$IDIR/artifact" "$dir" "$project")"; code=$?
check "artifact prints the page" equals "$code:$out" "0:$(realpath "$dir")/index.html"
check "and names it in artifact-path" equals "$(cat "$dir/artifact-path")" "$(realpath "$dir")/index.html"
check "the page escapes the texts" grep -qF "<h1>T &lt;b&gt;</h1>" "$dir/index.html"
check "the page shows only pictures beside it" equals "$(grep -o '<img[^>]*>' "$dir/index.html")" '<img src="a.png" alt="">'
jq -cn '{title: "T", summary: "Done.", body: "Done.\n\n## How it was checked\n\n- review: <b>passed</b>\n- `make` **ok**\n\n```\n# kept\n```"}' >"$dir/report.json"
"$IDIR/artifact" "$dir" "$project" >/dev/null
check "the body's Markdown is drawn, escaped" grep -qF \
    '<div><p>Done.</p><h2>How it was checked</h2><ul><li>review: &lt;b&gt;passed&lt;/b&gt;</li><li><code>make</code> <strong>ok</strong></li></ul><pre><code># kept</code></pre></div>' \
    "$dir/index.html"
check "a summary the body begins with is said once" equals "$(grep -o 'Done\.' "$dir/index.html" | wc -l)" 1
mkdir -p "$WORLD/elsewhere"
cp "$dir/report.json" "$WORLD/elsewhere/"
"$IDIR/artifact" "$WORLD/elsewhere" "$project" >/dev/null 2>&1
check "a folder outside the artifacts is refused" equals "$?:$(test -e "$WORLD/elsewhere/artifact-path" && echo written)" "1:"
finish
