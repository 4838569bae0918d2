/*
 * Forwards each call to an inner RefreshNeighbours, a plain one when none is given. After the
 * followed-chats check it also runs a ChatSync pass, so that pass starts once the inner check has
 * returned.
 */
#include "chat/sync/ChatSyncNeighbours.h"

#include "chat/sync/ChatSync.h"

namespace orvane {

ChatSyncNeighbours::ChatSyncNeighbours(ChatSync& sync, std::unique_ptr<RefreshNeighbours> inner)
    : m_sync(&sync)
    , m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
{
}

void ChatSyncNeighbours::reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    m_inner->reviveStalledInstances(snapshot, now);
}

void ChatSyncNeighbours::tickRunCopies(const QDateTime& now, std::function<void()> done)
{
    m_inner->tickRunCopies(now, std::move(done));
}

void ChatSyncNeighbours::checkFollowedChats(const SupervisorSnapshot& snapshot)
{
    m_inner->checkFollowedChats(snapshot);
    if (m_sync)
        m_sync->sync();
}

} // namespace orvane
