#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// Each automation's own folder below the work-copies root ("jobs/<name>-<short id>") with
// the "artifacts" its runs leave, and the safe keeping of those artifacts in the state
// folder when the automation is deleted. Synchronous; every failure is an absent result.
//
// Two automations whose ids begin alike share the short id in their folder names, so each
// job folder holds its automation's full id in the marker file ".job-id" and is taken only
// by that automation. A folder without a marker belongs to nobody: it is never taken, so
// never emptied or removed.
class JobFolders final {
public:
    [[nodiscard]] static std::optional<QString> jobFolder(const QUuid& id);
    // Found, or made with its marker.
    [[nodiscard]] static std::optional<QString> ensureJobFolder(const QUuid& id, const QString& title);
    // "copies-kept/job-<ID>/artifacts" in the state folder; nothing is created.
    [[nodiscard]] static QString keptFolder(const QUuid& id);
    // Moves the job folder's artifacts to the kept folder and removes the job folder. The job
    // folder is removed only when it held no artifacts or after they were moved.
    [[nodiscard]] static std::optional<QString> keepArtifacts(const QUuid& id);

    // The first 8 characters of the id, lower case.
    [[nodiscard]] static QString shortID(const QUuid& id);
    static constexpr const char* kMarkerName = ".job-id";
};

} // namespace orvane
