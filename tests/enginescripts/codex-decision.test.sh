#!/bin/bash
# A Codex decision and its signed answer: only the key the application handed the installer
# counts; a key put into the state folder, a bad signature, an old answer or one for another
# question are refused and logged.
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
answer() { # KEY REQUEST CHOICE AT [SIGNED_REQUEST]
    jq -cn --arg r "$2" --arg c "$3" --argjson at "$4" --arg s "$(sign "$1" "${5:-$2}|$3|run-1|D-9")" \
        '{request_id: $r, choice: $c, answered_at: $at, signature: $s}' >"$instance/.a" &&
        mv "$instance/.a" "$instance/codex-decision-answer.json"
}

id="$(decision ask "$name" exhausted "Codex's window is used up" 1767225600)"
check "the question is written" equals "$(jq -c '[.id, .choices, .resets_at, .stage, .state, (.asked_at | type)]' "$instance/codex-decision.json")" \
    "[\"$id\",[\"wait\",\"claude\"],1767225600,\"review\",\"exhausted\",\"number\"]"
now="$(date +%s)"
refused() { # DESCRIPTION KEY REQUEST CHOICE AT [SIGNED_REQUEST]
    local what="$1"
    shift
    answer "$@"
    out="$(decision await "$name" 2 2>/dev/null)"; code=$?
    check "$what: refused" equals "$code:$out" "3:"
}
refused "signed by another key" agent "$id" claude "$now"
refused "an answer to another question" app "other-id" claude "$now"
refused "a signature over other text" app "$id" claude "$now" "other-id"
refused "a choice not offered" app "$id" later "$now"
refused "an answer older than the question" app "$id" claude 1000
check "each refusal is logged" equals "$(wc -l <"$SUPERVISOR_STATE_DIR/signatures.log")" "5"
check "the question still stands" test -f "$instance/codex-decision.json"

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
out="$(decision await "$name" 30)"; code=$?
check "the application's answer counts" equals "$code:$out" "0:claude"
check "both files are gone" test ! -e "$instance/codex-decision.json" -a ! -e "$instance/codex-decision-answer.json"
finish
