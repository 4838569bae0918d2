#!/bin/bash
# Takes back a message the worker has not read yet.
#
#   worker-withdraw.sh PROJECT_FOLDER MESSAGE_ID
#
# A message still queued for a busy worker (the instance's pending/, see worker-send.sh) is
# removed there under the instance's delivery lock, so the pump is not typing it meanwhile;
# the lock is waited for up to SUPERVISOR_WITHDRAW_LOCK_WAIT seconds (15). Otherwise the
# first line whose "id" equals MESSAGE_ID (any letter case) is removed from the instance's
# undelivered files, tried in order, holding each file's lock while it reads and rewrites
# it. Prints "withdrawn" when the message was taken out, "not-pending" when nothing held it
# (the worker has read it). Blank lines are dropped from a rewritten file; a file left empty
# is deleted. Exit status 0 for both answers, 2 for bad arguments, 1 when a file could not
# be removed or rewritten or a lock not taken.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../lib/engine-common.sh"

if [ $# -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo "usage: worker-withdraw.sh PROJECT_FOLDER MESSAGE_ID" >&2
    exit 2
fi
name="$(instance_name "$1")" || exit 1
id="$2"

# Prints the file without the message's first line; exit 3 when it holds no such line.
remove_line() {
    perl -MJSON::PP -e '
        my ($target, $file) = (lc $ARGV[0], $ARGV[1]);
        open(my $in, "<:raw", $file) or exit 4;
        my ($found, @kept) = (0);
        while (my $line = <$in>) {
            $line =~ s/\r?\n\z//;
            next if $line =~ /\A[ \t]*\z/;
            if (!$found) {
                my $doc = eval { JSON::PP->new->decode($line) };
                if (ref($doc) eq "HASH" && defined $doc->{id} && !ref($doc->{id}) && lc($doc->{id}) eq $target) {
                    $found = 1;
                    next;
                }
            }
            push @kept, $line;
        }
        exit 3 unless $found;
        print map { "$_\n" } @kept;
    ' -- "$id" "$1"
}

# Removes the oldest queued file of the message; 3 when none is queued.
withdraw_queued() {
    local instance wait f id_of
    instance="$(engine_state_dir)/instances/$name"
    [ -d "$instance/pending" ] || return 3
    wait="${SUPERVISOR_WITHDRAW_LOCK_WAIT:-15}"
    [[ "$wait" =~ ^[0-9]+$ ]] || wait=15
    exec 9>>"$instance/delivery.lock" || return 1
    if ! flock -w "$wait" 9; then
        echo "worker-withdraw.sh: a delivery to $name holds its queue" >&2
        return 1
    fi
    for f in "$instance"/pending/*.json; do
        [ -f "$f" ] || continue
        id_of="$(engine_pending_id "$f")"
        [ "${id_of,,}" = "${id,,}" ] || continue
        rm -f -- "$f" || return 1
        exec 9>&-
        return 0
    done
    exec 9>&-
    return 3
}

withdraw_queued
case $? in
    0) echo "withdrawn"; exit 0 ;;
    3) ;;
    *) exit 1 ;;
esac

while IFS= read -r file; do
    [ -f "$file" ] || continue
    exec 9>>"$file.lock" || exit 1
    if ! flock -w 10 9; then
        echo "worker-withdraw.sh: $file is locked" >&2
        exit 1
    fi
    remaining="$(mktemp "$file.XXXXXX")" || exit 1
    remove_line "$file" >"$remaining"
    status=$?
    if [ $status -eq 3 ] || [ $status -eq 4 ]; then
        rm -f "$remaining"
        exec 9>&-
        continue
    fi
    if [ $status -ne 0 ]; then
        rm -f "$remaining"
        exit 1
    fi
    if [ -s "$remaining" ]; then
        mv -f "$remaining" "$file" || { rm -f "$remaining"; exit 1; }
    else
        rm -f "$remaining"
        rm -f "$file" || exit 1
    fi
    echo "withdrawn"
    exit 0
done < <(undelivered_files "$name")

echo "not-pending"
exit 0
