#include "chat/find/EntryPlacesMemo.h"

#include <QMutexLocker>

namespace orvane {

EntryPlacesMemo& EntryPlacesMemo::shared()
{
    static EntryPlacesMemo memo;
    return memo;
}

std::optional<std::vector<FindPlace>> EntryPlacesMemo::lookup(const ConversationEntry& entry, const QString& query,
                                                              const std::optional<QString>& explained) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_memo.constFind(Key{entry.id, query});
    if (it == m_memo.constEnd() || it->explained != explained || !(it->entry == entry))
        return std::nullopt;
    return it->places;
}

void EntryPlacesMemo::store(const ConversationEntry& entry, const QString& query,
                            const std::optional<QString>& explained, std::vector<FindPlace> places)
{
    QMutexLocker locker(&m_lock);
    if (m_memo.size() >= kLimit)
        m_memo.clear();
    m_memo.insert(Key{entry.id, query}, Kept{entry, explained, std::move(places)});
}

qsizetype EntryPlacesMemo::size() const
{
    QMutexLocker locker(&m_lock);
    return m_memo.size();
}

void EntryPlacesMemo::clear()
{
    QMutexLocker locker(&m_lock);
    m_memo.clear();
}

} // namespace orvane
