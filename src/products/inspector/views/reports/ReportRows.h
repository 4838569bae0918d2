#pragma once

#include "model/work/Evidence.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

class ReportDecisions;
class TimeWords;
struct Chat;

// One row of the inspector's report list, as shown.
struct ReportRowFacts {
    QString path;
    // 0 for the newest.
    int position = 0;
    // A decision set lies beside the report.
    bool questions = false;
    QString title;
    QString subtitle;
    // The title the report opens under: the set's (even when empty), else the chat's.
    QString openTitle;
    bool operator==(const ReportRowFacts&) const = default;
};

// What the inspector's verification and report sections say. Pure, main thread (the
// decisions are what the last look found).
struct ReportRows {
    // The verification header for the engine's overall verdict.
    [[nodiscard]] static QString verificationTitle(CriterionStatus status);
    // The chat's report files, newest first; none without a session.
    [[nodiscard]] static QStringList newestFirst(const Chat& chat);
    // The report's display title and, when its folder's name carries a date, that day and
    // time, joined by " · ".
    // `title`: the report's own, from its manifest; without one, the title its file and folder
    // names give.
    [[nodiscard]] static QString subtitle(const QString& path, const TimeWords& words,
                                          const std::optional<QString>& title = std::nullopt);
    [[nodiscard]] static std::vector<ReportRowFacts> rows(const Chat& chat, const ReportDecisions& decisions,
                                                          const TimeWords& words);
};

} // namespace orvane
