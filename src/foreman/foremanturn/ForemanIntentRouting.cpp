/*
 * Carries out the intent chosen for a message. Reports are posted at once, queue-wide actions and
 * approvals become proposals that wait for confirmation, and the rest is handed to the neighbours.
 * Look, approve and relay first have to find their project or task; when that fails, the product
 * gets a message instead of a guess. Intents that must not run after a newer message are already
 * dropped in routeThroughRouter, so no round is checked here.
 */
#include "foreman/foremanturn/ForemanTurn.h"

#include "core/ForemanModel.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/answers/ForemanBrain.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "model/common/Log.h"
#include "model/common/RawEnum.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"

namespace orvane {

bool ForemanTurn::live() const
{
    return m_neighbours.foremanLive() && m_neighbours.claudeAvailable();
}

std::optional<BacklogTask> ForemanTurn::pickTask(const std::optional<QString>& target, const std::vector<BacklogTask>& tasks)
{
    QString phrase = target.value_or(QString());
    // Only spaces and tabs are trimmed: a line break is part of what was named.
    while (!phrase.isEmpty() && (phrase.front() == QLatin1Char(' ') || phrase.front() == QLatin1Char('\t')))
        phrase.remove(0, 1);
    while (!phrase.isEmpty() && (phrase.back() == QLatin1Char(' ') || phrase.back() == QLatin1Char('\t')))
        phrase.chop(1);
    // A missing target and one made of blanks alone both end up here. A list of one task leaves no
    // doubt which is meant; an empty or longer list gives none.
    if (phrase.isEmpty()) {
        if (tasks.size() == 1)
            return tasks.front();
        return std::nullopt;
    }
    phrase = phrase.toLower();
    std::optional<BacklogTask> found;
    for (const BacklogTask& task : tasks) {
        if (!ForemanText::matchesPhrase(task, phrase))
            continue;
        // A second match ends the search: if A was found and B fits as well, neither is returned,
        // so the callers ask or fall back rather than act on whichever came first.
        if (found)
            return std::nullopt;
        found = task;
    }
    return found;
}

void ForemanTurn::routeForemanIntent(const ForemanIntent& intent, const QString& text, const QUuid& productID,
                                     const std::optional<QUuid>& chatID, const QDateTime& at)
{
    using A = ForemanIntent::Action;
    qCDebug(lcEngine, "foreman intent=%s live=%d claude=%d", qPrintable(enumRaw(intent.action)),
            int(m_neighbours.foremanLive()), int(m_neighbours.claudeAvailable()));
    // The stored proposal replaces one already waiting for this product. Counts inside a label are
    // taken now and stay as text: a queue of 3 is still shown as 3 if it grows before the director
    // answers.
    const auto propose = [&](A action, const QString& label, std::optional<QUuid> taskID = std::nullopt) {
        ForemanProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.action = action;
        proposal.label = label;
        proposal.taskID = taskID;
        proposeForeman(proposal, intent.reply, productID);
    };
    switch (intent.action) {
    case A::Status:
        post(productID, m_brain.statusSummary());
        return;
    case A::Done:
        post(productID, m_brain.doneDigest());
        return;
    case A::Blocked:
        post(productID, m_brain.blockedSummary());
        return;
    case A::Review:
        post(productID, m_brain.reviewSummary());
        return;
    case A::Activity:
        post(productID, m_brain.activitySummary());
        return;
    case A::Capacity:
        post(productID, m_brain.capacitySummary() + QLatin1Char('\n')
                            + (m_model.snapshot().corvathaneModeActive ? QStringLiteral("Corvathane активна.")
                                                                       : QStringLiteral("Corvathane не запущена.")));
        return;
    case A::RunQueue:
        propose(A::RunQueue, QStringLiteral("запустити чергу (%1 задач)").arg(m_model.snapshot().queue.pending.size()));
        return;
    case A::StopAll:
        propose(A::StopAll, QStringLiteral("зупинити всіх воркерів (%1)").arg(m_neighbours.workingInstances()));
        return;
    case A::DispatchReady:
        propose(A::DispatchReady,
                QStringLiteral("розподілити %1 готових задач").arg(m_model.backlog().dispatchableTasks().size()));
        return;
    case A::CreateTask:
        m_neighbours.startTaskCreation(text, intent.target, intent.visual, intent.reply, productID);
        return;
    case A::Look:
        routeLook(intent, text, productID, chatID, at);
        return;
    case A::Watch:
        m_neighbours.superviseLiveWorker(intent.target, intent.reply, productID);
        return;
    case A::Approve:
        routeApprove(intent, productID);
        return;
    case A::Relay:
        routeRelay(intent, text, productID);
        return;
    // For these three a live foreman gets the message itself and the intent's reply is not posted.
    // Otherwise the reply is the answer, and an empty one falls back to the status summary so that
    // the director does not get a blank message.
    case A::Answer:
    case A::Clarify:
    case A::Unknown:
        if (live())
            m_neighbours.askForeman(text, productID, chatID, at);
        else
            post(productID, intent.reply.isEmpty() ? m_brain.statusSummary() : intent.reply);
        return;
    }
}

void ForemanTurn::routeLook(const ForemanIntent& intent, const QString& text, const QUuid& productID,
                            const std::optional<QUuid>& chatID, const QDateTime& at)
{
    const std::optional<Project> project = m_neighbours.resolvePlacement(intent.target, productID, true);
    if (!project) {
        post(productID, ForemanText::placementQuestion(m_neighbours.placementCandidates(productID)));
        return;
    }
    // This way out comes before the reply is posted, so a message passed to the live foreman is
    // not also answered with the intent's reply. While the foreman is not live, the same project
    // goes through lookAtProject below.
    if (live() && m_neighbours.isForemanFolder(*project, productID)) {
        m_neighbours.askForeman(text, productID, chatID, at);
        return;
    }
    if (!intent.reply.isEmpty())
        post(productID, intent.reply);
    m_neighbours.lookAtProject(project->path, text, productID);
}

void ForemanTurn::routeApprove(const ForemanIntent& intent, const QUuid& productID)
{
    const std::vector<BacklogTask> inReview = m_model.backlog().tasksInReview();
    const std::optional<BacklogTask> task = pickTask(intent.target, inReview);
    // Either nothing is in review, or the target fits no task or several. The list is cut at
    // kListedInReview, so with eight tasks waiting the first six titles are shown.
    if (!task) {
        if (inReview.empty()) {
            post(productID, QStringLiteral("На ревʼю нічого — нема що приймати."));
            return;
        }
        QStringList lines;
        for (size_t i = 0; i < inReview.size() && i < size_t(kListedInReview); ++i)
            lines << QStringLiteral("• ") + inReview[i].title;
        post(productID, QStringLiteral("Уточни, котру приймати:\n") + lines.join(QLatin1Char('\n')));
        return;
    }
    // Nothing is approved yet: the task is carried by its id until the director confirms, and the
    // title in the label is there for reading only.
    ForemanProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.action = ForemanIntent::Action::Approve;
    proposal.taskID = task->id;
    proposal.label = QStringLiteral("прийняти «") + task->title + QStringLiteral("»");
    proposeForeman(proposal, intent.reply, productID);
}

// Tries a live session in the resolved project's folder first and a task of the product second. An
// unresolved project does not end the relay, it only skips the session search.
void ForemanTurn::routeRelay(const ForemanIntent& intent, const QString& text, const QUuid& productID)
{
    if (const std::optional<Project> project = m_neighbours.resolvePlacement(intent.target, productID, false)) {
        // Both paths are made canonical before they are compared, since two spellings of one
        // folder would otherwise not match and a live session would be missed.
        const QString folder = CanonicalPaths::canonicalPath(project->path);
        for (const SupervisorInstance& instance : m_model.snapshot().instances) {
            if (!instance.watchdogAlive || CanonicalPaths::canonicalPath(instance.projectPath) != folder)
                continue;
            if (!intent.reply.isEmpty())
                post(productID, intent.reply);
            // The first live session in the folder takes the words and the method returns, so the
            // message is neither sent to a second session nor relayed again through the task
            // below.
            m_neighbours.relayToSession(instance, text, productID, false, true);
            return;
        }
    }
    const std::optional<BacklogTask> task = pickTask(intent.target, m_neighbours.tasksForProduct(productID));
    if (!task) {
        post(productID, intent.reply.isEmpty()
                            ? QStringLiteral("Кому передати? Не знайшов ні живої сесії, ні задачі в цьому продукті — уточни ресурс.")
                            : intent.reply);
        return;
    }
    if (!intent.reply.isEmpty())
        post(productID, intent.reply);
    m_neighbours.relayToTask(*task, text, productID);
}

} // namespace orvane
