#!/bin/bash
# The engine keeps nothing of its own where a confined agent writes: no text it types lies in a
# file of the shared temporary folder, where an agent watching it could rewrite it before it is
# pasted, and its tmux server's socket lies in the state folder, where nobody can rename it away.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/typed"
git init -q "$project"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
send() { # TEXT: one message, its answer in $WORLD/sent, its exit status in $WORLD/sent-code
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "$project" - - - "$1" >"$WORLD/sent" 2>&1
    echo $? >"$WORLD/sent-code"
}
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
idle() { [ "$(engine_instance_status "$name")" = idle ]; }
transcript() { echo "$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl"; }

# Records every file that appears in the folders named (and in folders made inside them) and
# holds MARK, as an agent watching them with inotify would: one path a line in OUT. Each file
# is opened as soon as it appears, read when written and closed, and once more when STOP exists.
watch_for() { # MARK OUT STOP FOLDER...
    "$ENGINE_PYTHON" - "$@" <<'PY'
import ctypes, os, resource, select, struct, sys
mark, out, stop = sys.argv[1].encode(), sys.argv[2], sys.argv[3]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE = 0x8, 0x80, 0x100
watched, held, found = {}, {}, set()
def watch(folder):
    wd = libc.inotify_add_watch(fd, os.fsencode(folder), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE)
    if wd >= 0:
        watched[wd] = folder
def holds_mark(f):
    os.lseek(f, 0, os.SEEK_SET)
    return mark in os.read(f, 4 << 20)
def look(path):
    try:
        if os.path.isdir(path) and not os.path.islink(path):
            if path not in watched.values():
                watch(path)
                for entry in os.listdir(path):
                    look(os.path.join(path, entry))
            return
        # Kept open, a file removed at once still shows what it held.
        if path not in held:
            held[path] = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        if holds_mark(held[path]):
            found.add(path)
    except OSError:
        pass
for folder in sys.argv[4:]:
    watch(folder)
open(out + ".ready", "w").close()
while not os.path.exists(stop):
    select.select([fd], [], [], 0.1)
    try:
        data = os.read(fd, 1 << 20)
    except BlockingIOError:
        continue
    i = 0
    while i < len(data):
        wd, _, _, size = struct.unpack_from("iIII", data, i)
        name = data[i + 16:i + 16 + size].rstrip(b"\0")
        i += 16 + size
        if wd in watched and name:
            look(os.path.join(watched[wd], os.fsdecode(name)))
for path, f in held.items():
    try:
        if holds_mark(f):
            found.add(path)
    except OSError:
        pass
with open(out, "w") as f:
    f.writelines(p + "\n" for p in sorted(found))
PY
}

# Every text typed, however it goes (as keys, or pasted: several lines, a long one), arrives
# whole, and none of it ever lies in a file of the shared temporary folder (TMPDIR here, and
# /tmp), where an agent could rewrite it. The engine's own folder is the user's alone, and the
# agent keeps the temporary folder it was given.
case_nothing_typed_lies_in_the_shared_temporary_folder() {
    local shared="$WORLD/shared" mark line long="" text
    mkdir -p "$shared"
    # As the application starts the engine: with the user's own temporary folder.
    export TMPDIR="$shared"
    unset CORVATHANE_USER_TMPDIR
    engine start "$project" --no-attach >"$WORLD/out" 2>&1
    check "the start succeeds" equals "$?" 0 || { cat "$WORLD/out"; return; }
    wait_for "the worker is idle" idle
    mark="typed-mark-$(cat /proc/sys/kernel/random/uuid)"
    watch_for "$mark" "$WORLD/seen" "$WORLD/stop" "$shared" /tmp &
    local watcher=$!
    wait_for "the watcher watches" test -e "$WORLD/seen.ready"
    for line in $(seq 1 600); do long+="line $line of a long text $mark, with some words to make it longer"$'\n'; done
    local texts=("one line $mark" $'first line '"$mark"$'\n\tsecond line, indented\nthird line' "$long")
    for text in "${texts[@]}"; do
        send "$text"
        check "${#text} bytes: confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
        check "${#text} bytes: arrived whole" equals "$(engine_prompt_count "$(transcript)" <(printf '%s' "$text"))" 1
        wait_for "${#text} bytes: answered" idle
    done
    : >"$WORLD/stop"
    wait "$watcher"
    check "no file in the shared folders held a typed text" equals "$(cat "$WORLD/seen")" ""
    check "the engine's own temporary folder is the user's alone" \
        equals "$(stat -c '%F %u %a' "$SUPERVISOR_STATE_DIR/tmp")" "directory $(id -u) 700"
    local pid
    pid="$(tmux list-panes -t "=$session:" -F '#{pane_pid}' | head -n1)"
    check "the agent keeps the temporary folder it was given" \
        equals "$(tr '\0' '\n' <"/proc/$pid/environ" | grep '^TMPDIR=')" "TMPDIR=$shared"
    engine stop "$project" >/dev/null
}

# Codex's sandbox lets it write its TMPDIR: a turn the engine runs gets the user's temporary
# folder, never the engine's own.
case_codex_gets_the_users_temporary_folder() {
    local shared="$WORLD/shared" folder="$WORLD/work"
    mkdir -p "$shared" "$folder"
    printf '#!/bin/bash\nprintf "%%s" "${TMPDIR-unset}" >"%s"\n' "$WORLD/codex-tmpdir" >"$FAKE_BIN/codex"
    chmod +x "$FAKE_BIN/codex"
    echo "a prompt" >"$WORLD/prompt"
    TMPDIR="$shared" CORVATHANE_USER_TMPDIR="$shared" bash -c '
        source "$ENGINE_DIR/lib/engine-common.sh" && source "$ENGINE_DIR/lib/codex-exec.sh" &&
        [[ "$TMPDIR" == "$SUPERVISOR_STATE_DIR/tmp" ]] && codex_run workspace-write "$1" "$2" "$3" "$4" 60' _ \
        "$folder" "$WORLD/prompt" "$WORLD/events" "$WORLD/last"
    check "the turn ran" equals "$?" 0
    check "with the user's temporary folder" equals "$(cat "$WORLD/codex-tmpdir" 2>/dev/null)" "$shared"
    rm -f "$WORLD/codex-tmpdir"
    TMPDIR="$shared" CORVATHANE_USER_TMPDIR="" bash -c '
        source "$ENGINE_DIR/lib/engine-common.sh" && source "$ENGINE_DIR/lib/codex-exec.sh" &&
        codex_run read-only "$1" "$2" "$3" "$4" 60' _ "$folder" "$WORLD/prompt" "$WORLD/events" "$WORLD/last"
    check "a user without one gives none" equals "$(cat "$WORLD/codex-tmpdir" 2>/dev/null)" unset
}

# The engine's tmux server has its socket in the state folder, never in /tmp: a confined agent
# that renames everything in /tmp (here a /tmp of the test's own, in a mount namespace, so no
# other server on the machine is touched) cuts it off from no session, and the next start
# finds the running one. The engine is started as a user would start it: no TMUX_TMPDIR, no
# runtime folder.
case_renaming_anything_in_tmp_cuts_the_engine_off_from_no_session() {
    # The engine and the programs on the path stay where they are, even in a checkout that
    # lies in /tmp itself.
    local keep=() dir
    local IFS=:
    local source_tree
    source_tree="$(cd "$FIXTURE_BIN/../../.." && pwd)"
    for dir in "$ENGINE_DIR" "$source_tree" $PATH; do
        case "$dir" in /tmp/*) [ -d "$dir" ] && keep+=(--ro-bind "$dir" "$dir") ;; esac
    done
    unset IFS
    if ! bwrap --dev-bind / / --tmpfs /tmp --bind "$WORLD" "$WORLD" "${keep[@]}" -- true 2>/dev/null; then
        echo "skip: bubblewrap cannot make a mount namespace here"
        return
    fi
    cat >"$WORLD/inside.sh" <<'INSIDE'
set -u
unset TMUX_TMPDIR XDG_RUNTIME_DIR TMUX TMUX_PANE
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
# Every tmux server this namespace started goes with it, wherever its socket was moved.
trap 'for s in $(find /tmp "$SUPERVISOR_STATE_DIR" -type s 2>/dev/null); do tmux -S "$s" kill-server 2>/dev/null; done' EXIT
engine start "$PROJECT" --no-attach >"$WORLD/inside-start" 2>&1 || { echo "start=failed"; cat "$WORLD/inside-start"; exit 0; }
echo "start=ok"
socket="$SUPERVISOR_STATE_DIR/tmux/tmux-$(id -u)/default"
[ -S "$socket" ] && echo "socket=state" || echo "socket=$(find /tmp -type s 2>/dev/null | head -n 1)"
echo "an agent's own" >/tmp/agent-file
for f in /tmp/* /tmp/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    [ "$f" = "$WORLD" ] && continue
    # Only what lies above the engine or the path of a checkout in /tmp stays put.
    case ":$ENGINE_DIR:$SOURCE_TREE:$PATH:" in *":$f/"*) continue ;; esac
    mv -- "$f" "$f.moved" && echo "moved $f" >>"$WORLD/inside-moved"
done
alive() { bash -c 'source "$ENGINE_DIR/lib/engine-common.sh" && engine_session_alive "$1"' _ "$1"; }
alive "$SESSION" && echo "alive=yes" || echo "alive=no"
engine start "$PROJECT" --no-attach >"$WORLD/inside-again" 2>&1
echo "sessions=$(tmux -S "$socket" list-sessions -F '#S' 2>/dev/null | grep -c -x -- "$SESSION")"
INSIDE
    bwrap --dev-bind / / --tmpfs /tmp --bind "$WORLD" "$WORLD" "${keep[@]}" -- \
        env WORLD="$WORLD" SOURCE_TREE="$source_tree" PROJECT="$project" SESSION="$session" bash "$WORLD/inside.sh" >"$WORLD/inside" 2>&1
    grep -qx "start=ok" "$WORLD/inside" || cat "$WORLD/inside"
    check "the engine starts" grep -qx "start=ok" "$WORLD/inside"
    check "its socket lies in the state folder" grep -qx "socket=state" "$WORLD/inside"
    check "everything in /tmp was renamed" grep -qx "moved /tmp/agent-file" "$WORLD/inside-moved"
    check "the engine still reaches the session" grep -qx "alive=yes" "$WORLD/inside"
    check "the next start finds it: one session" grep -qx "sessions=1" "$WORLD/inside"
}

# The engine's own folders fail closed: a link, another mode or a file where its temporary
# folder or its tmux folder should be never puts it back on a shared folder. What was there is
# put aside (a link's target untouched), a fresh private folder is taken and the note says
# why; where none can be made, the engine stops and says so.
case_a_planted_temporary_or_tmux_folder_is_never_used() {
    local shared="$WORLD/shared" which folder how out
    mkdir -p "$shared"
    chmod 777 "$shared"
    take() { # VARIABLE: the engine's value of it once engine-common.sh is sourced, then "exit=N"
        TMPDIR="$shared" CORVATHANE_USER_TMPDIR="$shared" bash -c '
            source "$ENGINE_DIR/lib/engine-common.sh"; echo "${!1}"' _ "$1" 2>"$WORLD/said"
        echo "exit=$?"
    }
    while IFS='|' read -r which how; do
        export SUPERVISOR_STATE_DIR="$WORLD/state-$which-${how// /-}"
        mkdir -p "$SUPERVISOR_STATE_DIR"
        folder="$SUPERVISOR_STATE_DIR/$which"
        case "$how" in
            "a link") ln -s "$shared" "$folder" ;;
            "mode 755") mkdir -m 755 "$folder" ;;
            "mode 777") mkdir -m 777 "$folder" ;;
            "a file") echo planted >"$folder" ;;
        esac
        local variable=TMPDIR
        [ "$which" = tmux ] && variable=TMUX_TMPDIR
        out="$(unset TMUX_TMPDIR; take "$variable")"
        check "$which, $how: the engine goes on" equals "$(tail -n 1 <<<"$out")" "exit=0"
        check "$which, $how: in the folder of its own" equals "$(head -n 1 <<<"$out")" "$folder"
        check "$which, $how: a fresh private one" equals "$(stat -c '%F %u %a' "$folder")" "directory $(id -u) 700"
        check "$which, $how: what was there is put aside" bash -c 'ls -d "$1".unsafe-* >/dev/null 2>&1' _ "$folder"
        check "$which, $how: the note says why" grep -q "$folder was not a private folder" "$WORLD/said"
        check "$which, $how: the shared folder was left alone" equals "$(ls -A "$shared")" ""
    done <<'TABLE'
tmp|a link
tmp|mode 755
tmp|mode 777
tmp|a file
tmux|a link
tmux|mode 755
TABLE
    # A user whose language is not English: the engine's own folders are found private all
    # the same (stat names their kind in that language), and nothing is put aside.
    export SUPERVISOR_STATE_DIR="$WORLD/state-ukrainian"
    mkdir -p "$SUPERVISOR_STATE_DIR"
    out="$(unset TMUX_TMPDIR; LANGUAGE=uk LANG=C.UTF-8 take TMPDIR; LANGUAGE=uk LANG=C.UTF-8 take TMPDIR)"
    check "in another language: the folder of its own, twice" equals "$(grep -v '^exit' <<<"$out" | sort -u)" "$SUPERVISOR_STATE_DIR/tmp"
    check "in another language: nothing put aside" bash -c '! ls -d "$1"/*.unsafe-* >/dev/null 2>&1' _ "$SUPERVISOR_STATE_DIR"
    check "in another language: no note" equals "$(cat "$WORLD/said")" ""
    # A state folder the engine cannot change (a read-only view of it, here through bubblewrap)
    # with a link in its temporary folder's place: the engine stops, and says why.
    export SUPERVISOR_STATE_DIR="$WORLD/state-stuck"
    mkdir -p "$SUPERVISOR_STATE_DIR"
    ln -s "$shared" "$SUPERVISOR_STATE_DIR/tmp"
    bwrap --dev-bind / / --ro-bind "$SUPERVISOR_STATE_DIR" "$SUPERVISOR_STATE_DIR" -- \
        env TMPDIR="$shared" bash -c 'source "$ENGINE_DIR/lib/engine-common.sh"; echo "went on in $TMPDIR"' \
        >"$WORLD/stuck" 2>&1
    check "stuck: the engine stops" equals "$?" 1
    check "stuck: and never goes on in the shared folder" bash -c '! grep -q "went on" "$1"' _ "$WORLD/stuck"
    check "stuck: it says why" grep -q "tmp is not a private folder (it is a link), and no fresh one could be made" "$WORLD/stuck"
    check "stuck: the link is left as it was" test -L "$SUPERVISOR_STATE_DIR/tmp"
}

run_cases
