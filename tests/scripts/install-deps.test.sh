#!/bin/bash
# install-deps.sh while another package manager holds apt's locks: it says that it waits, asks
# apt to wait for the dpkg lock, and tries `apt-get update` again until the lists lock is free;
# a lock that stays held ends it with apt's own error. apt-get, dpkg-query, lslocks, sudo and
# sleep are stand-ins that record what they were asked.
. "$(dirname "$0")/testlib.sh"
SCRIPT="${SCRIPT:?SCRIPT names install-deps.sh}"
bin="$world/bin"
mkdir -p "$bin"
# Every package is installed but one, and npm is there.
cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
[ "${!#}" = tmux ] && exit 1
echo "install ok installed"
FAKE
# `update` fails on the lists lock as many times as the file "held" says.
cat >"$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $*" >>"$WORLD/calls"
if [[ " $* " == *" update "* ]]; then
  held=$(cat "$WORLD/held" 2>/dev/null || echo 0)
  if [ "$held" -gt 0 ]; then
    echo $((held - 1)) >"$WORLD/held"
    # apt speaks the user's language unless told otherwise.
    if [ "${LC_ALL:-}" = C ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
    else
      echo "E: Не вдалося отримати блокування /var/lib/apt/lists/lock. Його тримає процес 4242 (apt-get)" >&2
    fi
    exit 100
  fi
fi
exit 0
FAKE
cat >"$bin/lslocks" <<'FAKE'
#!/bin/bash
[ -f "$WORLD/holder" ] && echo "unattended-upgr 4242 /var/lib/dpkg/lock-frontend"
echo "cron 17 /run/crond.pid"
FAKE
printf '#!/bin/bash\necho "sleep $*" >>"$WORLD/calls"\n' >"$bin/sleep"
printf '#!/bin/bash\nexec "$@"\n' >"$bin/sudo"
printf '#!/bin/bash\necho /usr/bin/npm\n' >"$bin/npm"
chmod +x "$bin"/*
run() { # runs the script; sets out and code
  rm -f "$world/calls"
  out="$(PATH="$bin:$PATH" WORLD="$world" bash "$SCRIPT" 2>&1)"
  code=$?
}
installs() { grep -c "^apt-get .*install" "$world/calls"; }

# The lists lock is held twice, then free; the dpkg lock's holder is seen.
echo 2 >"$world/held"
touch "$world/holder"
run
check "the lists lock is waited for: exit 0" "$code" 0
check "update is tried until the lock is free" "$(grep -c "update" "$world/calls")" 3
check "between tries it waits" "$(grep -c "^sleep" "$world/calls")" 2
check "it says once that it waits, and for whom" \
  "$(grep -c "unattended-upgr (pid 4242) holds the package lock; waiting for it to finish (at most 10 minutes)" <<<"$out")" 1
check "the install waits for the dpkg lock itself" \
  "$(grep -c "^apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends tmux$" "$world/calls")" 1

# Nobody holds a lock: nothing is said about waiting.
rm -f "$world/holder"
run
check "free locks: exit 0" "$code" 0
check "free locks: no word of waiting" "$(grep -c "waiting" <<<"$out")" 0
check "free locks: one install" "$(installs)" 1

# A lock that stays held: apt's error, no install.
echo 100000 >"$world/held"
run
check "a lock held past the wait: exit 1" "$code" 1
check "a lock held past the wait: apt's error is shown" "$(grep -c "Could not get lock /var/lib/apt/lists/lock" <<<"$out")" 1
check "a lock held past the wait: the wait is bounded" "$(grep -c "^sleep" "$world/calls")" 120
check "a lock held past the wait: nothing is installed" "$(installs)" 0
finish
