#pragma once

#include <QString>

namespace orvane {

// Where the application keeps its own files.
class Persistence final {
public:
    // ORVANE_STATE_DIR when set and not empty; otherwise the XDG data home (stand-in for
    // Application Support) and in it "Corvathane" ("Corvathane-Dev" on the development
    // channel). Created (mode 0700) on every call; a failure to create it is ignored.
    [[nodiscard]] static QString stateFolder();
    // The state folder's "attachments" subfolder, created on every call.
    [[nodiscard]] static QString attachmentsFolder();
};

} // namespace orvane
