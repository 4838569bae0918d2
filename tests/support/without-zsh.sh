#!/bin/bash
# Runs a test program on this machine as it is, except that zsh cannot run: its program is
# covered by an empty device, so neither /bin/zsh nor a lookup on the PATH can start it.
# With --small-ids first, in a process-id space of its own, where process and group ids are
# small numbers (bubblewrap inside it then cannot mount its own /proc).
# Exit 77 (skipped) without bubblewrap or without the namespaces it needs.
set -u
args=(--dev-bind / /)
if [ "${1-}" = --small-ids ]; then
  args+=(--unshare-pid --proc /proc)
  shift
fi
command -v bwrap >/dev/null 2>&1 || { echo "without-zsh: no bwrap here" >&2; exit 77; }
hidden=()
for z in /bin/zsh /usr/bin/zsh /bin/zsh5 /usr/bin/zsh5 /usr/local/bin/zsh; do
  [ -e "$z" ] || continue
  real="$(readlink -f -- "$z")"
  case " ${hidden[*]-} " in *" $real "*) continue ;; esac
  hidden+=("$real")
  args+=(--ro-bind /dev/null "$real")
done
bwrap "${args[@]}" /bin/true 2>/dev/null || { echo "without-zsh: bwrap cannot make its namespaces here" >&2; exit 77; }
exec bwrap "${args[@]}" /bin/bash -c '
  if zsh -c true 2>/dev/null || /bin/zsh -c true 2>/dev/null; then echo "without-zsh: zsh still runs" >&2; exit 1; fi
  exec "$@"' without-zsh "$@"
