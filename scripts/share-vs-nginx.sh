#!/bin/bash
# The share server's static throughput beside nginx's on the same files, on loopback: wrk with
# one request per connection against both (`Connection: close`; the share server answers one
# request per connection), nginx with keep-alive off and one worker, since the share server
# serves on one thread. The share server admits 8 connections from one address (48 in all) and
# wrk cannot choose its source address, so wrk runs with a preloaded shim (source_address.so
# beside share_serve) that binds each of its threads' connections to its own 127.0.0.x:
# 8 connections come from 2 addresses, 48 from 6, never more than 8 from one, as phones'
# would. Prints requests per second of both and their ratio for a 2 KiB file, a small page and
# a 16 MiB file at 8 and at 48 connections, each with both servers' CPU time per request and
# the machine's load then.
# A measurement, not a test: nothing here fails on a figure.
# Usage: share-vs-nginx.sh <share_serve>
set -uo pipefail
serve="$1"
# Each server is measured twice for half of this, in the order ours, nginx, nginx, ours, so a
# load rising or falling over the run weighs on both alike.
seconds="${SECONDS_MEASURED:-6}"
half=$(( seconds / 2 < 1 ? 1 : seconds / 2 ))
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || { echo "share-vs-nginx: $tool is not installed" >&2; exit 1; }
done
tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-share-bench-XXXXXX")"
serve_pid="" nginx_pid=""
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/site" "$tmp/nginx"
python3 - "$tmp/site" <<'PY'
import os, sys
site = sys.argv[1]
with open(os.path.join(site, "index.html"), "w") as f:
    f.write("<!doctype html><title>bench</title>" + "<p>shared page</p>\n" * 200)
with open(os.path.join(site, "two.bin"), "wb") as f:
    f.write(os.urandom(2048))
with open(os.path.join(site, "big.bin"), "wb") as f:
    f.write(os.urandom(16 << 20))
PY

# The share server, told to end when its standard input closes.
exec 3> >(exec "$serve" "$tmp/site" >"$tmp/serve.out" 2>"$tmp/serve.err")
serve_pid=$!
for _ in $(seq 1 200); do [ -s "$tmp/serve.out" ] && break; sleep 0.05; done
read -r share_port token <"$tmp/serve.out" || { echo "share-vs-nginx: the share server did not start" >&2; cat "$tmp/serve.err" >&2; exit 1; }

nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
cat >"$tmp/nginx/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $tmp/nginx/nginx.pid;
error_log $tmp/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  keepalive_timeout 0;
  sendfile on;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  types { text/html html; application/octet-stream bin; }
  server {
    listen 127.0.0.1:$nginx_port;
    location /s/$token/ { alias $tmp/site/; }
  }
}
CONF
nginx -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" -e "$tmp/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 1 200); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/s/$token/index.html" && break; sleep 0.05; done

shim="$(dirname "$serve")/source_address.so"
[ -f "$shim" ] || { echo "share-vs-nginx: $shim is not built" >&2; exit 1; }
# CPU ticks (user and system) a process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Requests per second, wrk's error count and the server's CPU microseconds per request for one
# URL, from `connections` connections on connections/8 threads (at least 2), each thread from
# its own loopback address. The CPU per request barely moves with the machine's load, which
# the rates on a shared machine do.
measure() {
  local url="$1" connections="$2" server="$3" threads sources="" i before after
  before="$(ticks "$server")"
  threads=$(( connections / 8 < 2 ? 2 : connections / 8 ))
  for i in $(seq 1 "$threads"); do sources="$sources 127.0.0.$(( i + 1 ))"; done
  ORVANE_SOURCES="$sources" LD_PRELOAD="$shim" \
    wrk -t "$threads" -c "$connections" -d "${half}s" -H 'Connection: close' "$url" >"$tmp/wrk.out" 2>&1
  after="$(ticks "$server")"
  awk -v cpu="$(( after - before ))" -v hz="$(getconf CLK_TCK)" '
    /^Requests\/sec:/ { rate = $2 }
    / requests in / { count = $1 }
    /Socket errors:/ { errors += $4 + $6 + $8 + $10 }
    /Non-2xx/ { errors += $NF }
    END { if (count > 0) printf "%s %d %.0f\n", rate, errors, cpu / hz * 1e6 / count }' "$tmp/wrk.out"
}
status=0
for connections in 8 48; do
  for file in two.bin index.html big.bin; do
    ours_url="http://127.0.0.1:$share_port/s/$token/$file"
    theirs_url="http://127.0.0.1:$nginx_port/s/$token/$file"
    ours1="$(measure "$ours_url" "$connections" "$serve_pid")"
    theirs1="$(measure "$theirs_url" "$connections" "$nginx_pid")"
    theirs2="$(measure "$theirs_url" "$connections" "$nginx_pid")"
    ours2="$(measure "$ours_url" "$connections" "$serve_pid")"
    load="$(cut -d' ' -f1 /proc/loadavg)"
    if [ -z "$ours1" ] || [ -z "$ours2" ] || [ -z "$theirs1" ] || [ -z "$theirs2" ]; then
      echo "share-vs-nginx: wrk measured nothing for $file at $connections connections" >&2
      status=1
      continue
    fi
    python3 - "$file" "$connections" "$load" $ours1 $ours2 $theirs1 $theirs2 <<'PY'
import sys
name, connections, load = sys.argv[1], sys.argv[2], sys.argv[3]
def both(at):  # the two halves' mean rate, summed errors, mean CPU per request
    a, b = sys.argv[at:at + 3], sys.argv[at + 3:at + 6]
    return (float(a[0]) + float(b[0])) / 2, int(a[1]) + int(b[1]), (float(a[2]) + float(b[2])) / 2
ours, our_errors, our_cpu = both(4)
theirs, their_errors, their_cpu = both(10)
errors = f", errors {our_errors} and {their_errors}" if our_errors or their_errors else ""
print(f"share server vs nginx, {name:10} at {connections:>2} connections: {ours:8.0f} and {theirs:8.0f} requests/s,"
      f" ratio {ours / theirs:.2f}; CPU per request {our_cpu:.0f} and {their_cpu:.0f} us (load {load}{errors})")
PY
  done
done
exec 3>&-
exit $status
