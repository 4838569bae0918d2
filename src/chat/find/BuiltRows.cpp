#include "chat/find/BuiltRows.h"

#include <algorithm>

namespace orvane {

void BuiltRows::noteAppeared(const QUuid& id)
{
    counts[id] += 1;
    lastSeen = QSet<QUuid>(counts.keyBegin(), counts.keyEnd());
}

void BuiltRows::noteDisappeared(const QUuid& id)
{
    const auto found = counts.find(id);
    if (found == counts.end())
        return;
    if (found.value() < 2) {
        if (counts.size() == 1)
            lastSeen = {id};
        counts.erase(found);
    } else {
        found.value() -= 1;
    }
}

bool BuiltRows::anyBuilt(const std::vector<QUuid>& ids) const
{
    return std::any_of(ids.begin(), ids.end(), [this](const QUuid& id) { return counts.contains(id); });
}

void BuiltRows::reset()
{
    checkPending = false;
    rebuilds.clear();
    lastSeen.clear();
}

void BuiltRows::forgetRows()
{
    counts.clear();
}

std::optional<QDateTime> BuiltRows::earliestRebuild() const
{
    if (rebuilds.isEmpty())
        return std::nullopt;
    return *std::min_element(rebuilds.begin(), rebuilds.end());
}

} // namespace orvane
