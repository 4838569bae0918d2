/*
 * Brings the foreman's parts together: the turn, the actions, plan drafting, mission drafting,
 * ready dispatch and urgent work. The parts reach each other and the application through two
 * adapter objects, which look up the wanted part in the wiring at the moment of each call. A
 * message enters through sendToForeman, and a proposal that comes out of the turn waits there
 * until it is taken and handed to the actions to be carried out. Because the adapters follow the
 * wiring's pointers, the order in which the parts are made and destroyed matters, and both
 * adapters must outlive the parts.
 */
#include "app/wiring/ForemanWiring.h"

#include "app/wiring/WorkCopiesWiring.h"
#include "agents/advice/ProjectQuestion.h"
#include "base/FilePaths.h"
#include "base/SecretRedaction.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/notes/ProposalPort.h"
#include "chat/questions/WorkerQuestions.h"
#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "core/ModelRun.h"
#include "core/QueueControl.h"
#include "dispatch/drafting/DraftingNeighbours.h"
#include "dispatch/drafting/MissionDrafting.h"
#include "dispatch/launch/LaunchState.h"
#include "dispatch/launch/TaskLaunch.h"
#include "dispatch/ready/ReadyDispatch.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/SupervisorClient.h"
#include "engine/client/WorkerEnvironmentProbe.h"
#include "foreman/ForemanArea.h"
#include "foreman/actions/ActionNeighbours.h"
#include "foreman/actions/ForemanActions.h"
#include "foreman/actions/ProposalExecution.h"
#include "foreman/actions/TaskEvents.h"
#include "foreman/actions/TerminalSupervision.h"
#include "foreman/actions/WorkerRelay.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/foremanturn/PlanDrafting.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "foreman/plans/PlanFacts.h"
#include "foreman/plans/PlanReconnaissance.h"
#include "foreman/turn/ForemanChatTurn.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/product/ProjectPlacement.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/PendingDecisions.h"
#include "products/ProductLookups.h"
#include "workcopies/UrgentWork.h"

namespace orvane::app {

namespace foremanwiring {

// The literals below hold Cyrillic text, which a Latin-1 conversion would turn into wrong
// characters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The first six live workers the foreman looks at in one watch.
constexpr size_t kWatchedAtOnce = 6;
// The two limits of one read-only look: two and a half minutes for the idle limit, forty minutes
// for the whole look.
constexpr std::chrono::seconds kLookIdle{150};
constexpr std::chrono::seconds kLookLimit{2400};

} // namespace foremanwiring

using foremanwiring::u8;

// Everything the turn, the actions, the ready dispatch and the run queue ask of the
// application, and the chats' view of the proposals. One object: they share the same few
// answers (the product in question, the launch, the foreman notes).
class ForemanWiring::Sides final : public ForemanTurnNeighbours,
                                   public ActionNeighbours,
                                   public ProposalPort,
                                   public ReadyDispatchNeighbours,
                                   public UrgentWorkNeighbours,
                                   public DraftingNeighbours {
public:
    // Runs while the wiring is still being constructed: its parts record must already be set, but
    // none of the foreman's parts exist yet. So nothing may be asked of the wiring here beyond
    // that record.
    explicit Sides(ForemanWiring& wiring)
        : m_w(wiring)
        , m_model(wiring.m_parts.model)
    {
    }

    // --- the foreman notes, for every side
    void postForemanMessage(const QUuid& productID, const QString& text, const std::optional<QUuid>& proposalID) override
    {
        // This overload can tie the note to a proposal, which is what later lets waitingProposal
        // recognise the entry. Without a chat area the note is dropped.
        if (m_w.m_parts.chats)
            m_w.m_parts.chats->foremanNotes().postForemanMessage(text, productID, proposalID);
    }
    void postForemanMessage(const std::optional<QUuid>& productID, const QString& text) override
    {
        // Without a product the note goes where the foreman speaks now.
        const std::optional<QUuid> target = productID ? productID : m_w.m_turn->conversationTarget();
        if (m_w.m_parts.chats)
            m_w.m_parts.chats->foremanNotes().postForemanMessage(text, target);
    }

    // --- the turn
    std::optional<SupervisorInstance> taskInstance(const BacklogTask& task) const override
    {
        // The views answer with a pointer that is null when the task has no instance. The caller
        // gets a copy, so it need not care how long the snapshot behind the pointer lasts.
        const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
        const SupervisorInstance* instance = views.taskInstance(task);
        return instance ? std::optional<SupervisorInstance>(*instance) : std::nullopt;
    }
    void pendingDecisions(std::function<void(const std::vector<ForemanPendingDecision>&)> done) override
    {
        // The gathering is asynchronous in form: the answer comes through the callback, and the
        // wiring is passed as its context object. Each decision found is reduced to the four
        // values the turn uses, in the order found.
        PendingDecisions::gather(m_model, &m_w, [done = std::move(done)](const std::vector<PendingDecision>& found) {
            std::vector<ForemanPendingDecision> listed;
            for (const PendingDecision& d : found)
                listed.push_back({d.id, d.title, d.productName, d.needs});
            done(listed);
        });
    }
    bool waitsOnDecision(const BacklogTask& task) const override { return task.state == TaskState::Blocked; }
    QString routerPrompt(const QString& text, const QUuid& productID) const override
    {
        return m_w.m_parts.area.routingPrompt(text, productID);
    }
    void askClaude(const QString& prompt, std::chrono::seconds timeout,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        // The turn names no context object for its questions, so the wiring stands in as one. In
        // askCodex further down the caller brings its own.
        m_model.client().oneShot().askClaude(prompt, timeout, &m_w, std::move(done));
    }
    void readAttachments(const QStringList& names, const QString& message, std::chrono::seconds timeout,
                         std::function<void(const std::optional<QString>&)> done) override
    {
        m_model.client().oneShot().readAttachments(names, Persistence::attachmentsFolder(), message, timeout, &m_w,
                                                   std::move(done));
    }
    void performForemanProposal(const ForemanProposal& proposal) override { m_w.performForemanProposal(proposal); }
    void relayToSession(const SupervisorInstance& instance, const QString& text, const QUuid& productID, bool quiet,
                        bool continueRun) override
    {
        m_w.m_actions->relay().relayToSession(instance, text, productID, quiet, continueRun);
    }
    void relayToTask(const BacklogTask& task, const QString& text, const QUuid& productID) override
    {
        m_w.m_actions->relay().relayToTask(task, text, productID);
    }
    // Puts a stopped task back to work with the user's answer. The steps build on each other: the
    // answer is stored on the task, the blocker is cleared, the chat and the event log are told,
    // and only then is the task read again and relayed or launched. Relaying earlier would hand on
    // a task that does not yet carry the answer.
    void answerStoppedTask(const BacklogTask& task, const QString& answer) override
    {
        // Noted on the task first, so a launch carries the answer in its feedback.
        BacklogStore& backlog = m_model.backlog();
        backlog.requeueWithFeedback(task.id, answer);
        backlog.setExternalBlocker(task.id, std::nullopt);
        const std::optional<QUuid> product = ProductLookups(m_model).productForTask(task);
        // The chat note needs a product to be posted to, so a task without one gets no note. The
        // event below is logged either way.
        if (product)
            m_model.conversations().postEvent(uiText("Answer noted for “%@” — starting it again with it.", {task.title}),
                                              *product, ConversationEntry::Tone::Neutral, task.id);
        AppEvent event;
        event.id = QUuid::createUuid();
        event.at = m_model.now();
        event.kind = AppEvent::Kind::TaskEdited;
        event.origin = AppEvent::Origin::Director;
        event.severity = AppEvent::Severity::Info;
        event.title = u8("Твоя відповідь для «") + task.title + u8("»");
        event.detail = answer;
        if (task.projectPath)
            event.projectName = FilePaths::lastComponent(*task.projectPath);
        event.taskID = task.id;
        event.link = AppLink{AppLink::Task{task.id}};
        m_model.events().append(std::move(event));
        // The parameter still shows the task as it was before the answer, so the stored one is
        // fetched. If the task is no longer in the backlog, the answer stops here.
        const std::optional<BacklogTask> noted = backlog.task(task.id);
        if (!noted)
            return;
        // Into its run while it lives, else the task starts again with the answer.
        QPointer<ForemanWiring> self(&m_w);
        const QUuid id = task.id;
        // The callback may come after the wiring is gone or the task has been removed or changed.
        // It therefore holds the wiring weakly, keeps only the ID and fetches the task once more
        // before launching it.
        m_w.m_actions->relay().relayToTask(*noted, answer, product, {}, [self, id](const RelayResult&) {
            if (!self)
                return;
            if (const std::optional<BacklogTask> again = self->m_parts.model.backlog().task(id))
                self->m_parts.launch.launch(*again, LaunchContinuing::No, LaunchAnnounce::Yes);
        });
    }
    void revisePlan(const QString& sourceRequest, const std::vector<SubtaskDraft>& steps, const QString& clarification,
                    qint64 round, const QUuid& productID) override
    {
        m_w.m_plans->revisePlan(sourceRequest, steps, clarification, round, productID);
    }
    bool foremanLive() const override { return m_model.settings().foremanLive; }
    bool claudeAvailable() const override { return m_w.m_parts.run.claudeAvailable(); }
    void askForeman(const QString& text, const QUuid& productID, const std::optional<QUuid>& chatID,
                    const QDateTime& at) override
    {
        // A product ID that is no longer known ends the question silently; no note is posted for
        // it.
        if (const std::optional<Product> product = m_model.products().product(productID))
            m_w.m_parts.area.chatTurn().askForeman(text, *product, chatID, at);
    }
    bool isForemanFolder(const Project& project, const QUuid& productID) const override
    {
        const std::optional<Product> product = m_model.products().product(productID);
        return product && m_w.m_parts.area.chatTurn().isForemanFolder(project, *product);
    }
    std::optional<Project> resolvePlacement(const std::optional<QString>& target, const QUuid& productID,
                                            bool includeReadOnly) const override
    {
        // The product may be missing here without ending the call: a null product is passed on to
        // the scope, and the placement is still resolved against it.
        const std::optional<Product> product = m_model.products().product(productID);
        const std::vector<Project> projects = m_model.projects().projects();
        // An id that names no product has an empty scope: work is never placed at random.
        const ProjectPlacement::Scope scope = ProjectPlacement::scope(product ? &*product : nullptr, projects);
        return ProjectPlacement::resolve(target, scope, projects,
                                         includeReadOnly ? ProjectPlacement::ReadOnlyPlaces::Allowed
                                                         : ProjectPlacement::ReadOnlyPlaces::NotAllowed);
    }
    std::vector<Project> placementCandidates(const QUuid& productID) const override
    {
        // An unknown answer from the lookups becomes an empty list, so callers cannot tell "no
        // such product" from "no candidates".
        return ProductLookups(m_model).placementCandidates(productID).value_or(std::vector<Project>{});
    }
    void startTaskCreation(const QString& text, const std::optional<QString>& target, bool visual, const QString& reply,
                           const QUuid& productID) override
    {
        m_w.m_plans->startTaskCreation(text, target, visual, reply, productID);
    }
    // Works in three steps: git facts of the folder are gathered, secrets in them are blanked out,
    // and the look is started with a prompt made of the question and the facts. The outcome is
    // posted through the actions' task events. When no facts could be gathered, the look goes
    // ahead without them. The wiring is checked again at each step, because either wait may
    // outlast it.
    void lookAtProject(const QString& folder, const QString& text, const QUuid& productID) override
    {
        QPointer<ForemanWiring> self(&m_w);
        ProjectQuestion().gitFacts(folder, 12, &m_w, [self, folder, text, productID](std::optional<QString> facts) {
            if (!self)
                return;
            // Commit subjects and branch names are the workers' words: their secrets stay here.
            if (facts)
                facts = SecretRedaction::redactKeepingNames(*facts);
            self->m_parts.model.client().oneShot().lookAtProject(
                ProjectQuestion::prompt(text, facts), folder, foremanwiring::kLookIdle, foremanwiring::kLookLimit,
                self.data(), [self, productID](const LookResult& outcome) {
                    if (self)
                        self->m_actions->taskEvents().postLookOutcome(outcome, productID);
                });
        });
    }
    // Starts a watch over running workers, either those of one named project or those of all. The
    // foreman's reply is posted only once there is someone to watch; otherwise the user would read
    // a promise followed by a note that nobody is working.
    void superviseLiveWorker(const std::optional<QString>& target, const QString& reply, const QUuid& productID) override
    {
        // A target of blanks alone counts as no target, so "  " leads to a watch over all live
        // workers and not to a complaint about an unknown project.
        const bool named = target && !target->trimmed().isEmpty();
        std::optional<Project> project;
        if (named) {
            // Read-only places are left out when the name is resolved, so naming one ends in the
            // "not recognised" note.
            project = resolvePlacement(target, productID, false);
            if (!project) {
                postForemanMessage(productID, u8("Не впізнав проєкт «") + *target + u8("» — уточни, за ким саме наглянути."));
                return;
            }
        }
        std::vector<SupervisorInstance> live = TerminalSupervision::liveWorkers(
            m_model.snapshot().instances,
            project ? std::optional<QString>(CanonicalPaths::canonicalPath(project->path)) : std::nullopt);
        if (live.empty()) {
            postForemanMessage(productID,
                               named ? u8("Живого воркера для «") + *target + u8("» зараз нема — нема на що дивитись.")
                                     : u8("Зараз жоден воркер не працює наживо — нема кого наглядати."));
            return;
        }
        if (!reply.isEmpty())
            postForemanMessage(productID, reply);
        // The size is tested first because resize also grows a vector: three live workers would
        // otherwise be filled up to six with blank instances. With nine live workers the first six
        // stay and three are not watched.
        if (live.size() > foremanwiring::kWatchedAtOnce)
            live.resize(foremanwiring::kWatchedAtOnce);
        // The product's current round number goes along, taken at the start of the watch.
        m_w.m_actions->supervision().supervise(std::move(live), productID, m_w.m_turn->rounds().count(productID));
    }
    qsizetype workingInstances() const override
    {
        qsizetype count = 0;
        // An instance counts as working while its watchdog lives and it has no result yet. One
        // that has a result but whose watchdog is still alive is not counted.
        for (const SupervisorInstance& instance : m_model.snapshot().instances)
            count += instance.watchdogAlive && !instance.doneResult ? 1 : 0;
        return count;
    }
    std::vector<BacklogTask> tasksForProduct(const QUuid& productID) const override
    {
        return ProductLookups(m_model).tasksForProduct(productID);
    }

    // --- the actions
    const ForemanRounds& rounds() const override { return m_w.m_turn->rounds(); }
    std::optional<QUuid> productForTask(const BacklogTask& task) const override
    {
        return ProductLookups(m_model).productForTask(task);
    }
    // The short form used by the actions: it starts the task afresh, not as a continuation, and
    // announces it. The two longer forms below leave both choices to the caller.
    void launch(const BacklogTask& task) override
    {
        m_w.m_parts.launch.launch(task, LaunchContinuing::No, LaunchAnnounce::Yes);
    }
    void startQueue() override { m_w.m_parts.run.queue().startQueue(); }
    void stopAllWorkers() override { m_w.m_parts.run.queue().stopAllWorkers(); }
    void dispatchReadyTasks() override { m_w.m_ready->dispatchReadyTasks(); }
    void scheduleWork() override { m_w.m_urgent->runPasses(); }
    void draftMission(const QString& note, const std::optional<QString>& projectName,
                      const std::optional<QString>& projectFolder,
                      std::function<void(const std::optional<DraftedMission>&)> done) override
    {
        // Passes on only the mission text and its acceptance from the draft. A failed draft is
        // reported as an empty answer, so done is called in both cases.
        m_w.m_drafting->draftMission(note, projectName, projectFolder,
                                     [done = std::move(done)](const std::optional<MissionDrafting::Drafted>& drafted) {
                                         if (!drafted) {
                                             done(std::nullopt);
                                             return;
                                         }
                                         done(DraftedMission{drafted->mission, drafted->acceptance});
                                     });
    }

    // --- the drafting
    void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context, Answer done) override
    {
        m_model.client().oneShot().askCodex(prompt, folder, context, std::move(done));
    }
    void refresh(std::function<void()> done) override
    {
        // Asks for a refresh that is not a full one; done is handed on to the run's refresh.
        m_w.m_parts.run.refresh(Refresher::Full::No, std::move(done));
    }

    // --- the ready dispatch and the run queue
    void launch(const BacklogTask& task, LaunchContinuing continuing, LaunchAnnounce announce) override
    {
        m_w.m_parts.launch.launch(task, continuing, announce);
    }
    void pauseTask(const BacklogTask& task) override
    {
        if (m_w.m_parts.chats)
            m_w.m_parts.chats->workerQuestions().pauseTask(task);
    }
    void launch(const BacklogTask& task, Continuation continuation, AnnounceWait announce) override
    {
        // The same launch under another pair of enums. Only OfEarlierRun continues an earlier run,
        // and only Yes announces; every other value falls to the No side.
        m_w.m_parts.launch.launch(task,
                                  continuation == Continuation::OfEarlierRun ? LaunchContinuing::Yes : LaunchContinuing::No,
                                  announce == AnnounceWait::Yes ? LaunchAnnounce::Yes : LaunchAnnounce::No);
    }

    // --- the chats' view of the proposals
    std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const override
    {
        // Decides whether a chat entry still offers its proposal. The entry must carry a proposal
        // ID, and that ID must be the one now pending for its product; an entry whose proposal was
        // replaced by a newer one no longer offers anything.
        if (!entry.proposalID)
            return std::nullopt;
        const std::optional<ForemanProposal> pending = m_w.m_turn->pendingProposal(entry.productID);
        if (!pending || pending->id != *entry.proposalID)
            return std::nullopt;
        if (!entry.chatID)
            return pending->id;
        // A message of the director after it ends the question, on screen as in the turn.
        bool found = false;
        // Only user entries after this one count. In a chat of [user, proposal] the proposal still
        // waits; in [user, proposal, user] it does not. An entry that is not found in its own chat
        // does not wait either.
        for (const ConversationEntry& other : m_model.conversations().entriesInChat(*entry.chatID)) {
            if (other.id == entry.id)
                found = true;
            else if (found && other.kind == ConversationEntry::Kind::User)
                return std::nullopt;
        }
        return found ? std::optional<QUuid>(pending->id) : std::nullopt;
    }
    void removePendingProposal(const QUuid& productID) override
    {
        // The proposal is set aside, not thrown away: the turn no longer knows it after this, and
        // performForemanProposal is later given nothing but its ID. Without the copy kept here the
        // ID would lead nowhere.
        if (std::optional<ForemanProposal> taken = m_w.takePendingProposal(productID))
            m_taken.insert(taken->id, std::move(*taken));
    }
    void performForemanProposal(const QUuid& proposalID) override
    {
        // The buttons take the proposal off the waiting ones before they carry it out.
        const auto found = m_taken.constFind(proposalID);
        if (found == m_taken.constEnd())
            return;
        // Copied before the erase, which ends the life of the stored value. Erasing before
        // carrying it out also means that a second press with the same ID finds nothing and does
        // nothing.
        const ForemanProposal proposal = *found;
        m_taken.erase(found);
        m_w.performForemanProposal(proposal);
    }
    void withdrawPendingProposals(const QUuid& chatID, const QUuid& productID) override
    {
        m_w.m_turn->withdrawPendingProposals(chatID, productID);
    }

private:
    ForemanWiring& m_w;
    AppModel& m_model;
    QHash<QUuid, ForemanProposal> m_taken;
};

// What a plan's drafting, folder facts and read-only looks ask of the application: the
// planning model, the launch's busy folders, the readiness verdicts and the engine client.
class ForemanWiring::PlanSide final : public PlanDraftingNeighbours,
                                      public PlanFactsNeighbours,
                                      public ReconnaissanceNeighbours {
public:
    // Like the other adapter, this one is made before the parts it serves and may take only the
    // model from the wiring at this point.
    explicit PlanSide(ForemanWiring& wiring)
        : m_w(wiring)
        , m_model(wiring.m_parts.model)
    {
    }

    // --- the drafting
    void planSubtasks(const QString& message, const std::optional<Project>& placed, bool visual,
                      const std::vector<Project>& candidates, const std::vector<SubtaskDraft>& agreed,
                      const QString& clarification, Steps done) override
    {
        // Only the project's ID goes to the drafting, not the project. Without a placed project
        // the candidates are still passed, so the draft can choose among them.
        m_w.m_drafting->draftPlan(message, placed ? std::optional<QUuid>(placed->id) : std::nullopt, visual, candidates,
                                  agreed, clarification, std::move(done));
    }
    QSet<QString> readOnlySourcePaths() const override { return m_w.m_facts->readOnlySourcePaths(); }
    std::optional<PlanReadiness::Host> planHost(const QUuid& productID) const override
    {
        return m_w.m_facts->planHost(productID);
    }
    void planFacts(const std::vector<SubtaskDraft>& steps, Facts done) override
    {
        // The callback receives the facts by value and hands them on to the caller's function when
        // the gathering is done.
        m_w.m_facts->gather(steps, &m_w, [done = std::move(done)](std::vector<ResourceFacts> facts) { done(facts); });
    }

    // --- the folders' facts
    QSet<QString> launchingFolders() const override { return m_w.m_parts.launch.state().launching(); }
    ReadinessGaps readinessGaps() const override
    {
        // The source of the gaps is optional and asked anew at each call. Until one is set, the
        // answer is an empty set of gaps.
        return m_w.m_readinessGaps ? m_w.m_readinessGaps() : ReadinessGaps{};
    }
    bool isClientProject(const Project& project) const override
    {
        return PlanReconnaissance::isClientProject(ProductLookups(m_model), project);
    }

    // --- the read-only looks
    std::optional<WorkerEnvironment> workerEnvironment() override
    {
        // Gives what the probe has already recorded; an empty answer means there is no record so
        // far.
        return m_model.client().environmentProbe().recorded();
    }
    void lookAtProject(const QString& prompt, const QString& folder, std::chrono::seconds idle,
                       std::chrono::seconds timeout, QObject* context, std::function<void(const LookResult&)> done) override
    {
        m_model.client().oneShot().lookAtProject(prompt, folder, idle, timeout, context, std::move(done));
    }

private:
    ForemanWiring& m_w;
    AppModel& m_model;
};

// Both adapters are made in the initialiser list because the parts below take references to them.
// An adapter follows the wiring's pointers when it is asked, so a part's constructor must not ask
// for another part that is made further down: its pointer would still be null.
ForemanWiring::ForemanWiring(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_sides(std::make_unique<Sides>(*this))
    , m_planSide(std::make_unique<PlanSide>(*this))
{
    m_drafting = std::make_unique<MissionDrafting>(m_parts.model.projects(), *m_sides);
    m_actions = std::make_unique<ForemanActions>(m_parts.model, *m_sides, m_parts.records, m_parts.acceptance);
    // The turn has to exist before the plan drafting, which takes a reference to it, just as the
    // reconnaissance has to come before the facts.
    m_turn = std::make_unique<ForemanTurn>(m_parts.model, m_parts.area.brain(), *m_sides);
    m_reconnaissance = std::make_unique<PlanReconnaissance>(*m_planSide);
    m_facts = std::make_unique<PlanFacts>(m_parts.model, *m_planSide, *m_reconnaissance);
    m_plans = std::make_unique<PlanDrafting>(m_parts.model.projects(), *m_turn, *m_sides, *m_planSide);
    m_ready = std::make_unique<ReadyDispatch>(m_parts.model, *m_sides);
    m_urgent = std::make_unique<UrgentWork>(urgentWorkSources(m_parts.model), *m_sides);
    // A removed product's proposal goes with it; bringing the product back does not revive it.
    connect(&m_parts.model.products(), &ProductsStore::removedChanged, this, [this] {
        // The signal does not say which product went, so the whole list of removed products is
        // walked. Products without a pending proposal simply yield nothing, and the proposal taken
        // is discarded.
        for (const ProductsStore::RemovedProduct& removed : m_parts.model.products().removed())
            m_turn->takePendingProposal(removed.product.id);
    });
    if (m_parts.chats) {
        // From here on the chats can call into the adapter, so this comes after all the parts are
        // made.
        m_parts.chats->setProposals(m_sides.get());
        connect(m_turn.get(), &ForemanTurn::pendingProposalsChanged, this, [this] {
            if (m_parts.chats)
                m_parts.chats->state().tellOffersChanged();
        });
    }
}

// The chats are detached first, so that they cannot reach the adapter while the parts go, and only
// if they still hold this adapter: one set later by someone else is left alone. The parts are then
// destroyed in the reverse order of their making for those that depend on each other: the plan
// drafting before the turn it refers to, the facts before the reconnaissance. The adapters are
// still alive throughout.
ForemanWiring::~ForemanWiring()
{
    if (m_parts.chats && m_parts.chats->proposals() == m_sides.get())
        m_parts.chats->setProposals(nullptr);
    m_urgent.reset();
    m_ready.reset();
    m_plans.reset();
    m_facts.reset();
    m_reconnaissance.reset();
    m_turn.reset();
    m_actions.reset();
    m_drafting.reset();
}

void ForemanWiring::sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments)
{
    // The way in for a user's message; what follows, such as a plan, a relay or a proposal, is
    // driven by the turn through the adapter.
    m_turn->sendToForeman(text, productID, attachments);
}

std::optional<ForemanProposal> ForemanWiring::takePendingProposal(const QUuid& productID)
{
    // Taking hands the proposal over to the caller, who is then the one to carry it out or drop
    // it. An empty answer means nothing was waiting for the product.
    return m_turn->takePendingProposal(productID);
}

void ForemanWiring::performForemanProposal(const ForemanProposal& proposal)
{
    // Takes the proposal by value of its content, not by ID, so it does not check whether the
    // proposal is still pending. Callers take it off the waiting ones first.
    m_actions->execution().performForemanProposal(proposal);
}

} // namespace orvane::app
