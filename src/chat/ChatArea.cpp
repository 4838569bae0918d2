#include "chat/ChatArea.h"
#include "chat/notes/ProposalPort.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/ChatState.h"
#include "chat/codex/CodexChatTurns.h"
#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/EngineTurnRoutes.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/folders/ChatFolders.h"
#include "chat/gates/ChatHolds.h"
#include "chat/gates/StartGates.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/phase/ChatPhase.h"
#include "chat/questions/WorkerQuestions.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/resend/ChatResend.h"
#include "chat/resend/HeldResend.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sync/ChatSync.h"
#include "chat/sync/ChatRefreshNeighbours.h"
#include "chat/sync/UndeliveredMessages.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "core/ChatModel.h"
#include "core/QueueControl.h"
#include "core/ReplaceableRunners.h"
#include "core/WorkerAnswers.h"
#include "engine/client/EngineInstaller.h"

#include <QLocale>

namespace orvane {

namespace {

using AreaRefresh = std::function<void(std::function<void()>)>;

// Sending's neighbours as far as their areas are built: the folder-move handoff comes from
// the chat's folders, the hold on an older job run's chat from the automation runs (once
// handed in); the rest keep their defaults.
class ChatAreaSendingNeighbours final : public ChatSendingNeighbours {
public:
    ChatAreaSendingNeighbours(QPointer<ChatFolders> folders, ProposalPort* const& proposals,
                              std::shared_ptr<QPointer<RunSessionPort>> runs)
        : m_folders(std::move(folders))
        , m_proposals(proposals)
        , m_runs(std::move(runs))
    {
    }
    std::optional<QString> newerRunRefusal(const Chat& chat) override
    {
        return *m_runs ? (*m_runs)->newerRunRefusal(chat) : std::nullopt;
    }
    std::optional<QString> folderMoveHandoff(const QUuid& chatID, const QUuid& messageID) override
    {
        return m_folders ? m_folders->folderMoveHandoff(chatID, messageID) : std::nullopt;
    }
    // Mode 0: surely not arrived; 1: may have arrived; 2 never comes here.
    void repairDelivery(const ChatRepairRequest& request) override
    {
        if (!m_repairs || request.mode > 1)
            return;
        m_repairs->care().repairDelivery(request.chatID, request.text,
                                         RepairCare::Failure{request.errorKey.value_or(QString()), request.mode == 1});
    }
    void fixChatDelivery(const QUuid& chatID, const QUuid& entryID) override
    {
        (void)entryID;
        if (m_repairs)
            m_repairs->care().startRepair(chatID);
    }
    void setRepairs(ChatAreaRepairs* repairs) { m_repairs = repairs; }
    void withdrawPendingProposals(const QUuid& chatID, const QUuid& productID) override
    {
        if (m_proposals)
            m_proposals->withdrawPendingProposals(chatID, productID);
    }

private:
    QPointer<ChatFolders> m_folders;
    // Made after sending, which they send again through.
    QPointer<ChatAreaRepairs> m_repairs;
    // The area's own pointer: the foreman side hands its port in after the area is made.
    ProposalPort* const& m_proposals;
    std::shared_ptr<QPointer<RunSessionPort>> m_runs;
};

// A Claude delivery's neighbours: the handoff it carried is settled by the chat's folders,
// its notices go to the area's chat sending and a folder's uncommitted changes to the area's
// gate (both made after the routes, so reached through the area's own pointers), the refresh
// it asks for is the run's, and the folder of an automation run's turn and a refused start of
// its session are the runs' (once handed in).
class ChatAreaDeliveryNeighbours final : public ClaudeDeliveryNeighbours {
public:
    using GuardFind = std::function<EngineWorkGuard*()>;
    ChatAreaDeliveryNeighbours(ChatModel& model, ChatHolds& holds, QPointer<ChatFolders> folders,
                               ChatSending* const& sending, DirtyTreeGate* const& gate, AreaRefresh refresh,
                               GuardFind guard, std::shared_ptr<QPointer<RunSessionPort>> runs)
        : ClaudeDeliveryNeighbours(model, holds)
        , m_folders(std::move(folders))
        , m_sending(sending)
        , m_gate(gate)
        , m_refresh(std::move(refresh))
        , m_guard(std::move(guard))
        , m_runs(std::move(runs))
    {
    }
    void runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                std::function<void(std::expected<Project, ChatCopyRefusal>)> done) override
    {
        if (*m_runs)
            (*m_runs)->runCopyForContinuation(project, chat, context, std::move(done));
        else
            ClaudeDeliveryNeighbours::runCopyForContinuation(project, chat, context, std::move(done));
    }
    void runStartRefusal(const Chat& chat, int exitStatus, const QString& output) override
    {
        if (*m_runs)
            (*m_runs)->runStartRefusal(chat, exitStatus, output);
    }
    void whenEngineFree(QObject* context, std::function<void()> work) override
    {
        if (EngineWorkGuard* guard = m_guard())
            guard->whenEngineFree(context, std::move(work));
        else
            work();
    }
    void postChatNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                        const std::optional<QUuid>& entryID) override
    {
        if (m_sending)
            m_sending->notices().postChatNotice(chatID, text, key, mode, entryID);
    }
    void postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                            const std::optional<DirtyTree>& tree, const std::optional<QString>& problem) override
    {
        if (m_gate)
            m_gate->postDirtyTreeBlock(chatID, entryID, folder, tree, problem);
        else
            ClaudeDeliveryNeighbours::postDirtyTreeBlock(chatID, entryID, folder, tree, problem);
    }
    void settleSessionBinding(const QUuid& chatID, const QUuid& entryID) override
    {
        if (m_folders)
            m_folders->settleSessionBinding(chatID, entryID);
    }
    void refresh(std::function<void()> done) override { m_refresh(std::move(done)); }

private:
    QPointer<ChatFolders> m_folders;
    ChatSending* const& m_sending;
    DirtyTreeGate* const& m_gate;
    AreaRefresh m_refresh;
    GuardFind m_guard;
    std::shared_ptr<QPointer<RunSessionPort>> m_runs;
};

// The gates' answers write Claude Code's configuration in the user's home folder; no
// readiness check runs beside the chats.
class ChatAreaStartGateNeighbours final : public StartGateNeighbours {
public:
    bool markTrusted(const QString& folder) override
    {
        return ClaudeCodeConfig::markTrusted(folder, ClaudeCodeConfig::personalFile());
    }
    bool markOnboarded() override { return ClaudeCodeConfig::markOnboarded(ClaudeCodeConfig::personalFile()); }
    void refreshReadiness() override {}
};

// The session concerns post into the area's chat sending (made after them, gone before
// them), stop the model's Codex turns, refresh through the run and read the interface
// language made active at launch, which set the default locale; a run's prompt and a start
// by hand are the automation runs' (once handed in).
class ChatAreaSessionNeighbours final : public ChatSessionNeighbours {
public:
    ChatAreaSessionNeighbours(ChatModel& model, ChatSending* const& sending, AreaRefresh refresh,
                              std::shared_ptr<QPointer<RunSessionPort>> runs)
        : m_model(&model)
        , m_sending(sending)
        , m_refresh(std::move(refresh))
        , m_runs(std::move(runs))
    {
    }
    void runAutomationNow(const QUuid& automationID) override
    {
        if (*m_runs)
            (*m_runs)->runAutomationNow(automationID);
    }
    QString runBrief(const Chat& chat, const std::optional<WorkCopy>& copy) const override
    {
        return *m_runs ? (*m_runs)->runBrief(chat, copy) : QString();
    }
    void postNotice(const SessionNotice& notice) override
    {
        if (m_sending)
            m_sending->notices().postChatNotice(notice.chatID, notice.text, notice.key, int(notice.repair), std::nullopt);
    }
    QString activeLanguage() const override { return QLocale().name(); }
    std::optional<QString> shippedEngineVersion() const override
    {
        return EngineInstaller::shippedVersion(EngineInstaller::Locations::current());
    }
    void refresh(std::function<void()> done) override { m_refresh(std::move(done)); }
    std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID) override
    {
        return m_model ? m_model->codexTurns().value(chatID) : nullptr;
    }

private:
    ChatModelPointer m_model;
    ChatSending* const& m_sending;
    AreaRefresh m_refresh;
    std::shared_ptr<QPointer<RunSessionPort>> m_runs;
};

// A chat's folder move stops the old session through the sessions' stops and finds its
// instance as the chat phase does; no copy is made beside the chats.
class ChatAreaFolderNeighbours final : public ChatFolderNeighbours {
public:
    ChatAreaFolderNeighbours(ChatModel& model, ChatAnswerStop& stops)
        : m_model(model)
        , m_stops(&stops)
    {
    }
    void stopEngineRun(const QString& folder, const QString& session, StopDone done) override
    {
        if (!m_stops) {
            done(EngineStopOutcome{EngineStopOutcome::Kind::Failed, QString()});
            return;
        }
        m_stops->stopEngineRun(folder, session, std::move(done));
    }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) const override
    {
        return ChatPhase(m_model).engineInstance(binding);
    }
    bool copyMaking(const QUuid&) const override { return false; }

private:
    ChatModel& m_model;
    QPointer<ChatAnswerStop> m_stops;
};

// The chat notices of the area's sending, while it is there.
void postAreaNotice(const QPointer<ChatSending>& sending, const QUuid& chatID, const QString& text,
                    const std::optional<QString>& key, int mode, const std::optional<QUuid>& entryID)
{
    if (sending)
        sending->notices().postChatNotice(chatID, text, key, mode, entryID);
}

// The uncommitted-changes gate's neighbours: its notices are the chat's; launching a held
// task is the task side's, which is not made here, so a task's answer does nothing.
class ChatAreaGateNeighbours final : public DirtyTreeGateNeighbours {
public:
    ChatAreaGateNeighbours(QPointer<ChatSending> sending, std::shared_ptr<ChatArea::TaskLaunch> launch,
                           std::shared_ptr<ChatArea::ProductOfTask> productOfTask)
        : m_sending(std::move(sending))
        , m_launch(std::move(launch))
        , m_productOfTask(std::move(productOfTask))
    {
    }
    void launch(const BacklogTask& task) override
    {
        if (*m_launch)
            (*m_launch)(task);
    }
    std::optional<QUuid> productForTask(const BacklogTask& task) const override
    {
        return *m_productOfTask ? (*m_productOfTask)(task) : DirtyTreeGateNeighbours::productForTask(task);
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override
    {
        postAreaNotice(m_sending, chatID, text, key, mode, entryID);
    }

private:
    QPointer<ChatSending> m_sending;
    std::shared_ptr<ChatArea::TaskLaunch> m_launch;
    std::shared_ptr<ChatArea::ProductOfTask> m_productOfTask;
};

// The per-refresh pass's neighbours: its notices are the chat's, and a chat whose instance
// is gone has its queued messages checked; run care is not made here.
class ChatAreaSyncNeighbours final : public ModelChatSyncNeighbours {
public:
    ChatAreaSyncNeighbours(ChatModel& model, QPointer<ChatSending> sending, QPointer<UndeliveredMessages> undelivered,
                           const QPointer<ModelRun>& run, QPointer<ChatArea> area)
        : ModelChatSyncNeighbours(model)
        , m_sending(std::move(sending))
        , m_undelivered(std::move(undelivered))
        , m_run(run)
        , m_area(std::move(area))
    {
    }
    void postAnswerCut(const QUuid& chatID, const QString& text, const QString& key, const QUuid& entryID) override
    {
        if (!m_sending)
            return;
        m_sending->notices().postSendAgainNotice(chatID, text, key, [area = m_area, entryID] {
            if (area)
                area->resend().resendChatEntry(entryID);
        });
    }
    // The transcript feeds are the run's, set once createRun made the run.
    std::shared_ptr<ChatTranscriptFeed> chatFeed(const QUuid& chatID) const override
    {
        return m_run ? m_run->chatFeeds().value(chatID) : nullptr;
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override
    {
        postAreaNotice(m_sending, chatID, text, key, mode, entryID);
    }
    void checkLostMessages(const Chat& chat) override
    {
        if (m_undelivered)
            m_undelivered->check(chat);
    }

private:
    QPointer<ChatSending> m_sending;
    QPointer<UndeliveredMessages> m_undelivered;
    const QPointer<ModelRun>& m_run;
    QPointer<ChatArea> m_area;
};

// Answering a worker through the run's own answering and busy engine commands, and its
// refresh; `run` is the area's, set once createRun made the run.
class ChatAreaQuestionNeighbours final : public ModelWorkerQuestionNeighbours {
public:
    ChatAreaQuestionNeighbours(ChatModel& model, const QPointer<ModelRun>& run,
                               std::shared_ptr<ChatArea::ProductOfTask> productOfTask)
        : ModelWorkerQuestionNeighbours(model)
        , m_run(run)
        , m_productOfTask(std::move(productOfTask))
    {
    }
    std::optional<QUuid> productForTask(const BacklogTask& task) override
    {
        return *m_productOfTask ? (*m_productOfTask)(task) : ModelWorkerQuestionNeighbours::productForTask(task);
    }
    void answerWorkerQuestion(const SupervisorInstance& instance, const QString& text, Answered answered) override
    {
        if (m_run)
            m_run->answers().answerWorkerQuestion(instance, text, std::move(answered));
    }
    void runBusyEngineAction(const QString& label, EngineAction action) override
    {
        if (m_run)
            m_run->queue().runBusyEngineAction(label, std::move(action));
    }
    void refresh() override
    {
        if (m_run)
            m_run->refresh(Refresher::Full::No, nullptr);
    }

private:
    const QPointer<ModelRun>& m_run;
    std::shared_ptr<ChatArea::ProductOfTask> m_productOfTask;
};

// A chat report's neighbours: its notices are the chat's, in the interface language made
// active at launch (the default locale); the viewer and automations are not made here.
class ChatAreaReportNeighbours final : public ModelChatReportNeighbours {
public:
    ChatAreaReportNeighbours(ChatModel& model, QPointer<ChatSending> sending)
        : ModelChatReportNeighbours(model)
        , m_sending(std::move(sending))
    {
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override
    {
        postAreaNotice(m_sending, chatID, text, key, mode, entryID);
    }
    QString activeLanguage() const override { return QLocale().name(); }

private:
    QPointer<ChatSending> m_sending;
};

} // namespace

ChatArea::Run ChatArea::createRun(AppModel& model, ModelRun::Options options,
                                  std::unique_ptr<ReplaceableRunners> runners)
{
    // The chats exist before the run that refreshes them; they become its child once it does.
    auto* area = new ChatArea(chatModelOf(model), nullptr, std::move(runners));
    options.neighbours = std::make_unique<ChatRefreshNeighbours>(*area->m_sync, std::move(options.neighbours));
    auto run = std::make_unique<ModelRun>(model, std::move(options));
    area->m_run = run.get();
    area->setParent(run.get());
    return {std::move(run), area};
}

ChatArea::ChatArea(ChatModel& model, ModelRun* run, std::unique_ptr<ReplaceableRunners> runners)
    : m_run(run)
    , m_holds(std::make_unique<ChatHolds>())
    , m_state(std::make_unique<ChatState>())
    , m_runners(runners ? std::move(runners) : std::make_unique<ReplaceableRunners>())
{
    ChatHolds& holds = *m_holds;
    ChatState& state = *m_state;
    const QPointer<ChatArea> self(this);
    const AreaRefresh refresh = [self](std::function<void()> done) {
        if (self && self->m_run)
            self->m_run->refresh(Refresher::Full::No, std::move(done));
        else if (done)
            done();
    };

    m_sessionNeighbours = std::make_unique<ChatAreaSessionNeighbours>(model, m_sending, refresh, m_runSessions);
    m_sessions = std::make_unique<ChatSessions>(model, holds, state, *m_sessionNeighbours);
    m_folderNeighbours = std::make_unique<ChatAreaFolderNeighbours>(model, m_sessions->stops());
    m_folders = std::make_unique<ChatFolders>(model, holds, state, *m_folderNeighbours);

    auto routes = std::make_unique<EngineTurnRoutes>(
        model, holds, state, *m_sessions,
        std::make_unique<ChatAreaDeliveryNeighbours>(model, holds, QPointer<ChatFolders>(m_folders.get()), m_sending,
                                                     m_dirtyTree, refresh,
                                                     [slot = m_engineGuard]() -> EngineWorkGuard* {
                                                         return slot->holder ? slot->guard : nullptr;
                                                     },
                                                     m_runSessions),
        [self](CodexTurn turn, ChatTurnDone done) {
            // Without the Codex turns (going with the area) the turn ends as `done` goes.
            if (self && self->m_codex)
                self->m_codex->runCodexTurn(std::move(turn), std::move(done));
        });
    m_routes = routes.get();
    auto sendingNeighbours = std::make_unique<ChatAreaSendingNeighbours>(QPointer<ChatFolders>(m_folders.get()), m_proposals,
                                                                         m_runSessions);
    ChatAreaSendingNeighbours* const repairHook = sendingNeighbours.get();
    m_sending = &ChatSending::attach(model, holds, state, std::move(routes), std::move(sendingNeighbours));
    // After the sending door, to which a refused turn goes for Claude to answer.
    m_codex = std::make_unique<CodexChatTurns>(model, state, *m_runners, QPointer<ChatFolders>(m_folders.get()),
                                               *m_sending);
    m_resend = std::make_unique<ChatResend>(model, holds, state, *m_sending, *m_sessions);
    m_undelivered = std::make_unique<UndeliveredMessages>(model, holds);

    m_sync = std::make_unique<ChatSync>(
        model, holds, state, std::make_unique<ChatAreaSyncNeighbours>(model, m_sending, m_undelivered.get(), m_run, this));

    // What holds a message and the user's answers to it.
    m_heldResend = std::make_unique<HeldResend>(model, holds, *m_resend);
    // The repairs of undelivered messages; run care hands in the agent (`repairCare`).
    m_repairs = new ChatAreaRepairs(model, holds, state, *m_resend, this);
    repairHook->setRepairs(m_repairs);
    m_watchers =
        std::make_unique<FolderWatchers>(holds, std::make_unique<EngineFolderWatcherNeighbours>(model.engineCommands()));
    m_dirtyTree = new DirtyTreeGate(model, holds, *m_heldResend, *m_watchers,
                                    std::make_unique<ChatAreaGateNeighbours>(m_sending, m_taskLaunch, m_productOfTask));
    m_commitAsMe = std::make_unique<CommitAsMe>(holds, *m_dirtyTree);
    m_startGateNeighbours = std::make_unique<ChatAreaStartGateNeighbours>();
    m_startGates = std::make_unique<StartGates>(model, holds, *m_resend, *m_startGateNeighbours);
    m_toolServers = std::make_unique<ToolServerAnswers>(model, holds, *m_resend,
                                                        [launch = m_taskLaunch](const BacklogTask& task) {
                                                            if (*launch)
                                                                (*launch)(task);
                                                        });

    m_questions = std::make_unique<WorkerQuestions>(model, std::make_unique<ChatAreaQuestionNeighbours>(model, m_run, m_productOfTask));

    m_reports = std::make_unique<ChatReportRequests>(model, state,
                                                     std::make_unique<ChatAreaReportNeighbours>(model, m_sending));
    m_notes = std::make_unique<ForemanNotes>(model, state);

}

void ChatArea::setRunSessions(RunSessionPort* port)
{
    *m_runSessions = port;
}

RepairCare* ChatArea::repairCare() const
{
    return m_repairs ? &m_repairs->care() : nullptr;
}

RunSessionPort* ChatArea::runSessions() const
{
    return *m_runSessions;
}

ChatArea::~ChatArea()
{
    // The repairs send again through the resend, which goes below.
    delete m_repairs;
    m_repairs = nullptr;
    // The answers first: the gate holds the resend and the watchers, and every watcher ends
    // at its next look once its owner is gone.
    m_notes.reset();
    m_reports.reset();
    m_questions.reset();
    m_toolServers.reset();
    m_startGates.reset();
    m_commitAsMe.reset();
    delete m_dirtyTree;
    m_dirtyTree = nullptr;
    m_watchers.reset();
    m_heldResend.reset();
    // Resending holds the sending door; then sending itself, whose routes end the deliveries
    // in flight while the concerns they report to are still here.
    m_resend.reset();
    delete m_sending;
    m_sending = nullptr;
    m_routes = nullptr;
    m_sync.reset();
    m_undelivered.reset();
    m_codex.reset();
    m_folders.reset();
    m_sessions.reset();
    // The holds go last, after every concern that keeps them.
    m_holds.reset();
}

} // namespace orvane
