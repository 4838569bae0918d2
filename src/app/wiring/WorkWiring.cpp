/*
 * Builds the objects that launch, verify, accept and close tasks, together with the foreman, and
 * ties them to the model, the run and the chats. Adapters pass the parts' requests on and refer
 * back to this wiring. A launch that must ask the user leaves its continuing flag in the launch
 * adapter; the answer returns through a callback set in the constructor, which finds the flag and
 * launches again. The chats may be absent, so calls to them are checked first. The destructor
 * removes the callbacks before it takes the parts down.
 */
#include "app/wiring/WorkWiring.h"

#include "app/wiring/ForemanWiring.h"
#include "app/wiring/TaskWiring.h"
#include "foreman/actions/ForemanActions.h"
#include "foreman/actions/TaskEvents.h"

#include "agents/ClaudeCodeConfig.h"
#include "app/InterfaceLanguage.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "core/AppModel.h"
#include "core/ModelRun.h"
#include "core/services/AutomationDoor.h"
#include "foreman/ForemanSessions.h"
#include "dispatch/launch/LaunchNeighbours.h"
#include "dispatch/launch/LaunchState.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewNeighbours.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskAcceptance.h"
#include "dispatch/review/TaskClosing.h"
#include "dispatch/review/TaskVerification.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "foreman/ForemanArea.h"
#include "foreman/routing/ForemanRouter.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "products/ProductLookups.h"
#include "products/reports/WorkReports.h"

#include <QDesktopServices>
#include <QHash>

namespace orvane::app {

// What the launch asks of the application: the readiness hold, the chats' questions and
// notes, the review records and the run's refresh.
class WorkWiring::LaunchSide final : public LaunchNeighbours {
public:
    explicit LaunchSide(WorkWiring& wiring)
        : m_w(wiring)
    {
    }

    std::optional<QUuid> productForTask(const BacklogTask& task) const override
    {
        return ProductLookups(m_w.m_model).productForTask(task);
    }
    bool heldForReadiness(const BacklogTask& task) override
    {
        // The hook decides when there is one. Without it the task counts as held: true keeps the
        // launch from going on, so nothing starts unchecked, and the user is told why by an error
        // message.
        if (m_w.m_hold)
            return m_w.m_hold(task);
        qCWarning(lcLifecycle) << "a launch came before any readiness check was connected";
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Error;
        toast.text = uncheckedRefusal(task);
        m_w.m_model.postToast(std::move(toast));
        return true;
    }
    QString activeLanguageCode() const override { return InterfaceLanguage::activeCode(); }
    void forgetReview(const QUuid& taskID) override { m_w.m_records->forgetTask(taskID); }
    void releaseDirtyHold(const QUuid& taskID) override
    {
        if (m_w.m_chats)
            m_w.m_chats->dirtyTree().holdTaskForDirtyTree(taskID);
    }
    std::optional<DirtyTreeChoice> takeDirtyAnswer(const QUuid& taskID) override
    {
        if (!m_w.m_chats)
            return std::nullopt;
        ChatHolds& holds = m_w.m_chats->holds();
        const auto found = holds.dirtyTaskAnswer().constFind(taskID);
        if (found == holds.dirtyTaskAnswer().constEnd())
            return std::nullopt;
        // Copied out first, because the iterator may not survive the clearing. An answer serves
        // one launch: the next call for this task finds none until the user has answered again.
        DirtyTreeChoice choice = *found;
        holds.clearDirtyTaskAnswer(taskID);
        return choice;
    }
    void askDirtyTree(const BacklogTask& task, const QString& folder, LaunchContinuing continuing,
                      std::function<void(bool)> done) override
    {
        m_heldTasks.insert(task.id, continuing);
        // Without chats nobody can be asked, so the launch gets its false at once, inside this
        // call.
        if (!m_w.m_chats) {
            done(false);
            return;
        }
        m_w.m_chats->dirtyTree().askDirtyTreeForTask(task, folder, std::move(done));
    }
    void showGitConsent(const GitConsentQuestion& question) override
    {
        // The window's question carries no continuation: it is kept here until answered.
        m_continuing.insert(question.id, question.continuing);
        if (m_w.m_chats)
            m_w.m_chats->holds().setGitConsentAsk(GitConsentAsk{question.id, question.task, question.folder});
    }
    void showToolServers(const ToolServerQuestion& question) override
    {
        m_heldTasks.insert(question.task.id, question.continuing);
        if (m_w.m_chats)
            m_w.m_chats->holds().setMcpAsk(McpAsk{question.id, question.task, question.folder, question.servers});
    }
    void postForemanNote(const std::optional<QUuid>& productID, const QString& text) override
    {
        // Without chats the note is dropped; the launch is not told.
        if (m_w.m_chats)
            m_w.m_chats->foremanNotes().postForemanMessage(text, productID);
    }
    void trustCopyFolder(const WorkCopy& copy) override
    {
        // A failure is only logged. The method returns nothing, so the launch goes on without
        // knowing of it.
        if (!ClaudeCodeConfig::markTrusted(copy.path, ClaudeCodeConfig::personalFile()))
            qCWarning(lcLifecycle) << "could not mark a task's copy as trusted";
    }
    void refresh(std::function<void()> done) override { m_w.m_run.refresh(Refresher::Full::No, std::move(done)); }
    std::optional<QString> runSecret(const QString& dispatchID, const QString& workFolder,
                                     const std::optional<RunSpec>& runSpec) override
    {
        RunSecrets::Run run;
        run.dispatchID = dispatchID;
        // The key is made from the work folder, so the request names the folder's instance as well
        // as the dispatch.
        run.instance = InstanceNames::folderKey(workFolder);
        // Without a run specification the budgets stay empty; with one, these two limits go along
        // with the request.
        if (runSpec)
            run.budgets = {{QStringLiteral("screenshots"), runSpec->budgets.screenshots},
                           {QStringLiteral("ui_interactions"), runSpec->budgets.uiInteractions}};
        return m_w.m_model.automationDoor().runSecrets().secretFor(run);
    }
    void endRunSecret(const QString& dispatchID) override { m_w.m_model.automationDoor().runSecrets().end(dispatchID); }

    // The window answered the git question: the launch goes again as the asked one was.
    void answerGitConsent(const GitConsentAsk& ask)
    {
        // take() removes the flag as it reads it, so an answered question leaves nothing behind in
        // the map.
        const LaunchContinuing continuing = m_continuing.take(ask.id);
        m_w.m_launch->answerGitConsent(GitConsentQuestion{ask.id, ask.task, ask.folder, continuing});
    }

    // A task held by the tool-server or uncommitted-changes question goes again once answered,
    // continuing or fresh as it was asked.
    void relaunchHeld(const BacklogTask& task)
    {
        // The flag leaves the map before the relaunch begins. If that launch raises a question
        // again, it stores a new flag, which nothing here wipes afterwards.
        m_w.m_launch->relaunchAnswered(task.id, m_heldTasks.take(task.id));
    }

private:
    WorkWiring& m_w;
    // Keyed by question, since the answer to a git question brings the whole question back, its id
    // included.
    QHash<QUuid, LaunchContinuing> m_continuing;
    // Keyed by task, since the relaunch callback brings back nothing but the task. The tool-server
    // and the uncommitted-changes questions share this map, and a later question for the same task
    // overwrites the flag of the earlier one.
    QHash<QUuid, LaunchContinuing> m_heldTasks;
};

// What review, acceptance and closing ask of the application.
class WorkWiring::ReviewSide final : public ReviewNeighbours {
public:
    explicit ReviewSide(WorkWiring& wiring)
        : m_w(wiring)
    {
    }
    void refreshEngineState(std::function<void()> done) override { m_w.m_run.refresh(Refresher::Full::No, std::move(done)); }
    void openInBrowser(const QUrl& address) override
    {
        // A handler from the options takes the place of the desktop's own way of opening
        // addresses.
        if (m_w.m_options.openInBrowser)
            m_w.m_options.openInBrowser(address);
        else
            QDesktopServices::openUrl(address);
    }
    // The foreman's own stop: a finished run is ended whether or not its watchdog is still
    // there, or the engine would refuse the folder's next task.
    void stopTaskInstanceIfLive(const QString& projectPath) override
    {
        // The foreman wiring is made after the acceptance and the closing that use this adapter,
        // and is taken down before them, so it can be null while they are alive.
        if (m_w.m_turn)
            m_w.m_turn->actions().taskEvents().stopTaskInstanceIfLive(projectPath);
    }

private:
    WorkWiring& m_w;
};

// What the reports' sections read of task review: the package from git and the engine's
// folders, the checks verified in this launch and the merge gate's hint. Once the wiring is
// gone, the sections have none of them.
class WorkReportSide final : public WorkReportNeighbours {
public:
    // Reports hold this side by shared pointer, so it may live longer than the wiring; that is why
    // the wiring is held by a guarded pointer. The model is a plain reference and has to outlive
    // it.
    WorkReportSide(const AppModel& model, QPointer<WorkWiring> wiring)
        : m_model(model)
        , m_wiring(std::move(wiring))
    {
    }
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        ReviewPackageLoader(m_model).load(task, context, std::move(done));
    }
    std::optional<Evidence> verifiedEvidence(const BacklogTask& task, const std::optional<ReviewPackage>&) const override
    {
        // Evidence is looked up by the task alone, in the wiring's records; the package passed in
        // plays no part.
        return m_wiring ? m_wiring->records().verifiedEvidence(task.id) : std::nullopt;
    }
    std::optional<QString> mergeHint(const BacklogTask& task, const std::optional<ReviewPackage>& package) const override
    {
        // A missing package goes on as a null pointer, so a hint can be asked for before any
        // package has loaded. It then rests on the task and its verified evidence.
        const ReviewPackage* shown = package ? &*package : nullptr;
        return ReviewPackage::mergeHint(
            ReviewJudgement::reviewFacts(task, shown, verifiedEvidence(task, package), std::nullopt));
    }
    bool taskNeedsYou(const BacklogTask& task) const override
    {
        return ProductLookupNeighbours().taskNeedsYou(m_model, task);
    }

private:
    const AppModel& m_model;
    QPointer<WorkWiring> m_wiring;
};

// What the foreman asks of the application.
class WorkWiring::ForemanSide final : public ForemanAreaNeighbours {
public:
    explicit ForemanSide(WorkWiring& wiring)
        : m_w(wiring)
    {
    }
    QString phaseLabel(WorkerPhase phase) const override { return ForemanRouter::phaseWord(phase); }
    void reportWholeProduct(const QUuid& productID) override
    {
        WorkReports(m_w.m_model, std::make_shared<WorkReportSide>(m_w.m_model, QPointer<WorkWiring>(&m_w)))
            .reportWholeProduct(productID);
    }
    std::vector<BacklogTask> openTasks(const Product& product) const override
    {
        return ProductLookups(m_w.m_model).openTasks(product);
    }
    std::vector<FinishedWork> productHistory(const Product& product) const override
    {
        // The foreman gets just the title and finishing time of a history item, in the order in
        // which the lookup gives them.
        std::vector<FinishedWork> out;
        for (const HistoryItem& item : ProductLookups(m_w.m_model).productHistory(product))
            out.push_back({item.title, item.finishedAt});
        return out;
    }
    bool claudeAvailable() const override { return m_w.m_run.claudeAvailable(); }
    void postForemanMessage(const QString& text, const QUuid& productID) override
    {
        if (m_w.m_chats)
            m_w.m_chats->foremanNotes().postForemanMessage(text, productID);
    }

private:
    WorkWiring& m_w;
};

void WorkWiring::openWorkItemReport(const WorkItem& item)
{
    // Each report gets a side of its own, so reports share no state through it, and the guarded
    // pointer in it does not keep the wiring alive.
    WorkReports(m_model, std::make_shared<WorkReportSide>(m_model, QPointer<WorkWiring>(this))).openWorkItemReport(item);
}

void WorkWiring::buildWorkItemReport(const WorkItem& item, QObject* context, std::function<void(std::optional<QString>)> done)
{
    WorkReports(m_model, std::make_shared<WorkReportSide>(m_model, QPointer<WorkWiring>(this)))
        .buildWorkItemReport(item, context, std::move(done));
}

void WorkWiring::buildProductReport(const QUuid& productID, QObject* context, std::function<void(std::optional<QString>)> done)
{
    WorkReports(m_model, std::make_shared<WorkReportSide>(m_model, QPointer<WorkWiring>(this)))
        .buildProductReport(productID, context, std::move(done));
}

// The adapters are made in the initializer list and merely store a reference to the wiring, as the
// parts they reach do not exist yet. The body then makes the parts in order of need: the foreman
// wiring takes the launch, the records and the acceptance, and the task wiring takes the foreman
// wiring as well. Moving one up would dereference an empty pointer.
WorkWiring::WorkWiring(AppModel& model, ModelRun& run, ChatArea* chats, Options options, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_run(run)
    , m_chats(chats)
    , m_options(std::move(options))
    , m_state(std::make_unique<LaunchState>())
    , m_records(std::make_unique<ReviewRecords>())
    , m_launchSide(std::make_unique<LaunchSide>(*this))
    , m_reviewSide(std::make_unique<ReviewSide>(*this))
    , m_foremanSide(std::make_unique<ForemanSide>(*this))
{
    m_launch = std::make_unique<TaskLaunch>(model, *m_state, run.busy(), *m_launchSide, m_options.launch);
    m_verification = std::make_unique<TaskVerification>(model, *m_records);
    m_acceptance = std::make_unique<TaskAcceptance>(model, *m_records, run.busy(), *m_reviewSide);
    m_closing = std::make_unique<TaskClosing>(model, *m_reviewSide);
    // An empty folder option means the application's state folder; any other value is used as
    // given.
    const QString folder = m_options.foremanFolder.isEmpty() ? Persistence::stateFolder() : m_options.foremanFolder;
    m_foreman = std::make_unique<ForemanArea>(model, *m_foremanSide, folder, m_options.foremanPath);
    m_turn = std::make_unique<ForemanWiring>(ForemanWiring::Parts{model, run, m_chats, *m_foreman, *m_launch,
                                                                  *m_records, *m_acceptance});
    m_tasks = std::make_unique<TaskWiring>(
        TaskWiring::Parts{model, m_chats, *m_launch, *m_records, *m_acceptance, *m_closing, *m_verification, *m_turn});
    // The model's stop ends the foreman's sessions and processes with it; a model made without
    // the foreman's handle (the wiring's tests) has none to follow.
    if (model.foremanSessionsPart())
        connect(&model.foremanSessions(), &ForemanSessions::stopRequested, m_foreman.get(), &ForemanArea::stopAll);
    // A bare pointer to an object this wiring owns, so the callbacks may use it only after `self`
    // has shown the wiring to be there.
    LaunchSide* side = m_launchSide.get();
    QPointer<WorkWiring> self(this);
    // The factory is one shared object that does not belong to this wiring, so the handler would
    // stay in it if the destructor did not remove it.
    SurfaceFactory::shared().setGitConsentAnswer([self, side](AppModel&, const GitConsentAsk& ask) {
        if (self)
            side->answerGitConsent(ask);
    });
    if (m_chats) {
        m_chats->setTaskLaunch([self, side](const BacklogTask& task) {
            if (self)
                side->relaunchHeld(task);
        });
        // The chats' questions and gates tell a task's product as every other place does.
        const AppModel* lookups = &model;
        // Captures the model and not the wiring, so it needs no guard; the model must live until
        // the destructor clears this callback.
        m_chats->setProductOfTask(
            [lookups](const BacklogTask& task) { return ProductLookups(*lookups).productForTask(task); });
    }
}

WorkWiring::~WorkWiring()
{
    // The callbacks go first. A QPointer to this object is cleared only in the QObject destructor,
    // after the members are gone, so during the teardown `self` would still pass its check and an
    // answer could reach a part already destroyed.
    SurfaceFactory::shared().setGitConsentAnswer({});
    if (m_chats) {
        m_chats->setTaskLaunch({});
        m_chats->setProductOfTask({});
    }
    // The foreman's processes end with it; the launch and review drop their pending answers.
    m_tasks.reset();
    // The resets run in the exact reverse of the order of making, so each part goes before those
    // it holds references to: the foreman wiring, for one, before the foreman area, the acceptance
    // and the launch.
    m_turn.reset();
    m_foreman.reset();
    m_closing.reset();
    m_acceptance.reset();
    m_verification.reset();
    // The adapters, the launch state and the records are not reset here, because the parts above
    // refer to them and need them to the end of their own destruction.
    m_launch.reset();
}

void WorkWiring::launch(const BacklogTask& task, std::function<void()> completion)
{
    // This entry is for fresh, announced launches. A task held by a question goes again through
    // the launch adapter instead, with the flag it was asked with.
    m_launch->launch(task, LaunchContinuing::No, LaunchAnnounce::Yes, std::move(completion));
}

void WorkWiring::accept(const BacklogTask& task, std::function<void(const QString&, bool)> answer)
{
    m_acceptance->acceptTask(task, std::nullopt, std::move(answer));
}

QString WorkWiring::uncheckedRefusal(const BacklogTask& task)
{
    // The title takes the place of `%@`: for a task titled Login the sentence begins with “Login”
    // was not started.
    return uiText("“%@” was not started: the readiness checks are not connected, so nothing can say it is safe to start.",
                  {task.title});
}

} // namespace orvane::app
