#!/bin/bash
# A Codex decision and its signed answer: only the key the application handed the installer
# counts; a key put into the state folder, a bad signature, an old answer, one for another
# question or one kept from an earlier question are refused and logged.
. "${TEST_LIB:?}"

copy="$WORLD/engine"
cp -a "$ENGINE_DIR" "$copy"
rm -f "$copy/decision-key.pem"
keys="$WORLD/keys"
mkdir -p "$keys"
for who in app agent; do
    openssl ecparam -name prime256v1 -genkey -noout -out "$keys/$who.key" 2>/dev/null
    openssl ec -in "$keys/$who.key" -pubout -out "$keys/$who.pem" 2>/dev/null
done
cp "$keys/app.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"
(cd "$copy" && /bin/bash ./install.sh --decision-key "$keys/app.pem" >/dev/null 2>&1)
check "install pins the handed key, read-only" equals "$(stat -c %a "$copy/decision-key.pem")" "444"
check "the pinned key is the application's" cmp -s "$copy/decision-key.pem" "$keys/app.pem"

name="proj-0123456789ab"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
mkdir -p "$instance"
echo /somewhere >"$instance/project"
printf 'run-1\n' >"$instance/run-id"
echo '{"id":"D-9","task":"t","at":"2026-03-01T09:30:00Z","report_key":"k","chat":false}' >"$instance/dispatch.json"
decision() { bash "$copy/bin/codex-decision.sh" "$@"; }
sign() { printf '%s' "$2" | openssl dgst -sha256 -sign "$keys/$1.key" | base64 -w0; }
# The application's answer: signed over the request, the choice, the time in whole seconds,
# the run and the dispatch.
answer() { # KEY REQUEST CHOICE AT [SIGNED_REQUEST [SIGNED_AT]]
    local signed_at="${6:-${4%.*}}"
    jq -cn --arg r "$2" --arg c "$3" --argjson at "$4" --arg s "$(sign "$1" "${5:-$2}|$3|$signed_at|run-1|D-9")" \
        '{request_id: $r, choice: $c, answered_at: $at, signature: $s}' >"$instance/.a" &&
        mv "$instance/.a" "$instance/codex-decision-answer.json"
}

# Every documented form of ask is taken; a bad one is refused with 2 and writes nothing.
while IFS='|' read -r what expected args; do
    rm -f "$instance/codex-decision.json"
    eval "set -- $args"
    out="$(decision ask "$name" "$@" 2>/dev/null)"; code=$?
    if [ "$expected" = 0 ]; then
        check "ask, $what: taken" equals "$code:$(jq -c '[.resets_at, .stage, .state, .reason]' "$instance/codex-decision.json" 2>/dev/null)" \
            "0:$(jq -cn --args '[($ARGS.positional[2] // "0" | tonumber), ($ARGS.positional[3] // "review"), $ARGS.positional[0], $ARGS.positional[1]]' "$@")"
        check "ask, $what: prints the id and the time it was asked" equals "$out" \
            "$(jq -r '"\(.id) \(.asked_at)"' "$instance/codex-decision.json")"
    else
        check "ask, $what: refused" equals "$code:$out:$(test -e "$instance/codex-decision.json" && echo written)" "2::"
    fi
done <<'CASES'
three arguments|0|exhausted "Codex's window is used up"
a reset time|0|signed_out "log in" 1767225600
a reset time and a stage|0|failed "it broke" 12 audit
one argument too many|2|failed "it broke" 12 audit extra
no reason|2|failed
an unknown state|2|weary "tired"
a reset time that is no number|2|exhausted "used up" soon
CASES

question="$(decision ask "$name" exhausted "Codex's window is used up" 1767225600)"
read -r id asked <<<"$question"
check "the question is written" equals "$(jq -c '[.id, .choices, .resets_at, .stage, .state, .asked_at]' "$instance/codex-decision.json")" \
    "[\"$id\",[\"wait\",\"claude\"],1767225600,\"review\",\"exhausted\",$asked]"
now="$(date +%s)"
refused() { # DESCRIPTION KEY REQUEST CHOICE AT [SIGNED_REQUEST [SIGNED_AT]]
    local what="$1"
    shift
    answer "$@"
    out="$(decision await "$name" "$id" "$asked" 2 2>/dev/null)"; code=$?
    check "$what: refused" equals "$code:$out" "3:"
}
refused "signed by another key" agent "$id" claude "$now"
refused "an answer to another question" app "other-id" claude "$now"
refused "a signature over other text" app "$id" claude "$now" "other-id"
refused "a choice not offered" app "$id" later "$now"
refused "an answer older than the question" app "$id" claude 1000
refused "an old answer whose time was moved on" app "$id" claude "$now" "$id" 1000
check "each refusal is logged" equals "$(wc -l <"$SUPERVISOR_STATE_DIR/signatures.log")" "6"
check "the question still stands" test -f "$instance/codex-decision.json"

# A choice the question file offers counts only when the engine offered it.
jq '.choices += ["later"]' "$instance/codex-decision.json" >"$WORLD/q" && cat "$WORLD/q" >"$instance/codex-decision.json"
refused "a choice an agent added to the question" app "$id" later "$now"

# An agent that swaps the state folder's key signs nothing that counts.
cp "$keys/agent.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"
refused "a key swapped into the state folder" agent "$id" claude "$now"
check "logged as a key that is not the pinned one" grep -q "not the one pinned" <(tail -n 1 "$SUPERVISOR_STATE_DIR/signatures.log")
# Nor one that makes the pin a link to the state folder's key.
mv "$copy/decision-key.pem" "$WORLD/pin"
ln -s "$SUPERVISOR_STATE_DIR/decision-key.pem" "$copy/decision-key.pem"
refused "a pin linked to the state folder's key" agent "$id" claude "$now"
check "logged as no pinned key" grep -q "no key was pinned" <(tail -n 1 "$SUPERVISOR_STATE_DIR/signatures.log")
rm "$copy/decision-key.pem"
mv "$WORLD/pin" "$copy/decision-key.pem"
cp "$keys/app.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"

answer app "$id" claude "$now.25"
kept="$(cat "$instance/codex-decision-answer.json")"
first="$(cat "$instance/codex-decision.json")"
out="$(decision await "$name" "$id" "$asked" 30)"; code=$?
check "the application's answer counts" equals "$code:$out" "0:claude"
check "both files are gone" test ! -e "$instance/codex-decision.json" -a ! -e "$instance/codex-decision-answer.json"

# The answer to the first question, kept by an agent, replayed at the second with the question
# file written back to the first question: it answers another question.
question="$(decision ask "$name" silent "no answer")"
read -r id2 asked2 <<<"$question"
printf '%s\n' "$first" >"$instance/codex-decision.json"
printf '%s\n' "$kept" >"$instance/codex-decision-answer.json"
out="$(decision await "$name" "$id2" "$asked2" 2 2>/dev/null)"; code=$?
check "a kept answer replayed at a later question: refused" equals "$code:$out" "3:"
check "logged as an answer to another question" grep -q "for another question" <(tail -n 1 "$SUPERVISOR_STATE_DIR/signatures.log")

# await needs the question it waits for.
for args in "" "$id2" "$id2 soon" "$id2 $asked2 later" "$id2 $asked2 5 extra"; do
    # shellcheck disable=SC2086
    decision await "$name" $args >/dev/null 2>&1
    check "await with \"$args\": a bad call" equals "$?" "2"
done
finish
