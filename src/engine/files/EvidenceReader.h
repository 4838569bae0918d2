#pragma once

#include "model/work/Evidence.h"
#include "model/work/Finding.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What workers record about the quality of their work: evidence records below an instance
// or run folder, the findings of an instance's latest review and a run's findings log.
// Reads files only; every failure gives nothing or an empty list.
class EvidenceReader final {
public:
    explicit EvidenceReader(QString stateDir);

    // The newest "evidence/*/evidence.json" of the folder by file time (ties: listed first);
    // only records that lie inside the state folder once links are resolved.
    [[nodiscard]] std::optional<Evidence> latestEvidence(const QString& folder) const;
    // The name of the newest folder in "evidence" by its own time (ties: listed first).
    [[nodiscard]] static std::optional<QString> latestEvidenceFolder(const QString& folder);
    // The findings text of "reports/review.json" without its leading STATE:/VERDICT: lines.
    [[nodiscard]] std::optional<QString> reviewFindings(const QString& slug) const;
    // "runs/<run id>/findings.jsonl", one finding a readable line, in file order. A run id that
    // is not one plain folder name reads nothing.
    [[nodiscard]] std::vector<Finding> runFindings(const QString& runID) const;

private:
    QString m_stateDir;
};

} // namespace orvane
