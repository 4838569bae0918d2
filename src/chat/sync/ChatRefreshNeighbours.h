#pragma once

#include "core/services/RefreshNeighbours.h"

#include <QPointer>

#include <memory>

namespace orvane {

class ChatSync;

// The refresh's neighbours with the chats' per-refresh pass added: the followed chats are
// checked by `sync` after whatever `inner` does; the other reactions are `inner`'s alone.
class ChatRefreshNeighbours final : public RefreshNeighbours {
public:
    ChatRefreshNeighbours(ChatSync& sync, std::unique_ptr<RefreshNeighbours> inner = nullptr);

    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now) override;
    void tickRunCopies(const QDateTime& now, std::function<void()> done) override;
    void checkFollowedChats(const SupervisorSnapshot& snapshot) override;

private:
    QPointer<ChatSync> m_sync;
    std::unique_ptr<RefreshNeighbours> m_inner;
};

} // namespace orvane
