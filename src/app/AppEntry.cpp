#include "app/AppEntry.h"

#include "app/AboutSheet.h"
#include "app/AppCommands.h"
#include "app/InterfaceLanguage.h"
#include "app/ShellState.h"
#include "app/SingleInstance.h"
#include "app/WindowFrames.h"
#include "app/LaunchSteps.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/SettingsWindow.h"
#include "app/ShellServices.h"
#include "app/UpdateController.h"
#include "app/wiring/AreaScreens.h"
#include "app/root/ProductsScreen.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/AutomationDoorWiring.h"
#include "app/wiring/BrowserWiring.h"
#include "app/wiring/AutomationWiring.h"
#include "app/wiring/DecisionWiring.h"
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/HomeProjection.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionLogs.h"
#include "week/WeekStep.h"
#include "phonelink/MobileLink.h"
#include "app/wiring/ForemanWiring.h"
#include "foreman/ForemanSessions.h"
#include "app/wiring/PipelineEditorScreenWiring.h"
#include "app/wiring/PipelineLibraryWiring.h"
#include "app/wiring/ProductsWiring.h"
#include "app/wiring/ReadinessWiring.h"
#include "app/wiring/ScreenWiring.h"
#include "app/wiring/SettingsWiring.h"
#include "app/wiring/ShellWiring.h"
#include "app/wiring/ShareWiring.h"
#include "app/wiring/SkillsWiring.h"
#include "app/wiring/AutomationDrive.h"
#include "app/wiring/WorkDrive.h"
#include "app/wiring/ReportReviewSide.h"
#include "app/wiring/TaskWiring.h"
#include "app/wiring/TaskCardWiring.h"
#include "app/wiring/WeekWiring.h"
#include "app/wiring/WorkWiring.h"
#include "app/wiring/RepairWiring.h"
#include "browser/AccountBrowser.h"
#include "chat/ChatArea.h"
#include "chat/phase/ChatPhase.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/ModelRun.h"
#include "core/SaveTroubleNotice.h"
#include "chat/controls/ComposerDictation.h"
#include "core/SettingsChange.h"
#include "core/services/RequestFolderService.h"
#include "media/WhisperTranscriber.h"
#include "engine/process/ProcessRunner.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "kit/MenuLetters.h"
#include "kit/Theme.h"
#include "kit/ToolkitWarmup.h"
#include "model/common/AppChannel.h"
#include "model/common/Log.h"
#include "model/common/RunContext.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"
#include "persistence/Trace.h"
#include "platform/InstanceChannel.h"
#include "platform/MenuBarExtra.h"
#include "platform/QuitSignals.h"
#include "products/ProductIcons.h"
#include "products/ProjectFacts.h"
#include "products/ReadinessGate.h"
#include "share/ShareCenter.h"
#include "readiness/PreflightCheck.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"
#include "testdrive/DriveNeighbours.h"
#include "testdrive/TestDrive.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

namespace orvane::app {

namespace {

// The services the share, browser and decisions areas make for the model, which owns and runs them,
// and the parts the foreman and products areas make for it to own.
void placeAreaParts(AppModelParts& parts, const QString& stateFolder)
{
    ShareCenter::placeIn(parts, stateFolder);
    AccountBrowser::placeIn(parts, stateFolder);
    DecisionCenter::placeIn(parts, stateFolder);
    ForemanSessions::placeIn(parts, stateFolder);
    ProductIcons::placeIn(parts, stateFolder);
}

// As long as one write of the engine's pipeline tool may take.
constexpr std::chrono::milliseconds kEditorSaveLimit{30000};

// Logs once how long after the process started the main window was first drawn: the figure
// a start is judged by (scripts/frames.sh prints it).
class FirstDrawLog final : public QObject {
public:
    explicit FirstDrawLog(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || widget->window() != m_window)
            return false;
        qApp->removeEventFilter(this);
        // Once this turn's painting is done.
        QTimer::singleShot(0, this, [this] {
            if (const auto ms = LaunchSteps::msSinceProcessStart())
                qCInfo(lcLifecycle, "the window was first drawn %lld ms after the process started",
                       static_cast<long long>(*ms));
            deleteLater();
        });
        return false;
    }

private:
    QWidget* m_window;
};

// The menu commands' reach beyond the model: the run's refresh, the settings window and the
// application's one way out.
class EntryCommandNeighbours final : public AppCommandsNeighbours {
public:
    EntryCommandNeighbours(AppEntry& entry, ModelRun& run)
        : m_entry(entry)
        , m_run(run)
    {
    }
    void refresh() override { m_run.refresh(Refresher::Full::No); }
    void openSettings() override { SettingsWindow::openOrRaise(); }
    void quit() override { m_entry.quit(); }
    void closeWindow() override
    {
        if (QWidget* front = QApplication::activeWindow())
            front->close();
    }
    void showAbout() override { AboutSheet::openOrRaise(m_entry.window()); }

private:
    AppEntry& m_entry;
    ModelRun& m_run;
};

// A chat's run is read every second while work runs on it, by its phase.
class PhaseChatRunNeighbours final : public ChatRunNeighbours {
public:
    explicit PhaseChatRunNeighbours(AppModel& model)
        : m_model(model)
    {
    }
    [[nodiscard]] bool chatWorks(const QUuid& chatID) const override
    {
        return ChatPhase(m_model).directChatPhase(chatID).isBusy();
    }

private:
    AppModel& m_model;
};

// Settings changes the running application carries out: the theme, and the interface
// language with its relaunch.
class EntrySettingsNeighbours final : public SettingsChangeNeighbours {
public:
    explicit EntrySettingsNeighbours(AppEntry& entry)
        : m_entry(entry)
    {
    }
    void applyAppearance(AppAppearance appearance) override { kit::Theme::shared().setAppearance(appearance); }
    void applyLanguage(AppLanguage language) override { m_entry.languageChanged(language); }

private:
    AppEntry& m_entry;
};

// A scheduled update waits while chats or automations work.
class EntryUpdateNeighbours final : public UpdateControllerNeighbours {
public:
    EntryUpdateNeighbours(const AppModel& model, const ShellState& shell)
        : m_model(model)
        , m_shell(shell)
    {
    }
    bool workInFlight() const override { return AppCommands::workInFlight(m_model, m_shell); }

private:
    const AppModel& m_model;
    const ShellState& m_shell;
};

// The notice of data that cannot be saved is one of the model's cards.
class ModelSaveNotices final : public SaveTroubleNotice::Neighbours {
public:
    explicit ModelSaveNotices(AppModel& model)
        : m_model(model)
    {
    }
    void postToast(ToastMessage toast) override { m_model.postToast(std::move(toast)); }
    void dismissToasts(const QString& key) override { m_model.dismissToasts(key); }

private:
    AppModel& m_model;
};

// The test drive reaches the window's own state through the shell, which may already be gone
// when the drive's last line arrives; its launch and accept go through the wiring.
class ShellDriveNeighbours final : public WorkDriveNeighbours {
public:
    ShellDriveNeighbours(AppModel* model, ShellState* shell, WorkWiring* work, QPointer<ReadinessWiring> readiness)
        : WorkDriveNeighbours(work)
        , m_model(model)
        , m_shell(shell)
        , m_readiness(std::move(readiness))
    {
    }
    bool runAutomationNow(const QUuid& automationID) override
    {
        return AutomationDrive::runAutomationNow(automationID);
    }
    bool openRunChat(const AutomationRun& run) override
    {
        return m_model && AutomationDrive::openRunChat(*m_model, run);
    }
    bool mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString>)> answer) override
    {
        return AutomationDrive::mergeRunCopy(run, std::move(answer));
    }
    std::optional<AutomationEditorRequest> automationEditor() const override
    {
        return m_shell ? m_shell->automationEditor() : std::nullopt;
    }
    bool setAutomationEditor(std::optional<AutomationEditorRequest> request) override
    {
        if (!m_shell)
            return false;
        m_shell->setAutomationEditor(std::move(request));
        return true;
    }
    bool refreshReadiness(QObject* context, std::function<void(const QList<PreflightCheck>&)> done) override
    {
        if (!m_readiness)
            return false;
        ReadinessRunner& runner = m_readiness->readiness().runner();
        QPointer<ReadinessRunner> held(&runner);
        QPointer<QObject> guard(context);
        // A run already under way ends at once here; the drive then reads the list it leaves.
        runner.run(UseMemory::No, [held, guard, done = std::move(done)] {
            if (held && guard)
                done(held->checks());
        });
        return true;
    }
    void showInspector(Inspector inspector) override
    {
        if (m_shell)
            m_shell->setInspectorShown(inspector == Inspector::Shown);
    }
    bool showTaskDetail(const QUuid& taskID) override
    {
        if (!m_shell)
            return false;
        m_shell->setTaskDetailID(taskID);
        return true;
    }
    QWidget* workItemCard(const WorkItem& item, QWidget* parent) override
    {
        TaskCardWiring* cards = TaskCardWiring::running();
        return cards ? cards->makeWorkItemCard(item, parent) : nullptr;
    }
    QWidget* taskCard(const BacklogTask& task, QWidget* parent) override
    {
        TaskCardWiring* cards = TaskCardWiring::running();
        return cards ? cards->makeTaskCard(task, parent) : nullptr;
    }

private:
    QPointer<AppModel> m_model;
    QPointer<ShellState> m_shell;
    QPointer<ReadinessWiring> m_readiness;
};

} // namespace

AppEntry::AppEntry(QApplication& app, Options options)
    : m_app(app)
    , m_options(std::move(options))
    , m_signals(std::make_unique<platform::QuitSignals>())
{
    // Quitting is the application's, not the window's: every way out passes here, also
    // with the main window closed.
    connect(&app, &QCoreApplication::aboutToQuit, this, &AppEntry::stopAndFlush);
    connect(m_signals.get(), &platform::QuitSignals::received, this, &AppEntry::quit);
    // Right-click menus and pop-ups get Alt letters too, in every language.
    kit::installMenuLetters(app);
}

AppEntry::~AppEntry()
{
    // Windows before the model they read.
    m_extra.reset();
    m_window.reset();
    m_decisions.reset();
    m_automationDoor.reset();
    // Its server before the model's share center that drives it.
    m_shares.reset();
    m_commands.reset();
    m_work.reset();
    m_week.reset();
    m_run.reset();
    // Its panel and keep-awake rule read the model.
    m_shell.reset();
    m_shellState.reset();
    m_model.reset();
    m_channel.reset();
}

std::optional<int> AppEntry::launch(const QStringList& arguments)
{
    qCInfo(lcLifecycle).noquote() << LaunchSteps::launchLine(QCoreApplication::applicationPid(), LaunchSteps::underDebugger());

    // A copy started for a new interface language waits until the one that started it is gone.
    if (const auto relaunch = InterfaceLanguage::relaunchIn(arguments)) {
        if (!InterfaceLanguage::waitForPredecessor(relaunch->predecessor))
            qCWarning(lcLifecycle) << "the copy that started this one is still running";
    }

    if (WindowFrames::splitLayoutToDrop(*AppSettingsStore::userDefaults(), RunContext::underTests())) {
        AppSettingsStore::removeValuesLater({WindowFrames::kSplitKey});
        qCInfo(lcLifecycle) << "discarded a split-view layout wider than its saved window";
    }

    // One copy per state folder, whatever its path or override.
    const QString stamp = m_options.buildStamp.isEmpty() ? SingleInstance::buildStamp() : m_options.buildStamp;
    m_channel = std::make_unique<platform::InstanceChannel>(Persistence::stateFolder(), stamp);
    const bool week = LaunchSteps::weekURLIn(arguments).has_value();
    if (SingleInstance::check(*m_channel, stamp, week) == SingleInstance::Outcome::OtherKept) {
        m_channel.reset();
        return 0;
    }
    connect(m_channel.get(), &platform::InstanceChannel::quitRequested, this, [this] {
        qCInfo(lcLifecycle) << "a newer Orvane asked this one to quit";
        if (m_options.onQuitRequest)
            m_options.onQuitRequest();
        else
            quit();
    });
    connect(m_channel.get(), &platform::InstanceChannel::activateRequested, this, &AppEntry::bringForward);
    connect(m_channel.get(), &platform::InstanceChannel::weekRequested, this, &AppEntry::bringForward);

    // Last: the saved interface language, before any widget exists.
    InterfaceLanguage::activate(AppSettingsStore().load().interfaceLanguage);
    return std::nullopt;
}

void AppEntry::languageChanged(AppLanguage language)
{
    InterfaceLanguage::activate(language);
    if (RunContext::underTests() || LaunchSteps::underDebugger()) {
        qCInfo(lcLifecycle) << "interface language applied without relaunch while debugging";
        return;
    }
    // A driven copy answers its script and keeps its pending writes: a relaunch would end it
    // before the reply, skipping the steps of quitting.
    if (m_model && TestDrive::armedOn(*m_model)) {
        qCInfo(lcLifecycle) << "interface language applied without relaunch while the test drive runs";
        return;
    }
    // Only once the successor runs does this copy go; it waits for this one to be gone.
    if (InterfaceLanguage::startSuccessor(language))
        quit();
}

void AppEntry::build()
{
    // The toolkit's lazy first reads of cursors and fonts, done now on a pool thread.
    if (!RunContext::underTests())
        kit::ToolkitWarmup::start();
    ModelCreation::prepareChannel(AppChannel::isDevChannel() ? ModelCreation::Channel::Development
                                                             : ModelCreation::Channel::Ordinary,
                                  QProcessEnvironment::systemEnvironment());
    m_model = ModelCreation::create({}, std::make_unique<EntrySettingsNeighbours>(*this), &placeAreaParts);
    m_model->projects().setKindDetector(&ProjectFacts::detectKind);
    // Told from the first failed write on, for as long as anything waits for the disk.
    new SaveTroubleNotice(SaveTrouble::shared(), std::make_unique<ModelSaveNotices>(*m_model), m_model.get());
    // The readiness checks and the products meet through the sides handed to each here.
    auto* readiness = new ReadinessWiring(*m_model);
    auto* products = new ProductsWiring(*m_model, *readiness);
    readiness->meetProducts(*products);
    ModelRun::Options options;
    ScreenWiring::joinRun(*m_model, options);
    products->joinRun(options);
    readiness->joinRun(options);
    m_week = std::make_unique<WeekWiring>(*m_model);
    m_week->joinRun(options);
    RunSessionPort* runSessions = AutomationWiring::joinRun(*m_model, options);
    ChatArea::Run made = ChatArea::createRun(*m_model, std::move(options));
    m_model->setChatRunNeighbours(std::make_unique<PhaseChatRunNeighbours>(*m_model));
    made.chats->setRunSessions(runSessions);
    AutomationWiring::chatsMade(made.chats);
    m_run = std::move(made.run);
    const QPointer<ChatArea> chats(made.chats);
    // A failed delivery's repair gets its fenced agent and files its incidents; leftovers of a
    // crashed launch end, and the error-report switch reaches the report outbox.
    RepairWiring::attach(*m_model, *made.chats);
    m_work = std::make_unique<WorkWiring>(*m_model, *m_run, made.chats);
    WorkWiring* work = m_work.get();
    // The products first: they go first with the run, and their gate runs the readiness checks.
    products->attach(*m_run, chats);
    readiness->attach(*m_run, chats);
    // A launch asks the readiness gate first; a task the gate releases is launched again.
    work->setReadinessHold([readiness = QPointer(readiness)](const BacklogTask& task) {
        return readiness && readiness->gate().readinessGate(task);
    });
    products->setLaunch([work](const BacklogTask& task) { work->launch(task); });
    // A run's start waits on what the readiness screen says holds all work.
    AutomationWiring::setReadinessHold([readiness = QPointer(readiness)]() -> std::optional<QString> {
        return readiness ? readiness->gate().runHold() : std::nullopt;
    });
    work->foremanTurn().setReadinessGaps([readiness = QPointer(readiness)] {
        return readiness ? readiness->readiness().runner().gaps() : ReadinessGaps{};
    });
    m_shellState = std::make_unique<ShellState>();
    // The conversation's task entries and the test drive draw their cards through it; it
    // goes with the task wiring, before the shell's state.
    new TaskCardWiring(*m_model, *work, m_shellState.get(), chats, &work->tasks());
    kit::Theme::shared().setAppearance(m_model->settings().appearance);

    m_updateNeighbours = std::make_unique<EntryUpdateNeighbours>(*m_model, *m_shellState);
    m_updates = std::make_unique<UpdateController>(*m_updateNeighbours);
    AppModel* model = m_model.get();
    ShellState* shellState = m_shellState.get();
    // No updater on Linux: the package manager updates the application.

    ModelRun* run = m_run.get();
    m_commandNeighbours = std::make_unique<EntryCommandNeighbours>(*this, *run);
    m_commands = std::make_unique<AppCommands>(*m_model, *m_shellState, m_updates.get(), *m_commandNeighbours);

    registerShellPieces();
    m_phoneLink = std::make_unique<PhoneLinkWiring>(*m_model, chats);
    m_phoneLink->registerPieces(SurfaceFactory::shared());
    if (m_week)
        m_week->followPhones(*m_phoneLink);
    m_shares = std::make_unique<ShareWiring>(*m_model);
    registerAreaScreens(SurfaceFactory::shared(), chats, shellState);
    registerProductsScreen(SurfaceFactory::shared(), shellState);
    registerAutomationsScreen(SurfaceFactory::shared(), shellState);
    registerPipelineLibrary(SurfaceFactory::shared());
    registerPipelineEditorScreen(SurfaceFactory::shared());
    registerSkillsScreen(SurfaceFactory::shared());
    registerBrowserScreen(SurfaceFactory::shared());
    registerSettingsWindow(SurfaceFactory::shared(), *m_model, m_week.get());
    readiness->registerSurfaces(SurfaceFactory::shared());
    m_decisions = std::make_unique<DecisionWiring>(*m_model, chats, SurfaceFactory::shared());
    m_phoneLink->reach().decisions = &m_decisions->desk();
    m_phoneLink->reach().workItemReport = [work](const WorkItem& item, QObject* context, auto done) {
        work->buildWorkItemReport(item, context, std::move(done));
    };
    m_phoneLink->reach().productReport = [work](const QUuid& productID, QObject* context, auto done) {
        work->buildProductReport(productID, context, std::move(done));
    };
    phone::handTasksToPhones(m_phoneLink->link(), &work->tasks());
    phone::watchHome(*m_model, m_phoneLink->link(), {readiness, &m_decisions->desk().logs(), m_week ? &m_week->step() : nullptr});
    m_automationDoor = std::make_unique<AutomationDoorWiring>(*m_model);
    wireBrowserRuns(*m_model, m_phoneLink ? &m_phoneLink->link() : nullptr);
    // Older model downloads move into the store and a missing model is fetched, once a start,
    // in the background.
    media::WhisperTranscriber::shared().prefetchModel(ComposerDictation::language(m_model->settings()));
    // A task's report shows its review; the viewer goes before the work wiring.
    m_decisions->setReportReview(&work->tasks().review());
    m_window = std::make_unique<MainWindow>();
    new FirstDrawLog(m_window.get());
    new MenuCommands(*m_commands, *m_window);
    WindowFrames::restore(*AppSettingsStore::userDefaults(), *m_window, nullptr);

    m_extra = std::make_unique<platform::MenuBarExtra>();
    connect(m_extra.get(), &platform::MenuBarExtra::openRequested, this, &AppEntry::bringForward);
    connect(m_extra.get(), &platform::MenuBarExtra::quitRequested, this, &AppEntry::quit);
    m_shell = std::make_unique<ShellServices>(*m_model, *m_shellState, *m_window, m_extra.get(), [this] { quit(); },
                                              ShellServices::defaultBuses(), std::make_shared<ShellStatusNeighbours>(*m_model));
    // Without a tray there is no way back to a closed window: closing it quits.
    QApplication::setQuitOnLastWindowClosed(!m_extra->isShown());

    // The test drive is armed with the model's start, in the same turn of the event loop, so
    // its first reading comes after the services are up and before any background task ends.
    // The run folds transcripts against the stored entries and ends and launches the stored
    // tasks: it starts once both are read, which happens behind the window.
    WeekWiring* week = m_week.get();
    QPointer<ReadinessWiring> checks(readiness);
    QTimer::singleShot(0, m_run.get(), [run, chats, model, shellState, work, week, checks] {
        model->conversations().whenEntriesLoaded(run, [run, chats, model, shellState, work, week, checks] {
            model->backlog().whenTasksLoaded(run, [run, chats, model, shellState, work, week, checks] {
                run->start();
                week->start();
                TestDrive::armFromEnvironment(*model, chats,
                                              std::make_unique<ShellDriveNeighbours>(model, shellState, work, checks));
            });
        });
    });
}

void AppEntry::bringForward()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppEntry::quit()
{
    QCoreApplication::quit();
}

void AppEntry::stopAndFlush()
{
    if (m_stopped)
        return;
    m_stopped = true;
    qCInfo(lcLifecycle) << "quitting: stopping the model and writing what is pending";
    // An edit made in an editor's last moment waits for its pause: it is written now, while
    // the engine can still take it.
    if (!PipelineEditorState::saveEveryEditorAndWait(kEditorSaveLimit))
        qCWarning(lcLifecycle) << "quitting: a pipeline editor's last write did not end in time";
    if (m_run)
        m_run->stop();
    if (m_phoneLink)
        m_phoneLink->link().stop();
    // On the settings writer, whose saves are waited for below.
    if (m_window)
        WindowFrames::saveLater(*m_window, nullptr);
    CoalescedWrites::shared().flushAll();
    // The last settings save and the stopped services' heartbeat removals land before the end.
    AppSettingsStore::waitForSaves();
    RequestFolderService::flushHeartbeats();
}

void AppEntry::finish()
{
    stopAndFlush();
    // No child outlives the application.
    ProcessRunner::stopAll();
    // Work still on the pool may post to the main thread; it ends while the application
    // object exists.
    QThreadPool::globalInstance()->waitForDone();
    // Writes scheduled by the last replies land too.
    CoalescedWrites::shared().flushAll();
    AppSettingsStore::waitForSaves();
    RequestFolderService::flushHeartbeats();
    Trace::waitForLines();
    // The state folder is free for the next copy only now.
    if (m_channel)
        m_channel->release();
}

} // namespace orvane::app
