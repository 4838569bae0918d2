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

    // The root of the work copies and job folders: ORVANE_COPIES_DIR when set and not empty;
    // else, when ORVANE_STATE_DIR is set, its "work-copies" (one root per state folder);
    // otherwise "Orvane" in the XDG data home ("Orvane-Dev" on the development channel).
    // Nothing is created. The one definition: work copies and the backlog's test for paths
    // inside them must agree.
    [[nodiscard]] static QString copiesRoot();
};

} // namespace orvane
