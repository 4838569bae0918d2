#include "persistence/EventLog.h"

#include "model/common/Log.h"

#include <QFileInfo>

namespace orvane {

EventLog::EventLog(const QString& filePath, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
    , m_file(filePath, writer)
{
    LoadResult<std::vector<QJsonValue>> loaded = m_file.load();
    m_loadStatus = loaded.status;
    if (!loaded.loaded())
        return;
    QJsonArray array;
    for (const QJsonValue& element : *loaded.value)
        array.append(element);
    m_events = readKeeping<AppEvent>(array, m_unreadable, [](const QJsonValue& v) { return AppEvent::fromJson(v); });
    if (!m_unreadable.empty())
        qCWarning(lcState, "%s: %d elements are not events; kept as they are",
                  qUtf8Printable(QFileInfo(filePath).fileName()), int(m_unreadable.size()));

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

bool EventLog::save() const
{
    const QJsonArray array = writeKeeping(m_events, m_unreadable, [](const AppEvent& e) { return e.toJson(); });
    std::vector<QJsonValue> elements(array.begin(), array.end());
    return m_file.save(elements);
}

} // namespace orvane
