#pragma once

#include <QString>

#include <functional>
#include <map>

class QObject;

namespace orvane {

// Whether the tools the engine needs are really there.
//
// On a Mac, git and python3 in /usr/bin can be stand-ins that only offer to install Apple's
// command line tools; this probe told them apart. Linux has no such stand-ins: a tool is
// either installed from the system's packages or missing. So here `needsCommandLineTools`
// (a tool at a path someone found) is always false, there is no developer folder to ask
// about, and `commandNeedsCommandLineTools` answers whether one of those two tools is
// missing from the login PATH altogether, which is what the engine installer must refuse.
class DeveloperTools final {
public:
    // The tools that can be missing in this way: git and python3.
    [[nodiscard]] static bool isShimTool(const QString& tool);

    // Always false here: a found path is the real tool.
    [[nodiscard]] static bool needsCommandLineTools(const QString& tool, const QString& foundPath);

    // True when `tool` is git or python3 and "command -v" on the login PATH finds nothing
    // (a lookup that cannot run or times out counts as found, as the probe never blocks
    // on its own failure). On the calling thread: never the main thread. `extraEnv` is set
    // over the environment of the lookup.
    [[nodiscard]] static bool commandNeedsCommandLineToolsNow(const QString& tool, const std::map<QString, QString>& extraEnv = {});
    // The same, answered on `context`'s thread.
    static void commandNeedsCommandLineTools(const QString& tool, QObject* context, std::function<void(bool)> done);
};

} // namespace orvane
