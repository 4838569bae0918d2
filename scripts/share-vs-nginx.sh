#!/bin/bash
# The share server's static throughput beside nginx's on the same files, on loopback: wrk with
# one request per connection against both (the share server answers one request per
# connection), nginx with keep-alive off and one worker, since the share server serves on one
# thread. wrk connects from one address, and the share server admits 8 connections from one
# address (48 in all), so both get 8 connections: with more, wrk counts every refused one. Prints requests per second and the ratio for a small page
# and a 1 MiB file. A measurement, not a test: nothing here fails on a figure.
# Usage: share-vs-nginx.sh <share_serve>
set -uo pipefail
serve="$1"
seconds="${SECONDS_MEASURED:-5}"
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
with open(os.path.join(site, "mib.bin"), "wb") as f:
    f.write(os.urandom(1 << 20))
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

rate() { # requests per second wrk measured for one URL
  wrk -t 2 -c "${CONNECTIONS:-8}" -d "${seconds}s" -H 'Connection: close' "$1" 2>&1 | awk '/^Requests\/sec:/ { print $2 }'
}
status=0
for file in index.html mib.bin; do
  ours="$(rate "http://127.0.0.1:$share_port/s/$token/$file")"
  theirs="$(rate "http://127.0.0.1:$nginx_port/s/$token/$file")"
  if [ -z "$ours" ] || [ -z "$theirs" ]; then
    echo "share-vs-nginx: wrk measured nothing for $file" >&2
    status=1
    continue
  fi
  python3 - "$file" "$ours" "$theirs" <<'PY'
import sys
name, ours, theirs = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
print(f"share server vs nginx, {name}: {ours:.0f} and {theirs:.0f} requests/s, ratio {ours / theirs:.2f}")
PY
done
exec 3>&-
exit $status
