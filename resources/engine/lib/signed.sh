# Checking the application's signed files; sourced after engine-common.sh, with ENGINE_DIR and
# STATE_DIR set.
#
# The application signs with its own key (ECDSA P-256 over SHA-256 of the exact text, DER,
# base64) and publishes the public key as decision-key.pem in the state folder. Any agent
# with a shell can write the state folder, so that copy alone proves nothing: install.sh pins
# the key it finds there into the engine folder (decision-key.pem, read-only), and a signature
# counts only when the state folder's key is still that pinned key and the signature checks
# against the pinned one. Every refusal is logged in signatures.log of the state folder.

engine_signature_refused() { # WHY
    printf '%s %s\n' "$(date -u +%FT%TZ)" "$1" >>"$STATE_DIR/signatures.log" 2>/dev/null
    return 1
}

# 0 when SIGNATURE is the application's over TEXT.
engine_signed_ok() { # TEXT SIGNATURE
    local pinned="$ENGINE_DIR/decision-key.pem" published="$STATE_DIR/decision-key.pem" work status
    [[ -f "$pinned" ]] || { engine_signature_refused "no key was pinned at install: refused a file signed over \"$1\""; return 1; }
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
