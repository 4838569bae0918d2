#!/bin/bash
# The command line without any display: help and the version print and exit 0, an unknown
# option is refused with exit 2 before the display is looked for, a plain start still says
# that there is no display.
. "$(dirname "$0")/../scripts/testlib.sh"
orvane="${1:?the orvane program}"
version="${2:?the version}"
run() { # ARGS...: sets out, err and code
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$world" "$orvane" "$@" 2>"$world/err")"
  code=$?
  err="$(cat "$world/err")"
}

for option in --help -h; do
  run "$option"
  check "$option: exit 0" "$code" 0
  check "$option: the usage line" "$(head -1 <<<"$out")" "Usage: orvane [OPTION]... [orvane://week]"
  check "$option: names --version" "$(grep -c -- "-v, --version" <<<"$out")" 1
  check "$option: nothing on standard error" "$err" ""
done
for option in --version -v; do
  run "$option"
  check "$option: exit 0" "$code" 0
  check "$option: the version" "$out" "Orvane $version"
done
# Qt's own options before it are let through.
run -platform xcb --version
check "after a Qt option: the version" "$out" "Orvane $version"

run --frobnicate
check "an unknown option: exit 2" "$code" 2
check "an unknown option: named" "$(head -1 <<<"$err")" "orvane: unknown option '--frobnicate'"
check "an unknown option: nothing on standard output" "$out" ""

# The soft descriptor limit is raised to the hard one first thing, whatever the program is
# asked; seen by strace where it may trace.
if command -v strace >/dev/null && command -v prlimit >/dev/null \
  && strace -o /dev/null true 2>/dev/null; then
  hard="$(ulimit -Hn)"
  [ "$hard" = unlimited ] && hard=65536
  calls="$(prlimit --nofile=256:"$hard" strace -e trace=prlimit64,setrlimit "$orvane" --version 2>&1 >/dev/null)"
  check "the descriptor limit: the soft one raised to the hard one" \
    "$(grep -cE 'RLIMIT_NOFILE, \{rlim_cur=([^,]+), rlim_max=\1\}' <<<"$calls")" 1
else
  echo "strace cannot trace here: the descriptor limit is left to its unit test"
fi

run orvane://week
check "a start without a display: exit 2" "$code" 2
check "a start without a display: says so" "$(grep -c "no graphical display" <<<"$err")" 1
finish
