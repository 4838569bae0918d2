#pragma once

#include "model/work/WorkItem.h"
#include "model/work/WorkMilestone.h"
#include "model/work/WorkState.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;
struct Evidence;
struct ReviewProgress;
struct SupervisorInstance;

// The progress of work in the user's words: work states of tasks and work items, review
// rounds and the milestones of a task. Pure functions; `now` is the present for the
// instance's phase.
struct WorkProgress {
    // The outcome of one stream of a work item.
    struct StreamOutcome {
        WorkState state = WorkState::Planned;
        bool settled = false;   // the stream's task has ended
        bool delivered = false; // its work was handed over
        bool preempted = false; // held back for urgent work

        bool operator==(const StreamOutcome&) const = default;
    };

    [[nodiscard]] static WorkState taskState(const BacklogTask& task, const SupervisorInstance* instance, bool needsYou,
                                             const QDateTime& now);
    // `outcomes` holds one entry per stream whose task exists, in stream order.
    [[nodiscard]] static WorkState itemState(WorkItem::Kind kind, const std::vector<StreamOutcome>& outcomes);
    [[nodiscard]] static std::optional<QString> reviewRoundText(const std::optional<ReviewProgress>& progress);

    [[nodiscard]] static std::vector<WorkMilestone> milestones(const BacklogTask& task, const SupervisorInstance* instance,
                                                               const Evidence* evidence,
                                                               const std::optional<QString>& disposition, bool hasReport,
                                                               const QDateTime& now);
    [[nodiscard]] static WorkMilestone::Mark checkMark(const Evidence* evidence, const SupervisorInstance* instance,
                                                       WorkMilestone::Mark fallback, const QDateTime& now);
    // Only the words that mean the review passed give done; a word this code does not know
    // ("failed", "error") gives the fallback, never done.
    [[nodiscard]] static WorkMilestone::Mark reviewMark(const std::optional<QString>& disposition,
                                                        WorkMilestone::Mark fallback);
};

} // namespace orvane
