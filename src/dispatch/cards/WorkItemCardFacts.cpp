/*
 * Builds what a work item's card shows from its streams and the backlog tasks behind them. look()
 * either hands a single-stream item over to the plain task card or combines the task outcomes into
 * one state, counts and titles, with one row per stream from streamLook(). A stream may have no
 * task yet, so each lookup can come back empty and totals count streams, not tasks. The delivered
 * and settled tests are shared, which keeps the counts and the combined state on the same rules.
 */
#include "dispatch/cards/WorkItemCardFacts.h"

#include "dispatch/cards/CardNeighbours.h"
#include "model/chat/NowLine.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkProgress.h"
#include "products/reports/WorkItemChanges.h"

#include <algorithm>

namespace orvane {

namespace {

// Approved belongs here although look() leaves it out of the list of delivered changes.
bool delivered(TaskState state)
{
    return state == TaskState::Review || state == TaskState::Approved || state == TaskState::Merged;
}

// Settled means no further result is awaited: failure ends a stream as much as delivery does.
bool settled(TaskState state)
{
    return delivered(state) || state == TaskState::Failed;
}

bool preempted(const WorkItem& item, const QUuid& streamID)
{
    return std::find(item.preemptedStreamIDs.begin(), item.preemptedStreamIDs.end(), streamID) !=
           item.preemptedStreamIDs.end();
}

QString number(qint64 n)
{
    return QString::number(n);
}

} // namespace

// With 3 streams, 5 requested variants and a pending count of at least 1, the title reads "Open 3
// variants — 3 of the 5 asked for". When no request is recorded, the stream count stands in for
// it.
QString WorkItemCardFacts::variantsTitle(const WorkItem& item)
{
    const qint64 streams = qint64(item.streams.size());
    if (item.pendingVariantCount() < 1)
        return uiText("Open all %lld variants", {number(streams)});
    return uiText("Open %lld variants — %lld of the %lld asked for",
                  {number(streams), number(streams), number(item.requestedVariants.value_or(int(streams)))});
}

// With 2 of 3 streams done the title is "Report on what is in (2 of 3)"; equal numbers give the
// plain title.
QString WorkItemCardFacts::reportTitle(int done, int streams)
{
    if (done == streams)
        return uiText("Open the report");
    return uiText("Report on what is in (%lld of %lld)", {number(done), number(streams)});
}

QString WorkItemCardFacts::deadlineText(const QDateTime& dueBy, const QDateTime& now, const QString& dayLabel)
{
    // Strictly earlier: a deadline falling exactly on `now` still reads as due. The day label is
    // used only in that case.
    if (dueBy < now)
        return uiText("past its deadline");
    return uiText("due %@", {dayLabel});
}

// The first reason that applies wins: preemption, then an external blocker, then live activity or
// the project name for a stream past planning, and last what a planned stream waits for. Nothing
// is returned only when a stream outside the planned state has neither a now line nor a project
// name.
std::optional<QString> WorkItemCardFacts::detailLine(const WorkItem& item, const WorkItem::Stream& stream,
                                                     const std::optional<BacklogTask>& task,
                                                     const std::optional<WorkState>& state,
                                                     const CardNeighbours& neighbours)
{
    if (preempted(item, stream.id))
        return uiText("paused for urgent work — goes back automatically");
    if (task && task->externalBlocker && !task->externalBlocker->isEmpty())
        return *task->externalBlocker;
    // An empty state also differs from Planned, so a stream without a task takes this branch and
    // shows its project name, not what it waits for.
    if (state != WorkState::Planned) {
        if (task) {
            const WorkerActivityLine* activity = task->projectPath ? neighbours.workerActivity(*task->projectPath) : nullptr;
            if (const auto line = NowLine::forTask(*task, neighbours.taskInstance(*task), activity, neighbours.now()))
                return line->text();
        }
        if (stream.projectName.isEmpty())
            return std::nullopt;
        return stream.projectName;
    }
    QStringList waits;
    for (const QUuid& dependency : stream.dependsOn) {
        // A dependency outside this item has no stream title to show and is left out.
        const std::optional<WorkItem::Stream> other = item.stream(dependency);
        if (!other)
            continue;
        const std::optional<BacklogTask> otherTask = neighbours.task(other->id);
        // Delivered dependencies no longer hold the stream back, and those without a task are not
        // named. A failed one still is: with A merged, B failed and C executing, the line reads
        // "waits for B, C".
        if (!otherTask || otherTask->state == TaskState::Review || otherTask->state == TaskState::Approved ||
            otherTask->state == TaskState::Merged)
            continue;
        waits << other->title;
    }
    if (!waits.isEmpty())
        return uiText("waits for %@", {waits.join(QStringLiteral(", "))});
    return uiText("next in this task");
}

StreamLook WorkItemCardFacts::streamLook(const WorkItem& item, const WorkItem::Stream& stream,
                                         const CardNeighbours& neighbours)
{
    StreamLook row;
    row.streamID = stream.id;
    row.variantNumber = stream.variantNumber;
    row.title = stream.title;
    const std::optional<BacklogTask> task = neighbours.task(stream.id);
    const SupervisorInstance* instance = task ? neighbours.taskInstance(*task) : nullptr;
    if (task) {
        row.taskID = task->id;
        // A task waiting for clarification or blocked reads as waiting on the user here.
        row.state = WorkProgress::taskState(*task, instance, true, neighbours.now());
    }
    // Needs row.state filled in first, since the detail line branches on it.
    row.detail = detailLine(item, stream, task, row.state, neighbours);
    // A stream without a task is drawn as planned, though row.state itself stays empty.
    switch (row.state.value_or(WorkState::Planned)) {
    case WorkState::Planned:
        row.icon = QStringLiteral("circle");
        row.tone = CardTone::Grey;
        break;
    case WorkState::Running:
        row.icon = QStringLiteral("pulse");
        row.tone = CardTone::Green;
        break;
    case WorkState::NeedsAnswer:
        row.icon = QStringLiteral("questionmark");
        row.tone = CardTone::Amber;
        break;
    case WorkState::ReportReady:
    case WorkState::Done:
        row.icon = QStringLiteral("checkmark");
        row.tone = CardTone::Green;
        break;
    case WorkState::Paused:
        row.icon = QStringLiteral("pause.fill");
        row.tone = CardTone::Amber;
        break;
    // Shares the check mark with finished work; only the amber tone sets it apart.
    case WorkState::Partial:
        row.icon = QStringLiteral("checkmark");
        row.tone = CardTone::Amber;
        break;
    case WorkState::Failed:
        row.icon = QStringLiteral("xmark");
        row.tone = CardTone::Red;
        break;
    case WorkState::Stopped:
        row.icon = QStringLiteral("pause.circle");
        row.tone = CardTone::Amber;
        break;
    }
    if (task && row.state == WorkState::Running) {
        // Same choice as on the task card: the instance's start if known, else the dispatch.
        const std::optional<QDateTime> start = instance && instance->startedAt ? instance->startedAt : task->dispatchedAt;
        row.elapsedSince = start;
    }
    return row;
}

WorkItemCardLook WorkItemCardFacts::look(const WorkItem& item, const CardNeighbours& neighbours)
{
    WorkItemCardLook look;
    std::vector<BacklogTask> tasks;
    for (const WorkItem::Stream& stream : item.streams) {
        if (auto task = neighbours.task(stream.id))
            tasks.push_back(std::move(*task));
    }
    // An item with one stream whose task exists is shown as that task's own card, and the other
    // fields keep their defaults. If the task is not there yet, the item card is built instead.
    if (item.streams.size() <= 1 && !tasks.empty()) {
        look.taskCard = tasks.front();
        return look;
    }

    const QDateTime now = neighbours.now();
    std::vector<WorkProgress::StreamOutcome> outcomes;
    for (const WorkItem::Stream& stream : item.streams) {
        const std::optional<BacklogTask> task = neighbours.task(stream.id);
        if (!task)
            continue;
        WorkProgress::StreamOutcome outcome;
        // Passes true for waiting on the user, as streamLook() does, so the item's state and its
        // rows judge a task alike.
        outcome.state = WorkProgress::taskState(*task, neighbours.taskInstance(*task), true, now);
        outcome.settled = settled(task->state);
        outcome.delivered = delivered(task->state);
        outcome.preempted = preempted(item, stream.id);
        outcomes.push_back(outcome);
    }
    look.state = WorkProgress::itemState(item.kind, outcomes);
    look.pill = TaskCardFacts::pill(look.state);
    look.kindWord = item.kind == WorkItem::Kind::Variants ? uiText("Variants") : uiText("One task, several streams");
    look.urgent = item.priority == WorkPriority::Urgent;
    look.title = item.title;
    look.priority = item.priority;

    // Counts streams without a task too: with 3 streams, 2 tasks and both delivered, the text is
    // "2 of 3 done".
    const int total = int(item.streams.size());
    for (const BacklogTask& task : tasks) {
        look.doneCount += delivered(task.state) ? 1 : 0;
        look.failedCount += task.state == TaskState::Failed ? 1 : 0;
        // Approved counts as done but was not handed over for changes.
        if (task.state == TaskState::Review || task.state == TaskState::Merged)
            look.delivered.push_back({task.id, WorkItemChanges::streamLabel(task, item)});
    }
    look.neverStarted = item.pendingVariantCount();
    look.doneText = uiText("%lld of %lld done", {number(look.doneCount), number(total)});
    if (look.failedCount >= 1)
        look.failedText = uiText("%lld failed", {number(look.failedCount)});
    if (look.neverStarted >= 1)
        look.neverStartedText = uiText("%lld never started", {number(look.neverStarted)});
    if (item.dueBy) {
        look.hasDeadline = true;
        // The same strict comparison as in deadlineText(), so the flag and the words agree.
        look.overdue = *item.dueBy < now;
        look.deadlineText = deadlineText(*item.dueBy, now, neighbours.dayLabel(*item.dueBy));
    }

    // Starts false for an item without streams, which therefore never offers its variants.
    bool allSettled = !item.streams.empty();
    for (const WorkItem::Stream& stream : item.streams) {
        look.streams.push_back(streamLook(item, stream, neighbours));
        const std::optional<BacklogTask> task = neighbours.task(stream.id);
        // Only an existing, unsettled task holds the variants back; a stream without a task does
        // not, and a failed one counts as settled.
        if (task && !settled(task->state))
            allSettled = false;
    }
    look.showsVariants = item.kind == WorkItem::Kind::Variants && allSettled;
    if (look.showsVariants)
        look.variantsTitle = variantsTitle(item);
    look.reportTitle = reportTitle(look.doneCount, total);
    // Follows the combined state of the item, so one running row does not set it by itself.
    look.workerRunning = look.state == WorkState::Running || look.state == WorkState::Paused;
    return look;
}

} // namespace orvane
