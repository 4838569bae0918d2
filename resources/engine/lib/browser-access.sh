# A run's access to the application's browser: instances/<name>/browser.json,
# {"tokenSha256": 64 hex digits, "unattended": true|false}, the owner's alone. The token itself
# is in no file: every agent reads the user's files, so the run's session alone holds it
# (ORVANE_BROWSER_TOKEN, handed to tmux with the session's start). The application admits to
# its browser broker a token whose digest a run's file holds, and keeps the sites the user keeps
# to himself away from runs whose file says "unattended" (and from runs it knows to work without
# him, whatever the file says). Sourced after engine-common.sh, with STATE_DIR set.
# A run's start and end also settle the engine's unattended mode (lib/run-marks.sh).
# shellcheck source=run-marks.sh
source "$ENGINE_DIR/lib/run-marks.sh"

# A new token for the instance's run, written aside and renamed into place. The run works
# without the user when SUPERVISOR_UNATTENDED=1, when it is a task, or, resumed (RESUME 1), when
# the start it goes on from did: "unattended" is kept in the instance for that, since a
# revival's caller may not say it again. The token is left in BROWSER_ACCESS_TOKEN, for the
# session's start alone.
browser_access_grant() { # NAME [RESUME]
    local instance="$STATE_DIR/instances/$1" token digest unattended=false
    BROWSER_ACCESS_TOKEN=""
    if [[ "${SUPERVISOR_UNATTENDED:-}" == 1 || -f "$instance/mission.md" ]] ||
        [[ "${2:-0}" == 1 && -f "$instance/unattended" ]]; then
        unattended=true
        printf '1\n' | engine_write_atomically "$instance/unattended"
    else
        rm -f -- "$instance/unattended"
    fi
    token="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
    [[ "$token" =~ ^[0-9a-f]{64}$ ]] || { echo "no random token for the browser" >&2; return 1; }
    # printf is the shell's own: the token is on no command line.
    digest="$(printf '%s' "$token" | sha256sum)"
    digest="${digest%% *}"
    [[ "$digest" =~ ^[0-9a-f]{64}$ ]] || { echo "no digest of the browser token" >&2; return 1; }
    jq -cn --arg digest "$digest" --argjson unattended "$unattended" '{tokenSha256: $digest, unattended: $unattended}' |
        (umask 077 && engine_write_atomically "$instance/browser.json") || return 1
    BROWSER_ACCESS_TOKEN="$token"
    run_marks_unattended_mode
}

# The run is over: its token admits nobody any more, and its browser tool goes with it.
browser_access_revoke() { # NAME
    BROWSER_ACCESS_TOKEN=""
    rm -f -- "$STATE_DIR/instances/$1/browser.json" "$STATE_DIR/instances/$1/browser-tool.json" \
        "$STATE_DIR/instances/$1/browser-mcp.json"
    run_marks_unattended_mode
}
