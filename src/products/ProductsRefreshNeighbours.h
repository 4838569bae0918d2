#pragma once

#include "core/services/RefreshNeighbours.h"

#include <memory>

namespace orvane {

class EngineRevivals;

// The products area's reaction to every refresh: stalled engine instances are brought back
// first; the other reactions go on to `inner`. Main thread.
class ProductsRefreshNeighbours final : public RefreshNeighbours {
public:
    // `revivals` outlives this object; `inner` does nothing when null.
    explicit ProductsRefreshNeighbours(EngineRevivals& revivals, std::unique_ptr<RefreshNeighbours> inner = nullptr);

    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now) override;
    void tickRunCopies(const QDateTime& now, std::function<void()> done) override;
    void checkFollowedChats(const SupervisorSnapshot& snapshot) override;

private:
    EngineRevivals& m_revivals;
    std::unique_ptr<RefreshNeighbours> m_inner;
};

} // namespace orvane
