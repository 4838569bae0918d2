#pragma once

#include "model/product/AppEvent.h"
#include "model/common/KeptElements.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <vector>

namespace orvane {

// The application's own record of what happened, for all products, oldest first and
// bounded to the newest events. Every append rewrites "events.json" at once, off the main
// thread.
// Main thread only.
class EventLog final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kLimit = 1000;

    // Lands any write of the file still pending, then reads it. A file that cannot be read
    // at all is set aside by the file layer and the log starts empty; elements that are not
    // events are kept as they are and written back. A file over the limit is trimmed to its
    // newest events and written at once.
    explicit EventLog(const QString& filePath, CoalescedWrites& writer = CoalescedWrites::shared(),
                      QObject* parent = nullptr);

    [[nodiscard]] const std::vector<AppEvent>& events() const { return m_events; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }

    // Records the event at the end, drops the oldest beyond the limit and writes the file.
    // A failed write is logged by the writer; the event stays in memory and goes out with
    // the next append.
    AppEvent append(AppEvent event);

signals:
    // The list really changed.
    void eventsChanged();

private:
    // Removes the `count` oldest events, and the unreadable elements that stood among them.
    void dropOldest(qsizetype count);
    void save() const;

    JSONFile<QJsonValue> m_file;
    std::vector<AppEvent> m_events;
    KeptElements m_unreadable;
    LoadStatus m_loadStatus = LoadStatus::Missing;
};

} // namespace orvane
