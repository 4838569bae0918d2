/*
 * Carries one hand-off from the choice of a work folder to the engine's answer, then deletes
 * itself. The steps are chained by callbacks: the folder is settled, a leftover worker session may
 * be stopped, the mission is sent, and tell() sorts the result into a success, a question for the
 * director or a plain failure. The steps share the hand-off and m_workFolder, which must be set
 * before clearSession() runs. The two refusals and tell() each leave the busy count, and their
 * paths meet in refreshThenFinish().
 */
#include "dispatch/launch/LaunchRun.h"

#include "core/BusyCount.h"
#include "core/CardCopyCheck.h"
#include "core/DispatchModel.h"
#include "core/TaskCopyAtLaunch.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/launch/CardCopies.h"
#include "dispatch/launch/DispatchLog.h"
#include "dispatch/launch/LaunchNeighbours.h"
#include "dispatch/launch/LaunchState.h"
#include "dispatch/launch/LaunchTexts.h"
#include "dispatch/launch/MissionPrompt.h"
#include "base/SecretRedaction.h"
#include "engine/client/ClientCore.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SnapshotReader.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/InstanceNames.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/EventLog.h"
#include "engine/process/Background.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

namespace orvane {

namespace launchrun {

// Cleaning the path first drops a trailing slash, after which fileName() would be empty:
// "/work/shop/" gives "shop".
QString lastComponent(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Compares instance names and looks at no state, so a finished instance that is still in the
// snapshot counts as listed too.
bool listed(const SupervisorSnapshot& snapshot, const QString& folder)
{
    const QString slug = InstanceNames::instanceName(folder);
    return std::any_of(snapshot.instances.begin(), snapshot.instances.end(),
                       [&slug](const SupervisorInstance& instance) { return instance.slug == slug; });
}

// The callers pass the project folder, so the event names the project even when the worker was to
// work in a copy.
AppEvent taskEvent(const DispatchModel& model, const BacklogTask& task, const QString& projectFolder,
                   AppEvent::Kind kind, AppEvent::Severity severity, const QString& title,
                   const std::optional<QString>& detail)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = model.now();
    event.kind = kind;
    event.origin = AppEvent::Origin::Director;
    event.severity = severity;
    event.title = title;
    event.detail = detail;
    event.projectName = lastComponent(projectFolder);
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    return event;
}

} // namespace launchrun

// The run is a child of the launch and goes away in finish(), so no pointer to it is kept here.
// When the engine is not driven from here, the run is still made and refused, so the completion is
// called and the launch key released as for any other ending.
void LaunchRun::start(TaskLaunch& launch, TaskLaunch::HandOff handOff)
{
    auto* run = new LaunchRun(launch, std::move(handOff));
    if (!DispatchEngine(launch.model()).core().drivesEngine()) {
        run->refuseHeldElsewhere();
        return;
    }
    run->chooseWorkFolder();
}

// Parented to the launch, so a launch that is destroyed takes its unfinished runs with it. The run
// is also the context of its own callbacks.
LaunchRun::LaunchRun(TaskLaunch& launch, TaskLaunch::HandOff handOff)
    : QObject(&launch)
    , m_launch(launch)
    , m_handOff(std::move(handOff))
{
}

// A test of the text's end, not a comparison of paths. With the project "/work/shop", the work
// folder "/private/work/shop" is logged as "/work/shop", while a copy in "/copies/a1" is logged
// under its own path.
QString LaunchRun::loggedFolder(const QString& projectFolder, const QString& workFolder)
{
    return workFolder.endsWith(projectFolder) ? projectFolder : workFolder;
}

// The held-elsewhere text is passed on as it is; other output is trimmed and redacted first. Then
// two things decide: whether the process started, and whether it said anything. A process that
// started, ended with 1 and printed only blanks gets the permission text with code 1; one that
// printed "no disk" gives just that.
QString LaunchRun::failureReason(const CommandResult& result)
{
    if (ClientCore::isHeldElsewhere(result))
        return result.stderr;
    const QString trimmed = SecretRedaction::redactForLog(result.combinedOutput().trimmed());
    if (result.launched)
        return trimmed.isEmpty() ? uiText("the engine ended without an answer (code %@). Most likely the app is waiting for a "
                                          "macOS permission — it starts a terminal session for the worker — or that session "
                                          "hung. Allow it in System Settings ▸ Privacy and try again.",
                                          {QString::number(result.exitCode)})
                                 : trimmed;
    return trimmed.isEmpty() ? uiText("the engine's process did not start — check PATH and permissions (the app starts a "
                                      "terminal session for the worker).")
                             : uiText("the engine's process did not start: %@", {trimmed});
}

// The shell ends with 127 when it cannot find a command, but a command called inside an installed
// engine can end that way too. So the script itself is looked for, and only its absence, or having
// no engine folder at all, makes the engine missing.
bool LaunchRun::engineMissing(const CommandResult& result, const std::optional<QString>& engineBin)
{
    if (!result.launched || result.exitCode != 127)
        return false;
    return !engineBin || !QFileInfo::exists(*engineBin + QStringLiteral("/corvathane.sh"));
}

QString LaunchRun::engineMissingReason()
{
    return uiText("the work engine is not installed. Open Check readiness and choose “Install the engine”, then start the "
                  "task again.");
}

// Needs both signs: a process that started yet printed nothing but blanks, and the wait file in
// its instance folder. The exit code plays no part.
bool LaunchRun::stoppedOnStartScreen(const CommandResult& result, const QString& instanceFolder)
{
    // An engine that ended the wait itself says so in its output.
    if (!result.launched || !result.combinedOutput().trimmed().isEmpty())
        return false;
    return QFileInfo::exists(instanceFolder + QStringLiteral("/screen-wait.json"));
}

QString LaunchRun::startScreenReason()
{
    return uiText("Claude Code stopped at a question on its own start screen (such as whether to use the key it found in the "
                  "environment), and nobody answered it. Start Claude Code once in the project's folder and answer it, then "
                  "start the task again.");
}

// Settles m_workFolder, at once or after a new copy is made, and passes on to clearSession();
// without a folder the launch ends in refuse(). recordedCopy tells whether the task came with a
// copy of its own, and a copy made during this launch does not change it.
void LaunchRun::chooseWorkFolder()
{
    DispatchModel& model = m_launch.model();
    const BacklogTask& task = m_handOff.task;
    const bool recordedCopy = task.worktree.has_value();
    const TaskCopyAtLaunch::CheckCopy check = [&model](const QString& recorded, const QString& project, const BacklogTask& t,
                                                       QObject* context, std::function<void(CopyCheck)> done) {
        // The copy list is read when the check is called, not when this function object is built.
        CardCopyCheck::checkInBackground(recorded, project, t, model.automations().copies(), context, std::move(done));
    };
    TaskCopyAtLaunch::decide(
        task, m_handOff.projectFolder, m_handOff.strategy.isolated ? TaskCopyAtLaunch::Isolated::Yes : TaskCopyAtLaunch::Isolated::No,
        m_handOff.continuing == LaunchContinuing::Yes ? TaskCopyAtLaunch::Continuing::Yes : TaskCopyAtLaunch::Continuing::No,
        model.backlog(), check, this, [this, recordedCopy](const TaskCopyAtLaunch::Decision& decision) {
            if (const auto* copy = std::get_if<TaskCopyAtLaunch::InRecordedCopy>(&decision)) {
                m_workFolder = copy->path;
                clearSession(recordedCopy);
            } else if (std::holds_alternative<TaskCopyAtLaunch::InProjectFolder>(decision)) {
                m_workFolder = m_handOff.projectFolder;
                clearSession(recordedCopy);
            } else if (const auto* refused = std::get_if<TaskCopyAtLaunch::Refused>(&decision)) {
                refuse(refused->text);
            } else {
                // What remains of the decision is the wish for a new copy. Its folder is known
                // only in the callback, so the session step has to wait for it.
                CardCopies::make(m_launch.model(), m_launch.neighbours(), m_handOff.task, m_handOff.projectFolder,
                                 m_launch.options().copySeams, this, [this, recordedCopy](const CardCopies::Made& made) {
                                     if (const auto* refusal = std::get_if<CardCopies::Refusal>(&made)) {
                                         refuse(refusal->message);
                                         return;
                                     }
                                     const WorkCopy& copy = std::get<WorkCopy>(made);
                                     // Stored before the dispatch, and restoreStoredTask() does
                                     // not touch it: a start that fails later leaves the task with
                                     // the copy it was given.
                                     m_launch.model().backlog().setWorktree(m_handOff.task.id, copy.path);
                                     m_workFolder = copy.path;
                                     clearSession(recordedCopy);
                                 });
            }
        });
}

// Ends a launch that got no folder to work in. Neither a session nor the engine's dispatch has
// been touched yet, so only the task has to be put back.
void LaunchRun::refuse(const QString& text)
{
    m_launch.busy().leave();
    launchtexts::trace(QStringLiteral("launch-refused"), m_handOff.task, m_handOff.dispatchID,
                       launchrun::lastComponent(m_handOff.projectFolder), text);
    // The stored task, copy fields kept, puts back the state and bound run the launch cleared.
    CardCopies::noteRefused(m_launch.model(), m_launch.neighbours(), m_handOff.storedTask, text);
    refreshThenFinish();
}

// Runs before a work folder is chosen, so m_workFolder is still empty and only the project folder
// is used here. Unlike refuse(), it writes a foreman note and no event.
void LaunchRun::refuseHeldElsewhere()
{
    DispatchModel& model = m_launch.model();
    const BacklogTask& task = m_handOff.task;
    const QString reason = ClientCore::heldElsewhere().stderr;
    m_launch.busy().leave();
    launchtexts::trace(QStringLiteral("launch-refused"), task, m_handOff.dispatchID,
                       launchrun::lastComponent(m_handOff.projectFolder), reason);
    // Nothing was tried, no copy made and no session touched: the task goes back to what it
    // was before the launch marked it.
    model.backlog().replaceKeepingCopyFields(m_handOff.storedTask);
    const QString text = uiText("Could not start “%@”: %@", {task.title, reason});
    m_launch.neighbours().postForemanNote(m_launch.neighbours().productForTask(task), text);
    launchtexts::toast(model, ToastMessage::Kind::Error, text);
    refreshThenFinish();
}

// Decides whether an old worker session of the project folder must go before the dispatch. The
// session is named after the project folder, not the work folder, so a task that resumes in its
// own recorded copy must not stop it: with a copy in "/copies/a1" and the project in "/work/shop",
// `allowed` is false and the dispatch goes ahead beside that session.
void LaunchRun::clearSession(bool recordedCopy)
{
    const QString& project = m_handOff.projectFolder;
    // Canonical paths are compared, so two spellings of one folder, such as one through a symbolic
    // link, count as the same.
    const bool sameFolder = CanonicalPaths::canonicalPath(m_workFolder) == CanonicalPaths::canonicalPath(project);
    const bool allowed = !recordedCopy || sameFolder;
    // A run already known to be stale needs no look at the snapshot or the sessions; only
    // `allowed` decides whether it is stopped.
    if (m_handOff.staleRun) {
        if (allowed)
            stopThenDispatch();
        else
            dispatch();
        return;
    }
    // A listed instance accounts for the session, so it is no orphan and is left alone.
    if (launchrun::listed(m_launch.model().snapshot(), project)) {
        dispatch();
        return;
    }
    const QString session = WorkerSessions::kSessionPrefix + InstanceNames::instanceName(project);
    WorkerSessions::hasSession(session, this, [this, session, allowed](bool exists) {
        if (!exists || !allowed) {
            dispatch();
            return;
        }
        // The model's snapshot may be a poll old: a worker started since then is not an orphan.
        DispatchEngine(m_launch.model()).snapshotReader().take(this, [this, session](const SupervisorSnapshot& fresh) {
            // Without this second look the worker of a run that has just begun would be killed as
            // a leftover.
            if (launchrun::listed(fresh, m_handOff.projectFolder)) {
                dispatch();
                return;
            }
            DispatchLog::append(DispatchLog::orphanSessionMessage(session));
            stopThenDispatch();
        });
    });
}

// Stops the project folder's run, kills its session, waits for the settle time and only then
// dispatches. Each step starts in the callback of the one before, so the new worker cannot start
// while the old session is still being closed.
void LaunchRun::stopThenDispatch()
{
    const QString session = WorkerSessions::kSessionPrefix + InstanceNames::instanceName(m_handOff.projectFolder);
    const DispatchEngine engine(m_launch.model());
    engine.commands().stopRun(m_handOff.projectFolder, this, [this, session](const CommandResult& stopped) {
        // The engine is held elsewhere, so the session is not killed and nothing is dispatched;
        // the answer goes to tell() as a failed launch. Other results of the stop do not hold up
        // the chain.
        if (ClientCore::isHeldElsewhere(stopped)) {
            tell(stopped);
            return;
        }
        WorkerSessions::killSession(session, this, [this](const CommandResult&) {
            QTimer::singleShot(m_launch.options().settleWait, this, [this] { dispatch(); });
        });
    });
}

// Sends the mission by one of two routes. With a dispatch command the engine gets the run spec,
// the strategy, the dispatch id and the secret in one call. Otherwise the mission is put in the
// queue, and a runner is started when none is alive.
void LaunchRun::dispatch()
{
    const DispatchEngine engine(m_launch.model());
    if (engine.core().dispatchCmd()) {
        // The run's own secret: its worker's requests to the application's doors prove it.
        const std::optional<QString> secret =
            m_launch.neighbours().runSecret(m_handOff.dispatchID, m_workFolder, m_handOff.runSpec);
        engine.commands().dispatchConcurrent(
            m_workFolder, m_handOff.missionPrompt, m_handOff.runSpec, m_handOff.strategy, MissionPrompt::reportKey(m_handOff.task),
            m_handOff.dispatchID, m_handOff.dirtyChoice, this,
            [this](const CommandResult& r) {
                // The secret was made before the engine was asked, so it has to be ended here when
                // the start did not succeed.
                if (!r.launched || r.exitCode != 0)
                    m_launch.neighbours().endRunSecret(m_handOff.dispatchID);
                tell(r);
            },
            secret);
        return;
    }
    engine.commands().enqueueTask(m_workFolder, m_handOff.missionPrompt, this, [this](const CommandResult& added) {
        // Nothing was queued, so there is no reason to look for a runner.
        if (!added.launched || added.exitCode != 0) {
            tell(added);
            return;
        }
        DispatchEngine(m_launch.model()).snapshotReader().take(this, [this, added](const SupervisorSnapshot& snapshot) {
            // A living runner is enough, so the result of adding the task stands for the whole
            // launch.
            if (snapshot.queue.runnerAlive) {
                tell(added);
                return;
            }
            // A runner that did not start leaves the task queued with nobody to run it.
            DispatchEngine(m_launch.model()).commands().startQueueRunner(m_handOff.strategy, this,
                                                                  [this, added](const CommandResult& started) {
                                                                      // Both steps must succeed on this route. When adding
                                                                      // ends with 0 and the runner with 1, tell() gets the
                                                                      // runner's result and the launch counts as failed;
                                                                      // when both end with 0, it gets the output of
                                                                      // adding.
                                                                      tell(started.launched && started.exitCode == 0 ? added
                                                                                                                     : started);
                                                                  });
        });
    });
}

// Takes the engine's final answer. Success needs a started process and exit code 0. Of the
// failures, codes 78, 77 and 76 lead to a question for the director, and others go to
// generalFailure(). Each branch returns after arranging its own finish, so one result is not
// handled twice.
void LaunchRun::tell(const CommandResult& result)
{
    DispatchModel& model = m_launch.model();
    const BacklogTask& task = m_handOff.task;
    const bool ok = result.launched && result.exitCode == 0;
    // Engine output can carry an address with its token: never into a log as it is.
    const QString output = SecretRedaction::redactForLog(result.combinedOutput());
    // Left before the result is sorted, so a question that stays open does not keep the launch
    // counted as busy.
    m_launch.busy().leave();
    DispatchLog::append(DispatchLog::outcomeMessage(loggedFolder(m_handOff.projectFolder, m_workFolder), result.launched,
                                                    result.exitCode, ok, output));
    launchtexts::trace(ok ? QStringLiteral("launched") : QStringLiteral("launch-failed"), task, m_handOff.dispatchID,
                       launchrun::lastComponent(m_workFolder),
                       QStringLiteral("exit=") + QString::number(result.exitCode) + QStringLiteral(" launched=")
                           + launchrun::truth(result.launched) + QLatin1Char(' ') + output.left(kTraceOutputLimit));
    if (ok) {
        // Only a fresh start drops the earlier evidence; a launch that continues still builds on
        // it.
        if (m_handOff.continuing == LaunchContinuing::No)
            m_launch.neighbours().forgetReview(task.id);
        model.events().append(launchrun::taskEvent(model, task, m_handOff.projectFolder, AppEvent::Kind::TaskDispatched,
                                                   AppEvent::Severity::Info, QStringLiteral("Запущено: ") + task.title,
                                                   std::nullopt));
        launchtexts::toast(model, ToastMessage::Kind::Success,
                           uiText("Started “%@” — the worker is on its way", {task.title}));
        // The finish waits for the branch lookup, because the run is that lookup's context and is
        // deleted at the end.
        followCopyBranch([this] { refreshThenFinish(); });
        return;
    }
    // From here on each failed result, also one that becomes a question, gets its old binding back
    // and a failure time under the task's id; a repeated failure replaces the earlier time.
    restoreStoredTask();
    model.backlog().setDispatchedAt(task.id);
    const QDateTime failedAt = model.now();
    model.editLaunchFailures([&task, &failedAt](QHash<QUuid, QDateTime>& failures) { failures.insert(task.id, failedAt); });
    // The engine wants tool servers allowed. The engine is first asked for their state in the work
    // folder, so the finish has to wait for that answer.
    if (result.launched && result.exitCode == 78) {
        const auto askToolServers = [this](const std::optional<QList<PendingToolServer>>& servers) {
            // Unreadable, the question is still asked, with no server to enable.
            m_launch.neighbours().showToolServers(ToolServerQuestion{QUuid::createUuid(), m_handOff.task, m_workFolder,
                                                                     servers.value_or(QList<PendingToolServer>()),
                                                                     m_handOff.continuing});
            refreshThenFinish();
        };
        DispatchEngine(model).commands().mcpState(m_workFolder, this, askToolServers);
        return;
    }
    // The work folder holds uncommitted changes. When the director is not asked after all, the
    // failure would go untold, so it is reported like any other.
    if (result.launched && result.exitCode == 77) {
        m_launch.neighbours().askDirtyTree(task, m_workFolder, m_handOff.continuing, [this, result](bool asked) {
            if (asked)
                refreshThenFinish();
            else
                generalFailure(result);
        });
        return;
    }
    // The consent is about the project folder, so that folder goes into the question, not
    // m_workFolder. The run then finishes without waiting; the question carries the task and the
    // continuing flag for a new launch.
    if (result.launched && result.exitCode == 76) {
        const QString& folder = m_handOff.projectFolder;
        m_launch.neighbours().showGitConsent(GitConsentQuestion{QUuid::createUuid(), task, folder, m_handOff.continuing});
        model.events().append(launchrun::taskEvent(
            model, task, folder, AppEvent::Kind::TaskStateChanged, AppEvent::Severity::Info,
            QStringLiteral("Потрібна згода на git: «") + task.title + QStringLiteral("»"),
            QStringLiteral("Тека ") + folder + QStringLiteral(" без git. Orvane чекає на відповідь у діалозі.")));
        refreshThenFinish();
        return;
    }
    generalFailure(result);
}

// Tells a failure that no question covers in three places. The note and the notice give the reason
// worked out below, while the event keeps the redacted output together with the exit code.
void LaunchRun::generalFailure(const CommandResult& result)
{
    DispatchModel& model = m_launch.model();
    const BacklogTask& task = m_handOff.task;
    const QString trimmed = SecretRedaction::redactForLog(result.combinedOutput().trimmed());
    // The readiness verdict can be older than the engine's removal: what the shell said of it
    // stays in the event, the director is told how to install it.
    const ClientCore& engine = DispatchEngine(model).core();
    // Named after the work folder, not the project folder, because the dispatch was sent for the
    // work folder.
    const QString instanceFolder =
        engine.paths().stateDir + QStringLiteral("/instances/") + InstanceNames::instanceName(m_workFolder);
    // The order counts: a silent 127 without the engine's script is reported as a missing engine,
    // even when a wait file is there too. The general text comes last, for results neither test
    // recognises.
    const QString reason = engineMissing(result, engine.engineBin()) ? engineMissingReason()
                           : stoppedOnStartScreen(result, instanceFolder) ? startScreenReason()
                                                                           : failureReason(result);
    m_launch.neighbours().postForemanNote(m_launch.neighbours().productForTask(task),
                                          uiText("Could not start “%@”: %@", {task.title, reason}));
    model.events().append(launchrun::taskEvent(
        model, task, m_handOff.projectFolder, AppEvent::Kind::TaskStateChanged, AppEvent::Severity::Problem,
        QStringLiteral("Запуск не вдався: «") + task.title + QStringLiteral("» (launched=") + launchrun::truth(result.launched)
            + QStringLiteral(", exit=") + QString::number(result.exitCode) + QStringLiteral(")"),
        trimmed.isEmpty() ? QStringLiteral("Порожній вивід рушія — див. reason.") : trimmed));
    launchtexts::toast(model, ToastMessage::Kind::Error, reason);
    refreshThenFinish();
}

// Calls `then` on each path, found record or not, because the run's finish hangs on it.
void LaunchRun::followCopyBranch(std::function<void()> then)
{
    // The engine puts the folder it starts in on the task's run branch. A card copy's record
    // names the branch its checkout must be on to be worked in again, so it follows.
    DispatchModel& model = m_launch.model();
    // Both sides are made canonical, so a record that spells the folder differently is still
    // found.
    const QString work = CanonicalPaths::canonicalPath(m_workFolder);
    const WorkCopy::Owner owner{WorkCopy::Owner::Kind::Task, m_handOff.task.id};
    std::optional<WorkCopy> record;
    // The record must be live, owned by this task and in this very folder. A run in the project
    // folder normally has no such record and goes straight on.
    for (const WorkCopy& copy : model.automations().copies())
        if (copy.isLive() && copy.owner == owner && CanonicalPaths::canonicalPath(copy.path) == work) {
            record = copy;
            break;
        }
    if (!record) {
        then();
        return;
    }
    runInBackground(
        QThreadPool::globalInstance(), this, [root = record->checkoutRoot] { return WorkCopies::currentBranch(root); },
        [this, copy = *record, then = std::move(then)](const std::optional<QString>& branch) mutable {
            // An unreadable or empty branch leaves the record as it was, and an unchanged one is
            // not saved again. If the record says "a" and the checkout is now on "b", "b" is
            // saved.
            if (branch && !branch->isEmpty() && *branch != copy.branch) {
                copy.branch = *branch;
                m_launch.model().automations().saveWorkCopy(copy);
            }
            then();
        });
}

// Puts back the six binding fields from the task as stored before the launch. They are set on the
// backlog's present task, so changes made to its other fields while the engine was starting are
// kept.
void LaunchRun::restoreStoredTask()
{
    // A start that did not happen leaves the task bound to its earlier run, as it was.
    if (m_handOff.continuing == LaunchContinuing::Yes)
        return; // nothing was cleared
    BacklogStore& backlog = m_launch.model().backlog();
    std::optional<BacklogTask> current = backlog.task(m_handOff.task.id);
    // A task that has left the backlog in the meantime is not brought back.
    if (!current)
        return;
    const BacklogTask& stored = m_handOff.storedTask;
    current->boundRunID = stored.boundRunID;
    current->boundBranch = stored.boundBranch;
    current->boundBaseSHA = stored.boundBaseSHA;
    current->boundBaseBranch = stored.boundBaseBranch;
    current->boundSessionID = stored.boundSessionID;
    current->queueDirName = stored.queueDirName;
    backlog.update(*current);
}

// The common last step of each ending: the engine state is refreshed first, so the completion runs
// after that refresh has ended.
void LaunchRun::refreshThenFinish()
{
    m_launch.neighbours().refresh([this] { finish(); });
}

void LaunchRun::finish()
{
    // A second call does nothing, so the completion runs once and the launch key is not ended
    // again.
    if (m_finished)
        return;
    m_finished = true;
    if (m_handOff.completion)
        m_handOff.completion();
    // The key is released after the completion, so during the completion the launch still counts
    // as under way.
    m_launch.state().end(m_handOff.launchKey);
    // Deletion is put off to the event loop, because this runs inside a callback that still uses
    // the run.
    deleteLater();
}

} // namespace orvane
