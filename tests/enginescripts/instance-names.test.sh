#!/bin/bash
# Instance names: the slug of the folder's name by user-perceived characters, "-", and 12 hex
# digits of the SHA-1 of the canonical path. The folder names and their slugs come from the
# table the application's tests read too, so both sides name every folder alike.
. "${TEST_LIB:?}"
source "$ENGINE_DIR/lib/signed.sh"

table="$(dirname "$FIXTURE_BIN")/folder-names.txt"
# The table's escapes: \uXXXX, \UXXXXXXXX, \t, \r and \n.
unescape() {
    perl -CSA -e 'my %c = (t => "\t", r => "\r", n => "\n");
        (my $s = $ARGV[0]) =~ s/\\(?:U([0-9A-Fa-f]{8})|u([0-9A-Fa-f]{4})|([trn]))/defined $1 ? chr(hex $1) : defined $2 ? chr(hex $2) : $c{$3}/ge;
        print $s' -- "$1"
}
# The 12 digits of a canonical path, its bytes taken whole (a line end at its end too).
digits_of() { "$ENGINE_PYTHON" -c 'import hashlib, os, sys; print(hashlib.sha1(os.fsencode(os.path.realpath(sys.argv[1]))).hexdigest()[:12], end="")' "$1"; }
# Every way a script names an instance: start, dispatch, send and verify; withdrawal; the
# folder key of the signed plain-folders marks.
forms=(engine_instance_name instance_name engine_folder_key)

case_every_form_names_the_table_folders_by_one_rule() {
    local rows=0 line name slug folder form
    mkdir -p "$WORLD/names"
    while IFS= read -r line; do
        [[ -z "$line" || "$line" == '#'* ]] && continue
        name="$(unescape "${line%%$'\t'*}")"
        slug="${line#*$'\t'}"
        folder="$WORLD/names/$name"
        mkdir -p -- "$folder"
        for form in "${forms[@]}"; do
            check "$form of ${line%%$'\t'*}" equals "$("$form" "$folder")" "$slug-$(digits_of "$folder")"
        done
        rows=$((rows + 1))
    done <"$table"
    check "the table has its cases" test "$rows" -ge 30
}

case_the_name_is_of_the_whole_canonical_path() {
    local folder="$WORLD/ends in a line end"$'\n' link="$WORLD/link to it" want
    mkdir -p -- "$folder" "$WORLD/plain"
    ln -s -- "$folder" "$link"
    want="ends-in-a-line-end-$(digits_of "$folder")"
    check "a line end at the name's end is part of the path" equals "$(engine_instance_name "$folder")" "$want"
    check "a link names its target" equals "$(engine_instance_name "$link")" "$want"
    check "a trailing / is no other folder" equals "$(engine_instance_name "$WORLD/plain/")" "$(engine_instance_name "$WORLD/plain")"
    check "a missing folder keeps its missing parts" equals "$(engine_instance_name "$WORLD/no/such Place")" "such-Place-$(digits_of "$WORLD/no/such Place")"
    check "the root is proj" equals "$(engine_instance_name /)" "proj-$(digits_of /)"
}

run_cases
