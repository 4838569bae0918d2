#pragma once

#include "core/EngineWorkGuard.h"
#include "core/ModelRun.h"
#include "core/ReplaceableRunners.h"
#include "chat/sessions/RunSessionPort.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvane {

class AppModel;
class ChatModel;
class ChatFolderNeighbours;
class ChatFolders;
class ChatAreaRepairs;
class ChatHolds;
class ChatReportRequests;
class ChatResend;
class ChatSending;
class ChatSessionNeighbours;
class ChatSessions;
class ChatState;
class ChatSync;
class CodexChatTurns;
class CommitAsMe;
class DirtyTreeGate;
class EngineTurnRoutes;
class FolderWatchers;
class ForemanNotes;
class HeldResend;
class ProposalPort;
class RepairCare;
class TaskActionPort;
class StartGateNeighbours;
class StartGates;
class ToolServerAnswers;
struct BacklogTask;
class UndeliveredMessages;
class WorkerQuestions;

// The chats of a running model, made once and wired to each other: the engine-session
// concerns, the folders, the Codex turns, the sending door with its routes (Claude through
// the engine session, Codex directly), resending, the lost-message check and the per-refresh
// sync, which rides on the run's refresh; and the answers the user gives to what holds a
// message (start gates, uncommitted changes with their folder watchers, tool servers and heavy
// files, commit as me), worker questions, chat reports and the foreman's notes. A refresh
// that a delivery or a stop asks for is the run's own.
//
// It belongs to the model's run and goes with it, so every delivery still in flight ends its
// turn while the model still exists. Main thread.
class ChatArea final : public QObject {
    Q_OBJECT

public:
    // A run with its chats, which are its child and go with it.
    struct Run {
        std::unique_ptr<ModelRun> run;
        ChatArea* chats = nullptr;
    };

    // The model's run with its chats: `options.neighbours` (if any) keep their reactions and
    // gain the chats' per-refresh pass. The Codex turns run through `runners`; the real Codex
    // and the engine's automation script when null. The run takes the model; the chats only
    // its chat view (chatModelOf).
    [[nodiscard]] static Run createRun(AppModel& model, ModelRun::Options options = {},
                                       std::unique_ptr<ReplaceableRunners> runners = nullptr);
    // The run the chats belong to, while it exists.
    [[nodiscard]] ModelRun* run() const { return m_run.data(); }

    ~ChatArea() override;

    // What holds each chat's messages back; made first, gone last.
    [[nodiscard]] ChatHolds& holds() const { return *m_holds; }
    [[nodiscard]] ChatState& state() const { return *m_state; }
    [[nodiscard]] ChatSessions& sessions() const { return *m_sessions; }
    [[nodiscard]] ChatFolders& folders() const { return *m_folders; }
    [[nodiscard]] CodexChatTurns& codexTurns() const { return *m_codex; }
    [[nodiscard]] ChatSending& sending() const { return *m_sending; }
    [[nodiscard]] EngineTurnRoutes& routes() const { return *m_routes; }
    [[nodiscard]] ChatResend& resend() const { return *m_resend; }
    [[nodiscard]] ChatSync& sync() const { return *m_sync; }
    [[nodiscard]] HeldResend& heldResend() const { return *m_heldResend; }
    [[nodiscard]] FolderWatchers& folderWatchers() const { return *m_watchers; }
    [[nodiscard]] DirtyTreeGate& dirtyTree() const { return *m_dirtyTree; }
    [[nodiscard]] CommitAsMe& commitAsMe() const { return *m_commitAsMe; }
    [[nodiscard]] StartGates& startGates() const { return *m_startGates; }
    [[nodiscard]] ToolServerAnswers& toolServers() const { return *m_toolServers; }
    [[nodiscard]] WorkerQuestions& workerQuestions() const { return *m_questions; }
    [[nodiscard]] ChatReportRequests& reports() const { return *m_reports; }
    [[nodiscard]] ForemanNotes& foremanNotes() const { return *m_notes; }
    // The repairs of undelivered messages; none once the area is being taken down.
    [[nodiscard]] RepairCare* repairCare() const;
    // The repairs of undelivered messages the area made, which the wiring hands an agent.
    [[nodiscard]] ChatAreaRepairs* repairs() const { return m_repairs; }

    // How a task held by a question (tool servers, uncommitted changes) goes again once it is
    // answered: the task side hands it in; until then such a task stays where it is.
    using TaskLaunch = std::function<void(const BacklogTask&)>;
    void setTaskLaunch(TaskLaunch launch) { *m_taskLaunch = std::move(launch); }

    // Which product a task belongs to, as the products side decides it; until it is handed in
    // (or once it is taken away), the task's own product id.
    using ProductOfTask = std::function<std::optional<QUuid>(const BacklogTask&)>;
    void setProductOfTask(ProductOfTask lookup) { *m_productOfTask = std::move(lookup); }

    // What says whether the engine is being replaced, handed in by the products side with the
    // object it lives as long as: until then, or once that is gone, sessions start at once.
    void setEngineWorkGuard(EngineWorkGuard* guard, QObject* holder)
    {
        m_engineGuard->guard = guard;
        m_engineGuard->holder = holder;
    }

    // The foreman's proposals, handed in by the foreman side (null takes them away): until
    // then no entry offers confirmation buttons.
    void setProposals(ProposalPort* port) { m_proposals = port; }
    [[nodiscard]] ProposalPort* proposals() const { return m_proposals; }
    // What the chats ask of automation runs, handed in by the automations side (null takes it
    // away): until then run chats are answered as ordinary ones.
    void setRunSessions(RunSessionPort* port);
    [[nodiscard]] RunSessionPort* runSessions() const;
    // What tasks offer on their cards, handed in by the task side (null takes it away).
    void setTaskActions(TaskActionPort* port) { m_taskActions = port; }
    [[nodiscard]] TaskActionPort* taskActions() const { return m_taskActions; }

private:
    ChatArea(ChatModel& model, ModelRun* run, std::unique_ptr<ReplaceableRunners> runners);

    QPointer<ModelRun> m_run;
    ProposalPort* m_proposals = nullptr;
    TaskActionPort* m_taskActions = nullptr;
    // Shared with the gates made below, which outlive any later hand-in.
    std::shared_ptr<TaskLaunch> m_taskLaunch = std::make_shared<TaskLaunch>();
    std::shared_ptr<ProductOfTask> m_productOfTask = std::make_shared<ProductOfTask>();
    struct EngineGuardSlot {
        EngineWorkGuard* guard = nullptr;
        QPointer<QObject> holder;
    };
    std::shared_ptr<EngineGuardSlot> m_engineGuard = std::make_shared<EngineGuardSlot>();
    // Shared with the neighbours made below, which see a later hand-in.
    std::shared_ptr<QPointer<RunSessionPort>> m_runSessions = std::make_shared<QPointer<RunSessionPort>>();
    std::unique_ptr<ChatHolds> m_holds;
    // Made first and gone last: every concern below keeps its state here.
    std::unique_ptr<ChatState> m_state;
    // Outlives the Codex turns that run through it.
    std::unique_ptr<ReplaceableRunners> m_runners;
    // Each concern's neighbours are made just before it and go after it.
    std::unique_ptr<ChatSessionNeighbours> m_sessionNeighbours;
    std::unique_ptr<ChatSessions> m_sessions;
    std::unique_ptr<ChatFolderNeighbours> m_folderNeighbours;
    std::unique_ptr<ChatFolders> m_folders;
    std::unique_ptr<CodexChatTurns> m_codex;
    // Attached to the model, owned here: it goes first.
    ChatSending* m_sending = nullptr;
    EngineTurnRoutes* m_routes = nullptr;
    std::unique_ptr<ChatResend> m_resend;
    std::unique_ptr<UndeliveredMessages> m_undelivered;
    std::unique_ptr<ChatSync> m_sync;
    std::unique_ptr<HeldResend> m_heldResend;
    // A child of the area, handed to the repair hook; it sends again through the resend and
    // goes before it.
    ChatAreaRepairs* m_repairs = nullptr;
    std::unique_ptr<FolderWatchers> m_watchers;
    // Handed to the delivery's neighbours; it holds the resend and the watchers above and goes
    // before them.
    DirtyTreeGate* m_dirtyTree = nullptr;
    std::unique_ptr<CommitAsMe> m_commitAsMe;
    std::unique_ptr<StartGateNeighbours> m_startGateNeighbours;
    std::unique_ptr<StartGates> m_startGates;
    std::unique_ptr<ToolServerAnswers> m_toolServers;
    std::unique_ptr<WorkerQuestions> m_questions;
    std::unique_ptr<ChatReportRequests> m_reports;
    std::unique_ptr<ForemanNotes> m_notes;
};

} // namespace orvane
