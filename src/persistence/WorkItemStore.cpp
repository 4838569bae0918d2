/*
 * Keeps the work items in memory, answers lookups from that list and writes it back to a JSON
 * file. The constructor loads the file once, without a signal. Each change copies the list, edits
 * the copy and hands it to setItems(), which works out the differences, swaps the list in and
 * emits itemsChanged(); save() follows. Listeners connected directly therefore run before the save
 * is asked for. Lookups return copies, while items() returns a reference to the list itself.
 */
#include "persistence/WorkItemStore.h"

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/StoreList.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

// The keys whose dates are brought to whole seconds before an item is parsed. A date under another
// key is not covered by this list.
const QStringList kDateKeys = {QStringLiteral("createdAt"), QStringLiteral("dueBy"), QStringLiteral("reportAnnouncedAt")};

bool holds(const std::vector<QUuid>& ids, const QUuid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// m_file is built from *m_writer, so m_writer has to stay declared before m_file in the class. The
// store does not own the writer.
WorkItemStore::WorkItemStore(const QString& path, Options options, QObject* parent)
    : QObject(parent)
    , m_writer(options.writer ? options.writer : &CoalescedWrites::shared())
    , m_file(path, *m_writer)
{
    // Taken once for the whole load, so items without a creation time all get the same one.
    const QDateTime stamp = json::wholeSeconds(timeNow(options.now));
    // An element that is not an object skips the date step and goes to WorkItem::fromJson()
    // unchanged, which decides what becomes of it.
    StoreList<WorkItem> list = loadStoreList<WorkItem>(*m_writer, m_file.path(), [&stamp](const QJsonValue& v) {
        return WorkItem::fromJson(v.isObject() ? QJsonValue(storelist::wholeSecondDates(v.toObject(), kDateKeys)) : v, stamp);
    });
    m_items = std::move(list.items);
    // Has to be kept for the life of the store: save() writes the whole file, and elements missing
    // from this list would vanish from it.
    m_unreadable = std::move(list.unreadable);
    m_loadStatus = list.status;
}

WorkItemStore::WorkItemStore(const QString& path, QObject* parent)
    : WorkItemStore(path, Options{}, parent)
{
}

void WorkItemStore::setItems(std::vector<WorkItem> items)
{
    // Equal lists give no signal, but the callers still save. The comparison includes the order,
    // so a mere reordering would be announced with no ids in it.
    if (items == m_items)
        return;
    ItemChanges changes;
    // The pointers lead into m_items, so that list must stay untouched until the comparison is
    // finished.
    QHash<QUuid, const WorkItem*> before;
    before.reserve(static_cast<qsizetype>(m_items.size()));
    for (const WorkItem& item : m_items)
        before.insert(item.id, &item);
    QSet<QUuid> after;
    after.reserve(static_cast<qsizetype>(items.size()));
    for (const WorkItem& item : items) {
        after.insert(item.id);
        const auto was = before.constFind(item.id);
        if (was == before.cend()) {
            changes.added.append(item.id);
            changes.products.insert(item.productID);
        } else if (!(**was == item)) {
            changes.changed.append(item.id);
            // An item that moved from one product to another touches both, so the old and the new
            // product are named.
            changes.products.insert((*was)->productID);
            changes.products.insert(item.productID);
        }
    }
    for (const WorkItem& item : m_items) {
        if (!after.contains(item.id)) {
            changes.removed.append(item.id);
            changes.products.insert(item.productID);
        }
    }
    // Ids held twice (only a damaged file has that) cannot be told apart: everything may have moved.
    if (before.size() != static_cast<qsizetype>(m_items.size()) || after.size() != static_cast<qsizetype>(items.size()))
        changes = ItemChanges::everything();
    // Swapped in before the signal, so that a listener reading items() sees the new list.
    m_items = std::move(items);
    emit itemsChanged(changes);
}

void WorkItemStore::save() const
{
    m_file.save(storeListJson(m_items, m_unreadable));
}

qsizetype WorkItemStore::indexOf(const QUuid& id) const
{
    // Ids held twice resolve to the first item in stored order.
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&id](const WorkItem& i) { return i.id == id; });
    return it == m_items.end() ? -1 : static_cast<qsizetype>(it - m_items.begin());
}

qsizetype WorkItemStore::indexHoldingStream(const QUuid& streamID) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&streamID](const WorkItem& i) { return holds(i.streamIDs(), streamID); });
    return it == m_items.end() ? -1 : static_cast<qsizetype>(it - m_items.begin());
}

std::optional<WorkItem> WorkItemStore::item(const std::optional<QUuid>& id) const
{
    // Takes an optional so that callers can pass on an id they may not have; no id and an unknown
    // id give the same answer.
    if (!id)
        return std::nullopt;
    const qsizetype i = indexOf(*id);
    if (i < 0)
        return std::nullopt;
    return m_items[static_cast<size_t>(i)];
}

std::vector<WorkItem> WorkItemStore::itemsForProduct(const QUuid& productID) const
{
    std::vector<WorkItem> out;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(out),
                 [&productID](const WorkItem& i) { return i.productID == productID; });
    return out;
}

std::optional<WorkItem> WorkItemStore::itemContainingStream(const QUuid& streamID) const
{
    const qsizetype i = indexHoldingStream(streamID);
    if (i < 0)
        return std::nullopt;
    return m_items[static_cast<size_t>(i)];
}

std::vector<WorkItem> WorkItemStore::inPriorityOrder() const
{
    // Sorts a copy, and stably: items equal in all the criteria keep their stored order.
    std::vector<WorkItem> sorted = m_items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const WorkItem& a, const WorkItem& b) {
        // The numeric order of the WorkPriority values is the sort order, so renumbering the enum
        // would reorder this list. An undated urgent item comes before a normal one due today, and
        // that one before an undated normal one.
        if (a.priority != b.priority)
            return static_cast<int>(a.priority) < static_cast<int>(b.priority);
        // A dated item goes before an undated one; two dated ones by the earlier moment.
        if (a.dueBy.has_value() != b.dueBy.has_value())
            return a.dueBy.has_value();
        // Both items are dated or both undated by now, so testing a alone is enough. Equal due
        // moments fall through to the creation time.
        if (a.dueBy && *a.dueBy != *b.dueBy)
            return *a.dueBy < *b.dueBy;
        return a.createdAt < b.createdAt;
    });
    return sorted;
}

WorkItem WorkItemStore::add(const WorkItem& item)
{
    std::vector<WorkItem> items = m_items;
    items.push_back(item);
    // An id that is already in the list is not refused; setItems() then finds fewer distinct ids
    // than items and reports that everything changed.
    setItems(std::move(items));
    save();
    return item;
}

void WorkItemStore::markPreempted(const QUuid& streamID, const QUuid& itemID)
{
    const qsizetype i = indexOf(itemID);
    // An unknown item and a stream already marked both end here, so a repeated call adds no second
    // entry.
    if (i < 0 || holds(m_items[static_cast<size_t>(i)].preemptedStreamIDs, streamID))
        return;
    std::vector<WorkItem> items = m_items;
    items[static_cast<size_t>(i)].preemptedStreamIDs.push_back(streamID);
    setItems(std::move(items));
    save();
}

void WorkItemStore::clearPreempted(const QUuid& streamID)
{
    const qsizetype i = indexHoldingStream(streamID);
    if (i < 0 || !holds(m_items[static_cast<size_t>(i)].preemptedStreamIDs, streamID))
        return;
    std::vector<WorkItem> items = m_items;
    std::erase(items[static_cast<size_t>(i)].preemptedStreamIDs, streamID);
    setItems(std::move(items));
    save();
}

void WorkItemStore::setPriority(const QUuid& itemID, WorkPriority priority)
{
    const qsizetype i = indexOf(itemID);
    if (i < 0)
        return;
    std::vector<WorkItem> items = m_items;
    items[static_cast<size_t>(i)].priority = priority;
    // With the same priority as before, setItems() returns without a signal and the save below
    // still happens.
    setItems(std::move(items));
    save();
}

void WorkItemStore::setDueBy(const QUuid& itemID, const std::optional<QDateTime>& due)
{
    const qsizetype i = indexOf(itemID);
    if (i < 0)
        return;
    std::vector<WorkItem> items = m_items;
    // Whole seconds, as the file keeps them.
    items[static_cast<size_t>(i)].dueBy = due ? std::optional(json::wholeSeconds(*due)) : std::nullopt;
    setItems(std::move(items));
    save();
}

void WorkItemStore::removeStream(const QUuid& streamID)
{
    const qsizetype i = indexHoldingStream(streamID);
    if (i < 0)
        return;
    std::vector<WorkItem> items = m_items;
    // The reference points into the copied list and must not be used after the item is erased from
    // it.
    WorkItem& item = items[static_cast<size_t>(i)];
    // Say B waits for A and A is marked preempted. Removing A leaves B waiting for nothing and
    // clears the mark; removing B afterwards takes the item away, unless it has unread streams.
    std::erase_if(item.streams, [&streamID](const WorkItem::Stream& s) { return s.id == streamID; });
    // No stream may wait for one that is gone.
    for (WorkItem::Stream& stream : item.streams)
        std::erase(stream.dependsOn, streamID);
    std::erase(item.preemptedStreamIDs, streamID);
    // Streams that could not be read are still the item's: it stays while it holds any.
    if (item.streams.empty() && !item.unread.elements.contains(QStringLiteral("streams")))
        items.erase(items.begin() + i);
    setItems(std::move(items));
    save();
}

} // namespace orvane
