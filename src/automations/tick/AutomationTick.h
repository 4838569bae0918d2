#pragma once

#include "automations/AutomationSteps.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <functional>
#include <vector>

namespace orvane {

class AutomationState;
class AutomationStore;
class RunBeginning;
class WatchTick;

// The one place where automations move on by themselves, once per refresh of the engine
// state: chat copies kept in line, merges done outside noticed, watch items settled and
// watches looked at, schedules checked, runs advanced by their state, handed-back merges
// settled, and a copy sweep at most every 600 s (the first at launch, which also fails what a
// run left without its record: its engine run is stopped and its copy let go as a failed
// run's). The work is done by the steps it calls;
// it decides the order and the timing. Main thread only; ticks never overlap (the refresh
// awaits each one).
class AutomationTick final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        // The chat's phase is a working one, or a message to it is being sent.
        std::function<bool(const QUuid& chatID)> chatIsWorking;
        // Some chat on the copy has a message being sent.
        std::function<bool(const QUuid& copyID)> copyChatSending;
        // Starts the preparation of a run (later, on the main thread).
        std::function<void(const QUuid& runID)> prepare;
        // The run's preparation waits for the readiness checks: asked again every tick.
        std::function<bool(const QUuid& runID)> heldForReadiness{};
        // Lets a copy go as the release decision said; `done` once it has ended.
        std::function<void(const WorkCopy&, const CopyRelease&, std::function<void()> done)> releaseRunCopy;
        // Stops the engine run working in the copy of a run that has no record (killed before
        // it was stored); `done` with whether a run was stopped there.
        std::function<void(const WorkCopy&, std::function<void(bool stopped)> done)> stopUnrecordedRun;
    };

    static constexpr qint64 kSweepEverySeconds = 600;
    static constexpr qint64 kPrepareAgainAfterSeconds = 300;
    static constexpr qint64 kHandedMergeQuietSeconds = 15;

    // All of them outlive this object; `watches` may be null (no watch checks).
    AutomationTick(AutomationStore& store, AutomationState& state, AutomationSteps steps, RunBeginning& begin,
                   WatchTick* watches, Neighbours neighbours, QObject* parent = nullptr);

    // `done` once the awaited steps have ended; the tasks it starts go on after.
    void tick(const QDateTime& now, std::function<void()> done);

    void syncRunCopies();
    void closeFinishedRunCopies(std::function<void()> done);
    void checkSchedules(const QDateTime& now);
    // The first call (the launch's) takes up every preparation left unmarked; later ones only
    // those older than kPrepareAgainAfterSeconds.
    void advanceRuns(const QDateTime& now);
    void checkHandedMerges(const QDateTime& now);
    // One pass over the copies (ends at once when one runs already); `done` when it has ended.
    void copySweepPass(std::function<void()> done);

private:
    void sweepFrom(std::vector<WorkCopy> copies, std::size_t next, std::function<void()> done);
    void endSweep(std::function<void()> done);

    AutomationStore& m_store;
    AutomationState& m_state;
    AutomationSteps m_steps;
    RunBeginning& m_begin;
    WatchTick* m_watches;
    Neighbours m_n;
    // The first advance of runs is the launch's.
    bool m_advancedOnce = false;
};

} // namespace orvane
