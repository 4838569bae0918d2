/*
 * Answers the report viewer's questions about tasks by reading the model's stores and passing
 * judgement to the dispatch area's review code. Loading a package comes first for visual changes:
 * it checks the before/after frames in the background and remembers the outcome per task, and the
 * merge hint later reads that outcome without touching a file. Actions are offered as plain items
 * with an id, and performing one builds the list again and looks the id up. Changes in the review
 * records and in both stores are relayed through one object the viewer can listen to.
 */
#include "app/wiring/ReportReviewSide.h"

#include "core/AppModel.h"
#include "dispatch/presentation/PresentationNeighbours.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskVerification.h"
#include "engine/process/Background.h"
#include "model/work/MergeReadiness.h"
#include "model/work/WorkItem.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"

#include <QThreadPool>

#include <algorithm>

namespace orvane::app {

namespace {

// Danger leaves the switch for the shared return, so a value outside the enumerators also comes
// out as Danger, the most cautious look.
ReviewActionItem::Emphasis reviewEmphasis(ResultAction::Emphasis emphasis)
{
    switch (emphasis) {
    case ResultAction::Emphasis::Primary:
        return ReviewActionItem::Emphasis::Primary;
    case ResultAction::Emphasis::Secondary:
        return ReviewActionItem::Emphasis::Secondary;
    case ResultAction::Emphasis::Quiet:
        return ReviewActionItem::Emphasis::Quiet;
    case ResultAction::Emphasis::Danger:
        break;
    }
    return ReviewActionItem::Emphasis::Danger;
}

} // namespace

ReportReviewSide::ReportReviewSide(AppModel& model, ReviewRecords& records, TaskVerification& verification,
                                   ResultOperations& operations, const PresentationNeighbours& neighbours)
    : m_model(model)
    , m_records(records)
    , m_verification(verification)
    , m_operations(operations)
    , m_neighbours(neighbours)
{
    QObject::connect(&records, &ReviewRecords::changed, &m_changes, &ReportReviewChanges::verifyingChanged);
    // Tasks and work items feed the same signal, because a part's label and its presence in a
    // delivery depend on both stores.
    QObject::connect(&model.backlog(), &BacklogStore::tasksChanged, &m_changes, &ReportReviewChanges::tasksChanged);
    QObject::connect(&model.workItems(), &WorkItemStore::itemsChanged, &m_changes, &ReportReviewChanges::tasksChanged);
}

ReportReviewSide::~ReportReviewSide() = default;

std::optional<BacklogTask> ReportReviewSide::task(const QUuid& taskID) const
{
    return m_model.backlog().task(taskID);
}

// Keeps the order of the item's streams and skips a stream without a task. Streams whose tasks are
// in Review, missing and Merged give two parts, the first and the third. An unknown item gives an
// empty list.
std::vector<BacklogTask> ReportReviewSide::deliveredParts(const QUuid& itemID) const
{
    const std::optional<WorkItem> item = m_model.workItems().item(itemID);
    if (!item)
        return {};
    std::vector<BacklogTask> parts;
    for (const WorkItem::Stream& stream : item->streams) {
        const std::optional<BacklogTask> task = m_model.backlog().task(stream.id);
        if (task && (task->state == TaskState::Review || task->state == TaskState::Merged))
            parts.push_back(*task);
    }
    return parts;
}

// The stream's project name wins, then the stream's title, then the task's own title. The last
// also serves when the item is unknown or has no stream with the task's id.
QString ReportReviewSide::partLabel(const BacklogTask& task, const QUuid& itemID) const
{
    if (const std::optional<WorkItem> item = m_model.workItems().item(itemID)) {
        const auto stream = std::find_if(item->streams.begin(), item->streams.end(),
                                         [&](const WorkItem::Stream& s) { return s.id == task.id; });
        if (stream != item->streams.end() && !stream->projectName.isEmpty())
            return stream->projectName;
        if (stream != item->streams.end() && !stream->title.isEmpty())
            return stream->title;
    }
    return task.title;
}

void ReportReviewSide::loadReviewPackage(const BacklogTask& task, QObject* context,
                                         std::function<void(std::optional<ReviewPackage>)> done)
{
    ReviewPackageLoader(m_model).load(
        task, context, [this, task, context, done = std::move(done)](std::optional<ReviewPackage> package) {
            // A missing package or a change that is not visual has no frames to check, so the
            // caller is answered at once and nothing is remembered.
            if (!package || ReviewJudgement::proofKind(task, &*package) != TaskReviewKind::Visual) {
                done(std::move(package));
                return;
            }
            // The frames are files the worker named: read off the main thread.
            runInBackground(
                QThreadPool::globalInstance(), context,
                [checked = *package] { return ReviewJudgement::beforeAfterProblem(&checked); },
                [this, taskID = task.id, package = *package, done](const std::optional<QString>& problem) {
                    // Stored before the caller is told, so a merge hint asked for inside done
                    // already finds these frames. A later load for the same task replaces the
                    // entry.
                    m_frames.insert(taskID, CheckedFrames{package, problem});
                    done(package);
                });
        });
}

std::optional<QString> ReportReviewSide::framesProblem(const QUuid& taskID, const ReviewPackage* package) const
{
    // Without a report to look in, the answer needs no file.
    if (!package || !package->reportManifest || !package->reportDirectory)
        return ReviewJudgement::beforeAfterProblem(package);
    // A remembered result counts only for an equal package. If package A was checked and the
    // viewer now shows a differing B for the same task, A's result is passed over and B counts as
    // unchecked.
    const auto checked = m_frames.constFind(taskID);
    if (checked != m_frames.constEnd() && checked->package == *package)
        return checked->problem;
    // Frames nobody looked at prove nothing.
    return QString();
}

std::optional<QString> ReportReviewSide::mergeHint(const BacklogTask& task, const std::optional<ReviewPackage>& package) const
{
    const ReviewPackage* shown = package ? &*package : nullptr;
    // Stays empty for a change that is not visual, so no frame check enters the facts for it.
    std::optional<QString> frames;
    if (ReviewJudgement::proofKind(task, shown) == TaskReviewKind::Visual)
        frames = framesProblem(task.id, shown);
    return ReviewPackage::mergeHint(
        ReviewJudgement::reviewFacts(task, shown, m_records.verifiedEvidence(task.id), frames));
}

std::vector<ReviewActionItem> ReportReviewSide::reviewActions(const BacklogTask& task,
                                                              const std::optional<ReviewPackage>& package,
                                                              const std::optional<QString>& blocker) const
{
    std::vector<ReviewActionItem> items;
    for (const ResultAction& action : TaskPresentation(m_neighbours).reviewActions(task, package, blocker))
        items.push_back({action.id, action.title(), action.symbol, reviewEmphasis(action.emphasis), action.disabledReason});
    return items;
}

void ReportReviewSide::performReviewAction(const BacklogTask& task, const std::optional<ReviewPackage>& package,
                                           const std::optional<QString>& blocker, const QString& actionID)
{
    // The list is built afresh from the arguments instead of being kept from reviewActions, so
    // whether an action is usable is decided at the moment of the click. An id that is not found,
    // or an action that is disabled or has nothing to perform, ends without effect.
    for (const ResultAction& action : TaskPresentation(m_neighbours).reviewActions(task, package, blocker)) {
        if (action.id == actionID && action.usable() && action.perform) {
            action.perform(m_operations);
            return;
        }
    }
}

bool ReportReviewSide::isVerifying(const QUuid& taskID) const
{
    return m_records.verifying(taskID);
}

void ReportReviewSide::verifyTask(const BacklogTask& task)
{
    m_verification.verifyTask(task);
}

} // namespace orvane::app
