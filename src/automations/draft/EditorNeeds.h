#pragma once

#include "agents/AutomationNeed.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// How listing a folder went.
enum class FolderListing { Listed, NotFound, Refused };

class EditorNeeds final {
public:
    // Lists the folder on the calling thread (not the GUI thread: a hung mount can take long).
    // A folder that is not there (ENOENT, ENOTDIR) is told apart from one that may not be read
    // (EACCES, EPERM, and any other failure).
    [[nodiscard]] static FolderListing listFolder(const QString& path);
    [[nodiscard]] static NeedState stateOf(FolderListing listing);

    // Whether saving has to wait: a folder, read folder, calendar or mail need that is not
    // settled. A need without a state yet (its check under way) blocks too, so a save cannot
    // slip in before the check ends. The browser and the screen never block.
    [[nodiscard]] static bool blocking(const std::vector<AutomationNeed>& needs,
                                       const std::function<std::optional<NeedState>(const QString& id)>& stateOf);
};

} // namespace orvane
