# Shared helpers of the engine's scripts; sourced, never run.
#
# The state folder: $SUPERVISOR_STATE_DIR when set and not empty, else ~/.claude/supervisor.
# Instance names: "<slug>-<12 hex digits>", the slug made from the project folder's last
# path component (ASCII letters and digits kept, every run of other characters one "-", no
# "-" at either end, "proj" when empty) and the digits the start of the SHA-1 of the
# canonical folder path. The application computes the same name; keep the two in step.
#
# Undelivered messages ("undelivered.jsonl") are shared with the application, which may
# take a message back while the engine appends another: every reader-writer of such a file
# holds an exclusive flock on the file's path plus ".lock" while it works.

engine_state_dir() {
    if [ -n "${SUPERVISOR_STATE_DIR:-}" ]; then
        printf '%s' "$SUPERVISOR_STATE_DIR"
    else
        printf '%s' "$HOME/.claude/supervisor"
    fi
}

# Symbolic links of the existing part resolved, "." and ".." removed, missing parts kept,
# no trailing "/".
canonical_path() {
    realpath -m -- "$1"
}

# The slug of a path's last component, by user-perceived characters.
folder_slug() {
    perl -CSA -e '
        my $name = $ARGV[0];
        $name =~ s{/+$}{} if length($name) > 1;
        $name =~ s{.*/}{};
        my $slug = "";
        for my $c ($name =~ /(\X)/g) {
            if ($c =~ /\A[A-Za-z0-9]\z/) { $slug .= $c; }
            elsif ($slug !~ /-\z/) { $slug .= "-"; }
        }
        $slug =~ s/\A-+//; $slug =~ s/-+\z//;
        print($slug eq "" ? "proj" : $slug);
    ' -- "$1"
}

instance_name() {
    local canon hash
    canon="$(canonical_path "$1")" || return 1
    hash="$(printf '%s' "$canon" | sha1sum | cut -c1-12)"
    printf '%s-%s' "$(folder_slug "$canon")" "$hash"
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

# Writes stdin to FILE through a temporary file beside it, so a reader never sees half of it.
write_atomically() {
    local file="$1" tmp
    mkdir -p "$(dirname "$file")" || return 1
    tmp="$(mktemp "$file.XXXXXX")" || return 1
    if cat >"$tmp" && mv -f "$tmp" "$file"; then
        return 0
    fi
    rm -f "$tmp"
    return 1
}

# JSON text of a string.
json_string() {
    perl -CSA -MJSON::PP -e 'print JSON::PP->new->allow_nonref->encode($ARGV[0])' -- "$1"
}
