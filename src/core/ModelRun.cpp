/*
 * Drives one AppModel while the application runs: it refreshes the model from the engine in steps,
 * polls, starts and stops the request services, and settles the engine's installation. Small
 * adapter classes hand the queue control, worker answers, activity lines, poll loop and refresher
 * their access to the model, so those parts reach it through interfaces. Work on the engine folder
 * depends on the folder lock: while another copy holds it, refreshes finish without doing
 * anything, and a later refresh takes the folder over. The constructor only wires the parts;
 * start() must follow before a takeover or a folder move has any effect. Asynchronous callbacks
 * guard themselves with a QPointer or pass the run as context, as they may come back after it is
 * gone.
 */
#include "core/ModelRun.h"

#include "base/FolderLock.h"
#include "core/AnsweredDecisions.h"
#include "core/AppModel.h"
#include "core/BusyCount.h"
#include "core/ChatFeeds.h"
#include "core/Navigation.h"
#include "agents/codex/CodexModelCatalog.h"
#include "core/CardCopyCheck.h"
#include "core/EngineInstanceViews.h"
#include "core/PollLoop.h"
#include "core/QueueControl.h"
#include "core/Refresher.h"
#include "core/RunChoiceSettings.h"
#include "core/WorkerActivityLines.h"
#include "core/WorkerAnswers.h"
#include "core/services/AutomationDoor.h"
#include "core/services/ModelPart.h"
#include "core/services/ModelService.h"
#include "platform/PowerKeeper.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/ScreenAnswers.h"
#include "engine/client/SnapshotReader.h"
#include "engine/client/SupervisorClient.h"
#include "engine/client/WorkerEnvironmentProbe.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/DecisionKey.h"
#include "engine/files/InstanceQuestions.h"
#include "engine/process/ProcessRunner.h"
#include "model/chat/Chat.h"
#include "model/common/Log.h"
#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/run/RunStrategy.h"
#include "model/snapshot/WorkerEnvironment.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QPointer>

#include <utility>

namespace orvane {

namespace {

using namespace std::chrono_literals;

// The chat bound to the instance: the first chat, in stored order, whose session binding
// names the instance's folder and its run or Claude session.
std::optional<Chat> modelRunChatOf(const AppModel& model, const SupervisorInstance& instance)
{
    // Both paths go through the same canonicalPath before they are compared, so two spellings that
    // it maps to one string still match. The instance's side is computed once, ahead of the loop.
    const QString folder = CanonicalPaths::canonicalPath(instance.projectPath);
    for (const Chat& chat : model.conversations().chats()) {
        // The session test comes first because the path after it dereferences the optional; a chat
        // without a binding is passed over.
        if (!chat.session || CanonicalPaths::canonicalPath(chat.session->projectPath) != folder)
            continue;
        const ChatSessionBinding& binding = *chat.session;
        // Both ids must be present. Comparing the optionals directly would make two absent ids
        // equal and bind the instance to an unrelated chat in the same folder.
        const bool sameRun = binding.activeRunID && instance.runID && *binding.activeRunID == *instance.runID;
        const bool sameSession =
            binding.claudeSessionID && instance.sessionID && *binding.claudeSessionID == *instance.sessionID;
        // One match is enough: a chat whose stored run id is out of date is still found by its
        // Claude session, and the other way round.
        if (sameRun || sameSession)
            return chat;
    }
    return std::nullopt;
}

} // namespace

// The constructor asks for the reader once and gives it to ActivityNeighbours, so an override that
// answers differently later changes nothing for an existing run.
WorkerActivityLines::ActivityReader ModelRunNeighbours::activityReader() const
{
    return &WorkerActivityLines::transcriptActivity;
}

void ModelRunNeighbours::loadCodexModels(QObject* context, std::function<void(const CodexModelCatalog&)> done)
{
    CodexModelCatalog::load(context, std::move(done));
}

// settleEngine() asks this twice around an installation, so an override has to report the state at
// the time of the call and not a remembered one.
EngineInstaller::State ModelRunNeighbours::engineState() const
{
    return EngineInstaller::state();
}

void ModelRunNeighbours::installEngine(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done)
{
    EngineInstaller::install(context, std::move(done));
}

void ModelRunNeighbours::installWorkerSettings(const QString& folder, QObject* context, std::function<void(bool)> done)
{
    EngineInstaller::installWorkerSettings(folder, context, std::move(done));
}

// Queue control: events, notices and the refresh of the model, the queue runner and the stop
// of the engine.
class ModelRun::QueueNeighbours final : public QueueControlNeighbours {
public:
    // Built in the body of the run's constructor, when m_model is already bound. It keeps
    // references only and must not outlive the run.
    explicit QueueNeighbours(ModelRun& run)
        : m_run(run)
        , m_model(run.m_model)
    {
    }
    void appendEvent(const AppEvent& event) override { m_model.events().append(event); }
    void postNotice(NoticeKind kind, const QString& text) override { m_run.postNotice(kind, text); }
    void refresh(std::function<void()> done) override { m_run.refresh(Refresher::Full::No, std::move(done)); }
    RunStrategy queueStrategy() const override
    {
        // Built anew at each call, so a queue started after a settings change or a new model list
        // uses the current values.
        return RunStrategy{}.make(m_model.settings(), m_model.claudeModels(), QString());
    }
    void startQueueRunner(const RunStrategy& strategy, QObject* context, Done done) override
    {
        m_model.client().commands().startQueueRunner(strategy, context, std::move(done));
    }
    void stopAll(QObject* context, Done done) override { m_model.client().commands().stopAll(context, std::move(done)); }
    QDateTime now() const override { return m_model.now(); }

private:
    ModelRun& m_run;
    AppModel& m_model;
};

// Answers to waiting workers: the engine's three ways of answering and the model's records.
class ModelRun::AnswerNeighbours final : public WorkerAnswersNeighbours {
public:
    explicit AnswerNeighbours(ModelRun& run)
        : m_run(run)
        , m_model(run.m_model)
    {
    }
    void answerCodexDecision(const QString& slug, const QString& id, const QString& choice, QObject* context,
                             std::function<void(bool)> done) override
    {
        // Signing may wait on the keyring: off the main thread, on the client's executor.
        const QString stateDir = m_model.client().paths().stateDir;
        // The time is taken here and not on the executor, so the answer carries the moment it was
        // given even if the signing waits. The work captures copies only and touches neither the
        // model nor this object from the other thread.
        const QDateTime now = m_model.now();
        m_model.client().perform(
            context,
            [stateDir, slug, id, choice, now] {
                return InstanceQuestions(stateDir, DecisionKey::shared()).answerCodexDecision(slug, id, choice, now);
            },
            std::move(done));
    }
    void answerQuestion(const QString& slug, const QString& text, QObject* context,
                        std::function<void(AnswerPickup)> done) override
    {
        m_model.client().workers().offerAnswer(slug, text, context, std::move(done));
    }
    void answerTerminal(const SupervisorInstance& instance, const QString& text, QObject* context,
                        std::function<void(const CommandResult&)> done) override
    {
        // An instance without a pending question passes an empty one on instead of dereferencing
        // an absent optional.
        m_model.client().screenAnswers().answerShownQuestion(instance.session, instance.pendingQuestion.value_or(PendingUserQuestion{}),
                                                            text, instance.slug, context, std::move(done));
    }
    std::optional<BacklogTask> instanceTask(const SupervisorInstance& instance) const override
    {
        // The views object lives only for this call, so the task found through it is returned as a
        // copy, not as a pointer.
        const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
        if (const BacklogTask* task = views.instanceTask(instance))
            return *task;
        return std::nullopt;
    }
    void markWorkedOn(const QUuid& product) override { m_model.products().markWorkedOn(product); }
    void markAnswered(const QString& id) override { m_model.answeredDecisions().markAnswered(id); }
    void unmarkAnswered(const QString& id) override { m_model.answeredDecisions().unmark(id); }
    // The screen answer is recorded for the engine by the terminal answer itself.
    void recordScreenAnswer(const SupervisorInstance&, const QDateTime&) override {}
    std::optional<Chat> chatOfInstance(const SupervisorInstance& instance) const override
    {
        // Looked up again at each call, so a chat bound to the instance since the last answer is
        // found.
        return modelRunChatOf(m_model, instance);
    }
    // Chat sending has not handed in its way into chats: a late answer has no chat to go to.
    bool sendToChat(const QString&, const Chat&) override { return false; }
    void appendEvent(const AppEvent& event) override { m_model.events().append(event); }
    void postNotice(NoticeKind kind, const QString& text) override { m_run.postNotice(kind, text); }
    void refresh(std::function<void()> done) override { m_run.refresh(Refresher::Full::No, std::move(done)); }
    QDateTime now() const override { return m_model.now(); }

private:
    ModelRun& m_run;
    AppModel& m_model;
};

// The worker activity lines and branches the model shows, read with the run's reader.
class ModelRun::ActivityNeighbours final : public WorkerActivityLinesNeighbours {
public:
    ActivityNeighbours(ModelRun& run, ActivityReader reader)
        : m_run(run)
        , m_model(run.m_model)
        , m_reader(std::move(reader))
    {
    }
    const SupervisorSnapshot& snapshot() const override { return m_model.snapshot(); }
    QHash<QString, WorkerActivityLine> activity() const override { return m_model.workerActivity(); }
    void setActivity(QHash<QString, WorkerActivityLine> lines) override { m_model.setWorkerActivity(std::move(lines)); }
    std::vector<Project> projects() const override { return m_model.projects().projects(); }
    // Branches are kept in the run itself, while the activity lines are stored in the model.
    QHash<QUuid, QString> branches() const override { return m_run.m_currentBranches; }
    void setBranches(QHash<QUuid, QString> branches) override { m_run.m_currentBranches = std::move(branches); }
    ActivityReader activityReader() const override { return m_reader; }
    QDateTime now() const override { return m_model.now(); }

private:
    ModelRun& m_run;
    AppModel& m_model;
    ActivityReader m_reader;
};

// The poll loop's period, the run's refresh and the reload of both model lists.
class ModelRun::LoopNeighbours final : public PollLoopNeighbours {
public:
    explicit LoopNeighbours(ModelRun& run)
        : m_run(run)
        , m_model(run.m_model)
    {
    }
    // Read from the settings at each call, so a changed period needs no new loop object.
    double pollSeconds() const override { return m_model.settings().pollSeconds; }
    void refresh(Refresher::Full full, std::function<void()> done) override
    {
        m_run.refresh(full, std::move(done));
    }
    void tickWeek(const QDateTime& now) override
    {
        // The weekly reaction is optional; without one the tick does nothing.
        if (m_run.m_tickWeek)
            m_run.m_tickWeek(now);
    }
    void reloadModelCatalogues(std::function<void()> done) override
    {
        ModelRun& run = m_run;
        // The Claude list is asked for once the Codex list has been read, but done does not wait
        // for it: done means that the Codex list is in and the Claude probe has been started.
        // Capturing run by reference holds because loadCodexModels() drops its callback when the
        // run is gone.
        run.loadCodexModels([&run, done = std::move(done)] {
            run.refreshClaudeModels();
            done();
        });
    }
    QDateTime now() const override { return m_model.now(); }

private:
    ModelRun& m_run;
    AppModel& m_model;
};

// The refresh's reactions in their fixed order: the engine's scripts and snapshot, the
// model's records, the run's own parts and the areas' reactions.
class ModelRun::RefreshSteps final : public RefresherNeighbours {
public:
    explicit RefreshSteps(ModelRun& run)
        : m_run(run)
        , m_model(run.m_model)
    {
    }
    void codexUsage(Done done) override { usage(QStringLiteral("codex-usage.sh"), 20s, std::move(done)); }
    void claudeUsage(Done done) override { usage(QStringLiteral("claude-usage.sh"), 25s, std::move(done)); }
    // The usage scripts are the engine's: at a fresh home's first start the engine is being
    // installed, and they run from the first full refresh after it is there.
    void usage(const QString& script, std::chrono::seconds timeout, Done done)
    {
        // A missing script still reports the step as done, so the refresh that waits for it can go
        // on.
        if (!m_model.client().hasEngineScript(script)) {
            done();
            return;
        }
        // The result is dropped: a script that failed or ran out of time ends the step just as a
        // successful one does.
        m_model.client().runEngineScript(script, timeout, &m_run, [done = std::move(done)](const CommandResult&) { done(); });
    }
    void probeEnvironment(Done done) override
    {
        // The environment passed to the callback is not used here; the step only waits for the
        // probe to end.
        m_model.client().environmentProbe().probe(m_model.now(), &m_run,
                                                  [done = std::move(done)](const std::optional<WorkerEnvironment>&) { done(); });
    }
    void readSnapshot(QObject* context, std::function<void(const SupervisorSnapshot&)> done) override
    {
        m_model.client().snapshot().take(context, std::move(done));
    }
    SupervisorSnapshot hideAnswered(const SupervisorSnapshot& read) const override
    {
        return m_model.answeredDecisions().hideAnswered(read);
    }
    void storeSnapshot(const SupervisorSnapshot& shown) override { m_model.setSnapshot(shown); }
    // Works on the snapshot stored in the model, so storeSnapshot() has to come before it for the
    // current reading to count.
    void reviveStalled() override { m_run.m_neighbours->reviveStalledInstances(m_model.snapshot(), m_model.now()); }
    void keepAwake() override { m_run.keepAwake(); }
    // The decision key is published at start and when the engine state folder moves, not on
    // every refresh.
    void refreshLiveStatus(const SupervisorSnapshot& read) override { m_model.projects().refreshLiveStatus(read); }
    void syncChatFeeds() override { m_run.syncChatFeeds(); }
    void tickRunCopies(Done done) override { m_run.m_neighbours->tickRunCopies(m_model.now(), std::move(done)); }
    void workerActivity(Done done) override { m_run.m_activity->refreshWorkerActivity(std::move(done)); }
    void branches(Done done) override { m_run.m_activity->refreshBranches(std::move(done)); }
    // With the stamp gone, the built-in branch of refreshReadiness() stamps anew whatever the age
    // of the last check.
    void clearReadinessStamp() override { m_model.setReadinessCheckedAt(std::nullopt); }
    void readiness(Done done) override { m_run.refreshReadiness(std::move(done)); }
    int tick() const override { return m_model.tick(); }

private:
    ModelRun& m_run;
    AppModel& m_model;
};

// Optional parts left out of the options get defaults here: the plain neighbour classes, and the
// process-wide answer on running under tests. The options are moved from piece by piece, the timer
// last in the body, so nothing may read a moved option again.
ModelRun::ModelRun(AppModel& model, Options options, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_underTests(options.underTests.value_or(RunContext::underTests()))
    , m_busy(std::make_unique<BusyCount>())
    , m_outside(options.outside ? std::move(options.outside) : std::make_unique<ModelRunNeighbours>())
    , m_neighbours(options.neighbours ? std::move(options.neighbours) : std::make_unique<RefreshNeighbours>())
    , m_settleEngine(std::move(options.settleEngine))
    , m_refreshReadiness(std::move(options.refreshReadiness))
    , m_tickWeek(std::move(options.tickWeek))
    , m_makeServices(std::move(options.makeServices))
{
    // Connected before the parts below are made, so the model's busy flag follows the counter from
    // the queue control's first use of it.
    connect(m_busy.get(), &BusyCount::busyChanged, this, [this](bool busy) { m_model.setBusy(busy); });
    connect(&m_model, &AppModel::settingsChanged, this, &ModelRun::followSettings);
    connect(&m_model, &AppModel::engineFolderMoved, this, &ModelRun::followEngineFolder);

    // Each adapter is made before the part that takes it by reference. The activity adapter also
    // needs m_outside, which the initializer list has already filled.
    m_queueNeighbours = std::make_unique<QueueNeighbours>(*this);
    m_queue = std::make_unique<QueueControl>(*m_busy, *m_queueNeighbours);
    m_answerNeighbours = std::make_unique<AnswerNeighbours>(*this);
    m_answers = std::make_unique<WorkerAnswers>(*m_answerNeighbours);
    m_activityNeighbours = std::make_unique<ActivityNeighbours>(*this, m_outside->activityReader());
    m_activity = std::make_unique<WorkerActivityLines>(*m_activityNeighbours);

    m_refreshSteps = std::make_unique<RefreshSteps>(*this);
    m_refresher = std::make_unique<Refresher>(*m_refreshSteps);

    m_loopNeighbours = std::make_unique<LoopNeighbours>(*this);
    m_loop = std::make_unique<PollLoop>(*m_loopNeighbours, m_model.now(), std::move(options.timer));
    connect(m_loop.get(), &PollLoop::tickChanged, this, [this](int tick) { m_model.setTick(tick); });
}

// Only the poll loop is halted here. Stopping services, letting the machine sleep and ending chat
// feeds belong to stop(), which the destructor does not call.
ModelRun::~ModelRun()
{
    m_loop->stop();
}

QDateTime ModelRun::modelCataloguesReadAt() const
{
    return m_loop->cataloguesReadAt();
}

// Derived from the current settings at each call. Code that has to notice a move compares it with
// m_servicesFolder, which keeps the folder the services were started on.
QString ModelRun::engineStateDir() const
{
    return m_model.settings().stateDirURL().toLocalFile();
}

void ModelRun::postNotice(NoticeKind kind, const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind == NoticeKind::Success ? ToastMessage::Kind::Success
                 : kind == NoticeKind::Error ? ToastMessage::Kind::Error
                                             : ToastMessage::Kind::Info;
    m_model.postToast(std::move(toast));
}

// A refresh passes two gates before it reaches the refresher: the engine folder must be this
// copy's to drive, and interrupted merges must be settled. The first gate ends the call at once,
// the second postpones it.
void ModelRun::refresh(Refresher::Full full, std::function<void()> done)
{
    // The copy that held the engine folder may have quit since: this one takes the engine over.
    if (!drivesEngine() && m_model.started() && m_model.takeEngineLock(engineStateDir()))
        followEngineFolder();
    // Asked a second time because the attempt above may just have changed the answer. done is
    // called although nothing was refreshed, so callers must not take it as proof of a new
    // snapshot.
    if (!drivesEngine()) {
        if (done)
            done();
        return;
    }
    if (m_settlingCheckouts) {
        // The waiting entry calls the refresher directly and does not pass the gates again. The
        // lambda is mutable so that done can be moved out of it, which is enough as an entry runs
        // once.
        m_refreshesAfterSettle.push_back([this, full, done = std::move(done)]() mutable {
            m_refresher->refresh(full, std::move(done));
        });
        return;
    }
    m_refresher->refresh(full, std::move(done));
}

// Only a lock known to be held elsewhere stops this copy. Any other last result counts as driving,
// so a folder that could not be locked for another reason does not block the application.
bool ModelRun::drivesEngine() const
{
    return m_model.engineLock().last() != FolderLock::Hold::HeldElsewhere;
}

void ModelRun::noteEngineElsewhere()
{
    ToastMessage toast;
    toast.text = uiText("Another copy of Orvane works with the engine in %@, so this one leaves that engine alone: it "
                        "starts no work there and answers no agents. Once the other copy quits, this one takes the engine "
                        "over; to work meanwhile, choose another engine state folder in Settings.",
                        {QDir::toNativeSeparators(engineStateDir())});
    toast.kind = ToastMessage::Kind::Error;
    // The key is what lets followEngineFolder() take this message away again once the engine is
    // driven from here.
    toast.key = QString::fromLatin1(kEngineElsewhereKey);
    m_model.postToast(std::move(toast));
}

void ModelRun::refreshReadiness(std::function<void()> done)
{
    // A readiness check handed in through the options replaces the age rule below entirely, and
    // calling done becomes its duty.
    if (m_refreshReadiness) {
        m_refreshReadiness(std::move(done));
        return;
    }
    const std::optional<QDateTime>& checked = m_model.readinessCheckedAt();
    // A missing stamp counts as due, and so does an age of exactly kReadinessAgeSeconds. A stamp
    // later than now, after the clock was set back, gives a negative age and is left alone.
    if (!checked || checked->secsTo(m_model.now()) >= kReadinessAgeSeconds) {
        // The readiness probes are not built yet: as under the test harness, only stamped.
        m_model.setReadinessCheckedAt(m_model.now());
    }
    if (done)
        done();
}

void ModelRun::loadCodexModels(std::function<void()> done)
{
    QPointer<ModelRun> self(this);
    m_outside->loadCodexModels(this, [self, done = std::move(done)](const CodexModelCatalog& read) {
        // When the run is gone its model may be too, so neither is touched and done is not called.
        // Callers therefore may not rely on done for their own clean-up.
        if (!self)
            return;
        self->m_model.offerCodexModels(read);
        if (done)
            done();
    });
}

// Both conditions are needed: the user's setting, and at least one folder in which the snapshot
// shows work. It uses its arguments only, so the rule can be checked without a run.
bool ModelRun::keepsAwake(const SupervisorSnapshot& snapshot, const AppSettings& settings)
{
    return settings.keepAwakeWhileWorking && !WorkerActivityLines::workingFolders(snapshot).empty();
}

void ModelRun::keepAwake()
{
    // A rule set on the power keeper takes over the decision completely; the hold below would
    // otherwise compete with it.
    if (PowerKeeperNeighbours* rule = m_model.power().neighbours()) {
        rule->refreshPowerKeeping();
        return;
    }
    // Called with No as well as Yes, so a refresh that finds no more work releases what an earlier
    // one held.
    m_model.power().hold(keepsAwake(m_model.snapshot(), m_model.settings()) ? PowerKeeper::Awake::Yes
                                                                             : PowerKeeper::Awake::No);
}

void ModelRun::syncChatFeeds()
{
    // The chat on screen is followed too, so its answers show while the user reads it.
    std::optional<QUuid> shown;
    // On any other route no chat counts as shown, and following then depends on the chats and the
    // snapshot alone.
    if (m_model.route().kind == Route::Kind::Product)
        shown = m_model.conversations().shownChatID(m_model.route().id);
    const std::vector<ChatFeeds::Wanted> wanted =
        ChatFeeds::wanted(m_model.conversations().chats(), m_model.snapshot(), shown);
    // The feeds get a clock and not a moment, so whatever they stamp later carries the time of
    // that call.
    const Clock clock = [this] { return m_model.now(); };
    ChatFeeds::sync(m_chatFeeds, wanted, m_model.conversations(), clock);
    // Comes after the sync, so the neighbours check the chats as they are followed now and not as
    // they were at the last refresh.
    m_neighbours->checkFollowedChats(m_model.snapshot());
}

// Decides by the installer's state. A development engine only gets its worker settings, a ready
// one needs nothing, an unavailable one sends the user to the preflight screen, and whatever
// remains is installed or left to the handed-in hook.
void ModelRun::settleEngine()
{
    const EngineInstaller::State state = m_outside->engineState();
    if (const auto* development = std::get_if<EngineInstaller::Development>(&state)) {
        // Nothing waits for the outcome: the empty callback means that a failure here neither
        // stops the launch nor changes the screen.
        m_outside->installWorkerSettings(development->folder, this, [](bool) {});
        return;
    }
    if (std::holds_alternative<EngineInstaller::Ready>(state))
        return;
    if (std::holds_alternative<EngineInstaller::Unavailable>(state)) {
        m_model.navigation().navigate(Route::of(Route::Kind::Preflight));
        return;
    }
    // The hook replaces the quiet installation below with everything after it, including the
    // second look at the engine and the move to the preflight screen.
    if (m_settleEngine) {
        m_settleEngine();
        return;
    }
    // Stale or not installed: install quietly, then look again.
    m_installingEngine = true;
    // An installation can outlast the run, so the callback holds a guarded pointer instead of
    // relying on this.
    QPointer<ModelRun> self(this);
    m_outside->installEngine(this, [self](const EngineInstaller::Outcome& outcome) {
        if (!self)
            return;
        self->m_installingEngine = false;
        // The client was made before the engine was there: its commands follow the new one,
        // or every engine script would run as a bare name that is nowhere on the PATH.
        if (outcome.installedAt)
            self->m_model.client().followEngine(*outcome.installedAt);
        // The engine is looked at again after the readiness check, not straight from the outcome.
        // The inner guard is needed as well, since a handed-in check may answer much later than
        // the installer did.
        self->refreshReadiness([self] {
            if (!self)
                return;
            const EngineInstaller::State after = self->m_outside->engineState();
            // Development counts as usable beside Ready, so only an engine that is still neither
            // leads to the preflight screen.
            if (!std::holds_alternative<EngineInstaller::Ready>(after)
                && !std::holds_alternative<EngineInstaller::Development>(after))
                self->m_model.navigation().navigate(Route::of(Route::Kind::Preflight));
        });
    });
}

void ModelRun::decideLaunchCopy(const BacklogTask& task, const QString& projectFolder,
                                TaskCopyAtLaunch::Isolated isolated, TaskCopyAtLaunch::Continuing continuing,
                                std::function<void(TaskCopyAtLaunch::Decision)> done)
{
    // Taken by value on the calling thread and captured by the check, which works in the
    // background: automations may change their copies meanwhile without disturbing it.
    const std::vector<WorkCopy> copies = m_model.automations().copies();
    TaskCopyAtLaunch::decide(
        task, projectFolder, isolated, continuing, m_model.backlog(),
        [copies](const QString& recorded, const QString& folder, const BacklogTask& captured, QObject* context,
                 std::function<void(CopyCheck)> answer) {
            CardCopyCheck::checkInBackground(recorded, folder, captured, copies, context, std::move(answer));
        },
        this, std::move(done));
}

// Runs at start and again when the engine folder is taken over, which replaces the services made
// earlier. By then followEngineFolder() has stopped those.
void ModelRun::startServices()
{
    const QString stateDir = engineStateDir();
    // This value has two uses: the folder to compare a later move with, and, by being non-empty,
    // the sign that the services were started. It is stored cleaned because the comparison is made
    // on cleaned paths.
    m_servicesFolder = QDir::cleanPath(stateDir);
    m_services = m_makeServices ? m_makeServices() : RunServices{};
    m_servicesSettings = m_model.settings();
    for (ModelService* service : {m_services.screenshotsService.get(), m_services.uiControlService.get()}) {
        if (!service)
            continue;
        // There are no earlier settings to compare with, hence the null. The settings go in before
        // start, so a service does not begin on its defaults.
        service->followSettings(m_servicesSettings, nullptr);
        service->start(stateDir);
    }

    // The two services above start under tests too; those below belong to the model and stay off
    // there.
    if (!m_underTests) {
        if (ModelService* shares = m_model.sharesService()) {
            shares->followSettings(m_model.settings(), nullptr);
            shares->start(stateDir);
        }
        if (ModelService* decisions = m_model.decisionsService())
            decisions->start(stateDir);
        m_model.automationDoor().start(stateDir);
        if (ModelService* browser = m_model.browserService()) {
            browser->followSettings(m_model.settings(), nullptr);
            browser->start(stateDir);
        }
    }
}

void ModelRun::followSettings()
{
    const AppSettings& settings = m_model.settings();
    for (ModelService* service : {m_services.screenshotsService.get(), m_services.uiControlService.get()}) {
        // The previous settings go along so that a service can tell what changed. Before
        // startServices() has run the pointers are null and are skipped.
        if (service)
            service->followSettings(settings, &m_servicesSettings);
    }
    // Updated only after the loop: earlier, both services would be told that nothing changed.
    m_servicesSettings = settings;
}

void ModelRun::followEngineFolder()
{
    // A folder changed before start needs no reaction, as start() reads the current one itself.
    if (!m_model.started())
        return;
    RequestFolderService* services[] = {m_services.screenshotsService.get(), m_services.uiControlService.get()};
    if (!drivesEngine()) {
        for (RequestFolderService* service : services) {
            if (service)
                service->stop();
        }
        // Emptied so that a later takeover goes through driveEngine() in full and not through the
        // plain move of running services.
        m_servicesFolder.clear();
        noteEngineElsewhere();
        return;
    }
    // Reached only while this copy drives the engine, so a message about another copy no longer
    // holds.
    m_model.dismissToasts(QString::fromLatin1(kEngineElsewhereKey));
    if (m_servicesFolder.isEmpty()) {
        // Held elsewhere until now: what start left out begins here.
        driveEngine();
        return;
    }
    // Cleaned before comparing, so a change of spelling does not restart anything: "/a/b/" and
    // "/a/./b" both become "/a/b".
    const QString folder = QDir::cleanPath(engineStateDir());
    if (folder == m_servicesFolder)
        return;
    m_servicesFolder = folder;
    for (RequestFolderService* service : services) {
        // Only what start brought up follows, as the model's own services do.
        if (service && service->running()) {
            // Stopped first, so the service lets go of the old folder before it begins on the new
            // one.
            service->stop();
            service->start(folder);
        }
    }
}

void ModelRun::start()
{
    if (m_model.started())
        return;
    // Set before anything below runs, because both refresh() and followEngineFolder() take over an
    // engine only when the model counts as started.
    m_model.setStarted(true);

    // A first launch stores the default settings; a record whose empty path was filled in is
    // stored again with it.
    if (AppSettingsStore::storedStateDirPath() != m_model.settings().stateDirPath)
        m_model.settingsStore().saveLater(m_model.settings(), nullptr, {});

    // Taken again: the copy that held the folder when the model was made may have quit.
    m_model.takeEngineLock(engineStateDir());
    // driveEngine() is skipped while another copy holds the folder, but the background tasks start
    // either way: their polling is what later notices that the folder has become free.
    if (drivesEngine())
        driveEngine();
    else
        noteEngineElsewhere();
    startBackgroundTasks();
}

void ModelRun::driveEngine()
{
    startServices();
    // Published once here; a move of the engine state folder publishes again.
    m_model.answeredDecisions().publishKey(engineStateDir());
    settleEngine();
    // Copied because the work below runs on the client's executor, where the model's own settings
    // may not be read.
    const AppSettings settings = m_model.settings();
    SupervisorClient& client = m_model.client();
    client.perform(
        this,
        [&client, settings] {
            // Minutes become seconds, 5 giving 300. The value is widened to 64 bits before it is
            // multiplied, so a large setting does not overflow an int.
            client.workers().askUserSetting(settings.askUserEnabled ? EngineWorkers::AskUser::Allowed
                                                                    : EngineWorkers::AskUser::NotAllowed,
                                            std::chrono::seconds(qint64(settings.askUserWaitMinutes) * 60));
        },
        [] {});
    WorkerSessions::sweepOrphanSessions(this, [](int) {});
}

// The order matters at the end: the settling flag is set before the first refresh is asked for, so
// that refresh waits in the queue instead of reaching half-moved checkouts.
void ModelRun::startBackgroundTasks()
{
    refreshReadiness();
    loadCodexModels({});

    ProcessRunner::run({.script = QStringLiteral("command -v claude >/dev/null 2>&1"), .timeout = 10}, this,
                       [this](const CommandResult& result) {
                           // A shell that could not be launched counts as no claude on the PATH;
                           // the exit code means something only after a launch.
                           m_claudeAvailable = result.launched && result.exitCode == 0;
                           // Asked for whether or not the command was found.
                           refreshClaudeModels();
                       });

    // A merge killed with its process group (a logout, a shutdown) leaves its checkout locked
    // and half moved: that is settled before a refresh asks git anything there. Refreshes
    // asked meanwhile wait for it, in their order.
    QStringList checkouts;
    // Projects and live work copies both count, as either can be the checkout of an interrupted
    // merge. One path may appear in both lists and is reduced to a single entry below.
    for (const Project& project : m_model.projects().projects())
        checkouts << project.path;
    for (const WorkCopy& copy : m_model.automations().copies())
        if (copy.isLive() && !copy.path.isEmpty())
            checkouts << copy.path;
    checkouts.removeDuplicates();
    QPointer<ModelRun> self(this);
    // With no checkouts the flag stays false and the first refresh goes straight through; set to
    // true, it would never be cleared, as no settling would run.
    m_settlingCheckouts = !checkouts.isEmpty();
    if (m_settlingCheckouts)
        EngineReview::settleCutMerges(checkouts, this, [self](int) {
            if (!self)
                return;
            self->m_settlingCheckouts = false;
            // The flag is cleared and the list emptied before the entries run, so a refresh asked
            // for by one of them goes directly to the refresher and does not change the list being
            // walked.
            auto waiting = std::exchange(self->m_refreshesAfterSettle, {});
            // Stopped meanwhile: nothing refreshes any more.
            if (!self->m_model.loop())
                return;
            for (auto& refresh : waiting)
                refresh();
        });

    // The callback also runs when another copy holds the engine, since refresh() reports done then
    // too. m_loadedOnce therefore means that the first refresh is over, not that a snapshot was
    // read.
    refresh(Refresher::Full::Yes, [this] {
        m_loadedOnce = true;
        fetchDefaultBranches();
    });

    m_loop->start();
    // The handle tells the rest of the run that refreshing is alive; stop() clears it, and
    // refreshes still waiting for the settling are then dropped.
    m_model.setLoop(makeTaskHandle());
}

// Two steps in a row: the version is probed first because the catalogue is loaded for that
// version. The guard is repeated in the second callback, as the run may go away between them.
void ModelRun::refreshClaudeModels()
{
    QPointer<ModelRun> self(this);
    m_model.runChoices().probeClaudeVersion(this, [self](const QString& version) {
        if (!self)
            return;
        self->m_claudeCLIVersion = version;
        self->m_model.runChoices().loadClaudeCatalogue(version, self, [self](const ClaudeModelCatalog& catalogue) {
            // A catalogue that did not load must not replace the one in use, and an equal one
            // would only cause needless updates.
            if (!self || !catalogue.loaded || catalogue == self->m_model.claudeModels())
                return;
            AppModel& model = self->m_model;
            model.setClaudeModels(catalogue);
            const std::vector<ClaudeEffortChoice> levels = catalogue.effortLevels(model.settings().claudeModel.rawValue);
            // The chosen effort may not exist for the chosen model in the new catalogue. Then it
            // falls back to Auto; an effort that is still listed is kept and the settings are not
            // written.
            if (std::find(levels.begin(), levels.end(), model.settings().claudeEffort) == levels.end()) {
                AppSettings changed = model.settings();
                changed.claudeEffort = ClaudeEffortChoice::Auto;
                model.setSettings(std::move(changed));
            }
        });
    });
}

void ModelRun::fetchDefaultBranches()
{
    for (const Project& project : m_model.projects().projectsWithoutDefaultBranch()) {
        // Only the id goes into the callback: the answer comes later, when the project this loop
        // refers to may be gone or changed.
        const QUuid id = project.id;
        m_model.client().oneShot().gitOrigin(project.path, this, [this, id](const OneShotAgents::GitOrigin& origin) {
            m_model.projects().setGitFacts(id, origin.origin, origin.defaultBranch);
        });
    }
}

void ModelRun::stop()
{
    // The loop goes first, so no new tick starts a refresh while the services below are being
    // stopped.
    m_loop->stop();
    m_model.setLoop({});
    if (ModelPart* foreman = m_model.foremanSessionsPart())
        foreman->runStopped();
    if (ModelService* uiControl = m_services.uiControlService.get())
        uiControl->stop();
    if (ModelService* shares = m_model.sharesService())
        shares->stop();
    if (ModelService* decisions = m_model.decisionsService())
        decisions->stop();
    m_model.automationDoor().stop();
    if (ModelService* browser = m_model.browserService())
        browser->stop();
    // Given up explicitly, since no further refresh will come to release it.
    m_model.power().hold(PowerKeeper::Awake::No);
    ChatFeeds::stopAll(m_chatFeeds);
}

} // namespace orvane
