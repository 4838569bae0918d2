/*
 * Passes each refresh reaction on to the wrapped neighbours and, once they have checked the
 * followed chats, runs the chat pass.
 */
#include "chat/sync/ChatRefreshNeighbours.h"

#include "chat/sync/ChatSync.h"

namespace orvane {

ChatRefreshNeighbours::ChatRefreshNeighbours(ChatSync& sync, std::unique_ptr<RefreshNeighbours> inner)
    : m_sync(&sync)
    , m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
{
}

void ChatRefreshNeighbours::reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    m_inner->reviveStalledInstances(snapshot, now);
}

void ChatRefreshNeighbours::tickRunCopies(const QDateTime& now, std::function<void()> done)
{
    m_inner->tickRunCopies(now, std::move(done));
}

void ChatRefreshNeighbours::checkFollowedChats(const SupervisorSnapshot& snapshot)
{
    m_inner->checkFollowedChats(snapshot);
    // Null once the ChatSync is destroyed; the inner reactions go on without it.
    if (m_sync)
        m_sync->sync();
}

} // namespace orvane
