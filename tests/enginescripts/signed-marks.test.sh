#!/bin/bash
# The application's signed marks: a plain-folders mark lets a folder without git start, and a
# review-off mark turns the review off for one instance, each only when signed with the key
# pinned at install over exactly its own text; every refusal is logged and changes nothing.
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
sign() { printf '%s' "$2" | openssl dgst -sha256 -sign "$keys/$1.key" | base64 -w0; }
mark() { # FILE KEY TEXT [AT]
    mkdir -p "$(dirname "$1")"
    jq -cn --arg s "$(sign "$2" "$3")" --argjson at "${4:-1767225600.25}" '{signature: $s, at: $at}' >"$1"
}
log_lines() { cat -- "$SUPERVISOR_STATE_DIR/signatures.log" 2>/dev/null | wc -l; }

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
engine() { bash "$copy/bin/corvathane.sh" "$@"; }
plain="$WORLD/job folder"
mkdir -p "$plain"
key="$(engine_instance_name "$plain")"
file="$SUPERVISOR_STATE_DIR/plain-folders/$key.json"

engine start "$plain" --no-attach >/dev/null 2>&1
check "no mark: a folder without git needs consent (76)" equals "$?" "76"

# Each refused mark: 76, nothing registered, one more line in the log.
refused() { # DESCRIPTION SETUP...
    local what="$1" before
    shift
    rm -f "$file"
    "$@"
    before="$(log_lines)"
    engine start "$plain" --no-attach >/dev/null 2>&1; code=$?
    check "$what: refused (76)" equals "$code" "76"
    check "$what: logged" equals "$(log_lines)" "$((before + 1))"
    check "$what: nothing registered" test ! -e "$SUPERVISOR_STATE_DIR/instances/$key/project"
}
refused "a mark signed by another key" mark "$file" agent "plain-folder|$key"
refused "a mark signed over another folder's key" mark "$file" app "plain-folder|other-0123456789ab"
refused "a mark signed over the text with a line end" mark "$file" app "plain-folder|$key"$'\n'
refused "a mark that is not JSON" eval 'printf "{not json" >"$file"'
refused "a mark without a number for its time" eval 'jq -cn --arg s "$(sign app "plain-folder|$key")" "{signature: \$s, at: \"now\"}" >"$file"'
swap() { cp "$keys/agent.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"; mark "$file" agent "plain-folder|$key"; }
refused "a mark signed by a key swapped into the state folder" swap
check "the swap is logged as a key that is not the pinned one" grep -q "not the one pinned" <(tail -n 1 "$SUPERVISOR_STATE_DIR/signatures.log")
cp "$keys/app.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"

mark "$file" app "plain-folder|$key"
out="$(engine start "$plain" --no-attach 2>&1)"; code=$?
check "the application's mark lets the plain folder start" equals "$code" "0"
check "without creating git in it" test ! -e "$plain/.git"
check "the instance is registered" test -f "$SUPERVISOR_STATE_DIR/instances/$key/project"
engine stop "$plain" >/dev/null 2>&1

# A start through a link to the folder finds the same mark (the key is of the real folder).
ln -s "$plain" "$WORLD/link to job"
engine start "$WORLD/link to job" --no-attach >/dev/null 2>&1
check "the mark is found through a link to the folder" equals "$?" "0"
engine stop "$plain" >/dev/null 2>&1

# review-off, asked as the review asks it.
name="proj-0123456789ab"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
review_off() { STATE_DIR="$SUPERVISOR_STATE_DIR" ENGINE_DIR="$copy" bash -c '. "$ENGINE_DIR/lib/engine-common.sh"; . "$ENGINE_DIR/lib/signed.sh"; engine_review_off "$1"' qv "$1"; }
mkdir -p "$instance"
review_off "$name"
check "no review-off file: the review stays on" equals "$?" "1"
while IFS=';' read -r what who text expected; do
    mark "$instance/review-off" "$who" "$text"
    review_off "$name"
    check "review-off $what" equals "$?" "$expected"
done <<EOF
signed by the application for this instance;app;review-off|$name;0
signed by another key;agent;review-off|$name;1
signed for another instance;app;review-off|proj-ffffffffffff;1
signed as a plain-folder mark;app;plain-folder|$name;1
EOF
review_off "../$name"
check "an instance name that is no plain name is refused" equals "$?" "1"
finish
