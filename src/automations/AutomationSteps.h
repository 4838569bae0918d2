#pragma once

#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "workcopies/BranchUpkeep.h"

#include <QDateTime>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// The steps of a run's life after it began, as the tick and the run operations call them.
// Each concern fills its own interface in its own folder; the defaults do nothing, so a step
// not built yet leaves runs where they are. All calls come on the main thread; a `done`
// must be called exactly once, on the main thread, when the work has ended.

// How a run ends: the absence check of runs that wait for the user to step away, and the
// run-end check of running runs and of finished runs that may run again.
class RunEndSteps {
public:
    virtual ~RunEndSteps() = default;
    virtual void checkAbsence(const AutomationRun& run, const QDateTime& now) { (void)run, (void)now; }
    virtual void checkRunEnd(const AutomationRun& run, const QDateTime& now) { (void)run, (void)now; }
    // Two failed runs in a row switch the automation off.
    virtual void checkTwoFailures(const QUuid& automationID) { (void)automationID; }
};

// How a copy is let go: nothing, or a force flag and what becomes of its branch.
struct CopyRelease {
    bool force = false;
    WorkCopies::BranchRule branch = WorkCopies::BranchRule::Keep;
    bool operator==(const CopyRelease&) const = default;
};

// Whether a copy nothing needs any more may be let go (the release decision).
class RunReleaseSteps {
public:
    virtual ~RunReleaseSteps() = default;
    virtual void copyReleaseDecision(const WorkCopy& copy, std::function<void(std::optional<CopyRelease>)> done)
    {
        (void)copy;
        done(std::nullopt);
    }
};

// Copies after the run: a chat's copy kept in line, merges done outside noticed, handed-back
// merges settled.
class CopyHandoffSteps {
public:
    virtual ~CopyHandoffSteps() = default;
    virtual void syncChatCopy(const QUuid& chatID, const std::optional<QUuid>& runID, const WorkCopy& copy)
    {
        (void)chatID, (void)runID, (void)copy;
    }
    virtual void noticeOutsideMerge(const QUuid& runID, std::function<void()> done)
    {
        (void)runID;
        done();
    }
    virtual void settleHandedMerge(const QUuid& copyID, std::function<void()> done)
    {
        (void)copyID;
        done();
    }
};

// The folder sweeps of a copy sweep pass, once no copy is in the making.
class CopySweepSteps {
public:
    virtual ~CopySweepSteps() = default;
    // Copies still recorded as preparing that no run holds: their making was cut short.
    virtual void settleCutCopies(std::function<void()> done) { done(); }
    virtual void removeOrphanCopies(std::function<void()> done) { done(); }
    virtual void retireParkedCopies(std::function<void()> done) { done(); }
};

// Closing a run's copy as a release asks: the worktree closed or removed, the records that
// point to it updated. Answers a failure text, or nothing when it was closed. The default
// closes nothing and says so.
class CopyClosingSteps {
public:
    virtual ~CopyClosingSteps() = default;
    virtual void closeRunCopy(const QUuid& copyID, const CopyRelease& release,
                              std::function<void(std::optional<QString>)> done)
    {
        (void)copyID, (void)release;
        done(QStringLiteral("closing copies is not available yet"));
    }
    // Stops the engine session answering in a failed job run's chat.
    virtual void stopRunAnswering(const QUuid& runID, std::function<void()> done)
    {
        (void)runID;
        done();
    }
};

// Every step, each a default until its concern hands in its own.
struct AutomationSteps {
    std::shared_ptr<RunEndSteps> ending = std::make_shared<RunEndSteps>();
    std::shared_ptr<RunReleaseSteps> release = std::make_shared<RunReleaseSteps>();
    std::shared_ptr<CopyHandoffSteps> handoff = std::make_shared<CopyHandoffSteps>();
    std::shared_ptr<CopySweepSteps> sweep = std::make_shared<CopySweepSteps>();
    std::shared_ptr<CopyClosingSteps> closing = std::make_shared<CopyClosingSteps>();
};

} // namespace orvane
