/*
 * Takes a task from the director's approval to a merged branch or an opened pull request, through
 * a chain of callbacks. `acceptTask` reloads the package, `decide` weighs it and picks the route,
 * and the two "answered" methods write the result to the backlog, the event log, a toast and the
 * caller's answer. The busy count is entered once in `acceptTask` and left once at the end of the
 * path taken: in `refused`, `pullRequestAnswered` or `mergeAnswered`. A new way out must keep that
 * balance.
 */
#include "dispatch/review/TaskAcceptance.h"

#include "model/common/Log.h"

#include "base/FilePaths.h"
#include "core/BusyCount.h"
#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewNeighbours.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/ReviewRecords.h"
#include "engine/client/EngineReview.h"
#include "engine/files/PullRequestResult.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProjectsStore.h"

#include <QThreadPool>
#include <QUrl>

namespace orvane {

namespace {

ToastMessage acceptanceToast(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind;
    return toast;
}

// The answer is optional, and calling an empty `std::function` throws.
void acceptanceTell(const TaskAcceptance::Answer& answer, const QString& sentence, bool accepted)
{
    if (answer)
        answer(sentence, accepted);
}

} // namespace

TaskAcceptance::TaskAcceptance(DispatchModel& model, ReviewRecords& records, BusyCount& busy,
                               ReviewNeighbours& neighbours)
    : m_model(model)
    , m_records(records)
    , m_busy(busy)
    , m_neighbours(neighbours)
{
}

// Personal covers three cases: a task without a project id, an id the store does not know, and a
// project with no delivery set.
DeliveryMode TaskAcceptance::taskDeliveryMode(const BacklogTask& task, const ProjectsStore& projects)
{
    if (!task.projectID)
        return DeliveryMode::Personal;
    const auto project = projects.project(*task.projectID);
    return project && project->delivery ? *project->delivery : DeliveryMode::Personal;
}

void TaskAcceptance::acceptTask(const BacklogTask& task, const std::optional<ReviewPackage>& shown, Answer answer)
{
    // This comes before the busy count is entered, so it answers directly: `refused` would leave a
    // count nobody entered. Past this point the later steps dereference `projectPath` without
    // asking again.
    if (!task.projectPath) {
        acceptanceTell(answer, QStringLiteral("У задачі нема проєкту — не можу прийняти."), false);
        return;
    }
    m_busy.enter();
    ReviewPackageLoader(m_model).load(
        task, &m_context, [this, task, shown, answer](std::optional<ReviewPackage> reloaded) {
            // The fresh package wins over the one on screen, so a commit made since it was shown
            // is weighed too. With neither, an empty package goes on, and the facts decide as for
            // any other.
            std::optional<ReviewPackage> package = reloaded ? std::move(reloaded) : shown;
            if (!package)
                package = ReviewPackage::empty(*task.projectPath);
            // The frame check reads image files and matters to visual tasks alone; the other kinds
            // go straight to the decision with no frame problem.
            if (ReviewJudgement::proofKind(task, &*package) != TaskReviewKind::Visual) {
                decide(task, *package, std::nullopt, answer);
                return;
            }
            // The frames are files the worker named: read off the main thread.
            runInBackground(
                QThreadPool::globalInstance(), &m_context,
                [package = *package] { return ReviewJudgement::beforeAfterProblem(&package); },
                [this, task, package = *package, answer](const std::optional<QString>& problem) {
                    decide(task, package, problem, answer);
                });
        });
}

// Runs once per acceptance that got past the project check, and ends in exactly one of three ways:
// a refusal, a pull request or a local merge.
void TaskAcceptance::decide(const BacklogTask& task, const ReviewPackage& package,
                            const std::optional<QString>& framesProblem, const Answer& answer)
{
    // A branch that is gone cannot be merged; saying so is clearer than any missing check.
    if (package.mismatch) {
        refused(*package.mismatch, *package.mismatch, answer);
        return;
    }
    // Evidence recorded by a verification is looked up now, after the reload, so one that ended in
    // the meantime counts.
    const MergeReadiness facts =
        ReviewJudgement::reviewFacts(task, &package, m_records.verifiedEvidence(task.id), framesProblem);
    if (const auto hint = ReviewPackage::mergeHint(facts)) {
        refused(*hint, *hint, answer);
        return;
    }
    const DeliveryMode delivery = taskDeliveryMode(task, m_model.projects());
    std::optional<QString> remote;
    if (task.projectID) {
        if (const auto project = m_model.projects().project(*task.projectID))
            remote = project->gitRemote;
    }
    // Both conditions are needed for a pull request. A client project with a remote gets one; the
    // same project with an empty remote merges locally, and so does a personal project that has a
    // remote.
    const bool reviewedOutside = delivery == DeliveryMode::Client || delivery == DeliveryMode::Research;
    if (remote && !remote->isEmpty() && reviewedOutside)
        openPullRequest(task, package, answer);
    else
        mergeLocally(task, package, delivery, answer);
}

// The ending for refusals made before any git work starts: it leaves the busy count, so call it
// only after `acceptTask` has entered it, and do nothing further for the task. The backlog is not
// touched.
void TaskAcceptance::refused(const QString& toast, const QString& sentence, const Answer& answer)
{
    m_busy.leave();
    m_model.postToast(acceptanceToast(ToastMessage::Kind::Error, toast));
    acceptanceTell(answer, sentence, false);
}

void TaskAcceptance::openPullRequest(const BacklogTask& task, const ReviewPackage& package, const Answer& answer)
{
    // A pull request needs both names. The local merge has no such check and passes the optionals
    // on as they are.
    if (!package.branch || !package.mergeTarget) {
        refused(uiText("Cannot open a PR — the branch or its target is not known"),
                uiText("Could not open a PR — the branch or its target is not known. Have a look in Review."), answer);
        return;
    }
    // Copied because the answer arrives later, when the caller's package may be gone.
    const QString branch = *package.branch;
    const QString target = *package.mergeTarget;
    DispatchEngine(m_model).review().openPullRequest(
        *task.projectPath, branch, target, task.title, &m_context,
        [this, task, branch, target, answer](const PullRequestResult& result) {
            pullRequestAnswered(task, branch, target, result, answer);
        });
}

void TaskAcceptance::pullRequestAnswered(const BacklogTask& task, const QString& branch, const QString& target,
                                         const PullRequestResult& result, const Answer& answer)
{
    m_busy.leave();
    if (result.ok) {
        // Approved, not Merged: the branch has been offered but not yet joined to its target.
        m_model.backlog().setState(task.id, TaskState::Approved);
        logEvent(task, AppEvent::Kind::PrOpened, QStringLiteral("Прийнято · PR відкрито: ") + task.title);
        m_model.postToast(acceptanceToast(ToastMessage::Kind::Success, uiText("Approved · PR opened %@ → %@", {branch, target})));
        if (result.url) {
            // Strict parsing alone is not enough: a relative text such as "pull/7" is a valid
            // `QUrl` with no scheme, and it must not reach the browser.
            const QUrl address(*result.url, QUrl::StrictMode);
            if (address.isValid() && !address.scheme().isEmpty())
                m_neighbours.openInBrowser(address);
        }
        const QString url = result.url ? QStringLiteral("\n") + *result.url : QString();
        acceptanceTell(answer, uiText("PR opened: %@ → %@%@. Opened it in the browser.", {branch, target, url}), true);
    } else {
        m_model.postToast(acceptanceToast(ToastMessage::Kind::Error, result.message));
        acceptanceTell(answer, uiText("Could not open a PR: %@.", {result.message}), false);
    }
    // Runs after success and failure alike, with no callback since nothing here waits for it.
    m_neighbours.refreshEngineState({});
}

void TaskAcceptance::mergeLocally(const BacklogTask& task, const ReviewPackage& package, DeliveryMode delivery,
                                  const Answer& answer)
{
    qCInfo(lcDispatch) << "merging" << package.branch.value_or(QString()) << "into" << package.mergeTarget.value_or(QString());
    DispatchEngine(m_model).review().mergeBranch(
        *task.projectPath, package.branch, package.mergeTarget, &m_context,
        [this, task, package, delivery, answer](const MergeOutcome& outcome) {
            mergeAnswered(task, package, delivery, outcome, answer);
        });
}

void TaskAcceptance::mergeAnswered(const BacklogTask& task, const ReviewPackage& package, DeliveryMode delivery,
                                   const MergeOutcome& outcome, const Answer& answer)
{
    m_busy.leave();
    // Whatever other outcome the variant holds goes to the branch below, where the task keeps its
    // state and `mergeOutcomeText` words the reason.
    if (std::holds_alternative<MergeOutcome::Merged>(outcome.value)) {
        // The project would have gone to a pull request, but it has no remote.
        const QString suffix = delivery == DeliveryMode::Client || delivery == DeliveryMode::Research
            ? uiText(" (local git — no PR)")
            : QString();
        m_model.backlog().setState(task.id, TaskState::Merged);
        logEvent(task, AppEvent::Kind::Merged, QStringLiteral("Прийнято та злито: ") + task.title);
        m_model.postToast(acceptanceToast(
            ToastMessage::Kind::Success,
            uiText("Approved and merged %@ → %@", {package.branch.value_or(QString()), package.mergeTarget.value_or(QString())})));
        // Unknown names get readable words here: branch "fix-a" without a target reads "merged
        // fix-a → the main branch". The toast above leaves such a name blank.
        acceptanceTell(answer,
             uiText("Done — merged %@ → %@%@. “%@” is closed.",
                    {package.branch.value_or(uiText("the branch")), package.mergeTarget.value_or(uiText("the main branch")),
                     suffix, task.title}),
             true);
    } else {
        const QString sentence = ReviewPackage::mergeOutcomeText(outcome);
        m_model.postToast(acceptanceToast(ToastMessage::Kind::Error, sentence));
        acceptanceTell(answer, uiText("The merge did not go through: %@. Left in Review — have a look by hand.", {sentence}), false);
    }
    m_neighbours.refreshEngineState({});
}

// Meant for successes, as the severity is fixed to Good. It dereferences `projectPath`, which
// `acceptTask` has made sure of.
void TaskAcceptance::logEvent(const BacklogTask& task, AppEvent::Kind kind, const QString& title)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = kind;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Good;
    event.title = title;
    event.projectName = FilePaths::lastComponent(*task.projectPath);
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    m_model.events().append(std::move(event));
}

} // namespace orvane
