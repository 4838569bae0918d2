#pragma once

#include "model/work/BacklogTask.h"
#include "readiness/ReadinessRunner.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;

// The readiness verdicts the gate reads and refreshes: the runner of the readiness area by
// default. Main thread.
class ReadinessChecks {
public:
    virtual ~ReadinessChecks() = default;
    // One run of every check; a routine run may answer the sign-in checks from memory.
    virtual void run(UseMemory useMemory, std::function<void()> done) = 0;
    // The open checks of the last finished run, by the work they hold back.
    [[nodiscard]] virtual ReadinessGaps gaps() const = 0;
};

// The readiness area's runner as the gate's checks.
class RunnerReadinessChecks final : public ReadinessChecks {
public:
    explicit RunnerReadinessChecks(ReadinessRunner& runner)
        : m_runner(runner)
    {
    }
    void run(UseMemory useMemory, std::function<void()> done) override { m_runner.run(useMemory, std::move(done)); }
    [[nodiscard]] ReadinessGaps gaps() const override { return m_runner.gaps(); }

private:
    ReadinessRunner& m_runner;
};

// What the gate asks of the areas around it. Main thread.
class ReadinessGateNeighbours {
public:
    virtual ~ReadinessGateNeighbours() = default;
    // Starts launching the task (task dispatch); the launch asks the gate again.
    virtual void launch(const BacklogTask& task) = 0;
    // Looks again at what holds the engine back from an update; `done` once stored.
    virtual void refreshEngineBlocker(std::function<void()> done) { done(); }
    // The engine is being installed: nothing may start on scripts being replaced.
    [[nodiscard]] virtual bool installingEngine() const { return false; }
    // The process runs under the test harness: routine refreshes are skipped.
    [[nodiscard]] virtual bool underTests() const;
};

// The application's side of the readiness checks: verdicts refreshed at most every 1200 s
// unless forced, the gate every task launch asks, and the release of held tasks once what
// they wait for is there. The last verdict stays in force while a newer one is being made;
// tasks that came before the first verdict, or while the engine was being installed, are
// launched again once it is there. Main thread.
class ReadinessGate final : public QObject {
    Q_OBJECT
public:
    enum class Force { No, Yes };
    enum class Routine { No, Yes };

    static constexpr qint64 kRefreshSpacingSeconds = 1200;

    // `checks` and `neighbours` outlive the gate.
    ReadinessGate(ChatModel& model, ReadinessChecks& checks, ReadinessGateNeighbours& neighbours,
                  QObject* parent = nullptr);

    // A refresh asked while one runs ends with that one, on its verdicts.
    void refreshReadiness(Force force, Routine routine, std::function<void()> done = {});
    // The next refresh runs whatever the last one's age (the poll loop's turn).
    void markStale();
    // What the checks look at changed (a product added, removed or changed): they run again
    // now, or once the run under way ends, since it may have looked before the change. The
    // sign-in checks may answer from memory; it runs under the test harness too.
    void checkAgain();
    // True: the task is held and must not start now.
    [[nodiscard]] bool readinessGate(const BacklogTask& task);
    // What holds an automation run's start, as the gate holds a task's: before the first
    // verdict (one is asked for) and while the engine is installed, the wait; then the checks
    // that hold all work. None: the run may start. Asked again on every tick.
    [[nodiscard]] std::optional<QString> runHold();
    // The engine install ended: the tasks held for it go through the gate again.
    void engineInstallEnded();

    // When the last refresh finished; none before the first verdict.
    [[nodiscard]] const std::optional<QDateTime>& checkedAt() const { return m_checkedAt; }
    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] bool stale() const { return m_stale; }
    // Tasks held until a verdict exists or the engine install ends.
    [[nodiscard]] const QList<QUuid>& waitingTasks() const { return m_waiting; }

    // A task's open checks: all work, then pull requests for a client's project, then the
    // driving of applications for visual work.
    [[nodiscard]] static QStringList relevantGaps(const ReadinessGaps& gaps, bool forClient, bool surfaceVisual);
    // "Waiting on: " in the interface language, its blanks trimmed: what the gate's blocker
    // texts begin with.
    [[nodiscard]] static QString waitingPrefix();
    // The gate's blocker text of the joined titles.
    [[nodiscard]] static QString waitingText(const QStringList& titles);

    // Drops the holds that no longer stand and releases the tasks left with none.
    void recheckTaskHolds();
    // Whether one hold of the task still stands.
    [[nodiscard]] bool holdStillStands(const TaskHold& hold, const BacklogTask& task) const;

signals:
    void changed();

private:
    void runChecks(UseMemory useMemory);
    void finishRefresh();
    void setChecking(bool checking);
    void remember(const QUuid& taskID);
    // A refresh soon, unless one runs: nothing starts before the first verdict.
    void askForFirstVerdict();
    // What a start told to wait for the first verdict (or the engine's install) is told.
    [[nodiscard]] static QString checkingFirstText();
    void releaseWaiting();
    void postReleased(const BacklogTask& task, bool starting);

    ChatModel& m_model;
    ReadinessChecks& m_checks;
    ReadinessGateNeighbours& m_neighbours;
    std::optional<QDateTime> m_checkedAt;
    bool m_checking = false;
    bool m_stale = false;
    bool m_refreshing = false;
    bool m_again = false;
    std::vector<std::function<void()>> m_waiters;
    QList<QUuid> m_waiting;
};

} // namespace orvane
