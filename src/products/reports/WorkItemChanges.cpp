/*
 * Picks the one task a request for changes goes to and hands its id to the neighbours, or posts a
 * question when it cannot tell. requestWorkItemChanges tries in order the preferred task, the only
 * delivered one and, if none is delivered, the item's last task. Tasks are read from the backlog
 * at each request, and nothing is kept between requests.
 */
#include "products/reports/WorkItemChanges.h"

#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"

#include <QStringList>

#include <algorithm>

namespace orvane {

WorkItemChanges::WorkItemChanges(const BacklogStore& backlog, WorkItemChangeNeighbours& neighbours)
    : m_backlog(backlog)
    , m_neighbours(neighbours)
{
}

std::vector<BacklogTask> WorkItemChanges::tasksOf(const WorkItem& item) const
{
    std::vector<BacklogTask> tasks;
    for (const WorkItem::Stream& stream : item.streams) {
        // A stream's id doubles as its task's id. A stream whose task the backlog does not have is
        // left out, so the result may be shorter than the list of streams.
        if (auto task = m_backlog.task(stream.id))
            tasks.push_back(std::move(*task));
    }
    return tasks;
}

std::vector<BacklogTask> WorkItemChanges::deliveredStreamTasks(const WorkItem& item) const
{
    std::vector<BacklogTask> delivered = tasksOf(item);
    std::erase_if(delivered, [](const BacklogTask& task) {
        return task.state != TaskState::Review && task.state != TaskState::Merged;
    });
    return delivered;
}

std::optional<QUuid> WorkItemChanges::changeTarget(const std::vector<QUuid>& candidates,
                                                   const std::optional<QUuid>& preferred)
{
    if (preferred)
        return preferred;
    if (candidates.size() == 1)
        return candidates.front();
    return std::nullopt;
}

QString WorkItemChanges::streamLabel(const BacklogTask& task, const WorkItem& item)
{
    const auto stream = std::find_if(item.streams.begin(), item.streams.end(),
                                     [&](const WorkItem::Stream& s) { return s.id == task.id; });
    if (stream != item.streams.end()) {
        if (!stream->projectName.isEmpty())
            return stream->projectName;
        if (!stream->title.isEmpty())
            return stream->title;
    }
    return task.title;
}

void WorkItemChanges::requestWorkItemChanges(const WorkItem& item, const std::optional<QUuid>& preferred)
{
    const std::vector<BacklogTask> delivered = deliveredStreamTasks(item);
    std::vector<QUuid> ids;
    for (const BacklogTask& task : delivered)
        ids.push_back(task.id);
    if (const std::optional<QUuid> target = changeTarget(ids, preferred)) {
        const auto among = std::find_if(delivered.begin(), delivered.end(),
                                        [&](const BacklogTask& task) { return task.id == *target; });
        if (among != delivered.end()) {
            askForChanges(*among);
            return;
        }
        // A preferred id may lie outside the delivered tasks; the backlog is asked then, and a
        // task in any state is accepted.
        if (const std::optional<BacklogTask> task = m_backlog.task(*target)) {
            askForChanges(*task);
            return;
        }
    }
    if (delivered.size() < 2) {
        // A sole delivered task gets here only when the preferred one is gone, since changeTarget
        // returned that id and not the candidate.
        if (!delivered.empty()) {
            askForChanges(delivered.front());
            return;
        }
        // Nothing is in review or merged, so the request goes to the last task in stream order
        // that the backlog has.
        const std::vector<BacklogTask> tasks = tasksOf(item);
        if (!tasks.empty())
            askForChanges(tasks.back());
        return;
    }
    QStringList lines;
    // Numbers start at 1 and follow stream order, for example "1. Shop" and "2. Server" for two
    // projects of those names.
    for (std::size_t i = 0; i < delivered.size(); ++i)
        lines << QString::number(i + 1) + QStringLiteral(". ") + streamLabel(delivered[i], item);
    m_neighbours.postForemanMessage(uiText("Which part do you mean?\n%@", {lines.join(QLatin1Char('\n'))}),
                                    item.productID);
}

void WorkItemChanges::askForChanges(const BacklogTask& task)
{
    m_neighbours.askForChanges(task.id);
}

} // namespace orvane
