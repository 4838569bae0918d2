/*
 * Chains timer and callbacks: sleep arms the timer, pass refreshes, and the next sleep is armed
 * only after the refresh and any catalogue reload call back. The period therefore counts from the
 * end of a pass, and a callback that is not called halts the loop.
 */
#include "core/PollLoop.h"

#include <QPointer>

#include <cmath>

namespace orvane {

PollLoop::PollLoop(PollLoopNeighbours& neighbours, QDateTime createdAt, std::unique_ptr<PollTimer> timer,
                   QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
    , m_timer(timer ? std::move(timer) : PollTimer::system())
    , m_cataloguesReadAt(std::move(createdAt))
{
}

void PollLoop::start()
{
    if (m_running || m_stopped)
        return;
    m_running = true;
    sleep();
}

void PollLoop::stop()
{
    m_stopped = true;
    m_running = false;
    m_timer->cancel();
}

void PollLoop::sleep()
{
    if (m_stopped)
        return;
    double seconds = m_neighbours.pollSeconds();
    // NaN, infinite, zero and negative periods become 4 s; 0.5 is kept.
    if (!std::isfinite(seconds) || seconds <= 0)
        seconds = kDefaultPollSeconds;
    QPointer<PollLoop> self(this);
    m_timer->arm(seconds, [self] {
        if (self)
            self->pass();
    });
}

void PollLoop::pass()
{
    if (m_stopped)
        return;
    ++m_tick;
    emit tickChanged(m_tick);
    QPointer<PollLoop> self(this);
    auto afterRefresh = [self] {
        // After a stop during the refresh, the chain ends here, without week step or reload.
        if (!self || self->m_stopped)
            return;
        self->m_neighbours.tickWeek(self->m_neighbours.now());
        self->reloadCataloguesIfOld([self] {
            if (self)
                self->sleep();
        });
    };
    // The tick is already counted, so passes 12 and 24 are full, the first is not.
    m_neighbours.refresh(m_tick % kFullEvery == 0 ? Refresher::Full::Yes : Refresher::Full::No, std::move(afterRefresh));
}

void PollLoop::reloadCataloguesIfOld(std::function<void()> done)
{
    const QDateTime now = m_neighbours.now();
    // At 599 s `done` runs at once; at 600 s the lists are reloaded.
    if (m_cataloguesReadAt.secsTo(now) < kCatalogueAgeSeconds) {
        done();
        return;
    }
    m_cataloguesReadAt = now;
    m_neighbours.reloadModelCatalogues(std::move(done));
}

} // namespace orvane
