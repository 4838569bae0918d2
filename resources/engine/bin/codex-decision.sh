#!/bin/bash
# Asking the application which way a run goes on when Codex, which it needs, is not there.
#
#   codex-decision.sh ask NAME STATE REASON [RESETS_AT] [STAGE]
#       writes codex-decision.json in the instance folder: {"id","choices":["wait","claude"],
#       "resets_at","stage" (review),"state","reason","asked_at"}; prints the id and the time
#       it was asked (seconds since 1970), separated by a space
#   codex-decision.sh await NAME ID ASKED_AT [SECONDS]
#       waits (3600 s unless given) for codex-decision-answer.json to the question ID asked at
#       ASKED_AT (what ask printed), looking every second (the application offers the question
#       again when an answer is not taken within 180 s); prints the choice and removes both
#       files, exit 0; 3 when the wait ends unanswered or the run is stopped (the instance's
#       "project" is gone)
#
# An answer counts only when it is signed by the application (lib/signed.sh) over
# "request_id|choice|<answered_at in whole seconds>|<run-id>|<dispatch.json id>", names the
# question's id and one of its choices, and is not older than the question; any other is
# logged, removed and waited past. The question's id and time come from the caller, never
# from codex-decision.json: that file is there for the application to read, and an agent can
# write it, so an answer kept from an earlier question could otherwise be made to fit again.
# STATE is exhausted, signed_out, timeout, silent, tampered or failed. 2 is a bad call.
set -u -o pipefail

ENGINE_DIR="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
# shellcheck source=../lib/engine-common.sh
source "$ENGINE_DIR/lib/engine-common.sh"
STATE_DIR="$(engine_state_dir)"
# shellcheck source=../lib/signed.sh
source "$ENGINE_DIR/lib/signed.sh"

usage() {
    echo "usage: codex-decision.sh ask NAME STATE REASON [RESETS_AT] [STAGE] | await NAME ID ASKED_AT [SECONDS]" >&2
    exit 2
}

# The ways on the engine offers; an answer's choice is checked against these, not the file.
CHOICES=(wait claude)

cmd_ask() {
    [[ $# -ge 2 && $# -le 4 ]] || usage
    local state="$1" reason="$2" resets="${3:-0}" stage="${4:-review}" id asked
    case "$state" in exhausted|signed_out|timeout|silent|tampered|failed) ;; *) usage ;; esac
    [[ "$resets" =~ ^[0-9]+$ ]] || usage
    id="$(engine_new_uuid)"
    asked="$(date +%s)"
    jq -cn --arg id "$id" --argjson resets "$resets" --arg stage "$stage" --arg state "$state" --arg reason "$reason" \
        --argjson asked "$asked" '{id: $id, choices: $ARGS.positional, resets_at: $resets, stage: $stage, state: $state,
          reason: $reason, asked_at: $asked}' --args -- "${CHOICES[@]}" | engine_write_atomically "$instance/codex-decision.json" || exit 1
    printf '%s %s\n' "$id" "$asked"
}

# Checks the taken answer in FILE against the question ID asked at ASKED; prints the choice
# when it counts.
answer_counts() { # FILE ID ASKED
    local file="$1" id="$2" asked="$3" request choice at sig run did offered=0 c
    request="$(jq -r '.request_id | strings' "$file" 2>/dev/null)" || request=""
    choice="$(jq -r '.choice | strings' "$file" 2>/dev/null)" || choice=""
    at="$(jq -r '.answered_at | numbers | floor' "$file" 2>/dev/null)" || at=""
    sig="$(jq -r '.signature | strings' "$file" 2>/dev/null)" || sig=""
    [[ "$request" == "$id" ]] || { engine_signature_refused "a Codex decision answer for another question"; return 1; }
    for c in "${CHOICES[@]}"; do [[ "$choice" == "$c" ]] && offered=1; done
    [[ $offered == 1 ]] || { engine_signature_refused "a Codex decision answer with a choice not offered: $choice"; return 1; }
    [[ "$at" =~ ^[0-9]{1,15}$ ]] && ((at >= asked - 1)) ||
        { engine_signature_refused "a Codex decision answer older than its question"; return 1; }
    run="$(tr -d '[:space:]' 2>/dev/null <"$instance/run-id")" || run=""
    did="$(jq -r '.id | strings' "$instance/dispatch.json" 2>/dev/null)" || did=""
    engine_signed_ok "$request|$choice|$at|$run|$did" "$sig" || return 1
    printf '%s\n' "$choice"
}

cmd_await() {
    [[ $# -ge 2 && $# -le 3 ]] || usage
    local id="$1" asked="$2" wait="${3:-3600}" deadline taking choice
    [[ -n "$id" && "$asked" =~ ^[0-9]{1,15}$ && "$wait" =~ ^[0-9]+$ ]] || usage
    deadline=$((SECONDS + wait))
    taking="$instance/codex-decision-answer.taking-$$.json"
    while ((SECONDS < deadline)); do
        # A stopped run has nobody left to go on.
        [[ -f "$instance/project" ]] || { echo "the run was stopped" >&2; exit 3; }
        if [[ -f "$instance/codex-decision-answer.json" ]] &&
            mv -T -- "$instance/codex-decision-answer.json" "$taking" 2>/dev/null; then
            if choice="$(answer_counts "$taking" "$id" "$asked")"; then
                rm -f -- "$taking" "$instance/codex-decision.json"
                echo "$choice"
                return 0
            fi
            rm -f -- "$taking"
        fi
        sleep 1
    done
    echo "no answer within $wait s" >&2
    exit 3
}

[[ $# -ge 2 ]] || usage
sub="$1"
name="$2"
shift 2
engine_plain_component "$name" || usage
instance="$STATE_DIR/instances/$name"
[[ -d "$instance" ]] || { echo "no instance $name" >&2; exit 1; }
case "$sub" in
    ask) cmd_ask "$@" ;;
    await) cmd_await "$@" ;;
    *) usage ;;
esac
