#pragma once

#include <QString>

namespace orvane {

// Where the application keeps its own files.
class Persistence final {
public:
    // ORVANE_STATE_DIR when set and not empty; otherwise the XDG data home (stand-in for
    // Application Support) and in it "Corvathane" ("Corvathane-Dev" on the development
    // channel). Created, or tightened, to mode 0700 on every call; a failure is ignored.
    [[nodiscard]] static QString stateFolder();
    // The state folder's "attachments" subfolder, created on every call.
    [[nodiscard]] static QString attachmentsFolder();

    // Every folder and file the application writes is its user's only: folders 0700 and
    // files 0600, existing ones tightened. Failures are ignored.
    static void makePrivateFolder(const QString& path);
    static void makePrivateFile(const QString& path);
};

} // namespace orvane
