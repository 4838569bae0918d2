# Other folders a chat's run may change (the folders it was given beside its own, with
# --add-dir): sourced after engine-common.sh; never run.
#
# When a session of the run opens, each such folder that is a git work tree is noted in the
# instance's "extra-folders" with the digest of its work tree then (a tab between; a folder
# already noted keeps its first digest, so a resumption does not hide what the run did before
# it). The checks (bin/verify.sh) list the noted folders whose digest changed since as the
# run's unverified other folders, and write them to runs/<run>/elsewhere-folders, which
# verify-elsewhere reads. Folders that are no git work tree cannot be compared and are left out.

elsewhere_note_start() { # NAME
    local instance dir canonical noted
    instance="$(engine_state_dir)/instances/$1"
    [[ -n "${SUPERVISOR_EXTRA_DIRS_FILE:-}" && -f "$SUPERVISOR_EXTRA_DIRS_FILE" && -r "$SUPERVISOR_EXTRA_DIRS_FILE" ]] || return 0
    noted="$(cat -- "$instance/extra-folders" 2>/dev/null)" || noted=""
    while IFS= read -r dir || [[ -n "$dir" ]]; do
        [[ -n "$dir" && -d "$dir" && "$dir" != *$'\t'* ]] || continue
        engine_is_git_work_tree "$dir" || continue
        canonical="$(engine_canonical_path "$dir")"
        grep -qF -- "$canonical"$'\t' <<<"$noted" && continue
        noted+="${noted:+$'\n'}$canonical"$'\t'"$(engine_dirty_digest "$canonical")"
    done < <(head -c 65536 -- "$SUPERVISOR_EXTRA_DIRS_FILE")
    [[ -n "$noted" ]] || return 0
    printf '%s\n' "$noted" | engine_write_atomically "$instance/extra-folders"
}

# The noted folders of an instance whose work tree changed since, one "path<TAB>digest now" a
# line.
elsewhere_changed() { # INSTANCE_FOLDER
    local path start now
    [[ -f "$1/extra-folders" ]] || return 0
    while IFS=$'\t' read -r path start; do
        [[ -n "$path" && -d "$path" ]] && engine_is_git_work_tree "$path" || continue
        now="$(engine_dirty_digest "$path")"
        [[ "$now" != "$start" ]] && printf '%s\t%s\n' "$path" "$now"
    done < <(head -c 1048576 -- "$1/extra-folders")
}
