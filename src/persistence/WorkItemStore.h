#pragma once

#include "base/Clock.h"
#include "model/common/KeptElements.h"
#include "model/work/ItemChanges.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkPriority.h"
#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class CoalescedWrites;

// The work items the foreman made from the user's requests ("work-items.json", in order of
// creation). Every change is written at once. Main thread only.
//
// Nothing read is lost: the file is read item by item, and an item that cannot be read is
// logged and written back exactly as it was found. A file that cannot be read at all is
// set aside by the reader.
class WorkItemStore final : public QObject {
    Q_OBJECT

public:
    struct Options {
        CoalescedWrites* writer = nullptr; // the shared writer when null
        Clock now;                         // stands in for a missing "createdAt"; the current time when empty
    };

    WorkItemStore(const QString& path, Options options, QObject* parent = nullptr);
    explicit WorkItemStore(const QString& path, QObject* parent = nullptr);

    // ---- reading ----
    [[nodiscard]] const std::vector<WorkItem>& items() const { return m_items; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }
    // Elements of work-items.json that could not be read; they are written back unchanged.
    [[nodiscard]] qsizetype unreadableCount() const { return static_cast<qsizetype>(m_unreadable.size()); }

    [[nodiscard]] std::optional<WorkItem> item(const std::optional<QUuid>& id) const;
    [[nodiscard]] std::vector<WorkItem> itemsForProduct(const QUuid& productID) const;
    [[nodiscard]] std::optional<WorkItem> itemContainingStream(const QUuid& streamID) const;
    // Priority (urgent, normal, when free), then the earlier due moment (dated before
    // undated), then the earlier creation. The stored order is not touched.
    [[nodiscard]] std::vector<WorkItem> inPriorityOrder() const;

    // ---- changes ----
    WorkItem add(const WorkItem& item);
    // Written only when the stream was not marked yet.
    void markPreempted(const QUuid& streamID, const QUuid& itemID);
    // Looks only at the first item holding the stream; written only when it was marked.
    void clearPreempted(const QUuid& streamID);
    // Both written even when the value was already the same.
    void setPriority(const QUuid& itemID, WorkPriority priority);
    void setDueBy(const QUuid& itemID, const std::optional<QDateTime>& due);
    // Removes the stream from the first item holding it, with every mention of it in that
    // item; the item goes when no stream is left. Streams kept unread count as left.
    void removeStream(const QUuid& streamID);

signals:
    // Once per real change, naming the items it added, changed and removed.
    void itemsChanged(const orvane::ItemChanges& changes);

private:
    [[nodiscard]] qsizetype indexOf(const QUuid& id) const;
    [[nodiscard]] qsizetype indexHoldingStream(const QUuid& streamID) const;
    void setItems(std::vector<WorkItem> items);
    void save() const;

    CoalescedWrites* m_writer;
    JSONFile<QJsonValue> m_file;
    std::vector<WorkItem> m_items;
    KeptElements m_unreadable;
    LoadStatus m_loadStatus = LoadStatus::Missing;
};

} // namespace orvane
