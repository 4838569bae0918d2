# Checking the application's signed files; sourced after engine-common.sh, with ENGINE_DIR and
# STATE_DIR set.
#
# The application signs with its own key (ECDSA P-256 over SHA-256 of the exact text, DER,
# base64) and publishes the public key as decision-key.pem in the state folder. Any agent
# with a shell can write the state folder, so that copy alone proves nothing: the application
# hands its public key to install.sh, which pins it in the engine folder (decision-key.pem,
# read-only, kept through updates), and a signature counts only when the state folder's key
# is still that pinned key and the signature checks against the pinned one. A pin that is a
# link counts as none: it could lead into a folder agents write. Every refusal is logged in
# signatures.log of the state folder.

engine_signature_refused() { # WHY
    printf '%s %s\n' "$(date -u +%FT%TZ)" "$1" >>"$STATE_DIR/signatures.log" 2>/dev/null
    return 1
}

# 0 when SIGNATURE is the application's over TEXT.
engine_signed_ok() { # TEXT SIGNATURE
    local pinned="$ENGINE_DIR/decision-key.pem" published="$STATE_DIR/decision-key.pem" work status
    [[ -f "$pinned" && ! -L "$pinned" ]] ||
        { engine_signature_refused "no key was pinned at install: refused a file signed over \"$1\""; return 1; }
    cmp -s -- "$pinned" "$published" ||
        { engine_signature_refused "the state folder's key is not the one pinned at install: refused \"$1\""; return 1; }
    work="$(mktemp -d)" || return 1
    printf '%s' "$1" >"$work/message"
    if ! printf '%s' "$2" | base64 -d >"$work/signature" 2>/dev/null || [[ ! -s "$work/signature" ]]; then
        rm -rf -- "$work"
        engine_signature_refused "a signature that is not base64: refused \"$1\""
        return 1
    fi
    openssl dgst -sha256 -verify "$pinned" -signature "$work/signature" "$work/message" >/dev/null 2>&1
    status=$?
    rm -rf -- "$work"
    [[ $status -eq 0 ]] || { engine_signature_refused "a signature that does not check: refused \"$1\""; return 1; }
    return 0
}

# A signed mark file of the application: a JSON object {"signature","at"} whose signature is
# over TEXT. "at" must be a number, but it is not part of the signed text, so it proves
# nothing about when the mark was made.
engine_signed_mark_ok() { # FILE TEXT
    local file="$1" signature
    [[ -f "$file" ]] || return 1
    signature="$(jq -er 'if type == "object" and (.at | type) == "number" then .signature | strings else empty end' -- "$file" 2>/dev/null)" ||
        { engine_signature_refused "an unreadable mark $file: refused \"$2\""; return 1; }
    engine_signed_ok "$2" "$signature"
}

# The folder key of an existing folder: its instance name (the application's folderKey).
engine_folder_key() { # FOLDER
    [[ -d "$1" ]] || return 1
    engine_instance_name "$1"
}

# 0 when the application marked FOLDER to run without git (plain-folders/<folder key>.json,
# signed over "plain-folder|<folder key>").
engine_plain_folder_marked() { # FOLDER
    local key
    key="$(engine_folder_key "$1")" || return 1
    [[ -f "$STATE_DIR/plain-folders/$key.json" ]] || return 1
    engine_signed_mark_ok "$STATE_DIR/plain-folders/$key.json" "plain-folder|$key"
}

# 0 when the application turned the review off for the instance NAME (instances/NAME/review-off,
# signed over "review-off|NAME"): no Codex review for its work.
engine_review_off() { # NAME
    engine_plain_component "$1" || return 1
    [[ -f "$STATE_DIR/instances/$1/review-off" ]] || return 1
    engine_signed_mark_ok "$STATE_DIR/instances/$1/review-off" "review-off|$1"
}
