#pragma once

#include "model/snapshot/QueueState.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace orvane {

struct SupervisorSnapshot;

// One finished job of the engine's queue ("q-" + folder) or of an engine instance
// ("i-" + instance name).
struct Completion {
    QString id;
    QString projectName;
    QString detail;
    QueueOutcome outcome = QueueOutcome::Unknown;
    QDateTime time; // invalid: the distant past

    bool operator==(const Completion&) const = default;
};

// Finished engine work and the two counts the foreman's digests quote, computed from one
// snapshot on demand. Pure; any thread.
class Completions final {
public:
    // Queue entries, then finished instances; newest first, equal times in that order.
    [[nodiscard]] static std::vector<Completion> list(const SupervisorSnapshot& snapshot);
    // Passed completions finished after now minus one day.
    [[nodiscard]] static int passedInLastDay(const SupervisorSnapshot& snapshot, const QDateTime& now);
    // Queue entries waiting for the user, and instances whose phase is blocked.
    [[nodiscard]] static int blockedCount(const SupervisorSnapshot& snapshot, const QDateTime& now);

    static constexpr qint64 kDaySeconds = 86400;
};

} // namespace orvane
