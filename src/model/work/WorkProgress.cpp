/*
 * Turns the raw facts about a task (its state, supervisor instance, evidence and review
 * disposition) into the states and step marks shown to the user. taskState judges one task, and
 * itemState folds the outcomes of an item's streams into one state by a fixed order of precedence.
 * milestones starts from taskState, fills the seven steps with the help of checkMark and
 * reviewMark, and then rewrites the tail of the list when the task failed. Nothing is kept between
 * calls, and the instance and evidence pointers may be null.
 */
#include "model/work/WorkProgress.h"

#include "model/work/BacklogTask.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/Evidence.h"
#include "model/common/UiText.h"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

using Mark = WorkMilestone::Mark;

bool pausedForLimit(const SupervisorInstance* instance, const QDateTime& now)
{
    return instance && instance->phase(now) == WorkerPhase::PausedForLimit;
}

bool contains(const std::vector<WorkState>& states, WorkState state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

} // namespace

WorkState WorkProgress::taskState(const BacklogTask& task, const SupervisorInstance* instance, bool needsYou,
                                  const QDateTime& now)
{
    // There is no default label, so the compiler can warn when a new TaskState has no case here;
    // the return after the switch serves a value outside the listed ones.
    switch (task.state) {
    case TaskState::NeedsClarification:
    case TaskState::Blocked:
        // The limit is tested before needsYou: a blocked task whose worker is paused for a limit
        // shows as paused, even if a question is open.
        if (pausedForLimit(instance, now))
            return WorkState::Paused;
        return needsYou ? WorkState::NeedsAnswer : WorkState::Stopped;
    case TaskState::Ready:
        // A ready task counts as running from the moment it is dispatched, before its own state
        // has moved on.
        return task.dispatchedAt ? WorkState::Running : WorkState::Planned;
    case TaskState::Researching:
    case TaskState::Planning:
    case TaskState::Executing:
    case TaskState::Verifying:
    case TaskState::Finalizing:
        return pausedForLimit(instance, now) ? WorkState::Paused : WorkState::Running;
    case TaskState::Review:
        return WorkState::ReportReady;
    case TaskState::Approved:
    case TaskState::Merged:
    case TaskState::Closed:
        return WorkState::Done;
    case TaskState::Failed:
        return WorkState::Failed;
    }
    return WorkState::Planned;
}

// The tests run from strongest to weakest and the first match wins, so moving one changes what
// mixed outcomes show.
WorkState WorkProgress::itemState(WorkItem::Kind kind, const std::vector<StreamOutcome>& outcomes)
{
    if (outcomes.empty())
        return WorkState::Planned;
    const auto any = [&](auto test) { return std::any_of(outcomes.begin(), outcomes.end(), test); };
    const auto all = [&](auto test) { return std::all_of(outcomes.begin(), outcomes.end(), test); };
    const bool someRunning = any([](const StreamOutcome& o) { return o.state == WorkState::Running; });
    // A preempted stream pauses the whole item unless another stream is running. This comes before
    // the settled and delivered tests, so finished streams do not hide that work is being held
    // back.
    if (!someRunning && any([](const StreamOutcome& o) { return o.preempted; }))
        return WorkState::Paused;

    const bool allSettled = all([](const StreamOutcome& o) { return o.settled; });
    const auto delivered = std::count_if(outcomes.begin(), outcomes.end(), [](const StreamOutcome& o) { return o.delivered; });
    std::vector<WorkState> considered;
    if (kind == WorkItem::Kind::Variants) {
        // One delivered variant is enough: with three settled variants, one delivered and two
        // failed, the item is done or has its report ready, not partial.
        if (allSettled) {
            if (delivered == 0)
                return WorkState::Failed;
            return any([](const StreamOutcome& o) { return o.state == WorkState::ReportReady; }) ? WorkState::ReportReady
                                                                                               : WorkState::Done;
        }
        for (const StreamOutcome& o : outcomes) {
            // While variants are still under way, failed ones are left out, so that one failure
            // does not mark the item as failed when another may yet deliver. If nothing remains,
            // every variant has failed.
            if (o.state != WorkState::Failed)
                considered.push_back(o.state);
        }
        if (considered.empty())
            return WorkState::Failed;
    } else {
        for (const StreamOutcome& o : outcomes)
            considered.push_back(o.state);
    }

    // Listed by precedence: a running stream hides one that needs an answer, and that one hides a
    // paused one.
    for (const WorkState state : {WorkState::Running, WorkState::NeedsAnswer, WorkState::Paused}) {
        if (contains(considered, state))
            return state;
    }
    // Compared with all outcomes, not with `considered`, from which failed variants may be
    // missing.
    if (delivered == static_cast<qsizetype>(outcomes.size()))
        return contains(considered, WorkState::ReportReady) ? WorkState::ReportReady : WorkState::Done;
    // Some streams delivered, but not all. A job with one delivered and two failed streams is
    // partial once all are settled; if one of them is still planned, the delivered report is shown
    // as ready. Settled variants have returned above, so only jobs become partial.
    if (delivered > 0)
        return allSettled ? WorkState::Partial : WorkState::ReportReady;
    // Nothing was delivered. Failed comes first, so a job with one failed and one planned stream
    // shows as failed.
    for (const WorkState state : {WorkState::Failed, WorkState::Planned, WorkState::ReportReady, WorkState::Done}) {
        if (contains(considered, state))
            return state;
    }
    return WorkState::Planned;
}

std::optional<QString> WorkProgress::reviewRoundText(const std::optional<ReviewProgress>& progress)
{
    if (!progress)
        return std::nullopt;
    const QString round = QString::number(progress->round);
    // A maximum below 1 is shown as a dash instead of a number: round 2 with a maximum of 0 reads
    // "round 2 of —".
    const QString max = progress->max >= 1 ? QString::number(progress->max) : QStringLiteral("\u2014");
    switch (progress->kind) {
    case ReviewProgress::Kind::Remediation:
        return uiText("fix round %1$@ of %2$@", {round, max});
    case ReviewProgress::Kind::Nudge:
        return uiText("nudge %1$@ of %2$@ — told to keep going", {round, max});
    case ReviewProgress::Kind::Review:
        // Tests whether a count is present, not its value: 0 findings is still shown. The previous
        // count appears only next to a current one.
        if (!progress->findings)
            return uiText("round %1$@ of %2$@", {round, max});
        if (!progress->previousFindings)
            return uiText("round %1$@ of %2$@ · findings: %3$@", {round, max, QString::number(*progress->findings)});
        return uiText("round %1$@ of %2$@ · findings: %3$@, was %4$@",
                      {round, max, QString::number(*progress->findings), QString::number(*progress->previousFindings)});
    }
    return std::nullopt;
}

Mark WorkProgress::checkMark(const Evidence* evidence, const SupervisorInstance* instance, Mark fallback,
                             const QDateTime& now)
{
    // Evidence outranks whatever the instance says, and any overall status other than Pass counts
    // as failed.
    if (evidence)
        return evidence->overallStatus == CriterionStatus::Pass ? Mark::Done : Mark::Failed;
    if (instance) {
        // Tested before the phase, so an instance that is reviewing after a failed audit still
        // shows the failure.
        if (instance->auditState == QStringLiteral("audit_failed"))
            return Mark::Failed;
        if (instance->phase(now) == WorkerPhase::Reviewing)
            return Mark::Current;
        if (instance->auditState == QStringLiteral("audit_running"))
            return Mark::Current;
    }
    return fallback;
}

Mark WorkProgress::reviewMark(const std::optional<QString>& disposition, Mark fallback)
{
    if (!disposition)
        return fallback;
    if (*disposition == QStringLiteral("passed") || *disposition == QStringLiteral("debt"))
        return Mark::Done;
    if (*disposition == QStringLiteral("scope_violation") || *disposition == QStringLiteral("needs-user"))
        return Mark::Failed;
    // An unknown word looks just like no disposition: waiting while the task goes on, skipped once
    // it has ended.
    return fallback;
}

std::vector<WorkMilestone> WorkProgress::milestones(const BacklogTask& task, const SupervisorInstance* instance,
                                                    const Evidence* evidence, const std::optional<QString>& disposition,
                                                    bool hasReport, const QDateTime& now)
{
    // needsYou only chooses between NeedsAnswer and Stopped, and neither is tested below, so the
    // fixed true does not affect the marks.
    const WorkState state = taskState(task, instance, true, now);
    const bool undispatched = !task.dispatchedAt;
    const bool instanceDone = instance && instance->doneResult;
    // `ended` only decides how unreached steps look: skipped after the end, waiting before it.
    // `finished` is narrower and leaves out a failed state and a bare lastOutcome, because it
    // marks the build step as done.
    const bool ended = state == WorkState::ReportReady || state == WorkState::Done || state == WorkState::Failed
        || instanceDone || task.lastOutcome;
    const Mark fallback = ended ? Mark::Skipped : Mark::Waiting;
    const bool finished = state == WorkState::ReportReady || state == WorkState::Done || instanceDone;

    Mark plan;
    // Verifying is read from the task itself, since `state` may be Paused at that point. A
    // dispatched task without an instance has nothing to show for its plan, so the step is
    // skipped.
    if ((instance && instance->hasPlan) || task.state == TaskState::Verifying || state == WorkState::ReportReady
        || state == WorkState::Done)
        plan = Mark::Done;
    else if (instance)
        plan = Mark::Current;
    else
        plan = undispatched ? fallback : Mark::Skipped;

    Mark build = fallback;
    if (finished)
        build = Mark::Done;
    else if (instance && instance->phase(now) == WorkerPhase::Working)
        build = Mark::Current;

    // The order is the order of the work, and the failure pass below relies on it to find the next
    // step.
    std::vector<WorkMilestone> list{
        {QStringLiteral("queued"), QStringLiteral("Work handed over"), undispatched ? Mark::Waiting : Mark::Done},
        {QStringLiteral("plan"), QStringLiteral("Understand the work"), plan},
        {QStringLiteral("research"), QStringLiteral("Research what is unclear"),
         instance && instance->hasResearch ? Mark::Done : fallback},
        {QStringLiteral("build"), QStringLiteral("Do the work"), build},
        {QStringLiteral("check"), QStringLiteral("Check it really works"), checkMark(evidence, instance, fallback, now)},
        {QStringLiteral("review"), QStringLiteral("Independent review"), reviewMark(disposition, fallback)},
        {QStringLiteral("report"), QStringLiteral("Write the report"), hasReport ? Mark::Done : fallback},
    };

    // A failed task fails at the step after the last one that was reached.
    if (state == WorkState::Failed) {
        // Walks back to the last step reached. With the plan done and nothing after it, research
        // becomes failed and build to report become waiting, replacing the skipped marks they got
        // as an ended task. Stopping at 1 also keeps the unsigned index from wrapping.
        for (std::size_t i = list.size() - 1; i >= 1; --i) {
            if (list[i].mark == Mark::Done || list[i].mark == Mark::Current) {
                // When the report itself is done there is no later step to fail, and the marks
                // stay as they are.
                if (i + 1 < list.size()) {
                    list[i + 1].mark = Mark::Failed;
                    for (std::size_t j = i + 2; j < list.size(); ++j)
                        list[j].mark = Mark::Waiting;
                }
                break;
            }
        }
    }
    return list;
}

} // namespace orvane
