#pragma once

#include "engine/files/SupervisorPaths.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

struct DatedEvidence;
struct Evidence;

// The evidence of a run or chat, and the checks recorded "elsewhere". File readers: call them
// off the main thread (the client's executor); they never fail.
class RunEvidenceReader final {
public:
    explicit RunEvidenceReader(SupervisorPaths paths);

    // The evidence of a chat's run: under `key` when given, else the run's newest.
    [[nodiscard]] std::optional<Evidence> chatEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                       const std::optional<QString>& key) const;
    // The same with its date, whether the project's instance runs it, and where its checks lie.
    [[nodiscard]] std::optional<DatedEvidence> runEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                           const std::optional<QString>& key) const;
    // The newest check recorded under "elsewhere" in any of the folders for the project.
    [[nodiscard]] static std::optional<DatedEvidence> evidenceInFolders(const QStringList& folders,
                                                                        const QString& projectPath);
    [[nodiscard]] static std::vector<DatedEvidence> evidenceElsewhere(const QString& folder,
                                                                      const QString& canonicalProject);
    [[nodiscard]] static std::optional<DatedEvidence> elsewhereCheck(const QString& entry, const QString& canonicalProject,
                                                                     const QString& searched);
    // The file with its modification time; none when the time cannot be read.
    [[nodiscard]] static std::optional<std::pair<QString, QDateTime>> datedFile(const QString& file);

private:
    SupervisorPaths m_paths;
};

} // namespace orvane
