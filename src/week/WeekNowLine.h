#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// One piece of work running at the moment the week is presented, as the application lists
// it: a run, or a chat that waits for the user.
struct WeekNowLine {
    // The title the application shows the work under.
    QString name;
    // None when the start is not known.
    std::optional<QDateTime> since;
    // Waits for the user rather than working.
    bool waiting = false;

    bool operator==(const WeekNowLine&) const = default;
};

} // namespace orvane
