# Messages still queued when a chat's session ends while its run goes on (it can be revived or
# resumed): owed, not lost. Sourced after engine-common.sh; never run.
#
# Each queued file's bytes go to undelivered/<name>/owed/ and a line {"id","file","run_id",
# "at","reason"} to undelivered/<name>/undelivered.jsonl, which the application counts as
# messages still queued (and may take one back from, removing its line). The next watchdog of
# the same run puts the listed ones back in pending/, under their own names, so they go in
# before anything sent later; a stop, or a new run in the folder, makes them stuck.

# The state-level undelivered file and the owed folder of an instance.
engine_owed_list() { printf '%s' "$(engine_state_dir)/undelivered/$1/undelivered.jsonl"; }
engine_owed_dir() { printf '%s' "$(engine_state_dir)/undelivered/$1/owed"; }

# Owes one queued file: its copy, then its line, then it leaves pending/. 1 when the copy or
# the line could not be written: it then stays queued, nothing of it half-owed.
engine_owe_message() { # NAME FILE RUN
    local name="$1" file="$2" run="$3" owed kept id
    owed="$(engine_owed_dir "$name")"
    kept="$owed/$(basename -- "$file")"
    if ! { mkdir -p -- "$owed" && cp -- "$file" "$kept"; } 2>/dev/null; then
        rm -f -- "$kept" 2>/dev/null
        return 1
    fi
    id="$(engine_pending_id "$file")"
    if ! undelivered_append "$(engine_owed_list "$name")" \
        "$(jq -cn --arg id "$id" --arg file "$(basename -- "$file")" --arg run "$run" \
            '{id: $id, file: $file, run_id: $run, at: (now | floor),
              reason: "the session ended before it was handed over; it goes in when the run goes on"}')" 2>/dev/null; then
        rm -f -- "$kept"
        return 1
    fi
    rm -f -- "$file"
}

# Every message queued for an instance whose session ended, owed as above, under the delivery
# lock. 0 when pending/ is left without a message; 1 when some stay there, each named.
engine_owe_pending() { # NAME
    local name="$1" instance run
    instance="$(engine_state_dir)/instances/$name"
    compgen -G "$instance/pending/*.json" >/dev/null || return 0
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    (
        local f left=0
        if ! flock -w 30 9; then
            echo "the queued messages of $name stay in $instance/pending: a delivery still holds them" >&2
            exit 1
        fi
        for f in "$instance"/pending/*.json; do
            [[ -f "$f" ]] || continue
            engine_owe_message "$name" "$f" "$run" && continue
            echo "the queued message $(engine_pending_id "$f") could not be kept for the run; it stays in $f" >&2
            left=$((left + 1))
        done
        ((left == 0))
    ) 9>>"$instance/delivery.lock"
}

# Settles the owed messages of an instance, under the delivery lock and the list's lock:
# "requeue" puts those of the instance's current run back in pending/ and makes those of
# another run stuck; "strand" makes all stuck. A file whose line is gone (taken back) goes.
# The lines of settled files leave the list; lines of other writers stay. 1 when some stay owed.
engine_settle_owed() { # NAME requeue|strand
    local name="$1" how="$2" instance owed list run
    instance="$(engine_state_dir)/instances/$name"
    owed="$(engine_owed_dir "$name")"
    list="$(engine_owed_list "$name")"
    compgen -G "$owed/*.json" >/dev/null || return 0
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    mkdir -p -- "$instance" || return 1
    (
        flock -w 30 9 || exit 1
        (
            local f base entry left=0 rest
            flock -w 10 8 || exit 1
            for f in "$owed"/*.json; do
                [[ -f "$f" ]] || continue
                base="$(basename -- "$f")"
                # Its line, as [run id] (empty when taken back).
                entry="$(jq -R -n -c --arg file "$base" \
                    '[inputs | try (fromjson | select(type == "object" and .file == $file) | .run_id // "" | tostring) catch empty][:1]' \
                    "$list" 2>/dev/null)" || entry="[]"
                if [[ "$entry" == "[]" || -z "$entry" ]]; then
                    rm -f -- "$f"
                elif [[ "$how" == requeue && -n "$run" && "$entry" == "$(jq -cn --arg r "$run" '[$r]')" ]]; then
                    { mkdir -p -- "$instance/pending" && mv -f -- "$f" "$instance/pending/$base"; } || left=$((left + 1))
                else
                    engine_hold_message "$name" "$f" "the run ended before it was handed over" || left=$((left + 1))
                fi
            done
            # The lines whose files were settled go; the rest (kept files, other writers) stay.
            [[ -f "$list" ]] || exit $((left > 0))
            rest="$(mktemp "$list.XXXXXX")" || exit 1
            jq -R -r --arg dir "$owed" --argjson kept "$(find "$owed" -maxdepth 1 -name '*.json' -type f -printf '%f\n' 2>/dev/null | jq -R . | jq -s .)" \
                'if (try (fromjson | type == "object" and (.file | type) == "string") catch false)
                 then (fromjson | .file) as $f | if ($kept | index($f)) then . else empty end
                 else . end' "$list" >"$rest" 2>/dev/null || { rm -f -- "$rest"; exit 1; }
            if [[ -s "$rest" ]]; then
                mv -f -- "$rest" "$list" || { rm -f -- "$rest"; exit 1; }
            else
                rm -f -- "$rest" "$list"
            fi
            ((left == 0))
        ) 8>>"$list.lock"
    ) 9>>"$instance/delivery.lock"
}
