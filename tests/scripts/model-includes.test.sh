#!/bin/bash
# The build's check of who includes the application model's and the engine client's headers,
# and of includes that run from a lower floor up, on a small made-up tree.
. "$(dirname "$0")/testlib.sh"
CHECK="${CHECK:?CHECK names model_includes.py}"
mkdir -p "$world/src/app/wiring" "$world/src/core/services" "$world/src/chat" "$world/src/browser" \
    "$world/src/engine/client" "$world/src/testdrive" "$world/src/base" "$world/src/dispatch"
echo '#include "core/AppModel.h"' >"$world/src/app/wiring/ChatWiring.cpp"
echo '#include "core/AppModel.h"' >"$world/src/core/AppModel.cpp"
echo '#include "core/Other.h"' >"$world/src/chat/Old.cpp"
echo '// #include "core/AppModel.h" in a comment is no include' >"$world/src/chat/Said.cpp"

out="$(python3 "$CHECK" "$world" 2>&1)"
check "the wiring and the model's own files pass" "$?" 0
check "the count names each kind" "$(head -1 <<<"$out")" \
    "2 files include core/AppModel.h: 1 in the wiring, 1 its own, 0 elsewhere"

echo '#  include <core/AppModel.h>' >"$world/src/chat/New.h"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a file outside the wiring fails the check" "$?" 1
check "it is named" "$(grep -c '^src/chat/New.h: includes core/AppModel.h' <<<"$out")" 1
rm "$world/src/chat/New.h"

# The model's services are not its own files; the entry and the test drive are wiring.
echo '#include "core/AppModel.h"' >"$world/src/core/services/Service.cpp"
echo '#include "core/AppModel.h"' >"$world/src/app/AppEntry.cpp"
echo '#include "core/AppModel.h"' >"$world/src/testdrive/Drive.cpp"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "a service in core is held to the rule, the entry and the drive are not" \
    "$?:$(grep -c ': includes core/AppModel.h' <<<"$out"):$(grep -c '^src/core/services/Service.cpp' <<<"$out")" "1:1:1"
rm "$world/src/core/services/Service.cpp"

# The engine client: its own files, the model, the wiring, the drive and each area's one
# adapter; any other file fails.
for f in src/engine/client/Client.cpp src/core/ModelRun.cpp src/app/wiring/Work.cpp src/testdrive/Probes.cpp \
    src/chat/ChatEngine.cpp src/dispatch/DispatchEngine.cpp; do
    echo '#include "engine/client/SupervisorClient.h"' >"$world/$f"
done
out="$(python3 "$CHECK" "$world" 2>&1)"
check "the engine client's allowed includers pass" "$?:$(sed -n 2p <<<"$out")" \
    "0:6 files include engine/client/SupervisorClient.h: 0 against the rule"
echo '#include "engine/client/SupervisorClient.h"' >"$world/src/chat/Engine.cpp"
echo '#include "engine/client/SupervisorClient.h"' >"$world/src/browser/ChatEngine.cpp"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "an area's file that is not its adapter, and another area's file of the adapter's name, fail" \
    "$?:$(grep -c -e '^src/chat/Engine.cpp: includes engine/client/SupervisorClient.h' \
        -e '^src/browser/ChatEngine.cpp: includes engine/client/SupervisorClient.h' <<<"$out")" "1:2"
rm "$world/src/chat/Engine.cpp" "$world/src/browser/ChatEngine.cpp"

# Floors: down is fine, up is not, and core reaches into no area.
echo '#include "base/Text.h"' >"$world/src/core/Down.cpp"
printf '#include <QString>\n#include "gtest/gtest.h"\n' >"$world/src/base/Qt.cpp"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "includes of a lower floor, Qt and std pass" "$?:$(sed -n 3p <<<"$out")" "0:0 includes run from a lower floor up"
echo '#include "browser/BrowserSite.h"' >"$world/src/core/services/Up.h"
echo '#include "chat/views/ChatView.h"' >"$world/src/chat/Up.cpp"
echo '#include "engine/client/Paths.h"' >"$world/src/base/Up.cpp"
out="$(python3 "$CHECK" "$world" 2>&1)"
check "core into an area, an area into views and base into engine each fail" \
    "$?:$(grep -c -e '^src/core/services/Up.h: browser/BrowserSite.h' -e '^src/chat/Up.cpp: chat/views/ChatView.h' \
        -e '^src/base/Up.cpp: engine/client/Paths.h' <<<"$out")" "1:3"

finish
