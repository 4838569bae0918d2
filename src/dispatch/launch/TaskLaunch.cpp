/*
 * Decides whether a backlog task may start now and, if so, prepares everything the asynchronous
 * run needs. The checks go one by one and the first that fails ends the launch, with the caller's
 * completion called at once. Past the last check the task is marked in the backlog, its folder is
 * entered in the launch state, and a hand-off carrying the task, prompt, strategy and completion
 * goes to LaunchRun on a later turn of the event loop. Answers to questions asked earlier come
 * back in through the same checks.
 */
#include "dispatch/launch/TaskLaunch.h"

#include "core/BusyCount.h"
#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/launch/LaunchNeighbours.h"
#include "dispatch/launch/LaunchRun.h"
#include "dispatch/launch/LaunchState.h"
#include "dispatch/launch/LaunchTexts.h"
#include "dispatch/launch/MissionPrompt.h"
#include "engine/client/ClientCore.h"
#include "engine/client/EngineCommands.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/Trace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace orvane {

namespace launchgate {

// Cleaning the path first drops a trailing slash, without which "/work/shop/" would give an empty
// name instead of "shop".
QString folderName(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// A worker at work (`done` false) has a live watchdog and no result; a finished run still
// open (`done` true) has a result, watchdog or not: the engine lets a finished task's watchdog
// go while its session stays, and refuses the folder's next task until the run is stopped.
const SupervisorInstance* instanceOf(const SupervisorSnapshot& snapshot, const QString& folder, bool done)
{
    // Instances are matched by the name derived from the folder, not by comparing paths. The
    // pointer returned points into the snapshot, so it must not be kept once the snapshot may have
    // changed.
    const QString slug = InstanceNames::instanceName(folder);
    for (const SupervisorInstance& instance : snapshot.instances) {
        if (instance.slug != slug || instance.doneResult.has_value() != done)
            continue;
        // An instance with neither a result nor a live watchdog matches neither question, so it
        // does not hold the folder.
        if (done || instance.watchdogAlive)
            return &instance;
    }
    return nullptr;
}

// The first source that answers wins: the folder holding the engine's main script, then the engine
// root, then the home path from the settings. The result may still be empty, and the prompt then
// uses its built-in report text.
std::optional<QString> engineFolder(const DispatchModel& model)
{
    if (const std::optional<QString> bin = DispatchEngine(model).core().engineBin())
        return QFileInfo(*bin).absolutePath();
    if (const std::optional<QString> root = SupervisorPaths::engineRoot())
        return root;
    return model.settings().orchestratorHomePath;
}

} // namespace launchgate

TaskLaunch::TaskLaunch(DispatchModel& model, LaunchState& state, BusyCount& busy, LaunchNeighbours& neighbours,
                       Options options, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_busy(busy)
    , m_neighbours(neighbours)
    , m_options(std::move(options))
{
}

// A probe given in the options replaces the disk check entirely. Otherwise a path that exists but
// is a file counts as missing, the same as no path at all.
TaskLaunch::FolderAccess TaskLaunch::probe(const QString& folder) const
{
    if (m_options.probeFolder)
        return m_options.probeFolder(folder);
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        return FolderAccess::Missing;
    return info.isReadable() ? FolderAccess::Usable : FolderAccess::Unreadable;
}

// Any access other than Unreadable gets the "not there" texts, so call this only after the probe
// has found the folder unusable.
TaskLaunch::Refusal TaskLaunch::folderRefusal(const BacklogTask& task, const QString& folderName, FolderAccess access)
{
    const QString path = task.projectPath.value_or(QString());
    if (access == FolderAccess::Unreadable)
        return {uiText("I cannot read the folder of “%@” (%@). Give Orvane access to it in System Settings, or connect another "
                       "path.",
                       {folderName, path}),
                QStringLiteral("Не запустив «") + task.title + QStringLiteral("» — теку не читаю"),
                uiText("Folder cannot be read: %@", {path}), uiText("%@ cannot be read — see the conversation", {folderName})};
    return {uiText("The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.",
                   {folderName, path}),
            QStringLiteral("Не запустив «") + task.title + QStringLiteral("» — теки проєкту нема"),
            uiText("Folder not found: %@", {path}), uiText("%@ not found — see the conversation", {folderName})};
}

TaskLaunch::Refusal TaskLaunch::readOnlyRefusal(const BacklogTask& task, const QString& projectName)
{
    return {uiText("“%@” is connected read-only, so I do not write there. Say if its access should change, or where this work "
                   "should be done.",
                   {projectName}),
            QStringLiteral("Не запустив «") + task.title + QStringLiteral("» — ресурс лише для читання"),
            uiText("%@ is read-only", {projectName}), uiText("%@ is connected read-only", {projectName})};
}

QString TaskLaunch::deletedTaskText()
{
    return uiText("That task is no longer in the backlog, so nothing was started.");
}

// Records why the task cannot start and tells it once per reason. The task must have a project
// path, since the event takes its project name from it.
void TaskLaunch::refuseWithBlocker(const BacklogTask& task, const Refusal& refusal, bool attention)
{
    // Read before the new blocker is stored, or the comparison below would always find them equal.
    // The stored task is preferred because the caller's copy may be older.
    const std::optional<QString> before = m_model.backlog().task(task.id).value_or(task).externalBlocker;
    m_model.backlog().setExternalBlocker(task.id, refusal.blocker);
    // A repeated start with the same reason stays silent, while a changed one, such as a missing
    // folder that is now unreadable, is told again.
    if (before == refusal.blocker)
        return; // told before
    // Without a product there is no conversation to post to, but the event and the toast below
    // still go out.
    if (const std::optional<QUuid> product = m_neighbours.productForTask(task))
        m_model.conversations().postEvent(refusal.detail, *product,
                                          attention ? ConversationEntry::Tone::Attention : ConversationEntry::Tone::Problem,
                                          task.id);
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::TaskStateChanged;
    event.origin = AppEvent::Origin::Director;
    event.severity = attention ? AppEvent::Severity::Attention : AppEvent::Severity::Problem;
    event.title = refusal.eventTitle;
    event.detail = refusal.detail;
    event.projectName = launchgate::folderName(*task.projectPath);
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    m_model.events().append(event);
    launchtexts::toast(m_model, attention ? ToastMessage::Kind::Info : ToastMessage::Kind::Error, refusal.toast);
}

void TaskLaunch::tellWaiting(const BacklogTask& task, const QString& folderName)
{
    if (const std::optional<QUuid> product = m_neighbours.productForTask(task))
        m_model.conversations().postEvent(uiText("“%@” waits its turn — %@ is busy with other work.", {task.title, folderName}),
                                          *product, ConversationEntry::Tone::Neutral, task.id);
}

// Needs both a product for the task and a known project at its path; if either is missing, the
// launch is not held back here.
bool TaskLaunch::readOnlyResource(const BacklogTask& task, QString* projectName) const
{
    const std::optional<QUuid> productID = m_neighbours.productForTask(task);
    if (!productID)
        return false;
    const std::optional<Project> project = m_model.projects().projectAtPath(*task.projectPath);
    const std::optional<Product> product = m_model.products().product(productID);
    if (!project || !product)
        return false;
    for (const ProductResource& resource : product->resources) {
        if (resource.projectID != project->id)
            continue;
        *projectName = project->name;
        // The first resource for this project decides, even if the product lists it again. The
        // name is written on a match whatever the access, so callers use it only when the answer
        // is true.
        return resource.access == ResourceAccess::Source;
    }
    return false;
}

// Runs the checks in order and changes the task's dispatch state only after the last one, so a
// refused launch leaves no dispatch mark or new dispatch id. The completion is called before this
// returns when refused, and is handed to the run otherwise.
void TaskLaunch::launch(const BacklogTask& task, LaunchContinuing continuing, LaunchAnnounce announce,
                        std::function<void()> completion)
{
    // Holds the completion by reference, so it works only until the completion is moved into the
    // hand-off.
    const auto refused = [&completion] {
        if (completion)
            completion();
    };
    // A project.
    if (!task.projectPath) {
        launchtexts::toast(m_model, ToastMessage::Kind::Error, uiText("Task has no project"));
        return refused();
    }
    const QString projectFolder = *task.projectPath;
    const QString folderName = launchgate::folderName(projectFolder);
    // The product is stamped before any later check can refuse.
    if (announce == LaunchAnnounce::Yes && task.productID)
        m_model.products().markWorkedOn(*task.productID);
    // The folder.
    if (const FolderAccess access = probe(projectFolder); access != FolderAccess::Usable) {
        refuseWithBlocker(task, folderRefusal(task, folderName, access), false);
        return refused();
    }
    // Held by a blocker or an unfinished dependency.
    if (m_model.backlog().isHeld(task)) {
        // The backlog's own wait text is preferred; a task held for another reason gets the
        // general one.
        launchtexts::toast(m_model, ToastMessage::Kind::Info,
                           m_model.backlog().dependencyWaitText(task).value_or(uiText("Task is blocked")));
        return refused();
    }
    // One launch per folder.
    const QString launchKey = CanonicalPaths::canonicalPath(projectFolder);
    // The same key is entered in the launch state at the end, so a second task for this folder is
    // turned away while the first is still being handed over.
    if (m_state.isLaunching(launchKey)) {
        // An unannounced launch that meets a busy folder ends silently, which keeps automatic
        // retries from filling the conversation.
        if (announce == LaunchAnnounce::Yes)
            tellWaiting(task, folderName);
        return refused();
    }
    // Readiness.
    if (m_neighbours.heldForReadiness(task))
        return refused();
    // A read-only resource.
    if (QString projectName; readOnlyResource(task, &projectName)) {
        refuseWithBlocker(task, readOnlyRefusal(task, projectName), true);
        return refused();
    }
    // A worker at work in the folder: the task stays next in line, unmarked.
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    // Asks for an instance without a result. A finished run still open does not refuse the launch;
    // it only changes the strategy below.
    if (const SupervisorInstance* live = launchgate::instanceOf(snapshot, projectFolder, false)) {
        if (announce == LaunchAnnounce::Yes) {
            const QString busyName = launchgate::folderName(live->projectPath);
            launchtexts::toast(m_model, ToastMessage::Kind::Info, uiText("%@ is busy — this stays next in line", {busyName}));
            tellWaiting(task, busyName);
        }
        return refused();
    }

    HandOff handOff;
    handOff.task = task;
    handOff.projectFolder = projectFolder;
    handOff.launchKey = launchKey;
    handOff.continuing = continuing;
    // No refusal may follow this line, because the completion now belongs to the hand-off.
    handOff.completion = std::move(completion);
    // Strategy: an earlier run of the folder still open sends this one to a copy of its own.
    handOff.staleRun = launchgate::instanceOf(snapshot, projectFolder, true) != nullptr;
    const QString language = m_neighbours.activeLanguageCode();
    handOff.strategy = RunStrategy::forLaunch(task, handOff.staleRun ? RunStrategy::Isolated::Yes : RunStrategy::Isolated::No,
                                              m_model.settings(), m_model.claudeModels(), language);
    // The mission. (A fresh start forgets the task's evidence and report path only once
    // the engine has started it, so a refused start keeps what the run in review showed.)
    const MissionPrompt::Inputs inputs{
        m_options.attachmentsFolder.isEmpty() ? Persistence::attachmentsFolder() : m_options.attachmentsFolder,
        m_model.settings().stateDirURL().toLocalFile(), m_model.settings().reportLanguageName(language),
        launchgate::engineFolder(m_model)};
    // Composed from the task as handed in, before the backlog is marked, so the prompt does not
    // depend on what marking changes.
    handOff.missionPrompt = MissionPrompt::compose(
        task, continuing == LaunchContinuing::Yes ? MissionPrompt::Continuing::Yes : MissionPrompt::Continuing::No, inputs);
    // The run's settings, and the task as stored before it is marked.
    handOff.runSpec = RunSpec::make(task);
    // Must be taken before markDispatched, or the run would have no earlier state to put back. A
    // task absent from the backlog is represented by the caller's copy.
    handOff.storedTask = m_model.backlog().task(task.id).value_or(task);
    // Marked, the dirty-tree wait ended and its answer taken, a new dispatch id.
    m_model.backlog().markDispatched(task.id, continuing == LaunchContinuing::Yes ? BacklogStore::Continuing::Yes
                                                                                 : BacklogStore::Continuing::No);
    m_neighbours.releaseDirtyHold(task.id);
    handOff.dirtyChoice = m_neighbours.takeDirtyAnswer(task.id);
    handOff.dispatchID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The stored id and the one in the hand-off are the same value, which ties the task to this
    // particular launch.
    m_model.backlog().setDispatchID(task.id, handOff.dispatchID);
    // Trace.
    launchtexts::trace(continuing == LaunchContinuing::Yes ? QStringLiteral("dispatch-continue") : QStringLiteral("dispatch"),
                       task, handOff.dispatchID, folderName,
                       QStringLiteral("isolated=") + (handOff.strategy.isolated ? QStringLiteral("true") : QStringLiteral("false"))
                           + QStringLiteral(" branch=")
                           + (task.requestedBranch ? *task.requestedBranch : QStringLiteral("—")),
                       MissionPrompt::reportKey(task));
    // Hand-off: the folder is held until the run has ended.
    m_busy.enter();
    // Entered before returning to the event loop, so there is no gap in which the folder looks
    // free while the run has yet to start.
    m_state.begin(launchKey);
    // The zero timer lets launch return before the run begins. With this object as context the
    // call is dropped if the object is destroyed first, and mutable is needed so the hand-off can
    // be moved out of the closure.
    QTimer::singleShot(0, this, [this, handOff = std::move(handOff)]() mutable { LaunchRun::start(*this, std::move(handOff)); });
}

// Looks the task up again by id, because it may have been edited or deleted while the question
// stood open. The relaunch passes through every check afresh and is announced.
void TaskLaunch::relaunchAnswered(const QUuid& taskID, LaunchContinuing continuing)
{
    const std::optional<BacklogTask> task = m_model.backlog().task(taskID);
    if (!task) {
        launchtexts::toast(m_model, ToastMessage::Kind::Info, deletedTaskText());
        return;
    }
    launch(*task, continuing, LaunchAnnounce::Yes);
}

// Asks the engine to record the consent and goes on only when its answer arrives. The question is
// copied into the callback because the caller's reference may be gone by then.
void TaskLaunch::answerGitConsent(const GitConsentQuestion& question)
{
    DispatchEngine(m_model).commands().allowGit(question.folder, this, [this, question](const CommandResult& result) {
        if (!result.launched || result.exitCode != 0) {
            QString text = uiText("Could not record the answer.");
            // Shows the first line that is not blank: output of "\n\nfatal: denied\nhint" gives
            // "fatal: denied". With no such line the general text stays, and either way the task
            // is not started.
            for (const QString& line : result.combinedOutput().split(QRegularExpression(QStringLiteral("[\\r\\n]+"))))
                if (!line.trimmed().isEmpty()) {
                    text = line;
                    break;
                }
            launchtexts::toast(m_model, ToastMessage::Kind::Error, text);
            return;
        }
        // The earlier failure is cleared before the relaunch, so whatever is recorded for this
        // task afterwards belongs to the new attempt.
        m_model.editLaunchFailures([&question](QHash<QUuid, QDateTime>& failures) { failures.remove(question.task.id); });
        launchtexts::toast(m_model, ToastMessage::Kind::Success,
                           uiText("Git will be created in “%@” when work starts there.",
                                  {launchgate::folderName(question.folder)}));
        relaunchAnswered(question.task.id, question.continuing);
    });
}

} // namespace orvane
