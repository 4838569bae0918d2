#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// Which entry rows of a conversation view exist right now, the last scroll geometry, and the
// state of the drawn-rows check. One per view, never replaced. Main thread only.
struct BuiltRows {
    // Appearances of each built row not yet matched by a disappearance (always 1 or more).
    QHash<QUuid, int> counts;
    // The rows built at the latest appearance; the last row alone once every row went.
    QSet<QUuid> lastSeen;
    bool checkPending = false;
    int drawnToken = 0;
    QList<QDateTime> rebuilds;
    double offset = 0;
    double height = 0;
    // Content height at the previous settling pass of a find scroll.
    double lastHeight = 0;

    void noteAppeared(const QUuid& id);
    void noteDisappeared(const QUuid& id);
    [[nodiscard]] bool isBuilt(const QUuid& id) const { return counts.contains(id); }
    // Only the ids given count: a row that went without telling cannot hide a blank thread.
    [[nodiscard]] bool anyBuilt(const std::vector<QUuid>& ids) const;
    // Ends the pending check (its task stops at its next wake-up) and forgets the rebuilds
    // and the last rows seen.
    void reset();
    // The stack was built afresh or another chat is shown: no row of before is built.
    void forgetRows();
    [[nodiscard]] std::optional<QDateTime> earliestRebuild() const;
};

} // namespace orvane
