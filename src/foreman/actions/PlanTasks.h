#pragma once

#include "foreman/proposals/ForemanProposal.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ActionNeighbours;
class ForemanModel;
class TaskEvents;

// Turns a confirmed plan into work: backlog tasks (one per project, one per variant), one
// work item grouping them into streams, the card and the foreman's reply in the product's
// conversation, and a scheduling pass that starts what may start. Everything comes from the
// proposal itself (its product, chat and the request's urgency, deadline, variants and
// attachments), whatever the director wrote since. Main thread.
class PlanTasks final {
public:
    PlanTasks(ForemanModel& model, ActionNeighbours& neighbours, TaskEvents& events);

    // Nothing without steps or without a product. `done` after the refresh that follows.
    void createPlanTasks(const ForemanProposal& proposal, std::function<void()> done = {});
    // The proposal's single drafted task, its mission drafted first, added and started when it
    // has a folder. `done` after the refresh that follows.
    void createDraftTask(const ForemanProposal& proposal, std::function<void()> done = {});

    // One task for two or more steps of one project, carried out step by step by one worker.
    [[nodiscard]] BacklogTask multiStepTask(const std::vector<SubtaskDraft>& steps,
                                            const std::optional<QString>& preferredTitle,
                                            const ForemanProposal& proposal) const;
    // The groups of step positions: each step alone in variant mode, else by project, steps
    // without a project alone; groups in order of first appearance, steps in plan order.
    [[nodiscard]] static std::vector<std::vector<int>> planStreams(bool variants, const std::vector<SubtaskDraft>& steps);
    // "крок", "кроки" or "кроків" agreeing with the count.
    [[nodiscard]] static QString stepWord(qint64 count);
    // The task's priority for the request's urgency (none: normal).
    [[nodiscard]] static Priority taskPriority(const std::optional<WorkPriority>& request);

private:
    [[nodiscard]] BacklogTask taskFromDraft(const SubtaskDraft& step, const ForemanProposal& proposal) const;
    [[nodiscard]] std::optional<QUuid> chatOf(const ForemanProposal& proposal, const std::optional<QUuid>& product) const;
    [[nodiscard]] QString reply(const WorkItem& item, bool variants) const;

    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    TaskEvents& m_events;
    QObject m_context;
};

} // namespace orvane
