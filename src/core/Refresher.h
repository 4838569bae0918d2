#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace orvane {

struct SupervisorSnapshot;

// What a refresh asks of the model and its areas, in the order the refresh asks it. Each
// reaction but the snapshot read and the tick does nothing by default, so a test wires only
// what it watches. Main thread.
class RefresherNeighbours {
public:
    // An asynchronous step's end: called once, on the main thread.
    using Done = std::function<void()>;

    virtual ~RefresherNeighbours() = default;

    // Full refreshes only: the two usage scripts and the worker environment probe.
    virtual void codexUsage(Done done) { done(); }
    virtual void claudeUsage(Done done) { done(); }
    virtual void probeEnvironment(Done done) { done(); }
    // The engine state folder read into a snapshot, handed back on `context`'s thread.
    virtual void readSnapshot(QObject* context, std::function<void(const SupervisorSnapshot&)> done) = 0;
    // The snapshot to store: answered Codex decisions hidden.
    [[nodiscard]] virtual SupervisorSnapshot hideAnswered(const SupervisorSnapshot& read) const;
    virtual void storeSnapshot(const SupervisorSnapshot& shown) { (void)shown; }
    virtual void reviveStalled() {}
    virtual void keepAwake() {}
    virtual void publishDecisionKey() {}
    // With the snapshot as read, before answered decisions were hidden.
    virtual void refreshLiveStatus(const SupervisorSnapshot& read) { (void)read; }
    virtual void syncChatFeeds() {}
    virtual void tickRunCopies(Done done) { done(); }
    virtual void workerActivity(Done done) { done(); }
    // Tick a multiple of 5 (read when the step comes).
    virtual void branches(Done done) { done(); }
    // Tick a multiple of 300: the stamp is cleared first so the check is not skipped.
    virtual void clearReadinessStamp() {}
    virtual void readiness(Done done) { done(); }
    // The poll loop's tick, read when a step that depends on it comes.
    [[nodiscard]] virtual int tick() const = 0;
};

// One refresh of the model from the engine, and the fixed order in which the snapshot is
// applied. Refreshes run one at a time: one asked for while another runs is run once when it
// ends (full when any of the askers wanted full), and every asker's `done` is called when the
// run that covers its request has ended. Without that, two refreshes would run the automation
// tick, the revivals and the chat feeds at the same time. Main thread.
class Refresher final : public QObject {
    Q_OBJECT

public:
    enum class Full { No, Yes };

    static constexpr int kBranchesEvery = 5;
    static constexpr int kReadinessEvery = 300;

    // `neighbours` outlives the refresher.
    explicit Refresher(RefresherNeighbours& neighbours, QObject* parent = nullptr);

    void refresh(Full full, std::function<void()> done = {});

    [[nodiscard]] bool running() const { return m_running; }
    // How many refreshes have run to their end.
    [[nodiscard]] int completed() const { return m_completed; }

signals:
    void refreshed();

private:
    // An asynchronous step: calls `done` once, on the main thread, when it has finished.
    using Step = std::function<void(std::function<void()> done)>;

    void begin(Full full, std::vector<std::function<void()>> waiters);
    void runSteps(std::vector<Step> steps, std::function<void()> done);
    void finish();
    void applySnapshot(const SupervisorSnapshot& read, std::function<void()> done);

    RefresherNeighbours& m_neighbours;
    bool m_running = false;
    std::vector<std::function<void()>> m_current;
    bool m_pending = false;
    bool m_pendingFull = false;
    std::vector<std::function<void()>> m_pendingWaiters;
    int m_completed = 0;
};

} // namespace orvane
