# Shared helpers of the engine's scripts; sourced, never run.
#
# The state folder: $SUPERVISOR_STATE_DIR when set and not empty, else ~/.claude/supervisor.
# Instance names: "<slug>-<12 hex digits>", made by engine_instance_name (below) from the
# project folder's canonical path. The application computes the same name; keep the two in step.
#
# Undelivered messages ("undelivered.jsonl") are shared with the application, which may
# take a message back while the engine appends another: every reader-writer of such a file
# holds an exclusive flock on the file's path plus ".lock" while it works.

# The engine's own files and folders are the user's alone, whatever umask it was started
# with. What it starts or changes for the user (the agents, their tmux sessions, git in the
# user's folders) keeps the umask of the engine's first caller, CORVATHANE_USER_UMASK, which
# scripts started by the engine inherit.
[[ "${CORVATHANE_USER_UMASK:-}" =~ ^0?[0-7]{3}$ ]] || CORVATHANE_USER_UMASK="$(umask)"
export CORVATHANE_USER_UMASK
umask 0077

# The temporary folder of the engine's first caller (empty: none was set), which what the
# engine starts for the user gets back; the engine's own is a private one (see below).
[[ -v CORVATHANE_USER_TMPDIR ]] || CORVATHANE_USER_TMPDIR="${TMPDIR:-}"
export CORVATHANE_USER_TMPDIR

# Puts back the temporary folder of the engine's first caller: agents expect theirs, and a
# sandbox may make TMPDIR writable to what it confines.
engine_user_tmpdir() {
    if [[ -n "$CORVATHANE_USER_TMPDIR" ]]; then
        export TMPDIR="$CORVATHANE_USER_TMPDIR"
    else
        unset TMPDIR
    fi
}

# Runs a command (or a function) under the user's umask and temporary folder.
engine_as_user() { # COMMAND [ARGS...]
    (umask "$CORVATHANE_USER_UMASK" && engine_user_tmpdir && "$@")
}

# One word for tmux's command parser, whatever it holds: single-quoted, a quote as '\''.
engine_tmux_word() { # TEXT
    local quote="'"
    printf "'%s'" "${1//"$quote"/"$quote\\$quote$quote"}"
}

# Opens a detached tmux session under the user's umask, its own session id, its messages in LOG.
# A server whose last session just closed is on its way out, and a client that reaches it then
# is told "server exited unexpectedly": that, and only that, is tried again.
engine_open_tmux_session() { # LOG SESSION NEW-SESSION-ARGS...
    local log="$1" session="$2" tries=0 said
    shift 2
    # A server this starts keeps the starter's environment for every later pane: a chat's
    # secret must not be in it. The session's own secrets (ENGINE_SESSION_TURN, the chat's, and
    # ENGINE_SESSION_BROWSER, the run's browser token) go into that session's environment alone,
    # through tmux's standard input: never on a command line, which every local user can read,
    # nor in a file, which every agent can.
    local command arg
    command="new-session -d -s $(engine_tmux_word "$session")"
    # Always set, empty without one: a pane never takes a secret from the server's environment.
    command+=" -e $(engine_tmux_word "ORVANE_CHAT_TURN=${ENGINE_SESSION_TURN:-}")"
    command+=" -e $(engine_tmux_word "ORVANE_BROWSER_TOKEN=${ENGINE_SESSION_BROWSER:-}")"
    # The agent's temporary folder is the user's, never the engine's own.
    [[ -n "$CORVATHANE_USER_TMPDIR" ]] && command+=" -e $(engine_tmux_word "TMPDIR=$CORVATHANE_USER_TMPDIR")"
    for arg in "$@"; do command+=" $(engine_tmux_word "$arg")"; done
    # What tmux said is kept in the shell, never in a file.
    until said="$(printf '%s\n' "$command" |
            engine_as_user env -u ORVANE_CHAT_TURN -u ENGINE_SESSION_TURN -u ORVANE_BROWSER_TOKEN -u ENGINE_SESSION_BROWSER setsid tmux start-server \; source-file - 2>&1)"; do
        [[ -z "$said" ]] || printf '%s\n' "$said" >>"$log"
        if [[ "$said" != *"server exited unexpectedly"* ]] || ((++tries >= 5)); then
            return 1
        fi
        sleep 0.2
    done
    [[ -z "$said" ]] || printf '%s\n' "$said" >>"$log"
}

engine_state_dir() {
    if [ -n "${SUPERVISOR_STATE_DIR:-}" ]; then
        printf '%s' "$SUPERVISOR_STATE_DIR"
    else
        printf '%s' "$HOME/.claude/supervisor"
    fi
}

# A folder of this user's alone: a real folder (no link), owned by the user, mode 0700, which
# is made when missing.
engine_private_folder() { # PATH
    local found
    [[ "$1" == /* ]] || return 1
    mkdir -m 0700 -- "$1" 2>/dev/null
    # In the C locale: stat names the kind in the user's language ("каталог").
    found="$(LC_ALL=C stat -c '%F %u %a' -- "$1" 2>/dev/null)" || return 1
    [[ "$found" == "directory $(id -u) 700" && ! -L "$1" && -w "$1" ]]
}

# Makes PATH a private folder (engine_private_folder). One that is there but is not (a link,
# another mode or owner, no folder) is put aside under a name of its own and a fresh one made
# in its place, said on standard error: the engine never works in a folder others can reach.
# 1, with the reason on standard error, when no private folder can be had there; 2 when it is
# private but cannot be written (a read-only view of it: an agent's tool in its sandbox).
engine_take_private_folder() { # PATH
    local found flaw aside
    engine_private_folder "$1" && return 0
    if ! found="$(LC_ALL=C stat -c '%F %u %a' -- "$1" 2>/dev/null)"; then
        echo "$1 could not be made" >&2
        return 1
    fi
    [[ "$found" == "directory $(id -u) 700" ]] && return 2
    case "$found" in
        "symbolic link "*) flaw="it is a link" ;;
        "directory $(id -u) "*) flaw="its mode is ${found##* }, not 700" ;;
        directory*) flaw="it belongs to another user" ;;
        *) flaw="it is no folder: ${found% * *}" ;;
    esac
    # A rename takes the name away whatever it holds, a link as a link, following nothing.
    aside="$1.unsafe-$(date -u +%Y%m%dT%H%M%SZ)-$$-$RANDOM"
    if mv -T -- "$1" "$aside" 2>/dev/null && engine_private_folder "$1"; then
        echo "note: $1 was not a private folder ($flaw): it was put aside as $aside and a fresh one made" >&2
        return 0
    fi
    echo "$1 is not a private folder ($flaw), and no fresh one could be made in its place" >&2
    return 1
}

# The engine's own temporary files (a message being typed, a mission, a prompt, a diff) lie in
# a folder no agent can reach: a confined agent writes all of /tmp, and one watching it could
# rewrite a text between its writing and its use. It is "tmp" in the state folder, and TMPDIR
# for the engine and all it runs for itself; without it the engine stops rather than go on in
# the shared one. An agent tool (run as the agent, maybe in its sandbox) that sees it
# read-only keeps the agent's own.
ENGINE_TMPDIR="$(engine_state_dir)/tmp"
mkdir -p -- "$(engine_state_dir)" 2>/dev/null
engine_take_private_folder "$ENGINE_TMPDIR"
case $? in
    0) export TMPDIR="$ENGINE_TMPDIR" ;;
    2) ENGINE_TMPDIR="" ;;
    *) echo "the engine stops: it keeps its temporary files only in a private folder of its own" >&2
       exit 1 ;;
esac

# The folder of the engine's tmux server's socket (TMUX_TMPDIR; tmux makes tmux-<uid>/default
# in it) when none is given: never /tmp, where a confined agent could rename the socket away
# and cut the engine off from every session. It is "tmux" in the state folder; when the
# socket's path would be longer than its 107 bytes there, a short folder of the user's alone,
# "orvane-tmux-<uid>-<12 hex digits of the SHA-256 of that path>" in $XDG_RUNTIME_DIR, else
# the same with a dot in front in the home folder. The application picks it by the same rule.
engine_tmux_folder() {
    local preferred tail hash parent folder
    preferred="$(engine_state_dir)/tmux"
    tail="/tmux-$(id -u)/default"
    if (($(LC_ALL=C; printf '%s' "${#preferred}") + ${#tail} <= 107)); then
        printf '%s' "$preferred"
        return 0
    fi
    hash="$(printf '%s' "$preferred" | sha256sum | cut -c1-12)"
    for parent in "${XDG_RUNTIME_DIR:-}" "$HOME"; do
        [[ "$parent" == /* ]] || continue
        folder="${parent%/}/orvane-tmux-$(id -u)-$hash"
        [[ "$parent" == "${XDG_RUNTIME_DIR:-}" ]] || folder="${parent%/}/.orvane-tmux-$(id -u)-$hash"
        if (($(LC_ALL=C; printf '%s' "${#folder}") + ${#tail} <= 107)) && engine_private_folder "$folder"; then
            printf '%s' "$folder"
            return 0
        fi
    done
    printf '%s' "$preferred"
}
if [[ -z "${TMUX_TMPDIR:-}" ]]; then
    TMUX_TMPDIR="$(engine_tmux_folder)"
    engine_take_private_folder "$TMUX_TMPDIR"
    if (($? == 1)); then
        echo "the engine stops: its tmux server's socket lies only in a private folder of its own" >&2
        exit 1
    fi
    export TMUX_TMPDIR
fi

# The instance name of a folder (engine_instance_name); kept under its older name for the
# scripts that call it so.
instance_name() {
    engine_instance_name "$@"
}

# The two undelivered files of an instance, in the order they are tried.
undelivered_files() {
    local state name
    state="$(engine_state_dir)"
    name="$1"
    printf '%s\n' "$state/undelivered/$name/undelivered.jsonl" "$state/instances/$name/undelivered.jsonl"
}

# Appends one line to an undelivered file under its lock.
undelivered_append() {
    local file="$1" line="$2"
    mkdir -p "$(dirname "$file")" || return 1
    (
        flock -w 10 9 || exit 75
        printf '%s\n' "$line" >>"$file"
    ) 9>>"$file.lock"
}

# One line of the week's statistics, added to ~/.claude/supervisor/decisions.jsonl (their reader
# looks only there) in one write through the folder's descriptor: agents can put a link in
# the file's place, which is replaced, never followed.
engine_week_line() { # LINE
    local limit="${SUPERVISOR_DECISIONS_MAX:-4194304}"
    [[ "$limit" =~ ^[1-9][0-9]*$ ]] || limit=4194304
    mkdir -p -- "$HOME/.claude/supervisor" 2>/dev/null || return 0
    printf '%s\n' "$1" | "$ENGINE_PYTHON" "$ENGINE_LIB/state_file.py" add "$HOME/.claude/supervisor" decisions.jsonl "$limit" \
        2>/dev/null || true
}

# Writes stdin to FILE through a temporary file beside it, so a reader never sees half of it:
# renamed only once written and synced whole, so a full disk leaves FILE as it was.
write_atomically() {
    local file="$1" tmp
    mkdir -p "$(dirname "$file")" || return 1
    tmp="$(mktemp "$file.XXXXXX")" || return 1
    if cat >"$tmp" && sync -- "$tmp" && mv -f -T -- "$tmp" "$file"; then
        return 0
    fi
    rm -f "$tmp"
    return 1
}

# JSON text of a string.
json_string() {
    perl -CSA -MJSON::PP -e 'print JSON::PP->new->allow_nonref->encode($ARGV[0])' -- "$1"
}

# ---- helpers of the sub-commands, queue and dispatch ----

if [[ -x /usr/bin/python3 ]]; then
    ENGINE_PYTHON=/usr/bin/python3
else
    ENGINE_PYTHON=python3
fi

# Removes the folder PATH by a descriptor walk that never leaves it (a link inside, or one
# swapped in while it runs, goes as a link): agents can write into the engine's folders and
# into the scratch folders their checks run in. A missing PATH is no error.
engine_remove_tree() { # PATH
    [[ -n "$1" ]] || return 0
    "$ENGINE_PYTHON" "$ENGINE_DIR/lib/state_tree.py" remove "$(dirname -- "$1")" "$(basename -- "$1")"
}


# The canonical form of a folder path: symbolic links of the existing part resolved, missing
# components kept, no trailing "/" (the application names instance folders from the same form).
engine_canonical_path() {
    "$ENGINE_PYTHON" -c 'import os, sys; print(os.path.realpath(sys.argv[1]), end="")' "$1"
}

# The instance name of a project folder: the slug of its canonical path's last component, "-",
# and the first 12 hex digits of the SHA-1 of the canonical path's bytes. The slug walks the
# name by user-perceived characters (Unicode's extended grapheme clusters, Perl's \X): one that
# is a single ASCII letter or digit is kept, every run of others becomes one "-", no "-" at
# either end, "proj" when nothing is left. This is the engine's one cutter of names, and the
# application's own naming follows the same rule: keep the two in step.
# The path goes through a pipe, not "$(...)", so a name ending in a line end keeps it.
engine_instance_name() {
    "$ENGINE_PYTHON" -c 'import os, sys; sys.stdout.buffer.write(os.fsencode(os.path.realpath(sys.argv[1])))' "$1" |
        perl -MDigest::SHA=sha1_hex -MEncode=decode -e '
            binmode STDIN;
            my $path = do { local $/; <STDIN> };
            exit 1 unless defined $path && length $path;
            (my $last = decode("UTF-8", $path)) =~ s{\A.*/}{}s;
            my $slug = "";
            for my $c ($last =~ /(\X)/g) {
                if ($c =~ /\A[A-Za-z0-9]\z/) { $slug .= $c; }
                elsif ($slug !~ /-\z/) { $slug .= "-"; }
            }
            $slug =~ s/\A-+|-+\z//g;
            print(($slug eq "" ? "proj" : $slug), "-", substr(sha1_hex($path), 0, 12));'
}

# A run id or a name read from a file is used only as one plain path component.
engine_plain_component() {
    [[ "$1" =~ ^[A-Za-z0-9._-]+$ && "$1" != "." && "$1" != ".." ]]
}

# The first line of standard input that is not blank, in at most LIMIT user-perceived
# characters (Unicode's extended grapheme clusters, Perl's \X, so a letter keeps its accents)
# cut at a word: back to a blank when there is one, else to a word's edge, trailing blanks
# dropped; a first word longer than LIMIT is cut at LIMIT. As the application cuts a subject
# or a title (tests/fixtures/heads-at-word.txt holds both to one table).
engine_head_at_word() { # LIMIT
    perl -CO -MEncode=decode -e '
        my $limit = $ARGV[0] =~ /\A\d+\z/ ? $ARGV[0] : 0;
        binmode STDIN;
        my $data = do { local $/; <STDIN> };
        $data = decode("UTF-8", defined $data ? $data : "");
        my ($line) = grep { /\S/ } split /\R/, $data;
        $line = "" unless defined $line;
        my @c = $line =~ /(\X)/g;
        if (@c > $limit) {
            my @head = @c[0 .. $limit - 1];
            my $word = sub { $_[0] =~ /\A\w/ };
            if ($c[$limit] =~ /\A\s/) {
                $line = join "", @head;
            } else {
                my ($blank) = grep { $head[$_] =~ /\A\s/ } reverse 0 .. $#head;
                if (defined $blank && $blank > 0 && join("", @head[0 .. $blank - 1]) =~ /\S/) {
                    $line = join "", @head[0 .. $blank - 1];
                } else {
                    # One long word (a path, an address): cut at the end of its last part that fits.
                    my @ends = grep { $word->($head[$_ - 1]) && ($_ == @head || !$word->($head[$_])) } 1 .. @head;
                    pop @ends if @ends && $ends[-1] == $limit && $word->($c[$limit]);
                    $line = join "", @ends ? @head[0 .. $ends[-1] - 1] : @head;
                }
            }
        }
        $line =~ s/\s+\z//;
        print $line, "\n";
    ' "$1"
}

# Writes standard input to FILE through a temporary file beside it and a rename, once it is
# written and synced whole: a full disk leaves FILE as it was and returns 1.
engine_write_atomically() {
    local file="$1" tmp
    tmp="$(mktemp "${file}.tmp.XXXXXX")" || return 1
    if cat >"$tmp" && sync -- "$tmp" && mv -f -T -- "$tmp" "$file"; then
        return 0
    fi
    rm -f "$tmp"
    return 1
}

# The settings under which a git call runs none of the repository's own programs, as env(1)
# arguments, into the array named ARRAY: hooks (pointed at a folder nobody can fill), the
# fsmonitor command, automatic gc, signing, ext:: addresses, and every filter, diff (textconv,
# external diff) and merge driver, ssh command, askpass, credential helper and remote
# upload/receive-pack program that the repository's own configuration (.git/config, its
# worktree config and what they include) names. Those are given in GIT_CONFIG_KEY_<n> settings, above every
# config file and never split at an "=" of a name chosen by the repository; a filter is
# emptied (the file then goes as it is), a merge driver becomes git's own text merge, a diff
# command or textconv an empty one that git cannot run (callers pass --no-ext-diff and
# --no-textconv besides). Drivers of the user's own configuration (git-lfs) stay.
# The folder is taken from the -C options before the command, as git takes it.
engine_git_guard() { # ARRAY [GIT-ARGS...]
    local -n engine_git_guard_out="$1"
    shift
    local -a at=()
    while (($# >= 2)); do
        case "$1" in
            -C) at+=(-C "$2"); shift 2 ;;
            -c) shift 2 ;;
            *) break ;;
        esac
    done
    local n="${GIT_CONFIG_COUNT:-0}" scope key
    [[ "$n" =~ ^[0-9]+$ ]] || n=0
    local -a set=(core.fsmonitor false gc.auto 0 maintenance.auto false commit.gpgSign false tag.gpgSign false
        log.showSignature false merge.verifySignatures false protocol.ext.allow never
        submodule.recurse false diff.ignoreSubmodules dirty status.submoduleSummary false diff.submodule short
        fetch.recurseSubmodules false push.recurseSubmodules no core.hooksPath /dev/null)
    while IFS=$'\t' read -r scope key; do
        [[ "$scope" == local || "$scope" == worktree ]] || continue
        if [[ "$key" =~ ^filter\..+\.(clean|smudge|process)$ || "$key" =~ ^diff\..+\.(textconv|command)$ || "$key" == diff.external ]]; then
            set+=("$key" "")
        elif [[ "$key" == core.sshcommand || "$key" == core.askpass || "$key" =~ ^credential\.(.+\.)?helper$ ]]; then
            set+=("$key" "")
        elif [[ "$key" =~ ^remote\..+\.(uploadpack|receivepack)$ ]]; then
            # The first value counts, so none can be set above it: such a remote is not used
            # through a local transport, where the program would run here.
            set+=(protocol.file.allow never)
        elif [[ "$key" =~ ^filter\..+\.required$ ]]; then
            set+=("$key" false)
        elif [[ "$key" =~ ^merge\..+\.driver$ ]]; then
            set+=("$key" 'git merge-file --marker-size=%L -L ours -L base -L theirs %A %O %B')
        fi
    done < <(GIT_CONFIG_COUNT=0 command git -c core.fsmonitor=false "${at[@]}" config --show-scope --name-only --get-regexp '^(filter|diff|merge|core|credential|remote)\.' 2>/dev/null)
    engine_git_guard_out=()
    local i
    for ((i = 0; i < ${#set[@]}; i += 2)); do
        engine_git_guard_out+=("GIT_CONFIG_KEY_$n=${set[i]}" "GIT_CONFIG_VALUE_$n=${set[i + 1]}")
        n=$((n + 1))
    done
    engine_git_guard_out+=("GIT_CONFIG_COUNT=$n")
}

# git for every call the engine makes in a user's repository or work copy: none of the
# repository's programs runs (engine_git_guard). With ENGINE_DEADLINE set (a value of
# $SECONDS), the call is ended by then, and exits 124 at once when no time is left.
unset ENGINE_DEADLINE
engine_git() {
    local -a bound=() guard=() args=("$@")
    if [[ "${ENGINE_DEADLINE:-}" =~ ^[0-9]+$ ]]; then
        local left=$((ENGINE_DEADLINE - SECONDS))
        ((left > 0)) || return 124
        bound=(timeout --kill-after=5 "$left")
    fi
    engine_git_guard guard "$@"
    engine_git_submodules_shut args
    "${bound[@]}" env -u GIT_EXTERNAL_DIFF "${guard[@]}" git "${args[@]}"
}

# A status or a diff looks at the commit a nested repository or submodule is at, never into
# it: that would run git there under its own configuration, whose programs the guard does not
# override. On the command line, above what a .gitmodules of the work tree says.
engine_git_submodules_shut() { # ARRAY (git's arguments, changed in place)
    local -n engine_git_shut="$1"
    local i=0
    while ((i < ${#engine_git_shut[@]})); do
        case "${engine_git_shut[i]}" in
            -C | -c) i=$((i + 2)) ;;
            -*) i=$((i + 1)) ;;
            status | diff | diff-files | diff-index)
                engine_git_shut=("${engine_git_shut[@]:0:i+1}" --ignore-submodules=dirty "${engine_git_shut[@]:i+1}")
                return ;;
            *) return ;;
        esac
    done
}

engine_is_git_work_tree() {
    [[ "$(engine_git -C "$1" rev-parse --is-inside-work-tree 2>/dev/null)" == "true" ]]
}

# The commit the changes sit on, or git's empty tree in a repository without commits.
engine_git_base() {
    engine_git -C "$1" rev-parse -q --verify HEAD 2>/dev/null || engine_git -C "$1" hash-object -t tree /dev/null
}

# The diff of the whole work tree (untracked files included) against its base, read through a
# copy of the index so the user's own index is never touched. Further arguments go to git diff.
engine_work_tree_diff() {
    local folder="$1" gitdir index status=0 aside
    shift
    gitdir="$(engine_git -C "$folder" rev-parse --absolute-git-dir 2>/dev/null)" || return 1
    # The copy lies in a private folder: a name freed in a shared temporary folder could be
    # taken by someone else before git writes it.
    aside="$(mktemp -d)" || return 1
    index="$aside/index"
    if [[ -f "$gitdir/index" ]]; then
        cp "$gitdir/index" "$index"
    fi
    local -a paths=(.)
    engine_nested_excludes "$folder" paths
    GIT_INDEX_FILE="$index" engine_git -C "$folder" add -A --intent-to-add -- "${paths[@]}" >/dev/null 2>&1
    GIT_INDEX_FILE="$index" engine_git -C "$folder" -c core.quotepath=off diff --no-color --no-ext-diff --no-textconv "$@" "$(engine_git_base "$folder")" -- || status=$?
    engine_remove_tree "$aside"
    return $status
}

# A digest that names exactly this state of the work tree: its base and every change on top.
engine_dirty_digest() {
    local folder="$1"
    { engine_git_base "$folder"; engine_work_tree_diff "$folder" --binary; } | sha256sum | cut -c1-16
}

# The repositories of their own inside FOLDER, as exclusions for git's paths, added to the
# array named ARRAY: the submodules the index records (gitlinks), which "git add" would look
# into, running git there under their own configuration, and those git does not track yet, as
# an agent can make one, which it would record as gitlinks, submodules nobody asked for.
# ENGINE_LEFT_OUT names those a commit would have taken: the new ones and the submodules whose
# commit moved.
engine_nested_excludes() { # FOLDER ARRAY
    local folder="$1" n line
    local -n engine_nested_paths="$2"
    ENGINE_LEFT_OUT=()
    while IFS= read -r -d '' line; do
        [[ "$line" == 160000\ * ]] || continue
        n="${line#*$'\t'}"
        engine_nested_paths+=(":(exclude,literal)$n")
        engine_git -C "$folder" diff-files --quiet -- ":(literal)$n" 2>/dev/null || ENGINE_LEFT_OUT+=("$n")
    done < <(engine_git -C "$folder" ls-files -z --stage 2>/dev/null)
    while IFS= read -r -d '' n; do
        [[ "$n" == */ ]] || continue
        ENGINE_LEFT_OUT+=("${n%/}")
        engine_nested_paths+=(":(exclude,literal)${n%/}")
    done < <(engine_git -C "$folder" ls-files -z --others --exclude-standard 2>/dev/null)
}

# "git add -A" in FOLDER for a commit of the engine's, through the git command that follows
# (task_git FOLDER, say), the repositories of their own inside it left out
# (engine_nested_excludes); engine_left_out_note says which.
engine_add_all() { # FOLDER GIT-COMMAND...
    local folder="$1"
    shift
    local -a paths=(.)
    engine_nested_excludes "$folder" paths
    "$@" add -A -- "${paths[@]}"
}

# Every change of FOLDER (untracked files too) into a stash named MESSAGE, the repositories of
# their own inside it left out (engine_nested_excludes), as a stash would look into them.
engine_stash_all() { # FOLDER MESSAGE
    local -a paths=(.)
    engine_nested_excludes "$1" paths
    engine_as_user engine_git -C "$1" -c user.name=Corvathane -c user.email=corvathane@localhost \
        stash push -q -u -m "$2" -- "${paths[@]}"
}

# Whether anything is staged for a commit in FOLDER.
engine_staged() { # FOLDER
    ! engine_git -C "$1" diff-index --cached --quiet HEAD -- 2>/dev/null
}

# One line naming what engine_add_all left out, nothing when it left out nothing.
engine_left_out_note() {
    ((${#ENGINE_LEFT_OUT[@]})) || return 0
    local names
    names="$(printf '%s, ' "${ENGINE_LEFT_OUT[@]}" | tr -d '\000-\037')"
    printf 'Left out of the commit, as git repositories of their own inside the project: %s. Commit them yourself if you want them.\n' "${names%, }"
}

# Git's short status of every changed path, NUL-separated as `git status -z` gives it.
engine_status_z() {
    engine_git -C "$1" status --porcelain=v1 -z --untracked-files=all 2>/dev/null
}

# ---- live workers --------------------------------------------------------------------------

# Whether the process PID (read from a file) still runs: signal 0 reaches it and it is no
# zombie ("Z" in /proc/PID/stat), which an ended process stays where nothing reaps it. Kept in
# step with the application's LiveProcess.
engine_process_runs() { # PID
    local st
    [[ "$1" =~ ^[1-9][0-9]{0,9}$ ]] && (($1 <= 2147483647)) || return 1
    kill -0 "$1" 2>/dev/null || return 1
    st="$(head -c 4096 "/proc/$1/stat" 2>/dev/null)" || return 0
    st="${st##*) }"
    [[ "${st:0:1}" != [ZX] ]]
}

engine_claude_config_dir() {
    if [[ -n "${CLAUDE_CONFIG_DIR:-}" ]]; then
        printf '%s' "$CLAUDE_CONFIG_DIR"
    else
        printf '%s' "$HOME/.claude"
    fi
}

# The transcript folder's name Claude Code gives a working folder: one "-" for every UTF-16
# unit that is not an ASCII letter or digit (no collapsing). A name longer than 200 units is
# cut there and ends in "-" and the path's hash: the 32-bit string hash of its UTF-16 units
# (h = 31 h + unit), made positive, in base 36.
engine_transcript_slug() {
    # A path of ASCII alone (the usual case) needs no Python: each byte is one UTF-16 unit.
    if [[ "$1" != *[![:ascii:]]* ]]; then
        local slug="${1//[^[:alnum:]]/-}" h=0 i unit digits=0123456789abcdefghijklmnopqrstuvwxyz hash=""
        if ((${#slug} > 200)); then
            for ((i = 0; i < ${#1}; i++)); do
                printf -v unit '%d' "'${1:i:1}"
                h=$(((h * 31 + unit) & 0xFFFFFFFF))
            done
            ((h >= 0x80000000)) && h=$((0x100000000 - h))
            while :; do
                hash="${digits:h % 36:1}$hash"
                h=$((h / 36))
                ((h > 0)) || break
            done
            slug="${slug:0:200}-$hash"
        fi
        printf '%s' "$slug"
        return 0
    fi
    "$ENGINE_PYTHON" -c '
import sys
data = sys.argv[1].encode("utf-16-le", "surrogatepass")
units = [data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2)]
slug = "".join(chr(u) if u < 128 and chr(u).isalnum() else "-" for u in units)
if len(slug) > 200:
    h = 0
    for u in units:
        h = (h * 31 + u) & 0xFFFFFFFF
    h = 0x100000000 - h if h >= 0x80000000 else h
    digits, tail = "0123456789abcdefghijklmnopqrstuvwxyz", ""
    while True:
        h, r = divmod(h, 36)
        tail = digits[r] + tail
        if h == 0:
            break
    slug = slug[:200] + "-" + tail
print(slug, end="")' "$1"
}

engine_transcript_file() { # PROJECT SESSION_ID
    printf '%s/projects/%s/%s.jsonl' "$(engine_claude_config_dir)" "$(engine_transcript_slug "$1")" "$2"
}

# The tmux session of an instance: the "session" file's name when it is a worker session's,
# else "corvathane-<name>".
engine_session_name() { # INSTANCE_NAME
    local session=""
    session="$(tr -d '[:space:]' 2>/dev/null <"$(engine_state_dir)/instances/$1/session")" || session=""
    [[ "$session" == corvathane-* ]] && engine_plain_component "$session" || session="corvathane-$1"
    printf '%s' "$session"
}

engine_session_alive() { tmux has-session -t "=$1" 2>/dev/null; }

# busy, idle or waiting, read from the transcript's last line that says: a prompt or a tool at
# work is busy; the end of a turn (the Stop hooks' summary, a turn's duration, end_turn), an
# interruption, Claude Code's own error line (a usage limit: no Stop hook follows it) or no
# transcript yet is idle.
# Only what was written after byte OFFSET counts: a resumed conversation may end on a prompt
# that was never answered.
engine_transcript_status() { # TRANSCRIPT [OFFSET]
    local offset="${2:-0}"
    [[ "$offset" =~ ^[0-9]+$ ]] || offset=0
    [[ -s "$1" && "$(stat -c %s -- "$1")" -gt "$offset" ]] || { printf idle; return 0; }
    tail -c +"$((offset + 1))" -- "$1" | tail -n 50 | jq -rs '
        [ .[] | select(type == "object")
          | if .type == "user" and (.isMeta | not) then
              (if ([.message.content | arrays | .[] | select(.type == "text") | .text
                    | select(startswith("[Request interrupted by user"))] | length) > 0
               then "idle" else "busy" end)
            elif .type == "assistant" then
              (if .message.stop_reason == "end_turn" or .isApiErrorMessage == true then "idle"
               elif ([.message.content[]? | select(.type == "tool_use")] | length) > 0 then "busy"
               else "answering" end)
            elif .type == "system" and (.subtype == "stop_hook_summary" or .subtype == "turn_duration") then "idle"
            else empty end ] | last // "idle"' 2>/dev/null | sed 's/^answering$/busy/' || printf idle
}

# The human prompts of a transcript, one JSON string a line, in order.
engine_transcript_prompts() { # TRANSCRIPT
    [[ -f "$1" ]] || return 0
    jq -c 'select(type == "object" and .type == "user" and (.isMeta | not) and (.isSidechain | not))
           | .message.content | select(type == "string")' -- "$1" 2>/dev/null
}

engine_new_uuid() { cat /proc/sys/kernel/random/uuid; }

# How many human prompts of the transcript equal the message in FILE (trailing blanks, and the
# characters Claude Code drops as invisible, aside). A long paste reaches the transcript inside
# Claude Code's wrapper ("\n\n<pasted_content id=…>\nTEXT\n</pasted_content id=…>\n"), which is
# taken off first. With "command", the message is a slash command: Claude Code records its name
# and arguments instead ("<command-name>/NAME</command-name>\n<command-args>ARGS</command-args>",
# no arguments element when there are none).
engine_prompt_count() { # TRANSCRIPT MESSAGE_FILE [command]
    [[ -f "$1" ]] || { echo 0; return 0; }
    jq -n --rawfile m "$2" --arg kind "${3:-text}" '
        def norm: gsub("\r\n"; "\n") | gsub("[\\p{Cf}\u034f]"; "") | sub("\\s+$"; "");
        def unpaste: (capture("^\\n*<pasted_content id=\"(?<id>[^\"]*)\">\\n(?<text>[\\s\\S]*)\\n</pasted_content id=\"(?<end>[^\"]*)\">\\s*$")
                      | select(.id == .end) | .text) // .;
        def command: (capture("<command-name>(?<name>[^<]*)</command-name>") | .name)
                     + ((capture("<command-args>(?<args>[\\s\\S]*)</command-args>") | " " + .args) // "");
        ($m | norm | if $kind == "command" then sub("^\\s+"; "") | sub("\\s+"; " ") else . end) as $want
        | [ inputs | select(type == "object" and .type == "user" and (.isMeta | not) and (.isSidechain | not))
            | .message.content
            | if type == "array" then [.[] | select(.type == "text") | .text] | join("\n") else . end
            | select(type == "string")
            | if $kind == "command" then (command // "") else unpaste end
            | select(norm == $want) ] | length' -- "$1" 2>/dev/null || echo 0
}

ENGINE_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The text typed for the message in FILE goes to OUT, and "command" or "text" is printed (see
# lib/prompt_typing.py): with INSTANCE, the slash commands Claude Code offers in its project
# (and the folders it was given with --add-dir) are typed as they are.
engine_prompt_form() { # FILE OUT [INSTANCE]
    local folder="" added=() arg
    if [[ -n "${3:-}" ]]; then
        folder="$(cat -- "$3/project" 2>/dev/null)" || folder=""
        if [[ -f "$3/worker-command" ]]; then
            while IFS= read -r -d '' arg; do
                [[ "$arg" == --add-dir=* ]] && added+=("${arg#--add-dir=}")
            done <"$3/worker-command"
        fi
    fi
    "$ENGINE_PYTHON" "$ENGINE_LIB/prompt_typing.py" form "$1" "$2" "$folder" "${added[@]}"
}

# What the worker's pane shows of the TYPED text: ours, shell, other, dialog or none.
# A pane that cannot be read is "none" once: under pipefail the failed capture would fail the
# pipe after the reader had already printed.
engine_pane_state() { # SESSION TYPED
    local text
    text="$(tmux capture-pane -p -t "=$1:" 2>/dev/null)" || { echo none; return 0; }
    printf '%s\n' "$text" | "$ENGINE_PYTHON" "$ENGINE_LIB/prompt_typing.py" screen <(printf '%s' "$2") 2>/dev/null || echo none
}

# Waits up to SECONDS (a fraction of a second is not waited for) while the pane's state is
# STATE; prints the state it ends on.
engine_pane_wait_while() { # SESSION TYPED STATE SECONDS
    local deadline=$((SECONDS + $4)) state
    while :; do
        state="$(engine_pane_state "$1" "$2")"
        [[ "$state" == "$3" ]] && ((SECONDS < deadline)) || break
        sleep 0.2
    done
    printf '%s' "$state"
}

# Claude Code's own screens that wait for the worker's answer: its permission prompt and its
# question form. The watchdog hands them to the application; nothing typed closes them.
engine_question_screen() { # SESSION
    local text
    text="$(tmux capture-pane -p -t "=$1:" 2>/dev/null)" || return 0
    case "$text" in
        *"Do you want to proceed?"*|*"Do you want to make this edit"*|*"Do you want to create "*) echo permission ;;
        # Auto mode's notice that its safety check cannot run behind this model address: it
        # holds the turn until a key picks how to go on.
        *"enter to stay in auto mode"*) echo question ;;
        *)
            case "${text,,}" in *"enter to select"*) echo question ;; esac ;;
    esac
}

# Gives the prompt box back from a screen of Claude Code's own that would take the keys meant
# for it: a dialog (its Escape), or shell mode, where a typed text would run as a command
# (the line cleared, then Backspace in the empty box). 1 when it stays; a permission prompt or
# a question (engine_question_screen) always stays: Escape would decline the worker's call.
engine_free_prompt_box() { # SESSION TYPED
    local state tries=0
    state="$(engine_pane_state "$1" "$2")"
    while [[ "$state" == dialog || "$state" == shell ]]; do
        [[ "$state" == dialog && -n "$(engine_question_screen "$1")" ]] && return 1
        ((tries++ < 3)) || return 1
        if [[ "$state" == dialog ]]; then
            tmux send-keys -t "=$1:" Escape || return 1
        else
            tmux send-keys -t "=$1:" C-u && tmux send-keys -t "=$1:" BSpace || return 1
        fi
        state="$(engine_pane_wait_while "$1" "$2" "$state" 3)"
    done
}

# Types the message in FILE into the worker's pane and presses Enter, then waits up to
# SUPERVISOR_DELIVERY_WAIT seconds (20) for the prompt to show in the transcript.
# - What is typed is the message as Claude Code takes it for words (engine_prompt_form): never
#   a shell command or a command of its own, unless it is a slash command the project offers.
# - A short one-line text without control characters goes as literal keys, anything else as a
#   bracketed paste from a tmux buffer (control characters, an Escape among them, would
#   otherwise act).
# - Enter is pressed once the prompt box shows the text (up to SUPERVISOR_TYPING_WAIT seconds,
#   10), so it is a key of its own and not part of what is being taken in; a box that still
#   holds the text a moment after Enter (the Enter became a line break, or Claude Code held the
#   prompt) gets Enter again, twice at most, so the next message is never joined to it.
# - A screen of Claude Code's own that an offered command opens instead (a dialog, shell mode)
#   is closed; a permission prompt or a question of the worker's is left to the user.
# A pane without Claude Code's prompt box gets the keys as they are.
# 0 = seen there, 2 = typed but not seen yet, 1 = could not be typed, 4 = Claude Code opened a
# screen of its own for it, which was closed: not delivered.
engine_type_message() { # SESSION TRANSCRIPT MESSAGE_FILE [INSTANCE]
    local session="$1" transcript="$2" file="$3" typed kind before buffer wait deadline state
    local typing_wait retries=0 held_since=-1 dialog_seen=0
    # The typed text stays in this shell and reaches tmux and every reader through a pipe:
    # in a file, an agent could rewrite it between its checks and its paste.
    typed="$(engine_prompt_form "$file" - "${4:-}" && printf x)" || return 1
    kind="${typed%%$'\n'*}"
    typed="${typed#*$'\n'}"
    typed="${typed%x}"
    before="$(engine_prompt_count "$transcript" <(printf '%s' "$typed") "$kind")"
    engine_free_prompt_box "$session" "$typed" || return 1
    if [[ "$(LC_ALL=C; printf '%s' "${#typed}")" -le 2000 && "$typed" != *[[:cntrl:]]* ]]; then
        tmux send-keys -t "=$session:" -l -- "$typed" || return 1
    else
        buffer="orvane-$(engine_new_uuid)"
        printf '%s' "$typed" | tmux load-buffer -b "$buffer" - || return 1
        tmux paste-buffer -p -d -b "$buffer" -t "=$session:" ||
            { tmux delete-buffer -b "$buffer" 2>/dev/null; return 1; }
    fi
    typing_wait="${SUPERVISOR_TYPING_WAIT:-10}"
    [[ "$typing_wait" =~ ^[0-9]+$ ]] || typing_wait=10
    state="$(engine_pane_wait_while "$session" "$typed" other "$typing_wait")"
    if [[ "$state" == dialog || "$state" == shell ]]; then
        # Taken as a command of Claude Code's own while typed: no Enter to run it.
        engine_free_prompt_box "$session" "$typed"
        return 4
    fi
    tmux send-keys -t "=$session:" Enter || return 1
    wait="${SUPERVISOR_DELIVERY_WAIT:-20}"
    [[ "$wait" =~ ^[0-9]+$ ]] || wait=20
    deadline=$((SECONDS + wait))
    while :; do
        if [[ "$(engine_prompt_count "$transcript" <(printf '%s' "$typed") "$kind")" -gt "$before" ]]; then
            return 0
        fi
        if [[ "$state" != none ]]; then
            state="$(engine_pane_state "$session" "$typed")"
            case "$state" in
                dialog|shell)
                    # Only a command typed as one opens a screen of Claude Code's own; a text's
                    # turn, or a command's, may stop on a permission prompt or a question, which
                    # is the user's to answer (the watchdog hands it on). Seen twice, so a box
                    # only redrawn is not taken for a screen.
                    if [[ "$kind" != command || -n "$(engine_question_screen "$session")" ]]; then
                        dialog_seen=0
                        held_since=-1
                    elif ((dialog_seen++ > 0)); then
                        engine_free_prompt_box "$session" "$typed"
                        return 4
                    fi ;;
                ours)
                    dialog_seen=0
                    ((held_since >= 0)) || held_since=$SECONDS
                    if ((SECONDS - held_since >= 2 && retries < 2)); then
                        tmux send-keys -t "=$session:" Enter
                        retries=$((retries + 1))
                        held_since=$SECONDS
                    fi ;;
                *) dialog_seen=0; held_since=-1 ;;
            esac
        fi
        ((SECONDS < deadline)) || break
        sleep 0.2
    done
    return 2
}

# A delivery begins: "delivery-start" keeps the transcript's modification time ("%.9Y" of
# stat, 0 while there is none) from before anything is typed, then the last turn's outcome
# goes. The watchdog writes a turn's outcome only for a transcript changed after that time
# (engine_after_delivery_start): a turn it saw end before the message went in is an older
# one's, whatever the transcript holds when the outcome is written.
engine_delivery_begins() { # INSTANCE TRANSCRIPT
    { stat -c %.9Y -- "$2" 2>/dev/null || echo 0; } | engine_write_atomically "$1/delivery-start"
    rm -f -- "$1/outcome.json"
}

# Whether TIME (a transcript's modification time as engine_delivery_begins keeps it) is later
# than the last delivery's start; true when no delivery began (or its marker is unreadable:
# an outcome is never held back for good).
engine_after_delivery_start() { # INSTANCE TIME
    local start
    start="$(tr -d '[:space:]' 2>/dev/null <"$1/delivery-start")" || return 0
    [[ "$start" =~ ^[0-9]+(\.[0-9]+)?$ && "$2" =~ ^[0-9]+(\.[0-9]+)?$ ]] || return 0
    (($(engine_nanoseconds "$2") > $(engine_nanoseconds "$start")))
}

# A time in seconds with a fraction ("1767225600.123456789") in nanoseconds.
engine_nanoseconds() { # TIME
    local seconds="${1%%.*}" fraction=""
    [[ "$1" == *.* ]] && fraction="${1#*.}"
    fraction="${fraction}000000000"
    printf '%s' "$((10#$seconds * 1000000000 + 10#${fraction:0:9}))"
}

# Records a message that cannot be delivered in the state-level stuck file, which outlives
# the instance; the application shows it as failed.
engine_record_stuck() { # NAME ID REASON
    [[ "$2" == "-" || -z "$2" ]] && return 0
    undelivered_append "$(engine_state_dir)/undelivered/$1/undelivered-stuck.jsonl" \
        "$(jq -cn --arg id "$2" --arg reason "$3" '{id: $id, at: now | floor, reason: $reason}')"
}

# The message id of a queued file ("<time>-<id>.json"): its "message_id", else the id in its
# name, so a file that cannot be read is still known by its message; "-" when it names none.
engine_pending_id() { # FILE
    local id base
    id="$(jq -r 'if type == "object" then .message_id | strings else empty end' -- "$1" 2>/dev/null | head -n 1)"
    if [[ ! "$id" =~ ^[0-9A-Fa-f-]{36}$ ]]; then
        id="-"
        base="$(basename -- "$1")"
        [[ "$base" =~ ^[0-9]+-([0-9A-Fa-f-]{36})\.json$ ]] && id="${BASH_REMATCH[1]}"
    fi
    printf '%s' "$id"
}

# Holds a queued message that will not be typed: a copy of its bytes goes to
# undelivered/<name>/held/ and its id to the stuck file, both outliving the instance; only
# then is it taken out of pending/. 1 when either could not be written: the message then
# stays where it was, and nothing of it is left half-held.
engine_hold_message() { # NAME FILE REASON
    local name="$1" file="$2" held kept
    held="$(engine_state_dir)/undelivered/$name/held"
    kept="$held/$(basename -- "$file")"
    if ! { mkdir -p -- "$held" && cp -- "$file" "$kept"; } 2>/dev/null; then
        rm -f -- "$kept" 2>/dev/null
        return 1
    fi
    if ! engine_record_stuck "$name" "$(engine_pending_id "$file")" "$3" 2>/dev/null; then
        rm -f -- "$kept"
        return 1
    fi
    rm -f -- "$file"
}

# Messages still queued for a worker that is gone, each held as above, under the delivery
# lock (the pump and a withdrawal take the same files). 0 when pending/ is left without a
# message; 1 when some stay there, each named on standard error.
engine_hold_pending() { # NAME
    local name="$1" instance
    instance="$(engine_state_dir)/instances/$name"
    compgen -G "$instance/pending/*.json" >/dev/null || return 0
    (
        local f left=0
        if ! flock -w 30 9; then
            echo "the queued messages of $name stay in $instance/pending: a delivery still holds them" >&2
            exit 1
        fi
        for f in "$instance"/pending/*.json; do
            [[ -f "$f" ]] || continue
            engine_hold_message "$name" "$f" "the session ended before it was handed over" && continue
            echo "the queued message $(engine_pending_id "$f") could not be recorded as stuck; it stays in $f" >&2
            left=$((left + 1))
        done
        ((left == 0))
    ) 9>>"$instance/delivery.lock"
}

# The status of an instance's worker, from the part of its transcript this session wrote.
engine_instance_status() { # NAME
    local instance sid project offset
    instance="$(engine_state_dir)/instances/$1"
    sid="$(tr -d '[:space:]' 2>/dev/null <"$instance/claude-session-id")" || sid=""
    project="$(cat -- "$instance/project" 2>/dev/null)" || project=""
    [[ -n "$sid" && -n "$project" ]] || { printf idle; return 0; }
    offset="$(tr -d '[:space:]' 2>/dev/null <"$instance/transcript-start")" || offset=0
    engine_transcript_status "$(engine_transcript_file "$project" "$sid")" "$offset"
}

# Messages owed to a run whose session ended (engine_owe_pending and engine_settle_owed).
# shellcheck source=owed-messages.sh
source "${BASH_SOURCE[0]%/*}/owed-messages.sh"
# The other folders a chat's run may change (elsewhere_note_start, elsewhere_changed).
# shellcheck source=elsewhere.sh
source "${BASH_SOURCE[0]%/*}/elsewhere.sh"
# The notes of work that waits or goes on in a reduced way, and a run's findings.
# shellcheck source=instance-notes.sh
source "${BASH_SOURCE[0]%/*}/instance-notes.sh"
