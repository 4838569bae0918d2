#pragma once

#include <QDateTime>

#include <functional>

namespace orvane {

struct SupervisorSnapshot;

// Reactions of every refresh that belong to areas of their own: bringing stalled engine
// instances back, the automation tick, and the per-chat checks that go with each followed
// chat. Their areas fill them in; until then each does nothing and the refresh goes on.
// Main thread.
class RefreshNeighbours {
public:
    virtual ~RefreshNeighbours() = default;

    // Instances whose watchdog is gone but which still owe work.
    virtual void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now)
    {
        (void)snapshot;
        (void)now;
    }
    // Work copies of automation runs, schedules, watches and the copy sweep; `done` once.
    virtual void tickRunCopies(const QDateTime& now, std::function<void()> done)
    {
        (void)now;
        done();
    }
    // Deliveries, reviews, pending questions and the other checks of the followed chats,
    // after the followers were brought in line with the snapshot.
    virtual void checkFollowedChats(const SupervisorSnapshot& snapshot) { (void)snapshot; }
};

} // namespace orvane
