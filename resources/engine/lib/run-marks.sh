# What the engine records about its runs for the application to read: how a worker signed in
# ("auth-mode" of the instance) and whether the engine works without the user now
# ("corvathane-mode" in the state folder). Sourced after engine-common.sh, with STATE_DIR set.

# How Claude Code signs in with the environment and configuration it is started with, as it
# decides it: Bedrock or Vertex when told to use them, an API key given in the environment,
# else its own sign-in (a subscription's token), else a key kept in its configuration.
# Nothing when it is not signed in at all.
run_marks_claude_auth() {
    local config="${CLAUDE_CONFIG_DIR:-$HOME/.claude}"
    if [[ "${CLAUDE_CODE_USE_BEDROCK:-}" == 1 ]]; then
        printf bedrock
    elif [[ "${CLAUDE_CODE_USE_VERTEX:-}" == 1 ]]; then
        printf vertex
    elif [[ -n "${ANTHROPIC_API_KEY:-}" || -n "${ANTHROPIC_AUTH_TOKEN:-}" ]]; then
        printf api-key
    elif [[ -n "${CLAUDE_CODE_OAUTH_TOKEN:-}" ]] ||
        { [[ -f "$config/.credentials.json" && ! -L "$config/.credentials.json" ]] &&
            head -c 1048576 -- "$config/.credentials.json" 2>/dev/null |
            jq -e '.claudeAiOauth.accessToken | strings | length > 0' >/dev/null 2>&1; }; then
        printf subscription
    elif [[ -f "$HOME/.claude.json" && ! -L "$HOME/.claude.json" ]] &&
        head -c 8388608 -- "$HOME/.claude.json" 2>/dev/null |
        jq -e '.primaryApiKey | strings | length > 0' >/dev/null 2>&1; then
        printf api-key
    fi
}

# How Codex signs in: an API key in the environment or in its auth.json, else its own sign-in.
run_marks_codex_auth() {
    local auth="${CODEX_HOME:-$HOME/.codex}/auth.json" mode
    if [[ -n "${CODEX_API_KEY:-}" || -n "${OPENAI_API_KEY:-}" ]]; then
        printf api-key
        return 0
    fi
    [[ -f "$auth" && ! -L "$auth" ]] || return 0
    mode="$(head -c 1048576 -- "$auth" 2>/dev/null | jq -r '
        if (.OPENAI_API_KEY | type) == "string" and (.OPENAI_API_KEY | length) > 0 then "api-key"
        elif (.tokens | type) == "object" then "subscription"
        else empty end' 2>/dev/null)"
    printf '%s' "$mode"
}

# Records in the instance how its worker (claude or codex) signs in at this start; a start
# whose sign-in cannot be told leaves no word, not an old one.
run_marks_auth_mode() { # NAME AGENT
    local file="$STATE_DIR/instances/$1/auth-mode" mode
    if [[ "$2" == codex ]]; then mode="$(run_marks_codex_auth)"; else mode="$(run_marks_claude_auth)"; fi
    if [[ -n "$mode" ]]; then
        printf '%s\n' "$mode" | engine_write_atomically "$file"
    else
        rm -f -- "$file"
    fi
}

# The engine works without the user while a run that works without him is live: an instance
# marked "unattended" whose run holds its browser token (written at its start, taken away at
# its end). "corvathane-mode" stands exactly then; each start and end of a run looks again,
# one at a time, so the last look of two at once sees both.
run_marks_unattended_mode() {
    local mode="$STATE_DIR/corvathane-mode" folder on=0
    (
        flock -w 30 9 || exit 1
        for folder in "$STATE_DIR"/instances/*/; do
            [[ -f "$folder/unattended" && -f "$folder/browser.json" ]] || continue
            on=1
            break
        done
        if [[ "$on" == 1 ]]; then
            [[ -e "$mode" ]] || : | engine_write_atomically "$mode"
        else
            rm -f -- "$mode"
        fi
    ) 9>>"$STATE_DIR/corvathane-mode.lock"
}
