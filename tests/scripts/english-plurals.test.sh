#!/bin/bash
# The build's check that every counted text has English singular and plural forms.
. "$(dirname "$0")/testlib.sh"
CHECK="${CHECK:?CHECK names english_plurals.py}"
mkdir -p "$world/src/a/translations" "$world/src/b/translations"
table() { # PATH LANGUAGE BODY
    printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="%s">\n<context>\n    <name>orvane</name>\n%s</context>\n</TS>\n' "$2" "$3" >"$1"
}
counted() { # SOURCE FORM...
    local source="$1"; shift
    printf '    <message numerus="yes">\n        <source>%s</source>\n        <translation>\n' "$source"
    for form in "$@"; do printf '            <numerusform>%s</numerusform>\n' "$form"; done
    printf '        </translation>\n    </message>\n'
}
table "$world/src/a/translations/a_uk.ts" uk "$(counted '%lld folders' '%lld тека' '%lld теки' '%lld тек')"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a counted text without English forms fails" "$?:$(grep -c '"%lld folders" has no English' <<<"$out")" "1:1"

table "$world/src/b/translations/b_en.ts" en_US "$(counted '%lld folders' '%lld folder' '%lld folders')"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "English forms in any area's table serve it" "$?" 0

table "$world/src/b/translations/b_en.ts" en_US "$(counted '%lld folders' '%lld folder')"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "one English form is not enough" "$?:$(grep -c 'needs two English forms' <<<"$out")" "1:1"

echo '<TS><context>' >"$world/src/a/translations/a_ru.ts"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a broken table is an error, not a pass" "$?" 2
finish
