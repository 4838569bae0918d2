#include "chat/find/FindScroll.h"

#include "chat/find/ConversationScrollHost.h"
#include "chat/find/ViewScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {

FindScroll::FindScroll(BuiltRows& rows, ConversationScrollHost& host, ViewScheduler& scheduler, QObject* context)
    : m_rows(rows)
    , m_host(host)
    , m_scheduler(scheduler)
    , m_context(context)
{
}

QString FindScroll::target(const FindPlace& place)
{
    if (place.inProse && place.mark.isRange())
        return FindPlace::proseAnchorID(place.anchorID(), place.mark.occurrence);
    return place.anchorID();
}

int FindScroll::nextStep(int target, const std::vector<int>& built)
{
    if (built.empty())
        return target;
    int nearest = built.front();
    for (int index : built) {
        if (std::abs(index - target) < std::abs(nearest - target))
            nearest = index;
    }
    const int step = std::min(std::abs(target - nearest), kStepRows);
    return nearest >= target ? nearest - step : nearest + step;
}

void FindScroll::start(const FindPlace& place)
{
    Task task;
    task.target = target(place);
    task.entryID = place.entryID;
    m_host.scrollAnchorToTop(task.target);
    m_scheduler.after(kWalkWait, m_context, [this, task] { walk(task); });
}

bool FindScroll::stillCurrent(const Task& task) const
{
    if (!m_host.follow().pinned)
        return false;
    const FindPlace* active = m_host.findSession().activePlace();
    return active && target(*active) == task.target;
}

void FindScroll::walk(Task task)
{
    if (!stillCurrent(task))
        return;
    if (m_rows.isBuilt(task.entryID))
        return beginSettling(task);
    const std::vector<QUuid> ids = m_host.entryIDs();
    const auto found = std::find(ids.begin(), ids.end(), task.entryID);
    if (found == ids.end())
        return;
    const int index = static_cast<int>(found - ids.begin());
    std::vector<int> built;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        if (m_rows.isBuilt(ids[static_cast<size_t>(i)]))
            built.push_back(i);
    }
    m_host.scrollRowToTop(ids[static_cast<size_t>(nextStep(index, built))]);
    task.pass += 1;
    if (task.pass >= kWalkPasses)
        return beginSettling(task);
    m_scheduler.after(kWalkWait, m_context, [this, task] { walk(task); });
}

void FindScroll::beginSettling(Task task)
{
    m_host.scrollRowToTop(task.entryID);
    task.previousOffset = m_rows.offset;
    task.stable = 0;
    task.cycle = 0;
    m_scheduler.after(kSettleWait, m_context, [this, task] { settle(task); });
}

void FindScroll::settle(Task task)
{
    if (!stillCurrent(task))
        return;
    m_host.scrollAnchorToTop(task.target);
    m_scheduler.after(kReadWait, m_context, [this, task] { read(task); });
}

void FindScroll::read(Task task)
{
    const bool steady = std::abs(m_rows.offset - task.previousOffset) < 1 && std::abs(m_rows.height - m_rows.lastHeight) < 1;
    task.stable = steady ? task.stable + 1 : 0;
    task.previousOffset = m_rows.offset;
    m_rows.lastHeight = m_rows.height;
    task.cycle += 1;
    if (task.stable >= kStableReadings || task.cycle >= kSettleCycles)
        return;
    m_scheduler.after(kSettleWait, m_context, [this, task] { settle(task); });
}

} // namespace orvane
