#include "dispatch/presentation/TaskPresentation.h"

#include "dispatch/presentation/PresentationNeighbours.h"
#include "model/chat/DeliveryMode.h"
#include "model/common/UiText.h"
#include "model/snapshot/QueueState.h"
#include "model/work/WorkProgress.h"

namespace orvane {

namespace presentation_detail {

using Emphasis = ResultAction::Emphasis;

ResultAction action(const char* id, const char* title, const char* symbol, Emphasis emphasis,
                    std::function<void(ResultOperations&)> perform)
{
    return {QString::fromLatin1(id), QString::fromUtf8(title), QString::fromLatin1(symbol), emphasis, std::nullopt,
            std::move(perform), {}};
}

std::function<void(ResultOperations&)> focus(ComposerIntent::Kind kind, const QUuid& taskID)
{
    return [intent = ComposerIntent::forTask(kind, taskID)](ResultOperations& operations) {
        operations.focusComposer(intent);
    };
}

std::function<void(ResultOperations&)> onTask(void (ResultOperations::*operation)(const BacklogTask&),
                                              const BacklogTask& task)
{
    return [operation, task](ResultOperations& operations) { (operations.*operation)(task); };
}

std::function<void(ResultOperations&)> launching(const BacklogTask& task, LaunchContinuing continuing)
{
    return [task, continuing](ResultOperations& operations) { operations.launch(task, continuing); };
}

ResultAction openReport(const BacklogTask& task, Emphasis emphasis)
{
    return action("report", "Open the report", "doc.text", emphasis, onTask(&ResultOperations::prepareTaskReport, task));
}

ResultAction instruct(const BacklogTask& task, Emphasis emphasis)
{
    return action("instruct", "Give an instruction", "text.bubble", emphasis,
                  focus(ComposerIntent::Kind::Instruct, task.id));
}

ResultAction retry(const BacklogTask& task, Emphasis emphasis)
{
    return action("retry", "Run it again", "arrow.clockwise", emphasis, launching(task, LaunchContinuing::No));
}

ResultAction drop(const BacklogTask& task)
{
    return action("drop", "Drop it", "trash", Emphasis::Danger, onTask(&ResultOperations::deleteTask, task));
}

ResultAction askForChanges(const BacklogTask& task, Emphasis emphasis)
{
    return action("changes", "Ask for changes", "arrow.uturn.backward", emphasis,
                  focus(ComposerIntent::Kind::Changes, task.id));
}

ResultAction acknowledge(const BacklogTask& task, Emphasis emphasis)
{
    return action("ack", "That answers it", "checkmark", emphasis, onTask(&ResultOperations::acknowledgeAnswer, task));
}

// How the engine says a task's run ended, in words; none for a word that is not one of them.
std::optional<QString> taskOutcomeWord(const QString& outcome)
{
    if (outcome == QLatin1String("succeeded_no_change"))
        return uiText("Nothing needed changing");
    if (outcome == QLatin1String("succeeded_research"))
        return uiText("Answered");
    if (outcome == QLatin1String("succeeded_changes"))
        return uiText("Changes made");
    return std::nullopt;
}

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace presentation_detail

TaskPresentation::TaskPresentation(const PresentationNeighbours& neighbours)
    : m_neighbours(neighbours)
{
}

QString TaskPresentation::phaseLabel(WorkerPhase phase)
{
    switch (phase) {
    case WorkerPhase::Starting: return uiText("Spinning up");
    case WorkerPhase::Working: return uiText("Doing the work");
    case WorkerPhase::AwaitingDecision: return uiText("Waiting for a decision");
    case WorkerPhase::PausedForLimit: return uiText("Paused on a limit");
    case WorkerPhase::Reviewing: return uiText("Being reviewed");
    case WorkerPhase::Done: return uiText("Finished");
    case WorkerPhase::Blocked: return uiText("Blocked");
    case WorkerPhase::Stalled: return uiText("Gone quiet");
    case WorkerPhase::Offline: return uiText("Waiting for the network");
    case WorkerPhase::Idle: return uiText("Idle");
    }
    return uiText("Idle");
}

WorkState TaskPresentation::workState(const BacklogTask& task) const
{
    return WorkProgress::taskState(task, m_neighbours.taskInstance(task), m_neighbours.taskNeedsYou(task),
                                   m_neighbours.now());
}

std::optional<QString> TaskPresentation::statusLine(const BacklogTask& task) const
{
    using presentation_detail::nonEmpty;
    using presentation_detail::taskOutcomeWord;
    const SupervisorInstance* instance = m_neighbours.taskInstance(task);
    switch (workState(task)) {
    case WorkState::Planned:
        return m_neighbours.dependencyWaitText(task).value_or(uiText("Waiting its turn"));
    case WorkState::Running:
    case WorkState::Paused:
        return std::nullopt;
    case WorkState::NeedsAnswer:
        if (auto wait = m_neighbours.dependencyWaitText(task))
            return wait;
        if (!instance)
            return std::nullopt;
        if (instance->pendingQuestion) {
            if (auto summary = nonEmpty(instance->pendingQuestion->summary))
                return summary;
        }
        return nonEmpty(instance->outcomeSummary);
    case WorkState::ReportReady:
        return instance ? nonEmpty(instance->outcomeSummary) : std::nullopt;
    case WorkState::Done:
        if (!task.lastOutcome)
            return std::nullopt;
        // The engine's own words for how a task's run ended are no queue words.
        if (auto word = taskOutcomeWord(task.lastOutcome->trimmed()))
            return word;
        return title(QueueDoneEntry::outcomeFromResult(task.lastOutcome));
    case WorkState::Partial:
        return uiText("Part of this is in — the report says what is missing");
    case WorkState::Failed:
        return stopReason(task);
    case WorkState::Stopped:
        if (instance) {
            if (auto summary = nonEmpty(instance->outcomeSummary))
                return summary;
        }
        return uiText("It stopped without asking anything — open the trail to see where");
    }
    return std::nullopt;
}

QString TaskPresentation::stopReason(const BacklogTask& task) const
{
    if (task.lastOutcome == QStringLiteral("gone"))
        return uiText("The worker was stopped before it finished, so there is no result. You can run it again or drop it.");
    if (task.lastOutcome == QStringLiteral("vanished"))
        return uiText("The run disappeared before finishing and left no result. You can run it again or drop it.");
    if (auto wait = m_neighbours.dependencyWaitText(task))
        return *wait;
    return uiText("This run did not finish. You can run it again or drop it.");
}

bool TaskPresentation::canRunAgain(const BacklogTask& task) const
{
    return task.isDispatchable() && !m_neighbours.isHeld(task);
}

std::vector<ResultAction> TaskPresentation::taskActions(const BacklogTask& task) const
{
    using namespace presentation_detail;
    std::vector<ResultAction> actions;
    switch (workState(task)) {
    case WorkState::Planned:
        if (task.type == TaskType::Idea) {
            actions.push_back(action("adopt", "Take this on", "play.fill", Emphasis::Primary,
                                     onTask(&ResultOperations::takeNote, task)));
            actions.push_back(action("drop", "Not needed", "trash", Emphasis::Quiet,
                                     onTask(&ResultOperations::deleteTask, task)));
        } else {
            actions.push_back(action("start", "Start now", "play.fill", Emphasis::Primary,
                                     launching(task, LaunchContinuing::No)));
            actions.push_back(drop(task));
        }
        break;
    case WorkState::Running:
        actions.push_back(instruct(task, Emphasis::Secondary));
        actions.push_back(action("pause", "Pause", "pause", Emphasis::Quiet, onTask(&ResultOperations::pauseTask, task)));
        break;
    case WorkState::NeedsAnswer:
        actions.push_back(action("decide", "What needs deciding?", "questionmark.bubble", Emphasis::Primary,
                                 [task](ResultOperations& operations) { operations.postTaskQuestion(task, QString()); }));
        if (m_neighbours.hasReport(task))
            actions.push_back(openReport(task, Emphasis::Secondary));
        actions.push_back(instruct(task, Emphasis::Secondary));
        break;
    case WorkState::Paused:
        actions.push_back(action("resume", "Resume", "play", Emphasis::Primary, launching(task, LaunchContinuing::Yes)));
        break;
    case WorkState::Done:
        actions.push_back(openReport(task, Emphasis::Secondary));
        break;
    case WorkState::Failed:
        if (canRunAgain(task))
            actions.push_back(retry(task, Emphasis::Primary));
        actions.push_back(drop(task));
        break;
    case WorkState::Stopped:
        if (!m_neighbours.trailPosted(task))
            actions.push_back(action("trail", "What happened?", "list.bullet.rectangle", Emphasis::Primary,
                                     onTask(&ResultOperations::readTrail, task)));
        if (m_neighbours.hasReport(task))
            actions.push_back(openReport(task, Emphasis::Secondary));
        if (canRunAgain(task))
            actions.push_back(retry(task, Emphasis::Quiet));
        actions.push_back(instruct(task, Emphasis::Quiet));
        break;
    case WorkState::ReportReady:
    case WorkState::Partial:
        if (task.endedWithoutChanges()) {
            actions.push_back(action("read", "Open the answer", "doc.text", Emphasis::Primary,
                                     onTask(&ResultOperations::prepareTaskReport, task)));
            actions.push_back(acknowledge(task, Emphasis::Secondary));
        } else {
            actions.push_back(openReport(task, Emphasis::Primary));
        }
        actions.push_back(askForChanges(task, Emphasis::Quiet));
        break;
    }
    return actions;
}

std::vector<ResultAction> TaskPresentation::reviewActions(const BacklogTask& task,
                                                          const std::optional<ReviewPackage>& package,
                                                          const std::optional<QString>& mergeHint) const
{
    using namespace presentation_detail;
    std::vector<ResultAction> actions;
    // An agent saying it changed nothing does not make it so: a branch that holds work is
    // offered for merging, never for acknowledging.
    const bool branchHoldsWork = package && (!package->changedFiles.empty() || !package->commits.empty());
    if (task.endedWithoutChanges() && !branchHoldsWork) {
        ResultAction ack = acknowledge(task, Emphasis::Primary);
        ack.disabledReason = mergeHint;
        actions.push_back(std::move(ack));
        actions.push_back(action("followup", "Turn this into work", "arrow.turn.down.right", Emphasis::Secondary,
                                 focus(ComposerIntent::Kind::FollowUp, task.id)));
        return actions;
    }

    actions.push_back(askForChanges(task, Emphasis::Secondary));
    const std::optional<Project> project = m_neighbours.taskProject(task);
    if (project) {
        actions.push_back(action("open", "Open the project", "folder", Emphasis::Quiet,
                                 [project = *project](ResultOperations& operations) {
                                     operations.openInEditor(project);
                                 }));
    }
    if (!package) {
        // Without the changes nothing may be merged; the user can still look or ask.
        ResultAction unavailable = action("unavailable", "Cannot read the changes", "exclamationmark.triangle",
                                          Emphasis::Secondary, [](ResultOperations&) {});
        unavailable.disabledReason = uiText("Orvane could not read this run's changes, so it will not offer to merge "
                                            "them. Open the project to look, or ask for changes.");
        actions.insert(actions.begin(), std::move(unavailable));
        return actions;
    }

    const bool hasRemote = project && project->gitRemote && !project->gitRemote->isEmpty();
    // The label names the branch the acceptance brings the work into, so the user sees before
    // pressing it what the merge or the pull request will land on.
    const std::optional<QString> target = nonEmpty(package->mergeTarget);
    const bool pullRequest = target && hasRemote && !mergesLocally(m_neighbours.taskDeliveryMode(task));
    // Both labels start the same acceptance; the label only says which way it will go.
    auto accept = [task, package = *package](ResultOperations& operations) {
        if (!task.projectPath)
            return;
        operations.acceptTask(task, package);
    };
    // Why it cannot be pressed now: there is nothing to accept into, or it runs already
    // (a second merge races the first on the index; a second pull request is a duplicate).
    std::optional<QString> acceptBlocked = mergeHint;
    if (!task.projectPath)
        acceptBlocked = uiText("This task has no project folder, so there is nothing to accept it into.");
    else if (m_neighbours.acceptanceInFlight(task))
        acceptBlocked = uiText("This work is being accepted already — wait for it to finish.");
    ResultAction last;
    if (pullRequest)
        last = action("pr", "Open a pull request into %@", "arrow.up.forward.square", Emphasis::Primary, accept);
    else if (target)
        last = action("merge", "Merge into %@", "arrow.triangle.merge", Emphasis::Primary, accept);
    else
        last = action("merge", "Merge it", "arrow.triangle.merge", Emphasis::Primary, accept);
    if (target)
        last.titleValues = QStringList{*target};
    last.disabledReason = acceptBlocked;
    actions.push_back(std::move(last));
    return actions;
}

} // namespace orvane
