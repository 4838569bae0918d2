#pragma once

#include "base/Clock.h"
#include "agents/codex/CodexChatRunner.h"
#include "agents/codex/CodexModelCatalog.h"
#include "core/AppModelChatRuns.h"
#include "core/AppModelParts.h"
#include "core/AppModelRecords.h"
#include "core/ChatModel.h"
#include "core/ComposerIntent.h"
#include "core/DispatchModel.h"
#include "core/ForemanModel.h"
#include "core/Observation.h"
#include "core/Route.h"
#include "core/SettingsChange.h"
#include "core/ShellModel.h"
#include "core/SidebarModel.h"
#include "core/TaskHandle.h"
#include "core/ToastMessage.h"
#include "engine/files/PipelineToolResults.h"
#include "model/chat/Attachment.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunChoices.h"
#include "model/run/RunGraph.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvane {

class Navigation;
class ProjectsStore;
class RunChoiceSettings;
class TaskReports;
class AnsweredDecisions;

// The one model of the application: its stores and services, the user's settings, the last
// engine snapshot and the interface state several screens share. Main thread only.
//
// Change rule of every observed property: assigning a value equal to the stored one stores
// it and notifies nobody; a different value notifies after it is stored; an in-place change
// of a collection (edit...) always notifies. `settings` and `route` run their reactions
// after every assignment, equal or not.
class AppModel final : public QObject,
                       public ChatModel,
                       public ForemanModel,
                       public DispatchModel,
                       public ShellModel,
                       public SidebarModel {
    Q_OBJECT
    Q_PROPERTY(orvane::AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(orvane::Route route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(SupervisorSnapshot snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(QHash<QUuid, QDateTime> launchFailures READ launchFailures WRITE setLaunchFailures NOTIFY launchFailuresChanged)
    Q_PROPERTY(QHash<QString, WorkerActivityLine> workerActivity READ workerActivity WRITE setWorkerActivity NOTIFY workerActivityChanged)
    Q_PROPERTY(QList<Route> backStack READ backStack WRITE setBackStack NOTIFY backStackChanged)
    Q_PROPERTY(QList<Route> forwardStack READ forwardStack WRITE setForwardStack NOTIFY forwardStackChanged)
    Q_PROPERTY(std::optional<ReportViewer> reportViewer READ reportViewer WRITE setReportViewer NOTIFY reportViewerChanged)
    Q_PROPERTY(std::optional<QUrl> webPreview READ webPreview WRITE setWebPreview NOTIFY webPreviewChanged)
    Q_PROPERTY(QList<ToastMessage> toasts READ toasts WRITE setToasts NOTIFY toastsChanged)
    Q_PROPERTY(ComposerIntent composerIntent READ composerIntent WRITE setComposerIntent NOTIFY composerIntentChanged)
    Q_PROPERTY(QUuid composerFocusRequest READ composerFocusRequest WRITE setComposerFocusRequest NOTIFY composerFocusRequestChanged)
    Q_PROPERTY(QUuid findOpenRequest READ findOpenRequest WRITE setFindOpenRequest NOTIFY findOpenRequestChanged)
    Q_PROPERTY(QUuid findNextRequest READ findNextRequest WRITE setFindNextRequest NOTIFY findNextRequestChanged)
    Q_PROPERTY(QUuid findPreviousRequest READ findPreviousRequest WRITE setFindPreviousRequest NOTIFY findPreviousRequestChanged)
    Q_PROPERTY(bool findBarOpen READ findBarOpen WRITE setFindBarOpen NOTIFY findBarOpenChanged)
    Q_PROPERTY(QList<PipelineSummary> pipelineLibrary READ pipelineLibrary WRITE setPipelineLibrary NOTIFY pipelineLibraryChanged)
    Q_PROPERTY(std::optional<PipelineRegistry> pipelineRegistry READ pipelineRegistry WRITE setPipelineRegistry NOTIFY pipelineRegistryChanged)
    Q_PROPERTY(QHash<QString, QString> pendingPipelineRequests READ pendingPipelineRequests WRITE setPendingPipelineRequests NOTIFY pendingPipelineRequestsChanged)
    Q_PROPERTY(bool pipelineListingFailed READ pipelineListingFailed WRITE setPipelineListingFailed NOTIFY pipelineListingFailedChanged)
    Q_PROPERTY(QSet<QUuid> sendingChatIDs READ sendingChatIDs WRITE setSendingChatIDs NOTIFY sendingChatIDsChanged)
    Q_PROPERTY(QHash<QUuid, QString> startingChats READ startingChats WRITE setStartingChats NOTIFY startingChatsChanged)
    Q_PROPERTY(QHash<QUuid, QString> chatErrors READ chatErrors WRITE setChatErrors NOTIFY chatErrorsChanged)
    Q_PROPERTY(std::optional<QDateTime> readinessCheckedAt READ readinessCheckedAt WRITE setReadinessCheckedAt NOTIFY readinessCheckedAtChanged)
    Q_PROPERTY(CodexModelCatalog codexModels READ codexModels WRITE setCodexModels NOTIFY codexModelsChanged)
    Q_PROPERTY(ClaudeModelCatalog claudeModels READ claudeModels WRITE setClaudeModels NOTIFY claudeModelsChanged)
    Q_PROPERTY(bool started READ started WRITE setStarted NOTIFY startedChanged)
    Q_PROPERTY(TaskHandle loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(int tick READ tick WRITE setTick NOTIFY tickChanged)

public:
    // `settingsNeighbours` carries settings changes to the running application; none when null.
    AppModel(AppModelParts parts, AppSettings settings, Clock clock = {},
             std::unique_ptr<SettingsChangeNeighbours> settingsNeighbours = nullptr, QObject* parent = nullptr);
    ~AppModel() override;

    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // The chats' view of the model.
    [[nodiscard]] QObject& modelObject() const override { return const_cast<AppModel&>(*this); }
    QMetaObject::Connection whenChanged(Change change, const QObject* context, std::function<void()> then,
                                        Qt::ConnectionType type = Qt::AutoConnection) override;
    QMetaObject::Connection whenChatRunChanged(const QObject* context, std::function<void(const QUuid&)> then) override;
    [[nodiscard]] ClientCore& engine() const override;
    [[nodiscard]] EngineCommands& engineCommands() const override;
    // The dispatch area's view of the model.
    QMetaObject::Connection whenSnapshotChanged(const QObject* context, std::function<void()> then) const override;

    // The shell's view of the model.
    [[nodiscard]] ChatModel& shellChats() const override;
    [[nodiscard]] PowerKeeper& powerKeeper() const override;
    [[nodiscard]] const QList<Route>& backRoutes() const override;
    [[nodiscard]] const QList<Route>& forwardRoutes() const override;
    [[nodiscard]] const std::optional<ReportViewer>& viewedReport() const override;
    [[nodiscard]] const std::optional<QUrl>& previewedPage() const override;
    [[nodiscard]] bool findBarShown() const override;
    void requestFind(FindRequest request) override;
    QMetaObject::Connection whenShellChanged(ShellChange change, const QObject* context, std::function<void()> then) override;

    [[nodiscard]] QDateTime now() const override { return timeNow(m_clock); }
    // The clock itself, for work that reads the time off the main thread.
    [[nodiscard]] const Clock& clock() const override { return m_clock; }

    // Stores and services, held for the life of the model.
    // Made by the share area for the running application (and the tests that ask for it).
    [[nodiscard]] ShareCenter& shares() const { return *m_parts.shares; }
    [[nodiscard]] ModelService* sharesService() const { return m_parts.sharesService.get(); }
    [[nodiscard]] DecisionCenter& decisions() const { return *m_parts.decisions; }
    [[nodiscard]] ModelService* decisionsService() const { return m_parts.decisionsService.get(); }
    [[nodiscard]] AutomationDoor& automationDoor() const override { return *m_parts.automationDoor; }
    // Made by the browser area for the running application (and the tests that ask for it).
    [[nodiscard]] AccountBrowser& browser() const { return *m_parts.browser; }
    [[nodiscard]] ModelService* browserService() const { return m_parts.browserService.get(); }
    [[nodiscard]] ProductsStore& products() const override { return *m_parts.products; }
    [[nodiscard]] ConversationStore& conversations() const override { return *m_parts.conversations; }
    [[nodiscard]] ExplanationStore& explanations() const override { return *m_parts.explanations; }
    [[nodiscard]] ProductIcons& icons() const { return *m_parts.icons; }
    [[nodiscard]] WorkItemStore& workItems() const override { return *m_parts.workItems; }
    [[nodiscard]] ProjectsStore& projects() const override { return *m_parts.projects; }
    [[nodiscard]] CaptureStore& capture() const { return *m_parts.capture; }
    [[nodiscard]] BacklogStore& backlog() const override { return *m_parts.backlog; }
    [[nodiscard]] EventLog& events() const override { return *m_parts.events; }
    [[nodiscard]] PowerKeeper& power() const { return *m_parts.power; }
    [[nodiscard]] ForemanSessions& foremanSessions() const { return *m_parts.foremanSessions; }
    [[nodiscard]] ModelPart* foremanSessionsPart() const { return m_parts.foremanSessionsPart.get(); }
    [[nodiscard]] AutomationStore& automations() const override { return *m_parts.automations; }
    [[nodiscard]] AppSettingsStore& settingsStore() const { return *m_parts.settingsStore; }
    [[nodiscard]] SupervisorClient& client() const override { return *m_parts.client; }
    // Held for the client's engine state folder from creation on, and moved with it: two
    // copies of the application on one engine folder must not both drive that engine.
    [[nodiscard]] FolderLock& engineLock() const { return *m_parts.engineLock; }
    // Takes the engine lock for `folder` and tells the client whether this copy drives that
    // engine: its commands that change the engine run only then. True when it does.
    bool takeEngineLock(const QString& folder);

    // Settings: every assignment saves them and runs the settings change.
    [[nodiscard]] const AppSettings& settings() const override { return m_settings; }
    void setSettings(AppSettings value) override;

    // The screen of the main window: every assignment runs the route change.
    [[nodiscard]] const Route& route() const override { return m_route; }
    void setRoute(Route value) override;

    // The concerns of the model, each a class of its own.
    [[nodiscard]] Navigation& navigation() const override { return *m_navigation; }
    [[nodiscard]] SettingsChange& settingsChange() const { return *m_settingsChange; }
    [[nodiscard]] TaskReports& taskReports() const override { return *m_taskReports; }
    [[nodiscard]] RunChoiceSettings& runChoices() const override { return *m_runChoices; }
    [[nodiscard]] AnsweredDecisions& answeredDecisions() const { return *m_answeredDecisions; }

    // The sidebar's view of the model.
    [[nodiscard]] ChatModel& sidebarChats() const override;
    [[nodiscard]] ProductIcons& productIcons() const override;
    [[nodiscard]] AccountBrowser& accountBrowser() const override;

    // Posts a notice through ToastMessage::merged (one observed change).
    void postToast(ToastMessage toast) override;
    // Withdraws every notice carrying exactly this key; notices without a key stay.
    void dismissToasts(const QString& key) override;
    // Removes the notice with this id (its card's close button, action or timer).
    void dismissToast(const QUuid& id);

    // Small bookkeeping (AppModel+Bookkeeping.cpp).
    void beginExplain(const QString& key);
    void endExplain(const QString& key);
    // A launch of the task failed less than 600 s ago (or at a time still to come).
    [[nodiscard]] bool launchFailedRecently(const QUuid& taskID) const;
    // The first product, in store order, with a resource on the project at the folder, and
    // the project's name.
    [[nodiscard]] static std::optional<std::pair<QUuid, QString>> productOwningFolder(const QString& folder,
                                                                                     const ProjectsStore& projects,
                                                                                     const ProductsStore& products);

    // Engine and installation
    [[nodiscard]] const SupervisorSnapshot& snapshot() const override { return m_snapshot; }
    // Every refresh is announced, a changed reading or not; readers of the reading alone
    // compare its generation, which moves only when the reading differs.
    void setSnapshot(SupervisorSnapshot value)
    {
        if (!value.sameReading(m_snapshot))
            ++m_snapshotReading;
        assignNotifying(m_snapshot, std::move(value), &AppModel::snapshotChanged);
    }
    [[nodiscard]] quint64 snapshotReading() const { return m_snapshotReading; }
    [[nodiscard]] const bool& busy() const { return m_busy; }
    void setBusy(bool value) { assign(m_busy, std::move(value), &AppModel::busyChanged); }
    [[nodiscard]] const QHash<QUuid, QDateTime>& launchFailures() const { return m_launchFailures; }
    void setLaunchFailures(QHash<QUuid, QDateTime> value) { assign(m_launchFailures, std::move(value), &AppModel::launchFailuresChanged); }
    template <class F> void editLaunchFailures(F&& change) { edit(m_launchFailures, std::forward<F>(change), &AppModel::launchFailuresChanged); }
    void editLaunchFailures(const std::function<void(QHash<QUuid, QDateTime>&)>& change) override { edit(m_launchFailures, change, &AppModel::launchFailuresChanged); }
    [[nodiscard]] const QHash<QString, WorkerActivityLine>& workerActivity() const override { return m_workerActivity; }
    void setWorkerActivity(QHash<QString, WorkerActivityLine> value) { assign(m_workerActivity, std::move(value), &AppModel::workerActivityChanged); }
    template <class F> void editWorkerActivity(F&& change) { edit(m_workerActivity, std::forward<F>(change), &AppModel::workerActivityChanged); }

    // Navigation and overlays
    [[nodiscard]] const QList<Route>& backStack() const { return m_backStack; }
    void setBackStack(QList<Route> value) { assign(m_backStack, std::move(value), &AppModel::backStackChanged); }
    template <class F> void editBackStack(F&& change) { edit(m_backStack, std::forward<F>(change), &AppModel::backStackChanged); }
    [[nodiscard]] const QList<Route>& forwardStack() const { return m_forwardStack; }
    void setForwardStack(QList<Route> value) { assign(m_forwardStack, std::move(value), &AppModel::forwardStackChanged); }
    template <class F> void editForwardStack(F&& change) { edit(m_forwardStack, std::forward<F>(change), &AppModel::forwardStackChanged); }
    [[nodiscard]] const std::optional<ReportViewer>& reportViewer() const { return m_reportViewer; }
    void setReportViewer(std::optional<ReportViewer> value) override { assign(m_reportViewer, std::move(value), &AppModel::reportViewerChanged); }
    [[nodiscard]] const std::optional<QUrl>& webPreview() const { return m_webPreview; }
    void setWebPreview(std::optional<QUrl> value) override { assign(m_webPreview, std::move(value), &AppModel::webPreviewChanged); }
    [[nodiscard]] const QList<ToastMessage>& toasts() const { return m_toasts; }
    void setToasts(QList<ToastMessage> value) { assign(m_toasts, std::move(value), &AppModel::toastsChanged); }
    template <class F> void editToasts(F&& change) { edit(m_toasts, std::forward<F>(change), &AppModel::toastsChanged); }

    // Composer and find
    [[nodiscard]] const ComposerIntent& composerIntent() const { return m_composerIntent; }
    void setComposerIntent(ComposerIntent value) override { assign(m_composerIntent, std::move(value), &AppModel::composerIntentChanged); }
    [[nodiscard]] const QUuid& composerFocusRequest() const { return m_composerFocusRequest; }
    void setComposerFocusRequest(QUuid value) override { assign(m_composerFocusRequest, std::move(value), &AppModel::composerFocusRequestChanged); }
    [[nodiscard]] const QUuid& findOpenRequest() const { return m_findOpenRequest; }
    void setFindOpenRequest(QUuid value) { assign(m_findOpenRequest, std::move(value), &AppModel::findOpenRequestChanged); }
    [[nodiscard]] const QUuid& findNextRequest() const { return m_findNextRequest; }
    void setFindNextRequest(QUuid value) { assign(m_findNextRequest, std::move(value), &AppModel::findNextRequestChanged); }
    [[nodiscard]] const QUuid& findPreviousRequest() const { return m_findPreviousRequest; }
    void setFindPreviousRequest(QUuid value) { assign(m_findPreviousRequest, std::move(value), &AppModel::findPreviousRequestChanged); }
    [[nodiscard]] const bool& findBarOpen() const { return m_findBarOpen; }
    void setFindBarOpen(bool value) override { assign(m_findBarOpen, std::move(value), &AppModel::findBarOpenChanged); }

    // Pipelines (AppModel+Pipelines.cpp). A pipeline id that is none or empty is no pipeline.
    // The library rows as the engine listed them, hidden rows left out.
    [[nodiscard]] const QList<PipelineSummary>& pipelineLibrary() const override { return m_pipelineLibrary; }
    void setPipelineLibrary(QList<PipelineSummary> value) override { assign(m_pipelineLibrary, std::move(value), &AppModel::pipelineLibraryChanged); }
    template <class F> void editPipelineLibrary(F&& change) { edit(m_pipelineLibrary, std::forward<F>(change), &AppModel::pipelineLibraryChanged); }
    // The module registry: none until a reload reads it, then held for the life of the model.
    [[nodiscard]] const std::optional<PipelineRegistry>& pipelineRegistry() const override { return m_pipelineRegistry; }
    void setPipelineRegistry(std::optional<PipelineRegistry> value) { assign(m_pipelineRegistry, std::move(value), &AppModel::pipelineRegistryChanged); }
    // A new pipeline's wish, by its id, left by the library for the editor that opens it.
    [[nodiscard]] const QHash<QString, QString>& pendingPipelineRequests() const { return m_pendingPipelineRequests; }
    void setPendingPipelineRequests(QHash<QString, QString> value) { assign(m_pendingPipelineRequests, std::move(value), &AppModel::pendingPipelineRequestsChanged); }
    template <class F> void editPendingPipelineRequests(F&& change) { edit(m_pendingPipelineRequests, std::forward<F>(change), &AppModel::pendingPipelineRequestsChanged); }
    // The last listing of the library failed: the rows, if any, are what an earlier one read.
    [[nodiscard]] const bool& pipelineListingFailed() const { return m_pipelineListingFailed; }
    void setPipelineListingFailed(bool value) { assign(m_pipelineListingFailed, std::move(value), &AppModel::pipelineListingFailedChanged); }

    // The pipeline the chat runs: its own, else the default for new chats, else the chat
    // mode's ("review-team" with Claude and Codex, else "plain"). Without a chat, or for one
    // that does not exist: the pipeline new chats get now (the current default).
    [[nodiscard]] QString pipelineIDForChat(const std::optional<QUuid>& chatID = std::nullopt) const override;
    // Pins the current default on a chat that has no pipeline (chat sending, when it routes a turn).
    void fixChatPipeline(const QUuid& chatID) override;
    // A choice made in a chat: stored on it (none clears it), and made the default for new chats.
    void setChatPipeline(const std::optional<QString>& pipelineID, const std::optional<QUuid>& chatID);
    // Changes the default for new chats; started chats without a pipeline keep the old one.
    void useForNewChats(const std::optional<QString>& pipelineID);
    // Once per settings domain: started chats without a pipeline keep the one they ran.
    void migrateStartedChatsPipeline();
    static constexpr const char* kPipelineMigrationFlag = "com.corvathane.started-chats-keep-pipeline.v1";
    // The library row with the id.
    [[nodiscard]] std::optional<PipelineSummary> pipelineSummary(const QString& pipelineID) const override;
    // A name in Latin lower-case letters and digits joined by "-", at most 48; "pipeline" when
    // nothing is left.
    [[nodiscard]] static QString pipelineSlug(const QString& name);
    // The slug of the name, with "-2", "-3", ... when the engine's last listing (hidden rows
    // included) or the library already has that id.
    [[nodiscard]] QString uniquePipelineID(const QString& name) const;

    // The operations below call the engine; `done` runs on `context`'s thread, never once
    // `context` is gone (may be null: nobody is told). The model applies the outcome either way.
    // Reloads the library (a failed listing keeps it) and, while none is held, the registry.
    void reloadPipelines(QObject* context = nullptr, std::function<void()> done = {}) override;
    // Creating, copying and installing run one at a time, and never write over a pipeline:
    // when the engine says the id is taken, the next numbered id is tried.
    // Saves a new one-step pipeline under a unique id made from the name; reloads on success.
    void createPipeline(const QString& name, QObject* context,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done);
    // Copies a pipeline under a unique id made from the name; reloads on success.
    void duplicatePipeline(const QString& sourceID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done);
    // Deletes; on success no chat, automation or default names the id any more. Reloads always.
    void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool deleted)> done);
    // Switches an imported pipeline on. Reloads always.
    void armPipeline(const QString& pipelineID, QObject* context, std::function<void(bool armed)> done);
    // Installs a fetched pipeline under a unique id made from its document. Reloads always.
    void installImportedPipeline(const PipelineImportPreview& preview, QObject* context,
                                 std::function<void(const std::expected<QString, PipelineImportFailure>&)> done);
    // Throws a fetched pipeline's quarantine away; nobody is told and nothing is reloaded.
    void discardImportedPipeline(const PipelineImportPreview& preview);
    // Makes sure the registry is held, then reads one pipeline in full (none when the tool failed).
    void loadPipelineRegistryIfNeeded(const QString& pipelineID, QObject* context,
                                      std::function<void(const std::optional<PipelineDetail>&)> done);

    // Chat pipeline runs (AppModel+ChatRuns.cpp).
    // The run shown for each chat: the run of the latest of its user messages that the run's
    // events name, with the document it follows. Told per chat by chatRunChanged.
    [[nodiscard]] const QHash<QUuid, ChatRun>& chatRuns() const { return m_chatRuns; }
    [[nodiscard]] std::optional<ChatRun> chatRun(const QUuid& chatID) const override;
    [[nodiscard]] const ChatRun* heldChatRun(const QUuid& chatID) const override;
    // One read of the chat's run into chatRuns; `done(folded)` says whether the event files
    // or the chat's last user message had changed since the read before. Nothing is stored
    // and nobody told once `context` (none: the model) is gone.
    void refreshChatRun(const QUuid& chatID, QObject* context = nullptr, std::function<void(bool folded)> done = {});
    // Keeps the chat's run fresh while the handle is held: one follow per chat, shared by every
    // view that shows it (conversation, inspector); none without a chat.
    [[nodiscard]] std::shared_ptr<ChatRunFollow> followChatRun(const std::optional<QUuid>& chatID) override;
    // Whether work runs on the chat now, as the wiring's neighbours tell; false without them.
    [[nodiscard]] bool chatWorks(const QUuid& chatID) const;
    void setChatRunNeighbours(std::unique_ptr<ChatRunNeighbours> neighbours);

    // Tasks, review, reports and explanations

    // Chat sending
    [[nodiscard]] const QSet<QUuid>& sendingChatIDs() const override { return m_sendingChatIDs; }
    void setSendingChatIDs(QSet<QUuid> value) { assign(m_sendingChatIDs, std::move(value), &AppModel::sendingChatIDsChanged); }
    template <class F> void editSendingChatIDs(F&& change) { edit(m_sendingChatIDs, std::forward<F>(change), &AppModel::sendingChatIDsChanged); }
    void editSendingChatIDs(const std::function<void(QSet<QUuid>&)>& change) override { edit(m_sendingChatIDs, change, &AppModel::sendingChatIDsChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& startingChats() const override { return m_startingChats; }
    void setStartingChats(QHash<QUuid, QString> value) { assign(m_startingChats, std::move(value), &AppModel::startingChatsChanged); }
    template <class F> void editStartingChats(F&& change) { edit(m_startingChats, std::forward<F>(change), &AppModel::startingChatsChanged); }
    void editStartingChats(const std::function<void(QHash<QUuid, QString>&)>& change) override { edit(m_startingChats, change, &AppModel::startingChatsChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& chatErrors() const override { return m_chatErrors; }
    void setChatErrors(QHash<QUuid, QString> value) { assign(m_chatErrors, std::move(value), &AppModel::chatErrorsChanged); }
    template <class F> void editChatErrors(F&& change) { edit(m_chatErrors, std::forward<F>(change), &AppModel::chatErrorsChanged); }
    void editChatErrors(const std::function<void(QHash<QUuid, QString>&)>& change) override { edit(m_chatErrors, change, &AppModel::chatErrorsChanged); }

    // Start gates and held messages

    // Running Codex turns and engine revivals, read by the chat phase: the Codex turn keeps
    // its runner here while it runs, run care its attempts per instance slug.
    using RevivalAttempt = ChatModel::RevivalAttempt;
    [[nodiscard]] const QHash<QUuid, std::shared_ptr<CodexChatRunner>>& codexTurns() const override { return m_codexTurns; }
    template <class F> void editCodexTurns(F&& change) { edit(m_codexTurns, std::forward<F>(change), &AppModel::codexTurnsChanged); }
    void editCodexTurns(const std::function<void(QHash<QUuid, std::shared_ptr<CodexChatRunner>>&)>& change) override { edit(m_codexTurns, change, &AppModel::codexTurnsChanged); }
    [[nodiscard]] const QHash<QString, RevivalAttempt>& revivals() const override { return m_revivals; }
    void setRevivals(QHash<QString, RevivalAttempt> value) override { assign(m_revivals, std::move(value), &AppModel::revivalsChanged); }
    Q_SIGNAL void codexTurnsChanged();
    Q_SIGNAL void revivalsChanged();

private:
    QHash<QUuid, std::shared_ptr<CodexChatRunner>> m_codexTurns;
    QHash<QString, RevivalAttempt> m_revivals;

public:

    // Readiness and agent catalogues
    [[nodiscard]] const std::optional<QDateTime>& readinessCheckedAt() const override { return m_readinessCheckedAt; }
    void setReadinessCheckedAt(std::optional<QDateTime> value) override { assign(m_readinessCheckedAt, std::move(value), &AppModel::readinessCheckedAtChanged); }
    [[nodiscard]] const CodexModelCatalog& codexModels() const override { return m_codexModels; }
    void setCodexModels(CodexModelCatalog value) { assign(m_codexModels, std::move(value), &AppModel::codexModelsChanged); }
    // A list that was read replaces the held one when its models differ or none was held yet;
    // an unread list changes nothing, so a failed load keeps the last good one.
    void offerCodexModels(const CodexModelCatalog& read)
    {
        if (!read.loaded || (m_codexModels.loaded && read.models == m_codexModels.models))
            return;
        setCodexModels(CodexModelCatalog{read.models, true});
    }
    [[nodiscard]] const ClaudeModelCatalog& claudeModels() const override { return m_claudeModels; }
    void setClaudeModels(ClaudeModelCatalog value) { assign(m_claudeModels, std::move(value), &AppModel::claudeModelsChanged); }

    // Lifecycle and power
    [[nodiscard]] const bool& started() const { return m_started; }
    void setStarted(bool value) { assign(m_started, std::move(value), &AppModel::startedChanged); }
    [[nodiscard]] const TaskHandle& loop() const { return m_loop; }
    void setLoop(TaskHandle value) { assign(m_loop, std::move(value), &AppModel::loopChanged); }
    [[nodiscard]] const int& tick() const { return m_tick; }
    void setTick(int value) { assign(m_tick, std::move(value), &AppModel::tickChanged); }

signals:
    void settingsChanged();
    void routeChanged();
    void snapshotChanged();
    void busyChanged();
    void launchFailuresChanged();
    void workerActivityChanged();
    void backStackChanged();
    void forwardStackChanged();
    void reportViewerChanged();
    void webPreviewChanged();
    void toastsChanged();
    void composerIntentChanged();
    void composerFocusRequestChanged();
    void findOpenRequestChanged();
    void findNextRequestChanged();
    void findPreviousRequestChanged();
    void findBarOpenChanged();
    void pipelineLibraryChanged();
    void pipelineRegistryChanged();
    void pendingPipelineRequestsChanged();
    void chatRunChanged(const QUuid& chatID);
    void pipelineListingFailedChanged();
    void sendingChatIDsChanged();
    void startingChatsChanged();
    void chatErrorsChanged();
    void readinessCheckedAtChanged();
    void codexModelsChanged();
    void claudeModelsChanged();
    void startedChanged();
    void loopChanged();
    void tickChanged();
    // The engine state folder moved (the client, its lock and the model's request folders
    // followed it).
    void engineFolderMoved();

private:
    template <class T>
    void assign(T& slot, T value, void (AppModel::*changed)())
    {
        const bool same = observation::same(slot, value);
        slot = std::move(value);
        if (!same)
            emit(this->*changed)();
    }
    template <class T>
    void assignNotifying(T& slot, T value, void (AppModel::*changed)())
    {
        slot = std::move(value);
        emit(this->*changed)();
    }
    template <class T, class F>
    void edit(T& slot, F&& change, void (AppModel::*changed)())
    {
        std::forward<F>(change)(slot);
        emit(this->*changed)();
    }

    void routeAssigned(const Route& previous);
    void settingsAssigned(const AppSettings& previous);

    AppModelParts m_parts;
    Clock m_clock;
    AppSettings m_settings;
    Route m_route;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<SettingsChangeNeighbours> m_settingsNeighbours;
    std::unique_ptr<SettingsChange> m_settingsChange;
    std::unique_ptr<TaskReports> m_taskReports;
    std::unique_ptr<RunChoiceSettings> m_runChoices;
    std::unique_ptr<AnsweredDecisions> m_answeredDecisions;

    // Engine and installation
    SupervisorSnapshot m_snapshot;
    quint64 m_snapshotReading = 0;
    bool m_busy = false;
    QHash<QUuid, QDateTime> m_launchFailures;
    QHash<QString, WorkerActivityLine> m_workerActivity;

    // Navigation and overlays
    QList<Route> m_backStack;
    QList<Route> m_forwardStack;
    std::optional<ReportViewer> m_reportViewer;
    std::optional<QUrl> m_webPreview;
    QList<ToastMessage> m_toasts;

    // Composer and find
    ComposerIntent m_composerIntent;
    QUuid m_composerFocusRequest = QUuid::createUuid();
    QUuid m_findOpenRequest = QUuid::createUuid();
    QUuid m_findNextRequest = QUuid::createUuid();
    QUuid m_findPreviousRequest = QUuid::createUuid();
    bool m_findBarOpen = false;

    // Pipelines
    QList<PipelineSummary> m_pipelineLibrary;
    std::optional<PipelineRegistry> m_pipelineRegistry;
    QHash<QString, QString> m_pendingPipelineRequests;
    // Every id of the engine's last listing, hidden ones included.
    QSet<QString> m_listedPipelineIDs;
    [[nodiscard]] QString uniquePipelineID(const QString& name, const QSet<QString>& alsoTaken) const;
    // Creating, copying and installing, one at a time.
    void queueLibraryWrite(std::function<void(std::function<void()> finished)> write);
    void startNextLibraryWrite();
    std::deque<std::function<void(std::function<void()>)>> m_libraryWrites;
    bool m_libraryWriting = false;
    void createPipelineAttempt(const QString& name, QSet<QString> taken, int attempt,
                               std::function<void(const std::expected<QString, PipelineToolError>&)> done);
    void duplicatePipelineAttempt(const QString& sourceID, const QString& name, QSet<QString> taken, int attempt,
                                  std::function<void(const std::expected<QString, PipelineToolError>&)> done);
    void installAttempt(const PipelineImportPreview& preview, QSet<QString> taken, int attempt,
                        std::function<void(const std::expected<QString, PipelineImportFailure>&)> done);

    // Chat pipeline runs
    void storeChatRun(const QUuid& chatID, std::optional<ChatRun> run);
    // A library pipeline written, deleted, switched on or installed: its kept documents go.
    void forgetRunDocuments(const QString& pipelineID);
    QHash<QUuid, ChatRun> m_chatRuns;
    // The event files' stamp and last user message each chat's run was last made from.
    QHash<QUuid, QString> m_chatRunStamps;
    // The module registry was asked for on behalf of a run being shown (once: a tool that
    // cannot answer is not asked again at every reading).
    bool m_runRegistryAsked = false;
    // Documents of runs already read, by their snapshot folder, or "builtin:", the id, "@" and
    // the revision the library lists.
    QHash<QString, PipelineDocument> m_runDocuments;
    QHash<QUuid, std::weak_ptr<ChatRunFollow>> m_chatRunFollows;
    std::unique_ptr<ChatRunNeighbours> m_chatRunNeighbours;
    bool m_pipelineListingFailed = false;

    // Tasks, review, reports and explanations

    // Chat sending
    QSet<QUuid> m_sendingChatIDs;
    QHash<QUuid, QString> m_startingChats;
    QHash<QUuid, QString> m_chatErrors;

    // Start gates and held messages

    // Readiness and agent catalogues
    std::optional<QDateTime> m_readinessCheckedAt;
    CodexModelCatalog m_codexModels;
    ClaudeModelCatalog m_claudeModels;

    // Lifecycle and power
    bool m_started = false;
    TaskHandle m_loop;
    int m_tick = 0;
};

} // namespace orvane
