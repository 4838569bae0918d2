#!/bin/bash
# The build's check of who includes the application model's header, on a small made-up tree.
. "$(dirname "$0")/testlib.sh"
CHECK="${CHECK:?CHECK names model_includes.py}"
mkdir -p "$world/src/app/wiring" "$world/src/core" "$world/src/chat" "$world/scripts"
echo '#include "core/AppModel.h"' >"$world/src/app/wiring/ChatWiring.cpp"
echo '#include "core/AppModel.h"' >"$world/src/core/AppModel.cpp"
printf '#include "core/Other.h"\n#include "core/AppModel.h"\n' >"$world/src/chat/Old.cpp"
echo '// #include "core/AppModel.h" in a comment is no include' >"$world/src/chat/Said.cpp"
printf '# a comment\nsrc/chat/Old.cpp\n' >"$world/scripts/model-includes.txt"

out="$(python3 "$CHECK" "$world" 2>&1)"
check "the wiring, the model's own files and listed files pass" "$?" 0
check "the count names each kind" "$out" \
    "3 files include core/AppModel.h: 1 in the wiring, 1 its own, 1 elsewhere"

echo '#  include <core/AppModel.h>' >"$world/src/chat/New.h"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a new file outside the wiring fails the check" "$?" 1
check "it is named" "$(grep -c '^src/chat/New.h: includes core/AppModel.h' <<<"$out")" 1
rm "$world/src/chat/New.h"

echo '#include "core/Other.h"' >"$world/src/chat/Old.cpp"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a listed file that no longer includes it fails until it leaves the list" "$?:$(grep -c 'src/chat/Old.cpp: no longer' <<<"$out")" "1:1"

rm "$world/scripts/model-includes.txt"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a missing list is an error, not a pass" "$?:$(grep -c '^cannot read' <<<"$out")" "2:1"

finish
