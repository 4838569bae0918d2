#pragma once

#include "decisions/DecisionSet.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

// "decisions.json" beside a report, read as an agent may have left it: a regular file of
// bounded size, never through a link. Safe from any thread.
class DecisionFiles final {
public:
    static constexpr qint64 kMaxBytes = qint64(1024) * 1024;

    // The file beside the report.
    [[nodiscard]] static QString besideReport(const QString& reportPath);
    // Its bytes; none when it cannot be read.
    [[nodiscard]] static std::optional<QByteArray> read(const QString& reportPath);
    // Its set; none when it cannot be read or does not parse.
    [[nodiscard]] static std::optional<DecisionSet> setOf(const QString& reportPath);
};

} // namespace orvane
