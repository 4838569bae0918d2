/*
 * Answers repeated folder lookups from a small list, which the first lookup of a turn schedules
 * for emptying through a zero-delay timer.
 */
#include "chat/views/conversation/TurnRoots.h"

#include <QTimer>

namespace orvane {

TurnRoots::TurnRoots(Find find)
    : m_find(std::move(find))
{
}

QStringList TurnRoots::of(const QUuid& productID, const std::optional<QUuid>& chatID)
{
    if (!m_clearing) {
        m_clearing = true;
        QTimer::singleShot(0, &m_turn, [this] {
            m_kept.clear();
            m_clearing = false;
        });
    }
    // No chat is keyed as the null id.
    const QPair<QUuid, QUuid> key{productID, chatID.value_or(QUuid())};
    for (const auto& [kept, roots] : m_kept) {
        if (kept == key)
            return roots;
    }
    return m_kept.emplace_back(key, m_find(productID, chatID)).second;
}

} // namespace orvane
