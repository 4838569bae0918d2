#include "core/Refresher.h"

#include "model/snapshot/SupervisorSnapshot.h"

#include <QPointer>

#include <memory>

namespace orvane {

SupervisorSnapshot RefresherNeighbours::hideAnswered(const SupervisorSnapshot& read) const
{
    return read;
}

Refresher::Refresher(RefresherNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

void Refresher::refresh(Full full, std::function<void()> done)
{
    if (m_running) {
        m_pending = true;
        m_pendingFull = m_pendingFull || full == Full::Yes;
        if (done)
            m_pendingWaiters.push_back(std::move(done));
        return;
    }
    std::vector<std::function<void()>> waiters;
    if (done)
        waiters.push_back(std::move(done));
    begin(full, std::move(waiters));
}

void Refresher::runSteps(std::vector<Step> steps, std::function<void()> done)
{
    // One step after another; an empty step is passed over. The chain is held only by the
    // step that is running, so a step that never answers leaves nothing behind but itself.
    auto queue = std::make_shared<std::vector<Step>>(std::move(steps));
    auto index = std::make_shared<std::size_t>(0);
    auto next = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakNext = next;
    QPointer<Refresher> self(this);
    *next = [self, queue, index, weakNext, done = std::move(done)]() {
        if (!self)
            return;
        while (*index < queue->size() && !(*queue)[*index])
            ++*index;
        if (*index >= queue->size()) {
            done();
            return;
        }
        const Step& step = (*queue)[(*index)++];
        auto strong = weakNext.lock();
        step([strong] { (*strong)(); });
    };
    (*next)();
}

void Refresher::begin(Full full, std::vector<std::function<void()>> waiters)
{
    m_running = true;
    m_current = std::move(waiters);

    RefresherNeighbours& n = m_neighbours;
    std::vector<Step> before;
    if (full == Full::Yes) {
        before.push_back([&n](std::function<void()> done) { n.codexUsage(std::move(done)); });
        before.push_back([&n](std::function<void()> done) { n.claudeUsage(std::move(done)); });
        before.push_back([&n](std::function<void()> done) { n.probeEnvironment(std::move(done)); });
    }
    QPointer<Refresher> self(this);
    runSteps(std::move(before), [self] {
        if (!self)
            return;
        self->m_neighbours.readSnapshot(self, [self](const SupervisorSnapshot& read) {
            if (self)
                self->applySnapshot(read, [self] {
                    if (self)
                        self->finish();
                });
        });
    });
}

void Refresher::applySnapshot(const SupervisorSnapshot& read, std::function<void()> done)
{
    RefresherNeighbours& n = m_neighbours;
    n.storeSnapshot(n.hideAnswered(read));
    n.reviveStalled();
    n.keepAwake();
    n.publishDecisionKey();
    n.refreshLiveStatus(read);
    n.syncChatFeeds();

    std::vector<Step> after{
        [&n](std::function<void()> stepDone) { n.tickRunCopies(std::move(stepDone)); },
        [&n](std::function<void()> stepDone) { n.workerActivity(std::move(stepDone)); },
        // The tick is read when its step comes, not when the refresh began.
        [&n](std::function<void()> stepDone) {
            if (n.tick() % kBranchesEvery == 0)
                n.branches(std::move(stepDone));
            else
                stepDone();
        },
        [&n](std::function<void()> stepDone) {
            if (n.tick() % kReadinessEvery == 0) {
                n.clearReadinessStamp();
                n.readiness(std::move(stepDone));
            } else {
                stepDone();
            }
        },
    };
    runSteps(std::move(after), std::move(done));
}

void Refresher::finish()
{
    std::vector<std::function<void()>> waiters = std::move(m_current);
    m_current.clear();
    m_running = false;
    ++m_completed;
    emit refreshed();
    for (const auto& waiter : waiters)
        waiter();
    if (m_pending && !m_running) {
        const bool full = m_pendingFull;
        std::vector<std::function<void()>> next = std::move(m_pendingWaiters);
        m_pendingWaiters.clear();
        m_pending = false;
        m_pendingFull = false;
        begin(full ? Full::Yes : Full::No, std::move(next));
    }
}

} // namespace orvane
