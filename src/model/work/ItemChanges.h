#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

namespace orvane {

// What one change of the work items touched, so that a listener can redo only its part. The
// products are those the items were in before and are in after the change. `whole` when the
// list was read in anew: a listener then reads everything again.
struct ItemChanges {
    QList<QUuid> added{};
    QList<QUuid> changed{};
    QList<QUuid> removed{};
    QSet<QUuid> products{};
    bool whole = false;

    [[nodiscard]] static ItemChanges everything()
    {
        ItemChanges changes;
        changes.whole = true;
        return changes;
    }
    // The change may touch the item: it names it, or the whole list was read.
    [[nodiscard]] bool concerns(const QUuid& id) const
    {
        return whole || added.contains(id) || changed.contains(id) || removed.contains(id);
    }
    bool operator==(const ItemChanges&) const = default;
};

} // namespace orvane
