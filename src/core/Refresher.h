#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace orvane {

struct SupervisorSnapshot;

// One refresh of the model from the engine, and the fixed order in which the snapshot is
// applied. Refreshes run one at a time: one asked for while another runs is run once when it
// ends (full when any of the askers wanted full), and every asker's `done` is called when the
// run that covers its request has ended. Without that, two refreshes would run the automation
// tick, the revivals and the chat feeds at the same time. Main thread.
class Refresher final : public QObject {
    Q_OBJECT

public:
    // An asynchronous step: calls `done` once, on the main thread, when it has finished.
    using Step = std::function<void(std::function<void()> done)>;

    // Each member may be empty (the step is skipped). In the order they run.
    struct Reactions {
        // Full refreshes only: the two usage scripts and the worker environment probe.
        Step codexUsage;
        Step claudeUsage;
        Step probeEnvironment;
        // The engine state folder read into a snapshot, handed back on `context`'s thread.
        std::function<void(QObject* context, std::function<void(const SupervisorSnapshot&)>)> readSnapshot;
        // The snapshot to store: answered Codex decisions hidden.
        std::function<SupervisorSnapshot(const SupervisorSnapshot&)> hideAnswered;
        std::function<void(const SupervisorSnapshot&)> storeSnapshot;
        std::function<void()> reviveStalled;
        std::function<void()> keepAwake;
        std::function<void()> publishDecisionKey;
        // With the snapshot as read, before answered decisions were hidden.
        std::function<void(const SupervisorSnapshot&)> refreshLiveStatus;
        std::function<void()> syncChatFeeds;
        Step tickRunCopies;
        Step workerActivity;
        // Tick a multiple of 5 (read when the step comes).
        Step branches;
        // Tick a multiple of 300: the stamp is cleared first so the check is not skipped.
        std::function<void()> clearReadinessStamp;
        Step readiness;
    };

    enum class Full { No, Yes };

    static constexpr int kBranchesEvery = 5;
    static constexpr int kReadinessEvery = 300;

    Refresher(Reactions reactions, std::function<int()> tick, QObject* parent = nullptr);

    void refresh(Full full, std::function<void()> done = {});

    [[nodiscard]] bool running() const { return m_running; }
    // How many refreshes have run to their end.
    [[nodiscard]] int completed() const { return m_completed; }

signals:
    void refreshed();

private:
    void begin(Full full, std::vector<std::function<void()>> waiters);
    void runSteps(std::vector<Step> steps, std::function<void()> done);
    void finish();
    void applySnapshot(const SupervisorSnapshot& read, std::function<void()> done);

    Reactions m_reactions;
    std::function<int()> m_tick;
    bool m_running = false;
    std::vector<std::function<void()>> m_current;
    bool m_pending = false;
    bool m_pendingFull = false;
    std::vector<std::function<void()>> m_pendingWaiters;
    int m_completed = 0;
};

} // namespace orvane
