#pragma once

#include "model/work/ReportManifest.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// One section of a standalone report: one stream of a work item, or one finished task of a
// product.
struct WorkReportSection {
    enum class Outcome { Delivered, Failed, Unfinished };
    struct Criterion {
        QString name;
        QString status;
        QString command;
        QString note;
        bool operator==(const Criterion&) const = default;
    };

    int number = 0;
    QString title;
    QString projectName;
    Outcome outcome = Outcome::Unfinished;
    QString stateLabel;
    std::optional<QString> gateBlocker;
    std::optional<QString> summary;
    std::optional<ReportManifest> manifest;
    QString assetPrefix;
    std::vector<Criterion> criteria;
    std::optional<QString> evidenceOverall;
    std::vector<QString> commits;
    int filesChanged = 0;
    qint64 insertions = 0;
    qint64 deletions = 0;
    std::vector<QString> findings;
    std::optional<QString> absenceNote;

    bool operator==(const WorkReportSection&) const = default;
};

// What the summary line counts.
struct WorkReportCounts {
    int delivered = 0;
    int failed = 0;
    int unfinished = 0;
    // Streams asked for that never started.
    int neverStarted = 0;
    // Finished tasks older than the ones shown.
    int leftOut = 0;
};

// The standalone HTML document of a report: a header with the title, the summary, the
// product and the date, a table of contents and one section each, every text escaped.
class WorkReportPage final {
public:
    [[nodiscard]] static QString html(const QString& title, const QString& productName,
                                      const std::vector<WorkReportSection>& sections, const WorkReportCounts& counts,
                                      const QString& dateText);
    // The sentences of the summary, joined by spaces.
    [[nodiscard]] static QString summary(const WorkReportCounts& counts, int sectionCount);
};

} // namespace orvane
