#include "app/wiring/AutomationWiring.h"

#include "app/wiring/AfterRunWiring.h"
#include "automations/ending/RunEnd.h"
#include "automations/release/RunRelease.h"
#include "automations/stopping/RunStop.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/sessions/ChatSessions.h"
#include "engine/client/SupervisorClient.h"
#include "platform/IdleTime.h"

#include "agents/ClaudeCodeConfig.h"
#include "automations/AutomationArea.h"
#include "automations/briefing/RunTrust.h"
#include "automations/copy/OffThread.h"
#include "automations/session/RunSessionContext.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ChatRunLookup.h"
#include "chat/sessions/RunSessionPort.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/JobFolders.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/WorkCopies.h"
#include "automations/sources/WatchSources.h"
#include "automations/sources/local/CalendarSource.h"
#include "automations/watches/WatchTick.h"
#include "automations/web/WebWatchChecks.h"
#include "chat/phase/ChatPhase.h"
#include "core/AppModel.h"
#include "core/services/RefreshNeighbours.h"
#include "model/common/Log.h"
#include "persistence/AppSettingsStore.h"
#include "model/common/RunContext.h"
#include "platform/FolderEvents.h"
#include "platform/FreedesktopNotifications.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

#include <mutex>

namespace orvane::app {

namespace {

// The calendar folder the looks read, off the main thread: set from the user default at the
// first use and whenever the user chooses another.
class CalendarFolderChoice final {
public:
    QString get()
    {
        const std::lock_guard lock(m_lock);
        if (!m_read) {
            m_folder = AutomationWiring::calendarFolder();
            m_read = true;
        }
        return m_folder;
    }
    void set(QString folder)
    {
        const std::lock_guard lock(m_lock);
        m_folder = std::move(folder);
        m_read = true;
    }

private:
    std::mutex m_lock;
    QString m_folder;
    bool m_read = false;
};

CalendarFolderChoice& chosenCalendarFolder()
{
    static CalendarFolderChoice choice;
    return choice;
}

QPointer<AutomationArea>& runningArea()
{
    static QPointer<AutomationArea> area;
    return area;
}

// What the chats ask of runs, answered by the runs' session context and the area.
class AutomationRunSessions final : public RunSessionPort {
public:
    AutomationRunSessions(AppModel& model, AutomationArea& area)
        : m_model(&model)
        , m_area(&area)
        , m_lookup(model.automations(), model.products(), model.projects())
        , m_context(model.automations(), contextNeighbours(model, area))
    {
    }

    QString runBrief(const Chat& chat, const std::optional<WorkCopy>& copy) const override
    {
        return m_context.runBriefContext(chat.id, copy);
    }
    std::optional<QString> newerRunRefusal(const Chat& chat) const override { return m_context.newerRunRefusal(chat.id); }
    void runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                std::function<void(std::expected<Project, ChatCopyRefusal>)> done) override
    {
        m_context.runFolder(chat.id, context, [project, done = std::move(done)](RunSessionContext::FolderAnswer answer) {
            if (!answer) {
                done(std::unexpected(ChatCopyRefusal{answer.error().message, answer.error().needsYou,
                                                     answer.error().startAgain}));
                return;
            }
            Project there = project;
            if (*answer)
                there.path = **answer;
            done(there);
        });
    }
    void runStartRefusal(const Chat& chat, int exitStatus, const QString& output) override
    {
        if (!m_model || !m_area || !chat.automationRunID)
            return;
        const std::optional<AutomationRun> run = m_model->automations().run(*chat.automationRunID);
        if (!run || AutomationRun::isEnded(run->state))
            return;
        m_area->decisions().failRun(run->id, RunSessionContext::startRefusalNote(exitStatus, output));
    }
    void runAutomationNow(const QUuid& automationID) override
    {
        if (m_area)
            m_area->begin().runAutomationNow(automationID);
    }

private:
    RunSessionContext::Neighbours contextNeighbours(AppModel& model, AutomationArea& area)
    {
        AppModel* m = &model;
        AutomationState* state = &area.state();
        return RunSessionContext::Neighbours{
            .chat = [m](const QUuid& id) { return m->conversations().chat(id); },
            .chatWorking = [m](const QUuid& id) { return ChatPhase(*m).directChatPhase(id).isBusy(); },
            .chatSending = [m](const QUuid& id) { return m->sendingChatIDs().contains(id); },
            .runFolderPolicy = [this](const Automation& automation) { return m_lookup.runFolderPolicy(automation); },
            .jobFolder = [](const QUuid& id) { return JobFolders::jobFolder(id); },
            .copyBusy = [state](const QUuid& id) { return state->isMarked(AutomationState::Mark::CopyOperation, id); },
        };
    }

    QPointer<AppModel> m_model;
    QPointer<AutomationArea> m_area;
    ChatRunLookup m_lookup;
    RunSessionContext m_context;
};

class AutomationRefreshNeighbours final : public RefreshNeighbours {
public:
    AutomationRefreshNeighbours(AppModel& model, std::unique_ptr<RefreshNeighbours> inner)
        : m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
        , m_sources(WatchSources::Options{
              .network = &m_web,
              .calendar = std::make_shared<watches::IcsFolderCalendar>([] { return chosenCalendarFolder().get(); }),
              .active = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
          })
        , m_area(model.automations(), areaNeighbours(model))
        , m_sessions(model, m_area)
    {
        runningArea() = &m_area;
        runningNeighbours() = this;
        AfterRunWiring::offer(model, m_after, [this](const Chat& chat, int exitStatus, const QString& output) {
            m_sessions.runStartRefusal(chat, exitStatus, output);
        });
    }
    ~AutomationRefreshNeighbours() override
    {
        if (runningNeighbours() == this)
            runningNeighbours() = nullptr;
    }

    static AutomationRefreshNeighbours*& runningNeighbours()
    {
        static AutomationRefreshNeighbours* running = nullptr;
        return running;
    }

    // The run's chats, made after the run: the endings reach the chats' reports and stops
    // through them.
    void chatsMade(ChatArea* chats)
    {
        m_chats = chats;
        if (!chats)
            return;
        chats->reports().setRunHooks(ChatReportRequests::RunHooks{
            .stopRunAnswering =
                [this](const AutomationRun& run, std::function<void()> done) {
                    m_stop->stopRunAnswering(run.id, [done = std::move(done)](bool) { done(); });
                },
            .stillWorkingRefusal = [this](const AutomationRun& run) { return m_stop->stillWorkingRefusal(run); },
        });
    }
    [[nodiscard]] RunStop& stops() { return *m_stop; }
    [[nodiscard]] const AfterRunWork& afterRun() const { return m_after; }
    [[nodiscard]] bool reportBeingMade(const QUuid& chatID) const
    {
        return m_chats && m_chats->state().has(ChatState::Mark::GeneratingReport, chatID);
    }

    [[nodiscard]] RunSessionPort* sessions() { return &m_sessions; }
    void setReadinessHold(std::function<std::optional<QString>()> hold) { m_readinessHold = std::move(hold); }

    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now) override
    {
        m_inner->reviveStalledInstances(snapshot, now);
    }
    void tickRunCopies(const QDateTime& now, std::function<void()> done) override
    {
        m_area.tick().tick(now, [this, now, done = std::move(done)]() mutable {
            m_inner->tickRunCopies(now, std::move(done));
        });
    }
    void checkFollowedChats(const SupervisorSnapshot& snapshot) override { m_inner->checkFollowedChats(snapshot); }

private:
    std::unique_ptr<RefreshNeighbours> m_inner;
    platform::InotifyFolderEvents m_folders;
    WebWatchChecks m_web;
    WatchSources m_sources;
    std::unique_ptr<FreedesktopNotifications> m_notices;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<IdleTime> m_idle =
        RunContext::underTests() ? std::unique_ptr<IdleTime>(new FixedIdleTime) : systemIdleTime();
    std::unique_ptr<RunStop> m_stop;
    AfterRunWork m_after;
    std::function<std::optional<QString>()> m_readinessHold;
    AutomationArea m_area;
    AutomationRunSessions m_sessions;

    AutomationArea::Neighbours areaNeighbours(AppModel& model)
    {
        if (!RunContext::underTests())
            m_notices = std::make_unique<FreedesktopNotifications>();
        AppModel* m = &model;
        const auto working = [m](const QUuid& chatID) {
            return m->sendingChatIDs().contains(chatID) || ChatPhase(*m).directChatPhase(chatID).isBusy();
        };
        AutomationArea::Neighbours n;
        n.begin = RunBeginning::Neighbours{
            .project = [m](const QUuid& id) { return m->projects().project(id); },
            .product = [m](const QUuid& id) { return m->products().product(id); },
            .claudeUsage = [m] { return m->snapshot().capacity.claude; },
            .chatIsWorking = working,
            .entriesInChat = [m](const QUuid& chatID) { return m->conversations().entriesInChat(chatID); },
            .appendEntry = [m](ConversationEntry entry) { m->conversations().append(std::move(entry)); },
            .postToast = [m](ToastMessage toast) { m->postToast(std::move(toast)); },
            .notices = m_notices.get(),
            .prepare = {},
            .now = [m] { return m->now(); },
        };
        n.tick.chatIsWorking = working;
        n.tick.copyChatSending = [m](const QUuid& copyID) {
            for (const QUuid& chatID : m->sendingChatIDs()) {
                const auto chat = m->conversations().chat(chatID);
                if (chat && chat->workCopyID == copyID)
                    return true;
            }
            return false;
        };
        // The engine run in a run's copy that no chat is bound to (its run has no record, or
        // was killed before its prompt was delivered): found by the copy's folder in the
        // engine's listing, and stopped as the chats stop one.
        const auto stopInCopy = [this, m](const WorkCopy& copy, std::function<void(bool)> done) {
            const QString folder = CanonicalPaths::canonicalPath(copy.path);
            std::optional<SupervisorInstance> found;
            for (const SupervisorInstance& instance : m->snapshot().instances)
                if (!folder.isEmpty() && CanonicalPaths::canonicalPath(instance.projectPath) == folder)
                    found = instance;
            if (!found || !m_chats)
                return done(false);
            qCInfo(lcState) << "stopping the engine run that no chat holds in" << copy.path;
            m_chats->sessions().stops().stopEngineRun(found->projectPath, found->session, [done](EngineStopOutcome o) {
                done(o.kind == EngineStopOutcome::Kind::Stopped);
            });
        };
        n.tick.stopUnrecordedRun = stopInCopy;
        n.briefing = briefingNeighbours(model);
        n.readinessHold = [this]() -> std::optional<QString> { return m_readinessHold ? m_readinessHold() : std::nullopt; };
        n.watches = [this, m](WatchRunStarts& starts) {
            return std::make_unique<WatchTick>(m->automations(), m_sources, starts, &m_folders,
                                               [m] { return m->now(); });
        };

        // After a run: merges, closing, the sweep, reports, continuing and chat copies.
        m_after = AfterRunWiring::make(model, [this] { return &m_area; }, [this] { return m_chats.data(); });
        m_after.fill(n.steps);

        // How runs end, let go of their copies and are stopped.
        const auto chatOf = [m](const QUuid& id) { return m->conversations().chat(id); };
        const auto sending = [m](const QUuid& id) { return m->sendingChatIDs().contains(id); };
        const auto phaseWorking = [m](const QUuid& id) { return ChatPhase(*m).directChatPhase(id).isBusy(); };
        const auto reporting = [this](const QUuid& id) {
            return m_chats && m_chats->state().has(ChatState::Mark::GeneratingReport, id);
        };
        m_stop = std::make_unique<RunStop>(m->automations(), RunStop::Neighbours{
            .now = [m] { return m->now(); },
            .chat = chatOf,
            .chatWorking = phaseWorking,
            .chatSending = sending,
            .reportBeingMade = reporting,
            .stopChatAnswer = [this](const QUuid& id) { if (m_chats) m_chats->sessions().stops().stopChatAnswer(id); },
            .instances = [m](std::function<void(std::vector<SupervisorInstance>)> done) {
                SupervisorClient* client = &m->client();
                client->perform(m, [client] { return client->instances(); }, std::move(done));
            },
            .stopEngineRun = [this](const QString& folder, const QString& session, std::function<void(bool)> done) {
                if (!m_chats)
                    return done(false);
                m_chats->sessions().stops().stopEngineRun(folder, session, [done](EngineStopOutcome o) {
                    done(o.kind == EngineStopOutcome::Kind::Stopped);
                });
            },
            .entriesInChat = [m](const QUuid& id) { return m->conversations().entriesInChat(id); },
            .appendEntry = [m](ConversationEntry entry) { m->conversations().append(std::move(entry)); },
            .sweep = [this] { m_area.tick().copySweepPass([] {}); },
        });
        n.steps.ending = makeRunEndSteps(m->automations(), RunEnd::Neighbours{
            .now = [m] { return m->now(); },
            .chat = chatOf,
            .lastUserEntry = [m](const QUuid& id) -> std::optional<QUuid> {
                const QList<ConversationEntry> entries = m->conversations().entriesInChat(id);
                for (auto it = entries.crbegin(); it != entries.crend(); ++it)
                    if (it->kind == ConversationEntry::Kind::User)
                        return it->id;
                return std::nullopt;
            },
            .chatWorking = phaseWorking,
            .chatSending = sending,
            .reportBeingMade = reporting,
            .entriesInChat = [m](const QUuid& id) { return m->conversations().entriesInChat(id); },
            .appendEntry = [m](ConversationEntry entry) { m->conversations().append(std::move(entry)); },
            .chatError = [m](const QUuid& id) -> std::optional<QString> {
                const auto it = m->chatErrors().constFind(id);
                return it == m->chatErrors().cend() ? std::nullopt : std::optional(*it);
            },
            .engineInstance = [m](const ChatSessionBinding& b) { return ChatPhase(*m).engineInstance(b); },
            .readingWhole = [m] { return m->snapshot().instancesWhole; },
            .idle = m_idle.get(),
            .failRun = [this](const QUuid& id, const QString& text) { m_area.decisions().failRun(id, text); },
            .prepare = [this](const QUuid& id) { m_area.startPreparing(id); },
            .requestReport = [this](const QUuid& chatID) {
                if (m_chats)
                    m_chats->reports().requestChatReport(chatID, ChatReportRequests::Asked::ByApplication);
            },
            .postNotice = [this](const QString& title, const QString& body) { m_area.begin().postAutomationNotice(title, body); },
            .stopRunAnswering = [this](const QUuid& id, std::function<void()> done) {
                m_stop->stopRunAnswering(id, [done](bool) { done(); });
            },
            .sweep = [this] { m_area.tick().copySweepPass([] {}); },
            .stopEngineInCopy = stopInCopy,
        });
        std::shared_ptr<CopyHandoffSteps> handoff = n.steps.handoff;
        n.steps.release = makeRunReleaseSteps(m->automations(), RunRelease::Neighbours{
            .now = [m] { return m->now(); },
            .instances = [m] { return m->snapshot().instances; },
            .instancesWhole = [m] { return m->snapshot().instancesWhole; },
            .chat = chatOf,
            .reportBeingMade = reporting,
            .task = {},
            .noticeOutsideMerge = [handoff](const QUuid& runID, std::function<void()> done) {
                handoff->noticeOutsideMerge(runID, std::move(done));
            },
        });
        return n;
    }

    // The run's folder readied off the GUI thread, its chat in the model's store, its first
    // message through the model's chat sending.
    RunBriefing::Neighbours briefingNeighbours(AppModel& model)
    {
        AppModel* m = &model;
        QPointer<AppModel> alive(m);
        return RunBriefing::Neighbours{
            .trustCopyFolder =
                [alive](const WorkCopy& copy, std::function<void()> done) {
                    automations::offThread<int>(
                        alive,
                        [copy] {
                            return int(RunTrust::trustRunFolder(copy.path, copy.sourcePath,
                                                                ClaudeCodeConfig::personalFile()));
                        },
                        [alive, copy, done](int) {
                            // The tool-server decisions of the project folder hold in the copy.
                            alive->client().commands().mcpCarry(copy.sourcePath, copy.path, alive,
                                                                [done](const CommandResult&) { done(); });
                        });
                },
            .trustJobFolder =
                [alive](const QString& folder, std::function<void()> done) {
                    // The automation's own folder, made by the application: no repository's
                    // hooks come with it.
                    automations::offThread<bool>(
                        alive, [folder] { return ClaudeCodeConfig::markTrusted(folder, ClaudeCodeConfig::personalFile()); },
                        [done](bool) { done(); });
                },
            .makeJobFolder = [](const QUuid& id, const QString& name) { return JobFolders::ensureJobFolder(id, name); },
            .jobsFolder = [] { return QDir(WorkCopies::root()).filePath(QStringLiteral("jobs")); },
            .releaseOlderJobSessions =
                [this](const Automation& automation, const QUuid& runID, std::function<void()> done) {
                    m_stop->releaseOlderJobSessions(automation, runID, std::move(done));
                },
            .failRun = {},
            .releaseRunCopy = {},
            .chat = [m](const QUuid& id) { return m->conversations().chat(id); },
            .addChat = [m](Chat chat) { m->conversations().addChat(std::move(chat)); },
            .setPipelineID = [m](const QString& pipeline, const QUuid& id) { m->conversations().setPipelineID(pipeline, id); },
            .send =
                [m](const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) {
                    // The chats' sending door is the model's child once the run's chats exist.
                    if (auto* sending = m->findChild<ChatSending*>(QString(), Qt::FindDirectChildrenOnly))
                        sending->sendToChat(text, {}, productID, chatID, messageID, ChatSending::WorkedOn::Leave);
                },
            .now = [m] { return m->now(); },
        };
    }
};

} // namespace

RunSessionPort* AutomationWiring::joinRun(AppModel& model, ModelRun::Options& options)
{
    auto neighbours = std::make_unique<AutomationRefreshNeighbours>(model, std::move(options.neighbours));
    RunSessionPort* sessions = neighbours->sessions();
    options.neighbours = std::move(neighbours);
    return sessions;
}

void AutomationWiring::chatsMade(ChatArea* chats)
{
    if (auto* running = AutomationRefreshNeighbours::runningNeighbours())
        running->chatsMade(chats);
}

void AutomationWiring::setReadinessHold(std::function<std::optional<QString>()> hold)
{
    if (auto* running = AutomationRefreshNeighbours::runningNeighbours())
        running->setReadinessHold(std::move(hold));
}

bool AutomationWiring::reportBeingMade(const QUuid& chatID)
{
    auto* running = AutomationRefreshNeighbours::runningNeighbours();
    return running && running->reportBeingMade(chatID);
}

RunStop* AutomationWiring::stops()
{
    auto* running = AutomationRefreshNeighbours::runningNeighbours();
    return running ? &running->stops() : nullptr;
}

const AfterRunWork* AutomationWiring::afterRun()
{
    auto* running = AutomationRefreshNeighbours::runningNeighbours();
    return running ? &running->afterRun() : nullptr;
}

AutomationArea* AutomationWiring::area()
{
    return runningArea();
}

void AutomationWiring::setCalendarFolder(const QString& folder)
{
    AppSettingsStore::setValuesLater(QVariantMap{{QStringLiteral("calendarFolder"), folder}});
    chosenCalendarFolder().set(folder);
}

QString AutomationWiring::calendarFolder()
{
    return AppSettingsStore::userDefaults()->value(QStringLiteral("calendarFolder")).toString();
}

} // namespace orvane::app
