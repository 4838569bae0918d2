/*
 * Builds one text snapshot from four stores in a single pass, without changing any of them. It
 * first indexes the backlog by task id and gathers the ids that work items own; products are then
 * written from those two tables, so a stream can be joined to its task and an owned task is not
 * listed a second time. The small state rules at the top feed both the state shown for an item and
 * the choice of loose tasks.
 */
#include "testdrive/StateDump.h"

#include "base/UserCharacters.h"
#include "model/chat/ConversationEntry.h"
#include "model/common/RawEnum.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"

#include <QHash>
#include <QStringList>

namespace orvane {

namespace {

// A failed task still counts as open, so it stays in the dump until it is approved, merged or
// closed.
bool isOpen(TaskState state)
{
    return state != TaskState::Approved && state != TaskState::Merged && state != TaskState::Closed;
}

// For an item's outcome a failed task is settled, although the dump still treats it as open.
bool isSettled(TaskState state)
{
    return !isOpen(state) || state == TaskState::Failed;
}

// The item's state folded from its streams' tasks, the way the work's progress words it.
WorkState itemState(const WorkItem& item, const QHash<QUuid, const BacklogTask*>& tasks, const QDateTime& now)
{
    std::vector<WorkProgress::StreamOutcome> outcomes;
    for (const WorkItem::Stream& stream : item.streams) {
        const BacklogTask* task = tasks.value(stream.id);
        // A stream whose task is not in the backlog adds no outcome, so an item with three streams
        // and one such task is judged on two.
        if (!task)
            continue;
        WorkProgress::StreamOutcome outcome;
        outcome.state = WorkProgress::taskState(*task, nullptr, false, now);
        outcome.settled = isSettled(task->state);
        // Narrower than settled: a closed or failed task is settled but not delivered.
        outcome.delivered = task->state == TaskState::Approved || task->state == TaskState::Merged;
        outcome.preempted = std::find(item.preemptedStreamIDs.begin(), item.preemptedStreamIDs.end(), stream.id)
            != item.preemptedStreamIDs.end();
        outcomes.push_back(outcome);
    }
    return WorkProgress::itemState(item.kind, outcomes);
}

QString oneLine(const QString& text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

} // namespace

QString StateDump::text(const ProductsStore& products, const WorkItemStore& items, const BacklogStore& backlog,
                        const ConversationStore& conversations, const QDateTime& now,
                        const std::function<std::optional<QString>(const QUuid& productID)>& pending)
{
    // Holds pointers, not copies, and so do the open lists below: the backlog must stay unchanged
    // until the text is built, also while the pending callback runs.
    QHash<QUuid, const BacklogTask*> tasksByID;
    tasksByID.reserve(static_cast<qsizetype>(backlog.tasks().size()));
    for (const BacklogTask& task : backlog.tasks())
        tasksByID.insert(task.id, &task);
    // Gathered over all products, so a task owned by an item anywhere is kept out of the loose
    // tasks.
    QSet<QUuid> inItems;
    for (const WorkItem& item : items.items()) {
        for (const WorkItem::Stream& stream : item.streams)
            inItems.insert(stream.id);
    }

    QStringList lines;
    for (const Product& product : products.orderedProducts()) {
        const std::vector<WorkItem> productItems = items.itemsForProduct(product.id);
        std::vector<const BacklogTask*> open;
        for (const BacklogTask& task : backlog.tasks()) {
            if (task.productID == product.id && isOpen(task.state))
                open.push_back(&task);
        }
        // Talk or a waiting proposal alone does not bring a product in: without an item or an open
        // task it gets no lines at all.
        if (productItems.empty() && open.empty())
            continue;

        lines.append(QStringLiteral("PRODUCT ") + product.name);
        for (const WorkItem& item : productItems) {
            lines.append(QStringLiteral("  ITEM [") + enumRaw(itemState(item, tasksByID, now)) + QStringLiteral("] ")
                         + UserCharacters::head(item.title, 70));
            for (const WorkItem::Stream& stream : item.streams) {
                const BacklogTask* task = tasksByID.value(stream.id);
                QString line = QStringLiteral("    - [") + (task ? localizedLabel(task->state) : QStringLiteral("gone"))
                    + QStringLiteral("] ") + UserCharacters::head(stream.title, 60);
                if (task && task->externalBlocker)
                    line += QStringLiteral(" HELD: ") + UserCharacters::head(*task->externalBlocker, 60);
                lines.append(line);
            }
        }
        for (const BacklogTask* task : open) {
            if (inItems.contains(task->id))
                continue;
            lines.append(QStringLiteral("  TASK [") + localizedLabel(task->state) + QStringLiteral("]")
                         + (task->type == TaskType::Idea ? QStringLiteral(" NOTE") : QString()) + QStringLiteral(" ")
                         + UserCharacters::head(task->title, 70));
        }
        // The callback is empty by default, and calling an empty std::function throws.
        if (pending) {
            if (const std::optional<QString> label = pending(product.id))
                lines.append(QStringLiteral("  PENDING CONFIRMATION: ") + UserCharacters::head(*label, 100));
        }
        QList<ConversationEntry> said;
        for (const ConversationEntry& entry : conversations.entriesOfProduct(product.id)) {
            using Kind = ConversationEntry::Kind;
            if (entry.kind == Kind::User || entry.kind == Kind::Foreman || entry.kind == Kind::Codex)
                said.append(entry);
        }
        // The size is signed, so fewer than three entries give a negative number that is raised to
        // zero: 2 entries start at 0, while 5 start at 2 and show indexes 2, 3 and 4.
        for (qsizetype i = std::max<qsizetype>(0, said.size() - 3); i < said.size(); ++i) {
            const ConversationEntry& entry = said.at(i);
            const QString who = entry.kind == ConversationEntry::Kind::User ? QStringLiteral("director")
                                                                            : QStringLiteral("foreman");
            lines.append(QStringLiteral("  … ") + who + QStringLiteral(": ") + UserCharacters::head(oneLine(entry.text), 150));
        }
    }
    return lines.isEmpty() ? QStringLiteral("(nothing anywhere)") : lines.join(QLatin1Char('\n'));
}

} // namespace orvane
