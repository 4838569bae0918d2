/*
 * Tracks which chats are held by setup and works out which chat a folder watcher's key belongs to.
 */
#include "chat/gates/ChatHolds.h"

namespace orvane {

ChatHolds::ChatHolds(QObject* parent)
    : QObject(parent)
{
}

void ChatHolds::setSetupBlocked(const QUuid& chatID)
{
    if (m_setupBlocked.contains(chatID))
        return;
    // Stored before the signal, so a directly connected slot already reads the new state.
    m_setupBlocked.insert(chatID);
    emit changed(chatID, Aspect::Setup);
}

void ChatHolds::clearSetupBlocked(const QUuid& chatID)
{
    if (m_setupBlocked.remove(chatID))
        emit changed(chatID, Aspect::Setup);
}

QUuid ChatHolds::watcherChat(const QString& key)
{
    static const QString chatPrefix = QStringLiteral("chat:");
    // A "task:" key ends here with the null id.
    if (!key.startsWith(chatPrefix))
        return QUuid();
    return QUuid::fromString(QStringView(key).mid(chatPrefix.size()));
}

} // namespace orvane
