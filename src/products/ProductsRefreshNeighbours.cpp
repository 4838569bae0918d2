/*
 * Puts the engine revivals ahead of a wrapped reaction and passes each of the three refresh calls
 * on to it.
 */
#include "products/ProductsRefreshNeighbours.h"

#include "products/EngineRevivals.h"

namespace orvane {

// A null `inner` is replaced by a plain RefreshNeighbours, so the methods below call m_inner
// without a check.
ProductsRefreshNeighbours::ProductsRefreshNeighbours(EngineRevivals& revivals, std::unique_ptr<RefreshNeighbours> inner)
    : m_revivals(revivals)
    , m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
{
}

void ProductsRefreshNeighbours::reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    m_revivals.reviveStalledInstances(snapshot, now);
    m_inner->reviveStalledInstances(snapshot, now);
}

void ProductsRefreshNeighbours::tickRunCopies(const QDateTime& now, std::function<void()> done)
{
    m_inner->tickRunCopies(now, std::move(done));
}

void ProductsRefreshNeighbours::checkFollowedChats(const SupervisorSnapshot& snapshot)
{
    m_inner->checkFollowedChats(snapshot);
}

} // namespace orvane
