#include "persistence/EventLog.h"

#include "persistence/StoreList.h"

namespace orvane {

EventLog::EventLog(const QString& filePath, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
    , m_file(filePath, writer)
{
    StoreList<AppEvent> list
        = loadStoreList<AppEvent>(writer, filePath, [](const QJsonValue& v) { return AppEvent::fromJson(v); });
    m_events = std::move(list.items);
    m_unreadable = std::move(list.unreadable);
    m_loadStatus = list.status;

    const auto count = static_cast<qsizetype>(m_events.size());
    if (count > kLimit) {
        dropOldest(count - kLimit);
        save();
    }
}

AppEvent EventLog::append(AppEvent event)
{
    m_events.push_back(event);
    const auto count = static_cast<qsizetype>(m_events.size());
    if (count > kLimit)
        dropOldest(count - kLimit);
    emit eventsChanged();
    save();
    return event;
}

void EventLog::dropOldest(qsizetype count)
{
    // Positions of the kept elements count in the whole stored list: find where the
    // `count`-th event stood there, and cut everything before that point.
    qsizetype cut = 0;
    qsizetype events = 0;
    std::size_t kept = 0;
    while (events < count) {
        if (kept < m_unreadable.size() && m_unreadable[kept].first == cut) {
            ++kept;
        } else {
            ++events;
        }
        ++cut;
    }
    m_events.erase(m_events.begin(), m_events.begin() + count);
    KeptElements remaining;
    for (const auto& [position, raw] : m_unreadable) {
        if (position >= cut)
            remaining.emplace_back(position - cut, raw);
    }
    m_unreadable = std::move(remaining);
}

void EventLog::save() const
{
    // On the writer's queue at once: a busy disk holds the sync, the GUI thread does not
    // wait for it. A burst of appends lands its newest list; the way out lands what waits.
    m_file.saveLater(storeListJson(m_events, m_unreadable), 0.0, json::Layout::Indented);
}

} // namespace orvane
