/*
 * Keeps the time of the last readiness verdict and lets tasks and automation runs start only past
 * it. A refresh runs the checks, then the engine blocker's lookup, then finishRefresh, which
 * stamps the verdict, rechecks the held tasks, launches the waiting ones and answers the callers
 * last. A task that arrives before the first verdict or during an engine install is remembered by
 * id and launched again later, which brings it back to the gate. The gate's own blocker texts
 * share a prefix, by which recheckTaskHolds finds and clears them.
 */
#include "products/ReadinessGate.h"

#include "core/ChatModel.h"
#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProjectsStore.h"
#include "products/ProductLookups.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace orvane {

namespace {

const QString kGapSeparator = QStringLiteral(" · ");

QString holdsBlockerText(const std::vector<TaskHold>& holds)
{
    QStringList lines;
    for (const TaskHold& hold : holds)
        lines.append(hold.what + QStringLiteral(" — ") + hold.plan);
    return lines.join(kGapSeparator);
}

} // namespace

bool ReadinessGateNeighbours::underTests() const
{
    return RunContext::underTests();
}

ReadinessGate::ReadinessGate(ChatModel& model, ReadinessChecks& checks, ReadinessGateNeighbours& neighbours,
                             QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_checks(checks)
    , m_neighbours(neighbours)
{
}

QStringList ReadinessGate::relevantGaps(const ReadinessGaps& gaps, bool forClient, bool surfaceVisual)
{
    QStringList titles = gaps.allWork;
    if (forClient)
        titles += gaps.pullRequests;
    if (surfaceVisual)
        titles += gaps.appDriving;
    return titles;
}

QString ReadinessGate::waitingPrefix()
{
    // With an empty argument the English text trims to "Waiting on:", which every text from
    // waitingText starts with. A translation has to keep the placeholder last for that match to
    // hold.
    return uiText("Waiting on: %@", {QString()}).trimmed();
}

QString ReadinessGate::waitingText(const QStringList& titles)
{
    return uiText("Waiting on: %@", {titles.join(kGapSeparator)});
}

void ReadinessGate::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit changed();
}

void ReadinessGate::markStale()
{
    m_stale = true;
}

void ReadinessGate::refreshReadiness(Force force, Routine routine, std::function<void()> done)
{
    // A second caller does not go on while the checks of the first are still under way: it
    // ends with that refresh, on its verdicts.
    if (m_refreshing) {
        if (done)
            m_waiters.push_back(std::move(done));
        return;
    }
    const QDateTime now = m_model.now();
    // Checked at 12:00:00, a call at 12:19:59 (1199 s) is answered at once and one at 12:20:00
    // (1200 s) runs the checks. A clock set back gives a negative age, which counts as recent.
    if (force == Force::No && !m_stale && m_checkedAt && m_checkedAt->secsTo(now) < kRefreshSpacingSeconds) {
        if (done)
            done();
        return;
    }
    // No check runs here, yet the time is stamped: the gate then stops holding tasks for a first
    // verdict, and those already waiting are let go.
    if (routine == Routine::Yes && m_neighbours.underTests()) {
        m_checkedAt = now;
        m_stale = false;
        m_model.setReadinessCheckedAt(now);
        emit changed();
        releaseWaiting();
        if (done)
            done();
        return;
    }
    // Queued before the checks start, because checks that finish within the call would reach
    // finishRefresh at once and miss a callback added afterwards.
    if (done)
        m_waiters.push_back(std::move(done));
    runChecks(routine == Routine::Yes ? UseMemory::Yes : UseMemory::No);
}

void ReadinessGate::checkAgain()
{
    if (m_refreshing) {
        // However many changes arrive during one refresh, the flag adds a single further run.
        m_again = true;
        return;
    }
    runChecks(UseMemory::Yes);
}

void ReadinessGate::runChecks(UseMemory useMemory)
{
    m_refreshing = true;
    setChecking(true);
    // The callbacks may come after the gate is destroyed, so both steps test the pointer before
    // touching it.
    QPointer<ReadinessGate> self(this);
    m_checks.run(useMemory, [self] {
        if (!self)
            return;
        self->m_neighbours.refreshEngineBlocker([self] {
            if (self)
                self->finishRefresh();
        });
    });
}

void ReadinessGate::finishRefresh()
{
    // Set directly and not through setChecking, so listeners get one changed() with the time, the
    // flags and the model already up to date.
    m_checking = false;
    m_checkedAt = m_model.now();
    m_stale = false;
    // Cleared before the signal, the launches and the waiters, so a refresh asked for by one of
    // them is not taken for part of this one.
    m_refreshing = false;
    m_model.setReadinessCheckedAt(m_checkedAt);
    emit changed();
    recheckTaskHolds();
    releaseWaiting();
    std::vector<std::function<void()>> waiters;
    // A waiter may ask for another refresh and so add to m_waiters; the swap keeps that out of the
    // list being walked.
    waiters.swap(m_waiters);
    for (const auto& waiter : waiters)
        waiter();
    // The flag is cleared either way, but no run is added on top of a refresh that was started
    // during the steps above.
    if (std::exchange(m_again, false) && !m_refreshing)
        runChecks(UseMemory::Yes);
}

void ReadinessGate::remember(const QUuid& taskID)
{
    if (!m_waiting.contains(taskID))
        m_waiting.append(taskID);
}

void ReadinessGate::releaseWaiting()
{
    // Both the end of a refresh and the end of an install come here. If the install ends before
    // the first verdict, the tasks stay remembered until that verdict arrives.
    if (m_waiting.isEmpty() || !m_checkedAt || m_neighbours.installingEngine())
        return;
    // Copied and cleared first, because a launch can come back to the gate and remember the same
    // task again; clearing afterwards would lose it.
    const QList<QUuid> waiting = m_waiting;
    m_waiting.clear();
    for (const QUuid& id : waiting) {
        // Only a task still there and still ready goes again; the launch asks the gate.
        const auto task = m_model.backlog().task(id);
        if (task && task->state == TaskState::Ready)
            m_neighbours.launch(*task);
    }
}

void ReadinessGate::engineInstallEnded()
{
    releaseWaiting();
}

void ReadinessGate::askForFirstVerdict()
{
    if (m_checking)
        return;
    QPointer<ReadinessGate> self(this);
    // The zero timer lets the caller have its answer before the checks begin. Several asks can
    // queue several timers, so each tests again whether a verdict or a refresh has come meanwhile.
    // Routine::No makes it run under the test harness as well.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_checkedAt && !self->m_checking)
            self->refreshReadiness(Force::Yes, Routine::No);
    });
}

QString ReadinessGate::checkingFirstText()
{
    return uiText("Checking what Orvane needs before starting — one moment.");
}

std::optional<QString> ReadinessGate::runHold()
{
    if (m_neighbours.installingEngine())
        return checkingFirstText();
    if (!m_checkedAt) {
        askForFirstVerdict();
        return checkingFirstText();
    }
    // A run has no task to judge by, so pull request and application driving gaps do not hold it.
    const QStringList holding = m_checks.gaps().allWork;
    if (holding.isEmpty())
        return std::nullopt;
    return waitingText(holding);
}

// The tests go from passing waits to real gaps. An install or a missing verdict only remembers the
// task and leaves its blocker alone; an open check stores a blocker and does not remember the
// task, whose release is then up to recheckTaskHolds.
bool ReadinessGate::readinessGate(const BacklogTask& task)
{
    const std::optional<QUuid> productID = ProductLookups(m_model).productForTask(task);
    if (m_neighbours.installingEngine()) {
        // The engine's scripts are being replaced: the task goes again when that ends.
        remember(task.id);
        return true;
    }
    if (!m_checkedAt) {
        remember(task.id);
        askForFirstVerdict();
        if (productID)
            m_model.conversations().postEvent(checkingFirstText(), *productID, ConversationEntry::Tone::Neutral, task.id);
        return true;
    }
    const QStringList missing = relevantGaps(m_checks.gaps(), ProductLookups(m_model).taskIsForClient(task), task.surfaceVisual);
    if (missing.isEmpty())
        return false;
    const QString blocker = waitingText(missing);
    // The user was told when this text was stored, so repeated launches stay silent. A different
    // set of open checks makes a different text and is announced again.
    if (task.externalBlocker == blocker)
        return true;
    m_model.backlog().setExternalBlocker(task.id, blocker);
    if (productID)
        m_model.conversations().postEvent(uiText("Cannot start work yet — %@", {missing.join(kGapSeparator)}), *productID,
                                          ConversationEntry::Tone::Attention, task.id);
    ToastMessage toast;
    toast.text = uiText("Orvane is not ready to work — open Check readiness");
    toast.kind = ToastMessage::Kind::Error;
    m_model.postToast(std::move(toast));
    return true;
}

// Judges a hold by its kind against the present state of the disk, the stores or the last verdict.
// Without a path of its own the hold uses the task's project folder, and with neither the two
// folder kinds stand.
bool ReadinessGate::holdStillStands(const TaskHold& hold, const BacklogTask& task) const
{
    QString path = hold.path;
    if (path.isEmpty())
        path = task.projectPath.value_or(QString());
    if (hold.kind == QLatin1String("folderMissing"))
        return path.isEmpty() || !QFileInfo(path).isDir();
    if (hold.kind == QLatin1String("folderUnreadable"))
        return path.isEmpty() || !QFileInfo(path).isReadable();
    if (hold.kind == QLatin1String("nowhereToWrite")) {
        const auto project = m_model.projects().projectAtPath(path);
        return !project || !ProductLookups(m_model).productWorkingIn(project->id);
    }
    if (hold.kind == QLatin1String("missingTool")) {
        if (!m_checkedAt)
            return true;
        const QStringList gaps =
            relevantGaps(m_checks.gaps(), ProductLookups(m_model).taskIsForClient(task), task.surfaceVisual);
        // Compared by title: `what` must be the very text the check reports, or the hold is
        // dropped.
        return gaps.contains(hold.what);
    }
    // A kind with no branch above is dropped at the next recheck, so a new kind of hold needs its
    // test here.
    return false;
}

void ReadinessGate::postReleased(const BacklogTask& task, bool starting)
{
    const auto productID = ProductLookups(m_model).productForTask(task);
    if (!productID)
        return;
    // "Starting it" only when a launch follows.
    const QString text = starting ? uiText("Everything “%@” needs is in place — starting it.", {task.title})
                                  : uiText("Everything “%@” needs is in place.", {task.title});
    m_model.conversations().postEvent(text, *productID, ConversationEntry::Tone::Neutral, task.id);
}

void ReadinessGate::recheckTaskHolds()
{
    // A copy, since the loop writes to the backlog and starts launches while walking it.
    const std::vector<BacklogTask> tasks = m_model.backlog().tasks();
    for (const BacklogTask& task : tasks) {
        if (task.holds.empty())
            continue;
        std::vector<TaskHold> kept;
        for (const TaskHold& hold : task.holds) {
            if (holdStillStands(hold, task))
                kept.push_back(hold);
        }
        // `kept` can only lose entries, so an equal count means that nothing was released and the
        // stored text still fits.
        if (kept.size() == task.holds.size())
            continue;
        if (!kept.empty()) {
            m_model.backlog().setHolds(task.id, kept);
            m_model.backlog().setExternalBlocker(task.id, holdsBlockerText(kept));
            continue;
        }
        m_model.backlog().setHolds(task.id, {});
        m_model.backlog().setExternalBlocker(task.id, std::nullopt);
        std::optional<BacklogTask> reloaded;
        if (task.autoResume) {
            // Read again so that the launch gets the task without the holds and blocker just
            // cleared, and only if it is still ready. Without autoResume the task is released but
            // not started.
            reloaded = m_model.backlog().task(task.id);
            if (reloaded && reloaded->state != TaskState::Ready)
                reloaded.reset();
        }
        postReleased(task, reloaded.has_value());
        if (reloaded)
            m_neighbours.launch(*reloaded);
    }

    const QString prefix = waitingPrefix();
    // The second pass covers tasks without holds that the gate itself blocked, and reads the
    // backlog afresh because the first pass changed it. Blockers with another beginning are left
    // alone, and a task cleared here is announced but not launched.
    const std::vector<BacklogTask> after = m_model.backlog().tasks();
    for (const BacklogTask& task : after) {
        if (!task.holds.empty() || !task.externalBlocker || !task.externalBlocker->startsWith(prefix))
            continue;
        bool forClient = false;
        if (task.projectID) {
            const auto project = m_model.projects().project(*task.projectID);
            forClient = project && project->delivery == DeliveryMode::Client;
        }
        if (!relevantGaps(m_checks.gaps(), forClient, task.surfaceVisual).isEmpty())
            continue;
        m_model.backlog().setExternalBlocker(task.id, std::nullopt);
        postReleased(task, false);
    }
}

} // namespace orvane
