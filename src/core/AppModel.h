#pragma once

#include "base/Clock.h"
#include "agents/codex/CodexModelCatalog.h"
#include "core/AppModelParts.h"
#include "core/AppModelRecords.h"
#include "core/ComposerIntent.h"
#include "core/Observation.h"
#include "core/ReplaceableRunners.h"
#include "core/Route.h"
#include "core/TaskHandle.h"
#include "core/ToastMessage.h"
#include "core/services/CaptureService.h"
#include "core/services/UIControlService.h"
#include "model/chat/Attachment.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunChoices.h"
#include "model/run/RunGraph.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/snapshot/WorkerActivityLine.h"
#include "model/work/DirtyTreeChoice.h"
#include "model/work/ForemanRounds.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvane {

class ChatTranscriptFeed;
class Navigation;
class ProjectsStore;
class RunChoiceSettings;
class SettingsChange;
class TaskReports;
class AnsweredDecisions;

// Told each time a Claude delivery starts, with the chat and its run choices.
using DeliveryStartedHook = std::function<void(const QUuid&, const RunChoices&)>;

// The one model of the application: its stores and services, the user's settings, the last
// engine snapshot and the interface state several screens share. Main thread only.
//
// Change rule of every observed property: assigning a value equal to the stored one stores
// it and notifies nobody; a different value notifies after it is stored; an in-place change
// of a collection (edit...) always notifies. `settings` and `route` run their reactions
// after every assignment, equal or not.
class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(orvane::AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(orvane::Route route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(orvane::CaptureService* screenshots READ screenshots NOTIFY screenshotsChanged)
    Q_PROPERTY(orvane::UIControlService* uiControl READ uiControl NOTIFY uiControlChanged)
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
    Q_PROPERTY(QHash<QUuid, QList<Attachment>> composerAttachments READ composerAttachments WRITE setComposerAttachments NOTIFY composerAttachmentsChanged)
    Q_PROPERTY(QHash<QUuid, QString> composerDrafts READ composerDrafts WRITE setComposerDrafts NOTIFY composerDraftsChanged)
    Q_PROPERTY(QHash<QUuid, QUuid> dictationSlots READ dictationSlots WRITE setDictationSlots NOTIFY dictationSlotsChanged)
    Q_PROPERTY(std::optional<QUuid> conversationTarget READ conversationTarget WRITE setConversationTarget NOTIFY conversationTargetChanged)
    Q_PROPERTY(QUuid findOpenRequest READ findOpenRequest WRITE setFindOpenRequest NOTIFY findOpenRequestChanged)
    Q_PROPERTY(QUuid findNextRequest READ findNextRequest WRITE setFindNextRequest NOTIFY findNextRequestChanged)
    Q_PROPERTY(QUuid findPreviousRequest READ findPreviousRequest WRITE setFindPreviousRequest NOTIFY findPreviousRequestChanged)
    Q_PROPERTY(bool findBarOpen READ findBarOpen WRITE setFindBarOpen NOTIFY findBarOpenChanged)
    Q_PROPERTY(QHash<QUuid, ChatRun> chatRuns READ chatRuns WRITE setChatRuns NOTIFY chatRunsChanged)
    Q_PROPERTY(QList<PipelineSummary> pipelineLibrary READ pipelineLibrary WRITE setPipelineLibrary NOTIFY pipelineLibraryChanged)
    Q_PROPERTY(QHash<QString, QString> pendingPipelineRequests READ pendingPipelineRequests WRITE setPendingPipelineRequests NOTIFY pendingPipelineRequestsChanged)
    Q_PROPERTY(ForemanRounds rounds READ rounds WRITE setRounds NOTIFY roundsChanged)
    Q_PROPERTY(QSet<QUuid> verifying READ verifying WRITE setVerifying NOTIFY verifyingChanged)
    Q_PROPERTY(QSet<QString> explainInFlight READ explainInFlight WRITE setExplainInFlight NOTIFY explainInFlightChanged)
    Q_PROPERTY(QHash<QString, QString> explainErrors READ explainErrors WRITE setExplainErrors NOTIFY explainErrorsChanged)
    Q_PROPERTY(QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>> chatFeeds READ chatFeeds WRITE setChatFeeds NOTIFY chatFeedsChanged)
    Q_PROPERTY(QSet<QUuid> sendingChatIDs READ sendingChatIDs WRITE setSendingChatIDs NOTIFY sendingChatIDsChanged)
    Q_PROPERTY(QHash<QUuid, QString> startingChats READ startingChats WRITE setStartingChats NOTIFY startingChatsChanged)
    Q_PROPERTY(QSet<QUuid> stoppingChatIDs READ stoppingChatIDs WRITE setStoppingChatIDs NOTIFY stoppingChatIDsChanged)
    Q_PROPERTY(QSet<QUuid> movingChatFolders READ movingChatFolders WRITE setMovingChatFolders NOTIFY movingChatFoldersChanged)
    Q_PROPERTY(QHash<QUuid, QSet<QString>> checkingElsewhere READ checkingElsewhere WRITE setCheckingElsewhere NOTIFY checkingElsewhereChanged)
    Q_PROPERTY(int elsewhereRevision READ elsewhereRevision WRITE setElsewhereRevision NOTIFY elsewhereRevisionChanged)
    Q_PROPERTY(ReplaceableRunners::RunCodexTurn runCodexTurn READ runCodexTurn WRITE setRunCodexTurn NOTIFY runCodexTurnChanged)
    Q_PROPERTY(ReplaceableRunners::AutomationCommand automationCommand READ automationCommand WRITE setAutomationCommand NOTIFY automationCommandChanged)
    Q_PROPERTY(DeliveryStartedHook claudeDeliveryStarted READ claudeDeliveryStarted WRITE setClaudeDeliveryStarted NOTIFY claudeDeliveryStartedChanged)
    Q_PROPERTY(QSet<QUuid> generatingChatReportIDs READ generatingChatReportIDs WRITE setGeneratingChatReportIDs NOTIFY generatingChatReportIDsChanged)
    Q_PROPERTY(QHash<QUuid, QString> chatErrors READ chatErrors WRITE setChatErrors NOTIFY chatErrorsChanged)
    Q_PROPERTY(QSet<QUuid> confirmedDeliveries READ confirmedDeliveries WRITE setConfirmedDeliveries NOTIFY confirmedDeliveriesChanged)
    Q_PROPERTY(QSet<QUuid> supersededChatIDs READ supersededChatIDs WRITE setSupersededChatIDs NOTIFY supersededChatIDsChanged)
    Q_PROPERTY(QHash<QUuid, QString> trustBlocked READ trustBlocked WRITE setTrustBlocked NOTIFY trustBlockedChanged)
    Q_PROPERTY(QSet<QUuid> setupBlocked READ setupBlocked WRITE setSetupBlocked NOTIFY setupBlockedChanged)
    Q_PROPERTY(QHash<QUuid, QString> toolBlocked READ toolBlocked WRITE setToolBlocked NOTIFY toolBlockedChanged)
    Q_PROPERTY(QHash<QUuid, QString> gitConsentBlocked READ gitConsentBlocked WRITE setGitConsentBlocked NOTIFY gitConsentBlockedChanged)
    Q_PROPERTY(std::optional<GitConsentAsk> gitConsentAsk READ gitConsentAsk WRITE setGitConsentAsk NOTIFY gitConsentAskChanged)
    Q_PROPERTY(QHash<QUuid, McpBlock> mcpBlocked READ mcpBlocked WRITE setMcpBlocked NOTIFY mcpBlockedChanged)
    Q_PROPERTY(std::optional<McpAsk> mcpAsk READ mcpAsk WRITE setMcpAsk NOTIFY mcpAskChanged)
    Q_PROPERTY(QHash<QUuid, DirtyTreeBlock> dirtyTreeBlocked READ dirtyTreeBlocked WRITE setDirtyTreeBlocked NOTIFY dirtyTreeBlockedChanged)
    Q_PROPERTY(QHash<QUuid, DirtyTreeChoice> dirtyTreeAnswer READ dirtyTreeAnswer WRITE setDirtyTreeAnswer NOTIFY dirtyTreeAnswerChanged)
    Q_PROPERTY(QHash<QUuid, HeavyFilesBlock> heavyFilesBlocked READ heavyFilesBlocked WRITE setHeavyFilesBlocked NOTIFY heavyFilesBlockedChanged)
    Q_PROPERTY(std::optional<DirtyTreeAsk> dirtyTreeAsk READ dirtyTreeAsk WRITE setDirtyTreeAsk NOTIFY dirtyTreeAskChanged)
    Q_PROPERTY(QHash<QUuid, DirtyTreeChoice> dirtyTaskAnswer READ dirtyTaskAnswer WRITE setDirtyTaskAnswer NOTIFY dirtyTaskAnswerChanged)
    Q_PROPERTY(QHash<QUuid, QString> dirtyTaskWaiting READ dirtyTaskWaiting WRITE setDirtyTaskWaiting NOTIFY dirtyTaskWaitingChanged)
    Q_PROPERTY(std::optional<CommitAsMeRequest> commitAsMe READ commitAsMe WRITE setCommitAsMe NOTIFY commitAsMeChanged)
    Q_PROPERTY(QHash<QString, TaskHandle> dirtyTreeWatchers READ dirtyTreeWatchers WRITE setDirtyTreeWatchers NOTIFY dirtyTreeWatchersChanged)
    Q_PROPERTY(QHash<QUuid, PendingHandoff> handoffBlocked READ handoffBlocked WRITE setHandoffBlocked NOTIFY handoffBlockedChanged)
    Q_PROPERTY(QHash<QUuid, SignInBlock> signInBlocked READ signInBlocked WRITE setSignInBlocked NOTIFY signInBlockedChanged)
    Q_PROPERTY(std::optional<QDateTime> readinessCheckedAt READ readinessCheckedAt WRITE setReadinessCheckedAt NOTIFY readinessCheckedAtChanged)
    Q_PROPERTY(CodexModelCatalog codexModels READ codexModels WRITE setCodexModels NOTIFY codexModelsChanged)
    Q_PROPERTY(ClaudeModelCatalog claudeModels READ claudeModels WRITE setClaudeModels NOTIFY claudeModelsChanged)
    Q_PROPERTY(bool started READ started WRITE setStarted NOTIFY startedChanged)
    Q_PROPERTY(TaskHandle loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(int tick READ tick WRITE setTick NOTIFY tickChanged)

public:
    AppModel(AppModelParts parts, AppSettings settings, Clock clock = {}, QObject* parent = nullptr);
    ~AppModel() override;

    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    [[nodiscard]] QDateTime now() const { return timeNow(m_clock); }
    // The clock itself, for work that reads the time off the main thread.
    [[nodiscard]] const Clock& clock() const { return m_clock; }

    // Stores and services, held for the life of the model.
    [[nodiscard]] ShareCenter& shares() const { return *m_parts.shares; }
    [[nodiscard]] DecisionCenter& decisions() const { return *m_parts.decisions; }
    [[nodiscard]] AutomationDoor& automationDoor() const { return *m_parts.automationDoor; }
    [[nodiscard]] AccountBrowser& browser() const { return *m_parts.browser; }
    [[nodiscard]] WeekCollector& weekCollector() const { return *m_parts.weekCollector; }
    [[nodiscard]] ProductsStore& products() const { return *m_parts.products; }
    [[nodiscard]] ConversationStore& conversations() const { return *m_parts.conversations; }
    [[nodiscard]] ExplanationStore& explanations() const { return *m_parts.explanations; }
    [[nodiscard]] ProductIcons& icons() const { return *m_parts.icons; }
    [[nodiscard]] WorkItemStore& workItems() const { return *m_parts.workItems; }
    [[nodiscard]] ProjectsStore& projects() const { return *m_parts.projects; }
    [[nodiscard]] CaptureStore& capture() const { return *m_parts.capture; }
    [[nodiscard]] BacklogStore& backlog() const { return *m_parts.backlog; }
    [[nodiscard]] EventLog& events() const { return *m_parts.events; }
    [[nodiscard]] MobileLink& mobileLink() const { return *m_parts.mobileLink; }
    [[nodiscard]] PowerKeeper& power() const { return *m_parts.power; }
    [[nodiscard]] ForemanSessions& foremanSessions() const { return *m_parts.foremanSessions; }
    [[nodiscard]] AutomationStore& automations() const { return *m_parts.automations; }
    [[nodiscard]] PreflightRunner& readiness() const { return *m_parts.readiness; }
    [[nodiscard]] AppSettingsStore& settingsStore() const { return *m_parts.settingsStore; }
    [[nodiscard]] SupervisorClient& client() const { return *m_parts.client; }

    // Settings: every assignment saves them and runs the settings change.
    [[nodiscard]] const AppSettings& settings() const { return m_settings; }
    void setSettings(AppSettings value);

    // The screen of the main window: every assignment runs the route change.
    [[nodiscard]] const Route& route() const { return m_route; }
    void setRoute(Route value);

    // The concerns of the model, each a class of its own.
    [[nodiscard]] Navigation& navigation() const { return *m_navigation; }
    [[nodiscard]] SettingsChange& settingsChange() const { return *m_settingsChange; }
    [[nodiscard]] TaskReports& taskReports() const { return *m_taskReports; }
    [[nodiscard]] RunChoiceSettings& runChoices() const { return *m_runChoices; }
    [[nodiscard]] AnsweredDecisions& answeredDecisions() const { return *m_answeredDecisions; }

    // Posts a notice through ToastMessage::merged (one observed change).
    void postToast(ToastMessage toast);
    // Withdraws every notice carrying exactly this key; notices without a key stay.
    void dismissToasts(const QString& key);
    // Removes the notice with this id (its card's close button, action or timer).
    void dismissToast(const QUuid& id);

    // Small bookkeeping (AppModel+Bookkeeping.cpp).
    void beginExplain(const QString& key);
    void endExplain(const QString& key);
    // A launch of the task failed less than 600 s ago (or at a time still to come).
    [[nodiscard]] bool launchFailedRecently(const QUuid& taskID) const;
    // One more round for the id; the new count (1 for a new id).
    qint64 bumpForemanRounds(const QUuid& id);
    // The first product, in store order, with a resource on the project at the folder, and
    // the project's name.
    [[nodiscard]] static std::optional<std::pair<QUuid, QString>> productOwningFolder(const QString& folder,
                                                                                     const ProjectsStore& projects,
                                                                                     const ProductsStore& products);

    // Made by start; each assignment notifies.
    [[nodiscard]] CaptureService* screenshots() const { return m_screenshots.get(); }
    void setScreenshots(std::unique_ptr<CaptureService> service);
    [[nodiscard]] UIControlService* uiControl() const { return m_uiControl.get(); }
    void setUiControl(std::unique_ptr<UIControlService> service);

    // Engine and installation
    [[nodiscard]] const SupervisorSnapshot& snapshot() const { return m_snapshot; }
    void setSnapshot(SupervisorSnapshot value) { assignNotifying(m_snapshot, std::move(value), &AppModel::snapshotChanged); }
    [[nodiscard]] const bool& busy() const { return m_busy; }
    void setBusy(bool value) { assign(m_busy, std::move(value), &AppModel::busyChanged); }
    [[nodiscard]] const QHash<QUuid, QDateTime>& launchFailures() const { return m_launchFailures; }
    void setLaunchFailures(QHash<QUuid, QDateTime> value) { assign(m_launchFailures, std::move(value), &AppModel::launchFailuresChanged); }
    template <class F> void editLaunchFailures(F&& change) { edit(m_launchFailures, std::forward<F>(change), &AppModel::launchFailuresChanged); }
    [[nodiscard]] const QHash<QString, WorkerActivityLine>& workerActivity() const { return m_workerActivity; }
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
    void setReportViewer(std::optional<ReportViewer> value) { assign(m_reportViewer, std::move(value), &AppModel::reportViewerChanged); }
    [[nodiscard]] const std::optional<QUrl>& webPreview() const { return m_webPreview; }
    void setWebPreview(std::optional<QUrl> value) { assign(m_webPreview, std::move(value), &AppModel::webPreviewChanged); }
    [[nodiscard]] const QList<ToastMessage>& toasts() const { return m_toasts; }
    void setToasts(QList<ToastMessage> value) { assign(m_toasts, std::move(value), &AppModel::toastsChanged); }
    template <class F> void editToasts(F&& change) { edit(m_toasts, std::forward<F>(change), &AppModel::toastsChanged); }

    // Composer and find
    [[nodiscard]] const ComposerIntent& composerIntent() const { return m_composerIntent; }
    void setComposerIntent(ComposerIntent value) { assign(m_composerIntent, std::move(value), &AppModel::composerIntentChanged); }
    [[nodiscard]] const QUuid& composerFocusRequest() const { return m_composerFocusRequest; }
    void setComposerFocusRequest(QUuid value) { assign(m_composerFocusRequest, std::move(value), &AppModel::composerFocusRequestChanged); }
    [[nodiscard]] const QHash<QUuid, QList<Attachment>>& composerAttachments() const { return m_composerAttachments; }
    void setComposerAttachments(QHash<QUuid, QList<Attachment>> value) { assign(m_composerAttachments, std::move(value), &AppModel::composerAttachmentsChanged); }
    template <class F> void editComposerAttachments(F&& change) { edit(m_composerAttachments, std::forward<F>(change), &AppModel::composerAttachmentsChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& composerDrafts() const { return m_composerDrafts; }
    void setComposerDrafts(QHash<QUuid, QString> value) { assign(m_composerDrafts, std::move(value), &AppModel::composerDraftsChanged); }
    template <class F> void editComposerDrafts(F&& change) { edit(m_composerDrafts, std::forward<F>(change), &AppModel::composerDraftsChanged); }
    [[nodiscard]] const QHash<QUuid, QUuid>& dictationSlots() const { return m_dictationSlots; }
    void setDictationSlots(QHash<QUuid, QUuid> value) { assign(m_dictationSlots, std::move(value), &AppModel::dictationSlotsChanged); }
    template <class F> void editDictationSlots(F&& change) { edit(m_dictationSlots, std::forward<F>(change), &AppModel::dictationSlotsChanged); }
    [[nodiscard]] const std::optional<QUuid>& conversationTarget() const { return m_conversationTarget; }
    void setConversationTarget(std::optional<QUuid> value) { assign(m_conversationTarget, std::move(value), &AppModel::conversationTargetChanged); }
    [[nodiscard]] const QUuid& findOpenRequest() const { return m_findOpenRequest; }
    void setFindOpenRequest(QUuid value) { assign(m_findOpenRequest, std::move(value), &AppModel::findOpenRequestChanged); }
    [[nodiscard]] const QUuid& findNextRequest() const { return m_findNextRequest; }
    void setFindNextRequest(QUuid value) { assign(m_findNextRequest, std::move(value), &AppModel::findNextRequestChanged); }
    [[nodiscard]] const QUuid& findPreviousRequest() const { return m_findPreviousRequest; }
    void setFindPreviousRequest(QUuid value) { assign(m_findPreviousRequest, std::move(value), &AppModel::findPreviousRequestChanged); }
    [[nodiscard]] const bool& findBarOpen() const { return m_findBarOpen; }
    void setFindBarOpen(bool value) { assign(m_findBarOpen, std::move(value), &AppModel::findBarOpenChanged); }

    // Pipelines
    [[nodiscard]] const QHash<QUuid, ChatRun>& chatRuns() const { return m_chatRuns; }
    void setChatRuns(QHash<QUuid, ChatRun> value) { assign(m_chatRuns, std::move(value), &AppModel::chatRunsChanged); }
    template <class F> void editChatRuns(F&& change) { edit(m_chatRuns, std::forward<F>(change), &AppModel::chatRunsChanged); }
    [[nodiscard]] const QList<PipelineSummary>& pipelineLibrary() const { return m_pipelineLibrary; }
    void setPipelineLibrary(QList<PipelineSummary> value) { assign(m_pipelineLibrary, std::move(value), &AppModel::pipelineLibraryChanged); }
    template <class F> void editPipelineLibrary(F&& change) { edit(m_pipelineLibrary, std::forward<F>(change), &AppModel::pipelineLibraryChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& chatRunStamps() const { return m_chatRunStamps; }
    void setChatRunStamps(QHash<QUuid, QString> value) { m_chatRunStamps = std::move(value); }
    [[nodiscard]] const QHash<QString, PipelineDocument>& runDocuments() const { return m_runDocuments; }
    void setRunDocuments(QHash<QString, PipelineDocument> value) { m_runDocuments = std::move(value); }
    [[nodiscard]] const QHash<QString, QString>& pendingPipelineRequests() const { return m_pendingPipelineRequests; }
    void setPendingPipelineRequests(QHash<QString, QString> value) { assign(m_pendingPipelineRequests, std::move(value), &AppModel::pendingPipelineRequestsChanged); }
    template <class F> void editPendingPipelineRequests(F&& change) { edit(m_pendingPipelineRequests, std::forward<F>(change), &AppModel::pendingPipelineRequestsChanged); }

    // Foreman and proposals
    [[nodiscard]] const ForemanRounds& rounds() const { return m_rounds; }
    void setRounds(ForemanRounds value) { assign(m_rounds, std::move(value), &AppModel::roundsChanged); }
    template <class F> void editRounds(F&& change) { edit(m_rounds, std::forward<F>(change), &AppModel::roundsChanged); }

    // Tasks, review, reports and explanations
    [[nodiscard]] const QSet<QUuid>& verifying() const { return m_verifying; }
    void setVerifying(QSet<QUuid> value) { assign(m_verifying, std::move(value), &AppModel::verifyingChanged); }
    template <class F> void editVerifying(F&& change) { edit(m_verifying, std::forward<F>(change), &AppModel::verifyingChanged); }
    [[nodiscard]] const QSet<QString>& explainInFlight() const { return m_explainInFlight; }
    void setExplainInFlight(QSet<QString> value) { assign(m_explainInFlight, std::move(value), &AppModel::explainInFlightChanged); }
    template <class F> void editExplainInFlight(F&& change) { edit(m_explainInFlight, std::forward<F>(change), &AppModel::explainInFlightChanged); }
    [[nodiscard]] const QHash<QString, QString>& explainErrors() const { return m_explainErrors; }
    void setExplainErrors(QHash<QString, QString> value) { assign(m_explainErrors, std::move(value), &AppModel::explainErrorsChanged); }
    template <class F> void editExplainErrors(F&& change) { edit(m_explainErrors, std::forward<F>(change), &AppModel::explainErrorsChanged); }

    // Chat sending
    [[nodiscard]] const QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>>& chatFeeds() const { return m_chatFeeds; }
    void setChatFeeds(QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>> value) { assign(m_chatFeeds, std::move(value), &AppModel::chatFeedsChanged); }
    template <class F> void editChatFeeds(F&& change) { edit(m_chatFeeds, std::forward<F>(change), &AppModel::chatFeedsChanged); }
    [[nodiscard]] const QSet<QUuid>& sendingChatIDs() const { return m_sendingChatIDs; }
    void setSendingChatIDs(QSet<QUuid> value) { assign(m_sendingChatIDs, std::move(value), &AppModel::sendingChatIDsChanged); }
    template <class F> void editSendingChatIDs(F&& change) { edit(m_sendingChatIDs, std::forward<F>(change), &AppModel::sendingChatIDsChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& startingChats() const { return m_startingChats; }
    void setStartingChats(QHash<QUuid, QString> value) { assign(m_startingChats, std::move(value), &AppModel::startingChatsChanged); }
    template <class F> void editStartingChats(F&& change) { edit(m_startingChats, std::forward<F>(change), &AppModel::startingChatsChanged); }
    [[nodiscard]] const QSet<QUuid>& stoppingChatIDs() const { return m_stoppingChatIDs; }
    void setStoppingChatIDs(QSet<QUuid> value) { assign(m_stoppingChatIDs, std::move(value), &AppModel::stoppingChatIDsChanged); }
    template <class F> void editStoppingChatIDs(F&& change) { edit(m_stoppingChatIDs, std::forward<F>(change), &AppModel::stoppingChatIDsChanged); }
    [[nodiscard]] const QSet<QUuid>& movingChatFolders() const { return m_movingChatFolders; }
    void setMovingChatFolders(QSet<QUuid> value) { assign(m_movingChatFolders, std::move(value), &AppModel::movingChatFoldersChanged); }
    template <class F> void editMovingChatFolders(F&& change) { edit(m_movingChatFolders, std::forward<F>(change), &AppModel::movingChatFoldersChanged); }
    [[nodiscard]] const QHash<QUuid, QSet<QString>>& checkingElsewhere() const { return m_checkingElsewhere; }
    void setCheckingElsewhere(QHash<QUuid, QSet<QString>> value) { assign(m_checkingElsewhere, std::move(value), &AppModel::checkingElsewhereChanged); }
    template <class F> void editCheckingElsewhere(F&& change) { edit(m_checkingElsewhere, std::forward<F>(change), &AppModel::checkingElsewhereChanged); }
    [[nodiscard]] const int& elsewhereRevision() const { return m_elsewhereRevision; }
    void setElsewhereRevision(int value) { assign(m_elsewhereRevision, std::move(value), &AppModel::elsewhereRevisionChanged); }
    // Chat sending runs Codex turns and finds the automation script through these; an empty
    // callable puts the default back.
    [[nodiscard]] const ReplaceableRunners::RunCodexTurn& runCodexTurn() const { return m_runners.runCodexTurn(); }
    void setRunCodexTurn(ReplaceableRunners::RunCodexTurn value)
    {
        m_runners.setRunCodexTurn(std::move(value));
        emit runCodexTurnChanged();
    }
    [[nodiscard]] const ReplaceableRunners::AutomationCommand& automationCommand() const { return m_runners.automationCommand(); }
    void setAutomationCommand(ReplaceableRunners::AutomationCommand value)
    {
        m_runners.setAutomationCommand(std::move(value));
        emit automationCommandChanged();
    }
    [[nodiscard]] const DeliveryStartedHook& claudeDeliveryStarted() const { return m_claudeDeliveryStarted; }
    void setClaudeDeliveryStarted(DeliveryStartedHook value) { assignNotifying(m_claudeDeliveryStarted, std::move(value), &AppModel::claudeDeliveryStartedChanged); }
    [[nodiscard]] const QSet<QUuid>& generatingChatReportIDs() const { return m_generatingChatReportIDs; }
    void setGeneratingChatReportIDs(QSet<QUuid> value) { assign(m_generatingChatReportIDs, std::move(value), &AppModel::generatingChatReportIDsChanged); }
    template <class F> void editGeneratingChatReportIDs(F&& change) { edit(m_generatingChatReportIDs, std::forward<F>(change), &AppModel::generatingChatReportIDsChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& chatErrors() const { return m_chatErrors; }
    void setChatErrors(QHash<QUuid, QString> value) { assign(m_chatErrors, std::move(value), &AppModel::chatErrorsChanged); }
    template <class F> void editChatErrors(F&& change) { edit(m_chatErrors, std::forward<F>(change), &AppModel::chatErrorsChanged); }
    [[nodiscard]] const QSet<QUuid>& confirmedDeliveries() const { return m_confirmedDeliveries; }
    void setConfirmedDeliveries(QSet<QUuid> value) { assign(m_confirmedDeliveries, std::move(value), &AppModel::confirmedDeliveriesChanged); }
    template <class F> void editConfirmedDeliveries(F&& change) { edit(m_confirmedDeliveries, std::forward<F>(change), &AppModel::confirmedDeliveriesChanged); }
    [[nodiscard]] const QSet<QUuid>& supersededChatIDs() const { return m_supersededChatIDs; }
    void setSupersededChatIDs(QSet<QUuid> value) { assign(m_supersededChatIDs, std::move(value), &AppModel::supersededChatIDsChanged); }
    template <class F> void editSupersededChatIDs(F&& change) { edit(m_supersededChatIDs, std::forward<F>(change), &AppModel::supersededChatIDsChanged); }

    // Start gates and held messages
    [[nodiscard]] const QHash<QUuid, QString>& trustBlocked() const { return m_trustBlocked; }
    void setTrustBlocked(QHash<QUuid, QString> value) { assign(m_trustBlocked, std::move(value), &AppModel::trustBlockedChanged); }
    template <class F> void editTrustBlocked(F&& change) { edit(m_trustBlocked, std::forward<F>(change), &AppModel::trustBlockedChanged); }
    [[nodiscard]] const QSet<QUuid>& setupBlocked() const { return m_setupBlocked; }
    void setSetupBlocked(QSet<QUuid> value) { assign(m_setupBlocked, std::move(value), &AppModel::setupBlockedChanged); }
    template <class F> void editSetupBlocked(F&& change) { edit(m_setupBlocked, std::forward<F>(change), &AppModel::setupBlockedChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& toolBlocked() const { return m_toolBlocked; }
    void setToolBlocked(QHash<QUuid, QString> value) { assign(m_toolBlocked, std::move(value), &AppModel::toolBlockedChanged); }
    template <class F> void editToolBlocked(F&& change) { edit(m_toolBlocked, std::forward<F>(change), &AppModel::toolBlockedChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& gitConsentBlocked() const { return m_gitConsentBlocked; }
    void setGitConsentBlocked(QHash<QUuid, QString> value) { assign(m_gitConsentBlocked, std::move(value), &AppModel::gitConsentBlockedChanged); }
    template <class F> void editGitConsentBlocked(F&& change) { edit(m_gitConsentBlocked, std::forward<F>(change), &AppModel::gitConsentBlockedChanged); }
    [[nodiscard]] const std::optional<GitConsentAsk>& gitConsentAsk() const { return m_gitConsentAsk; }
    void setGitConsentAsk(std::optional<GitConsentAsk> value) { assign(m_gitConsentAsk, std::move(value), &AppModel::gitConsentAskChanged); }
    [[nodiscard]] const QHash<QUuid, McpBlock>& mcpBlocked() const { return m_mcpBlocked; }
    void setMcpBlocked(QHash<QUuid, McpBlock> value) { assign(m_mcpBlocked, std::move(value), &AppModel::mcpBlockedChanged); }
    template <class F> void editMcpBlocked(F&& change) { edit(m_mcpBlocked, std::forward<F>(change), &AppModel::mcpBlockedChanged); }
    [[nodiscard]] const std::optional<McpAsk>& mcpAsk() const { return m_mcpAsk; }
    void setMcpAsk(std::optional<McpAsk> value) { assign(m_mcpAsk, std::move(value), &AppModel::mcpAskChanged); }
    [[nodiscard]] const QHash<QUuid, DirtyTreeBlock>& dirtyTreeBlocked() const { return m_dirtyTreeBlocked; }
    void setDirtyTreeBlocked(QHash<QUuid, DirtyTreeBlock> value) { assign(m_dirtyTreeBlocked, std::move(value), &AppModel::dirtyTreeBlockedChanged); }
    template <class F> void editDirtyTreeBlocked(F&& change) { edit(m_dirtyTreeBlocked, std::forward<F>(change), &AppModel::dirtyTreeBlockedChanged); }
    [[nodiscard]] const QHash<QUuid, DirtyTreeChoice>& dirtyTreeAnswer() const { return m_dirtyTreeAnswer; }
    void setDirtyTreeAnswer(QHash<QUuid, DirtyTreeChoice> value) { assign(m_dirtyTreeAnswer, std::move(value), &AppModel::dirtyTreeAnswerChanged); }
    template <class F> void editDirtyTreeAnswer(F&& change) { edit(m_dirtyTreeAnswer, std::forward<F>(change), &AppModel::dirtyTreeAnswerChanged); }
    [[nodiscard]] const QHash<QUuid, HeavyFilesBlock>& heavyFilesBlocked() const { return m_heavyFilesBlocked; }
    void setHeavyFilesBlocked(QHash<QUuid, HeavyFilesBlock> value) { assign(m_heavyFilesBlocked, std::move(value), &AppModel::heavyFilesBlockedChanged); }
    template <class F> void editHeavyFilesBlocked(F&& change) { edit(m_heavyFilesBlocked, std::forward<F>(change), &AppModel::heavyFilesBlockedChanged); }
    [[nodiscard]] const std::optional<DirtyTreeAsk>& dirtyTreeAsk() const { return m_dirtyTreeAsk; }
    void setDirtyTreeAsk(std::optional<DirtyTreeAsk> value) { assign(m_dirtyTreeAsk, std::move(value), &AppModel::dirtyTreeAskChanged); }
    [[nodiscard]] const QHash<QUuid, DirtyTreeChoice>& dirtyTaskAnswer() const { return m_dirtyTaskAnswer; }
    void setDirtyTaskAnswer(QHash<QUuid, DirtyTreeChoice> value) { assign(m_dirtyTaskAnswer, std::move(value), &AppModel::dirtyTaskAnswerChanged); }
    template <class F> void editDirtyTaskAnswer(F&& change) { edit(m_dirtyTaskAnswer, std::forward<F>(change), &AppModel::dirtyTaskAnswerChanged); }
    [[nodiscard]] const QHash<QUuid, QString>& dirtyTaskWaiting() const { return m_dirtyTaskWaiting; }
    void setDirtyTaskWaiting(QHash<QUuid, QString> value) { assign(m_dirtyTaskWaiting, std::move(value), &AppModel::dirtyTaskWaitingChanged); }
    template <class F> void editDirtyTaskWaiting(F&& change) { edit(m_dirtyTaskWaiting, std::forward<F>(change), &AppModel::dirtyTaskWaitingChanged); }
    [[nodiscard]] const std::optional<CommitAsMeRequest>& commitAsMe() const { return m_commitAsMe; }
    void setCommitAsMe(std::optional<CommitAsMeRequest> value) { assign(m_commitAsMe, std::move(value), &AppModel::commitAsMeChanged); }
    [[nodiscard]] const QHash<QString, TaskHandle>& dirtyTreeWatchers() const { return m_dirtyTreeWatchers; }
    void setDirtyTreeWatchers(QHash<QString, TaskHandle> value) { assign(m_dirtyTreeWatchers, std::move(value), &AppModel::dirtyTreeWatchersChanged); }
    template <class F> void editDirtyTreeWatchers(F&& change) { edit(m_dirtyTreeWatchers, std::forward<F>(change), &AppModel::dirtyTreeWatchersChanged); }
    [[nodiscard]] const QHash<QUuid, PendingHandoff>& handoffBlocked() const { return m_handoffBlocked; }
    void setHandoffBlocked(QHash<QUuid, PendingHandoff> value) { assign(m_handoffBlocked, std::move(value), &AppModel::handoffBlockedChanged); }
    template <class F> void editHandoffBlocked(F&& change) { edit(m_handoffBlocked, std::forward<F>(change), &AppModel::handoffBlockedChanged); }
    [[nodiscard]] const QHash<QUuid, SignInBlock>& signInBlocked() const { return m_signInBlocked; }
    void setSignInBlocked(QHash<QUuid, SignInBlock> value) { assign(m_signInBlocked, std::move(value), &AppModel::signInBlockedChanged); }
    template <class F> void editSignInBlocked(F&& change) { edit(m_signInBlocked, std::forward<F>(change), &AppModel::signInBlockedChanged); }

    // Running Codex turns and engine revivals, read by the chat phase: the Codex turn keeps
    // its runner here while it runs, run care its attempts per instance slug.
    struct RevivalAttempt {
        int tries = 0;
        std::optional<QDateTime> last;
        bool inFlight = false;
        bool refused = false;
        bool operator==(const RevivalAttempt&) const = default;
    };
    [[nodiscard]] const QHash<QUuid, std::shared_ptr<CodexChatRunner>>& codexTurns() const { return m_codexTurns; }
    template <class F> void editCodexTurns(F&& change) { edit(m_codexTurns, std::forward<F>(change), &AppModel::codexTurnsChanged); }
    [[nodiscard]] const QHash<QString, RevivalAttempt>& revivals() const { return m_revivals; }
    void setRevivals(QHash<QString, RevivalAttempt> value) { assign(m_revivals, std::move(value), &AppModel::revivalsChanged); }
    Q_SIGNAL void codexTurnsChanged();
    Q_SIGNAL void revivalsChanged();

private:
    QHash<QUuid, std::shared_ptr<CodexChatRunner>> m_codexTurns;
    QHash<QString, RevivalAttempt> m_revivals;

public:

    // Readiness and agent catalogues
    [[nodiscard]] const std::optional<QDateTime>& readinessCheckedAt() const { return m_readinessCheckedAt; }
    void setReadinessCheckedAt(std::optional<QDateTime> value) { assign(m_readinessCheckedAt, std::move(value), &AppModel::readinessCheckedAtChanged); }
    [[nodiscard]] const CodexModelCatalog& codexModels() const { return m_codexModels; }
    void setCodexModels(CodexModelCatalog value) { assign(m_codexModels, std::move(value), &AppModel::codexModelsChanged); }
    // A list that was read replaces the held one when its models differ or none was held yet;
    // an unread list changes nothing, so a failed load keeps the last good one.
    void offerCodexModels(const CodexModelCatalog& read)
    {
        if (!read.loaded || (m_codexModels.loaded && read.models == m_codexModels.models))
            return;
        setCodexModels(CodexModelCatalog{read.models, true});
    }
    [[nodiscard]] const ClaudeModelCatalog& claudeModels() const { return m_claudeModels; }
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
    void screenshotsChanged();
    void uiControlChanged();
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
    void composerAttachmentsChanged();
    void composerDraftsChanged();
    void dictationSlotsChanged();
    void conversationTargetChanged();
    void findOpenRequestChanged();
    void findNextRequestChanged();
    void findPreviousRequestChanged();
    void findBarOpenChanged();
    void chatRunsChanged();
    void pipelineLibraryChanged();
    void pendingPipelineRequestsChanged();
    void roundsChanged();
    void verifyingChanged();
    void explainInFlightChanged();
    void explainErrorsChanged();
    void chatFeedsChanged();
    void sendingChatIDsChanged();
    void startingChatsChanged();
    void stoppingChatIDsChanged();
    void movingChatFoldersChanged();
    void checkingElsewhereChanged();
    void elsewhereRevisionChanged();
    void runCodexTurnChanged();
    void automationCommandChanged();
    void claudeDeliveryStartedChanged();
    void generatingChatReportIDsChanged();
    void chatErrorsChanged();
    void confirmedDeliveriesChanged();
    void supersededChatIDsChanged();
    void trustBlockedChanged();
    void setupBlockedChanged();
    void toolBlockedChanged();
    void gitConsentBlockedChanged();
    void gitConsentAskChanged();
    void mcpBlockedChanged();
    void mcpAskChanged();
    void dirtyTreeBlockedChanged();
    void dirtyTreeAnswerChanged();
    void heavyFilesBlockedChanged();
    void dirtyTreeAskChanged();
    void dirtyTaskAnswerChanged();
    void dirtyTaskWaitingChanged();
    void commitAsMeChanged();
    void dirtyTreeWatchersChanged();
    void handoffBlockedChanged();
    void signInBlockedChanged();
    void readinessCheckedAtChanged();
    void codexModelsChanged();
    void claudeModelsChanged();
    void startedChanged();
    void loopChanged();
    void tickChanged();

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
    std::unique_ptr<CaptureService> m_screenshots;
    std::unique_ptr<UIControlService> m_uiControl;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<SettingsChange> m_settingsChange;
    std::unique_ptr<TaskReports> m_taskReports;
    std::unique_ptr<RunChoiceSettings> m_runChoices;
    std::unique_ptr<AnsweredDecisions> m_answeredDecisions;

    // Engine and installation
    SupervisorSnapshot m_snapshot;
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
    QHash<QUuid, QList<Attachment>> m_composerAttachments;
    QHash<QUuid, QString> m_composerDrafts;
    QHash<QUuid, QUuid> m_dictationSlots;
    std::optional<QUuid> m_conversationTarget;
    QUuid m_findOpenRequest = QUuid::createUuid();
    QUuid m_findNextRequest = QUuid::createUuid();
    QUuid m_findPreviousRequest = QUuid::createUuid();
    bool m_findBarOpen = false;

    // Pipelines
    QHash<QUuid, ChatRun> m_chatRuns;
    QList<PipelineSummary> m_pipelineLibrary;
    QHash<QUuid, QString> m_chatRunStamps;
    QHash<QString, PipelineDocument> m_runDocuments;
    QHash<QString, QString> m_pendingPipelineRequests;

    // Foreman and proposals
    ForemanRounds m_rounds;

    // Tasks, review, reports and explanations
    QSet<QUuid> m_verifying;
    QSet<QString> m_explainInFlight;
    QHash<QString, QString> m_explainErrors;

    // Chat sending
    QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>> m_chatFeeds;
    QSet<QUuid> m_sendingChatIDs;
    QHash<QUuid, QString> m_startingChats;
    QSet<QUuid> m_stoppingChatIDs;
    QSet<QUuid> m_movingChatFolders;
    QHash<QUuid, QSet<QString>> m_checkingElsewhere;
    int m_elsewhereRevision = 0;
    ReplaceableRunners m_runners;
    DeliveryStartedHook m_claudeDeliveryStarted;
    QSet<QUuid> m_generatingChatReportIDs;
    QHash<QUuid, QString> m_chatErrors;
    QSet<QUuid> m_confirmedDeliveries;
    QSet<QUuid> m_supersededChatIDs;

    // Start gates and held messages
    QHash<QUuid, QString> m_trustBlocked;
    QSet<QUuid> m_setupBlocked;
    QHash<QUuid, QString> m_toolBlocked;
    QHash<QUuid, QString> m_gitConsentBlocked;
    std::optional<GitConsentAsk> m_gitConsentAsk;
    QHash<QUuid, McpBlock> m_mcpBlocked;
    std::optional<McpAsk> m_mcpAsk;
    QHash<QUuid, DirtyTreeBlock> m_dirtyTreeBlocked;
    QHash<QUuid, DirtyTreeChoice> m_dirtyTreeAnswer;
    QHash<QUuid, HeavyFilesBlock> m_heavyFilesBlocked;
    std::optional<DirtyTreeAsk> m_dirtyTreeAsk;
    QHash<QUuid, DirtyTreeChoice> m_dirtyTaskAnswer;
    QHash<QUuid, QString> m_dirtyTaskWaiting;
    std::optional<CommitAsMeRequest> m_commitAsMe;
    QHash<QString, TaskHandle> m_dirtyTreeWatchers;
    QHash<QUuid, PendingHandoff> m_handoffBlocked;
    QHash<QUuid, SignInBlock> m_signInBlocked;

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
