/*
 * Answers what the entry views ask and carries out their button presses by passing them on to the
 * chat model, the chat state, the chat area, the composer services and the desktop callbacks. The
 * chat area and the holds are guarded pointers that may be null, so calls through them check first
 * and otherwise do nothing or give an empty answer. The blocks that cards show are read from the
 * holds, while the answers to them leave through the chat area. Nothing tells a view its answer
 * went stale except the watch methods, after which it has to ask again.
 */
#pragma once

#include "chat/ChatArea.h"
#include "chat/ChatEngine.h"
#include "chat/ChatState.h"

#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/explain/ExplainRequests.h"
#include "chat/controls/ComposerServices.h"
#include "chat/gates/ChatHolds.h"
#include "chat/gates/KeyApproval.h"
#include "chat/gates/StartGates.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/notes/ProposalPort.h"
#include "chat/notes/TaskActionPort.h"
#include "chat/questions/WorkerQuestions.h"
#include "chat/repair/RepairCare.h"
#include "chat/reports/ReportRoots.h"
#include "chat/resend/ChatResend.h"
#include "chat/sending/ChatSending.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "chat/views/conversation/MinuteClocks.h"
#include "chat/views/conversation/TurnRoots.h"
#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/FilePreview.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/TaskReports.h"
#include "core/EngineInstanceViews.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkProgress.h"
#include "persistence/ExplanationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace orvane {

// What the entry views ask of the running application.
class ModelEntryOperations final : public EntryOperations {
public:
    // The desktop's side, from the platform layer above this area; empty ones do nothing
    // (showing in a folder opens the parent folder instead).
    struct Desktop {
        std::function<void(const QString& path)> showInFolder;
        std::function<void(const QStringList& argv)> runInTerminal;
        std::function<void(const QStringList& packages)> installPackages;
        // The card of a task entry's work; none without it.
        std::function<QWidget*(const ConversationEntry& entry, ConversationContext* context, EntryOperations& entries,
                               QWidget* parent)>
            taskCard;
    };

    // `holds` none: the chats' own (none without chats).
    ModelEntryOperations(ChatModel& model, ChatState& state, QPointer<ChatArea> chats, ComposerServices& composer,
                         Desktop desktop = {}, QPointer<ChatHolds> holds = nullptr)
        : m_model(model)
        , m_state(state)
        , m_chats(std::move(chats))
        , m_holds(holds ? std::move(holds) : m_chats ? QPointer<ChatHolds>(&m_chats->holds()) : nullptr)
        , m_composer(composer)
        , m_desktop(std::move(desktop))
    {
    }

    QStringList reportRoots(const QUuid& productID, const std::optional<QUuid>& chatID) const override
    {
        return m_roots.of(productID, chatID);
    }
    void openWebPreview(const QUrl& url) override { m_model.setWebPreview(url); }
    void resendChatEntry(const QUuid& entryID) override
    {
        if (m_chats)
            m_chats->resend().resendChatEntry(entryID);
    }
    void takeBackMessage(const ConversationEntry& entry) override
    {
        if (!m_chats)
            return;
        // If the callback runs later than this call, the chat area may be gone by then. It
        // therefore captures a guarded copy, not `this`, and checks it once more before restoring.
        const QPointer<ChatArea> chats = m_chats;
        // The entry to restore is the one the callback hands over, not the `entry` passed in here,
        // of which only the id is used.
        m_chats->resend().takeBackMessage(entry.id, [chats](const ConversationEntry& before) {
            if (chats)
                chats->resend().restoreTakenBackMessage(before);
        });
    }
    bool isChatBusy(const std::optional<QUuid>& chatID) const override { return m_composer.isBusy(chatID); }
    bool isKept(const QUuid& entryID) const override { return m_model.conversations().isKept(entryID); }
    bool canReplaceEntry(const QUuid& entryID) const override
    {
        return m_chats && m_chats->resend().canReplaceEntry(entryID);
    }
    QString composerHint(const std::optional<QUuid>& chatID) const override { return m_composer.hint(chatID); }
    QString clockText(const QDateTime& moment) const override { return m_clocks.text(moment); }
    QString durationText(qint64 seconds) const override
    {
        return TimeWords::shared().duration(static_cast<double>(seconds));
    }

    // Questions and reports. The task side (the report's manifest, result actions, the
    // instance's question) is not part of this application yet: those answer with nothing.
    // A task's report opens as from the palette and the test drive.
    std::optional<BacklogTask> backlogTask(const QUuid& taskID) const override { return m_model.backlog().task(taskID); }
    std::optional<PendingUserQuestion> pendingQuestion(const BacklogTask&) const override { return std::nullopt; }
    bool sendQuestionAnswerAsMessage(const ConversationEntry& question, const QString& text) override
    {
        // A missing chat area and a question that belongs to no chat give false, the same as a
        // send that did not go through, so the caller cannot tell these cases apart.
        if (!m_chats || !question.chatID)
            return false;
        // Each call makes a new id, so nothing here ties a repeated answer to the first one.
        const AddressedSend sent = m_chats->sending().sendToChat(text, {}, question.productID, *question.chatID,
                                                                 QUuid::createUuid(), ChatSending::WorkedOn::Mark);
        // Any kind but Sent counts as a failure for the view.
        return sent.kind == AddressedSend::Kind::Sent;
    }
    void answerQuestionFromComposer(const ConversationEntry& question, const QString& text) override
    {
        if (m_chats)
            m_chats->workerQuestions().answerQuestionFromComposer(question, text);
    }
    std::function<std::optional<ReportManifest>()> reportManifestReader(const BacklogTask& task) const override
    {
        // This hands out a function and not the manifest itself: the caller decides when to run
        // it, and has to expect none from it.
        return m_model.taskReports().manifestReader(task);
    }
    void prepareTaskReport(const BacklogTask& task) override { m_model.taskReports().prepareTaskReport(task); }
    std::vector<TaskActionItem> taskActions(const BacklogTask& task) const override
    {
        // The port can be null although there is a chat area, so both are tested; either way the
        // task simply has no actions.
        TaskActionPort* port = m_chats ? m_chats->taskActions() : nullptr;
        std::vector<TaskActionItem> out;
        if (!port)
            return out;
        // The emphasis is carried over by its number, so the two Emphasis enums must list their
        // values in the same order. A value put into the middle of one of them would still compile
        // and show the wrong emphasis.
        for (const TaskActionPort::Action& action : port->taskActions(task))
            out.push_back({action.id, action.title, TaskActionItem::Emphasis(int(action.emphasis))});
        return out;
    }
    void performTaskAction(const BacklogTask& task, const QString& actionID) override
    {
        if (TaskActionPort* port = m_chats ? m_chats->taskActions() : nullptr)
            port->performTaskAction(task, actionID);
    }

    // Start gates and setup help, as the chat's gates recorded them.
    ChatGates chatGates(const QUuid& chatID) const override
    {
        // Without holds the caller gets the gates just as they are default-constructed.
        ChatGates gates;
        if (!m_holds)
            return gates;
        // Everything below is read from the holds at the moment of the call and nothing is kept,
        // so a view that wants to stay current asks again when watchToolCards tells it to.
        const ChatHolds& holds = *m_holds;
        gates.trustFolder = holds.trustBlocked(chatID);
        gates.setupBlocked = holds.setupBlocked(chatID);
        gates.missingTool = holds.toolBlocked(chatID);
        gates.gitFolder = holds.gitConsentBlocked(chatID);
        gates.handoff = holds.handoffBlocked(chatID);
        // Both sign-in fields come from one block, so the cause belongs to the entry that asked.
        // Without a block both keep their defaults.
        if (const auto signIn = holds.signInBlocked(chatID)) {
            gates.signInEntryID = signIn->askedEntryID;
            gates.signInCause = signIn->cause;
        }
        return gates;
    }
    // The gates act only on the folder they recorded themselves.
    void answerTrust(const QString& folder, const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->startGates().answerTrustFromPhone(folder, entryID, chatID);
    }
    void answerSetupGate(const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->startGates().answerSetupGate(entryID, chatID);
    }
    void answerGitConsent(const QString& folder, const QUuid& entryID, const QUuid& chatID) override
    {
        // Here the chat goes before the entry, the other way round than in answerTrust. Both ids
        // are QUuid, so the compiler would not notice a swap.
        if (m_chats)
            m_chats->startGates().answerGitConsentFromPhone(folder, chatID, entryID);
    }
    void answerHandoff(const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->resend().answerHandoffFromPhone(entryID, chatID);
    }
    void letClaudeAnswerInstead(const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->resend().letClaudeAnswerInstead(entryID, chatID);
    }
    // The chat area alone is not enough here: the approval works on the holds and on the chat
    // area's resend, and both pointers are dereferenced for the call. With either one missing the
    // press does nothing.
    void approveApiKey(const QUuid& entryID, const QUuid& chatID) override
    {
        // The holds the cards show: the key is approved for the block the user answered.
        if (m_chats && m_holds)
            KeyApproval::answer(m_model, *m_holds, m_chats->resend(), entryID, chatID);
    }
    void runInTerminal(const QStringList& argv) override
    {
        // Calling an empty std::function throws, so a callback the platform layer did not set is
        // tested before use.
        if (m_desktop.runInTerminal)
            m_desktop.runInTerminal(argv);
    }
    void installPackages(const QStringList& packages) override
    {
        if (m_desktop.installPackages)
            m_desktop.installPackages(packages);
    }
    std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const override
    {
        // As with the task actions, the chat area may have no proposal port; the entry then counts
        // as having no waiting proposal.
        ProposalPort* port = m_chats ? m_chats->proposals() : nullptr;
        return port ? port->waitingProposal(entry) : std::nullopt;
    }
    void removePendingProposal(const QUuid& productID) override
    {
        if (ProposalPort* port = m_chats ? m_chats->proposals() : nullptr)
            port->removePendingProposal(productID);
    }
    void performForemanProposal(const QUuid& proposalID) override
    {
        if (ProposalPort* port = m_chats ? m_chats->proposals() : nullptr)
            port->performForemanProposal(proposalID);
    }
    void postForemanMessage(const QString& text, const QUuid& productID) override
    {
        if (m_chats)
            m_chats->foremanNotes().postForemanMessage(text, productID);
    }

    // Uncommitted changes.
    std::optional<DirtyTreeBlock> dirtyTreeBlock(const QUuid& chatID) const override
    {
        // Missing holds and a chat without a block look the same to the caller: both give none.
        return m_holds ? m_holds->dirtyTreeBlocked(chatID) : std::nullopt;
    }
    void keepDirtyChanges(const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->dirtyTree().answerDirtyTreeFromPhone(entryID, chatID);
    }
    void requestCommitAsMe(const QUuid& entryID, const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->commitAsMe().requestCommitAsMe(entryID, chatID);
    }
    void dismissDirtyTree(const QUuid& entryID, const QUuid& chatID) override
    {
        // A card left over from a replaced block does not drop the newer one.
        const auto block = dirtyTreeBlock(chatID);
        // answerDirtyTreeGate is given the chat alone, so the entry has to be compared here,
        // before the call. If the chat's block now belongs to entry B, pressing dismiss on the
        // card of entry A changes nothing. Without holds there is no block to compare, and nothing
        // is dismissed either.
        if (m_chats && block && block->entryID == entryID)
            m_chats->dirtyTree().answerDirtyTreeGate(chatID);
    }

    // Files of a run.
    QString artifactBase() const override { return QString(); }
    void previewFiles(const QStringList& paths, int index) override { FilePreview::shared().present(paths, index); }
    void showInFolder(const QString& path) override
    {
        // With no callback, /runs/7/out.txt opens /runs/7: absolutePath() leaves the file name out
        // and resolves a relative path against the current directory.
        if (m_desktop.showInFolder)
            m_desktop.showInFolder(path);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }
    void openWithDefaultApp(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

    // Repairs: the chat area's; without chats there are none to act on.
    std::optional<ChatRepair> chatRepair(const QUuid& chatID) const override
    {
        // Fetched anew for each call and not stored, since the chat area behind it can go away
        // between two calls.
        RepairCare* care = repairCare();
        return care ? care->repair(chatID) : std::nullopt;
    }
    bool shareErrorReports() const override { return m_model.settings().shareErrorReports; }
    void startRepair(const QUuid& chatID) override
    {
        if (RepairCare* care = repairCare())
            care->startRepair(chatID);
    }
    void stopRepair(const QUuid& chatID) override
    {
        if (RepairCare* care = repairCare())
            care->stopRepair(chatID);
    }
    void dismissRepair(const QUuid& chatID) override
    {
        if (RepairCare* care = repairCare())
            care->dismissRepair(chatID);
    }
    void resendAfterRepair(const QUuid& chatID) override
    {
        if (RepairCare* care = repairCare())
            care->resendAfterRepair(chatID);
    }
    void openReadiness() override { m_model.navigation().navigate(Route::of(Route::Kind::Preflight)); }
    // Heavy files, tool servers and explanations. The cards answer only the block of their
    // own message: a block replaced meanwhile is another message's.
    std::optional<HeavyFilesBlock> heavyFilesBlock(const QUuid& chatID) const override
    {
        return m_holds ? m_holds->heavyFilesBlocked(chatID) : std::nullopt;
    }
    std::optional<McpBlock> mcpBlock(const QUuid& chatID) const override
    {
        return m_holds ? m_holds->mcpBlocked(chatID) : std::nullopt;
    }
    void answerHeavyFiles(const QUuid& entryID, const QUuid& chatID, EngineCommands::HeavyRuleFile target) override
    {
        // Only files a rule can leave out make an answer worth carrying out.
        const std::optional<HeavyFilesBlock> block = heavyFilesBlock(chatID);
        // The block is read again at the press because it may be gone since the card was drawn. A
        // block without untracked rule files ends here as well and is left as it is. The entry is
        // not compared in this method but handed on with the answer.
        if (!m_chats || !block || block->files.untrackedRuleFiles().empty())
            return;
        m_chats->toolServers().answerHeavyFiles(chatID, target, entryID);
    }
    void dismissHeavyFilesBlock(const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->toolServers().dismissHeavyFiles(chatID);
    }
    void answerMcpServer(EngineCommands::ToolServerChoice choice, const QUuid& entryID, const QUuid& chatID) override
    {
        // The chat goes first and the entry last, the reverse of this method's own parameters; the
        // two share a type, so a swap would compile.
        if (m_chats)
            m_chats->toolServers().answerMcpBlock(chatID, choice, entryID);
    }
    ExplainState explainState(const ExplainAnchor& anchor, ExplainRows::Result result,
                              const ExplainContext& context) const override
    {
        return ExplainRequests::stateNow(m_state, m_model.explanations(), m_model.settings(), anchor, result, context);
    }
    void requestExplanation(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext& context) override
    {
        // `agents` ends with this call, and the ExplainRequests object below already with its
        // statement. A request that goes on afterwards must not hold a reference to either; the
        // state, the explanation store and the clock come from outside and are not bound to this
        // call.
        AgentExplainNeighbours agents(ChatEngine(m_model).oneShot());
        ExplainRequests(m_state, m_model.explanations(), agents, m_model.clock())
            .request(anchor, depth, context, ExplainReader::now(m_model.settings()));
    }
    QString learningProfile() const override { return m_model.settings().learningProfile; }
    TaskExplanation taskExplanation(const BacklogTask& task, const std::optional<ReportManifest>& manifest) const override
    {
        // The instance below is a raw pointer obtained from `views`, so `views` stays a local
        // until the last use of that pointer.
        const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
        const SupervisorInstance* instance = views.taskInstance(task);
        // Whether the task waits on the user is the question flow's to say; its instance tells the rest.
        const WorkState state = WorkProgress::taskState(task, instance, false, m_model.now());
        // One state serves both parts, so the finished flag and the context cannot disagree about
        // how far the task is.
        return {ExplainRows::taskFinished(state),
                ExplainRows::taskContext(task, instance, state, manifest,
                                                 m_model.conversations().taskEntries(task.id, ConversationEntry::Kind::Foreman))};
    }
    QWidget* makeTaskEntryCard(const ConversationEntry& entry, ConversationContext* context, QWidget* parent) override
    {
        // The card receives a reference to this object. If it keeps that reference, this object
        // has to live as long as the card. A null result means there is no card for the entry.
        return m_desktop.taskCard ? m_desktop.taskCard(entry, context, *this, parent) : nullptr;
    }
    void watchToolCards(QObject* receiver, std::function<void()> changed) override
    {
        // The gates' blocks too: a block recorded after its message failed shows at once.
        if (m_holds) {
            // m_holds is set in the constructor alone, so a receiver that finds it null here is
            // not told about the gates later either. The chat's id is dropped: a change in one
            // chat calls back for cards of other chats too, and the receiver has to read its own
            // state again.
            QObject::connect(m_holds.data(), &ChatHolds::changed, receiver,
                             [changed](const QUuid&, ChatHolds::Aspect aspect) {
                                 if (shownOnCards(aspect))
                                     changed();
                             });
        }
        // `changed` is copied into several connections in this method, so it must not be moved
        // into one of them.
        m_model.whenChanged(ChatModel::Change::Settings, receiver, changed);
        // The receiver is the connection's context, so Qt drops the connection when the receiver
        // is destroyed and the callback does not reach a deleted view. Only two aspects pass the
        // filter; other changes of the chat state leave the cards alone.
        QObject::connect(&m_state, &ChatState::changed, receiver, [changed](const QUuid&, ChatState::Aspect aspect) {
            if (aspect == ChatState::Aspect::Explain || aspect == ChatState::Aspect::Offers)
                changed();
        });
        QObject::connect(&m_model.explanations(), &ExplanationStore::explanationsChanged, receiver, changed);
    }
    void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed) override
    {
        // The changes are passed on as they come, for all tasks; picking out the ones it shows is
        // left to the receiver.
        QObject::connect(&m_model.backlog(), &BacklogStore::tasksChanged, receiver, std::move(changed));
    }

private:
    // Null in two cases, without a chat area and when the area has no repair care, so callers need
    // just one test.
    [[nodiscard]] RepairCare* repairCare() const { return m_chats ? m_chats->repairCare() : nullptr; }

    // The holds a message's cards show.
    [[nodiscard]] static bool shownOnCards(ChatHolds::Aspect aspect)
    {
        using Aspect = ChatHolds::Aspect;
        // There is no default case, so a compiler that warns about unhandled enumerators points at
        // a newly added aspect, and someone has to decide whether the cards show it. The return
        // after the switch serves values outside the enumerators.
        switch (aspect) {
        case Aspect::HeavyFiles:
        case Aspect::Mcp:
        case Aspect::DirtyTree:
        case Aspect::Trust:
        case Aspect::Setup:
        case Aspect::Tool:
        case Aspect::GitConsent:
        case Aspect::Handoff:
        case Aspect::SignIn: return true;
        // A change of one of these does not call the cards back. An aspect that a card starts to
        // show has to move to the group above, or the card stays as it was until something else
        // redraws it.
        case Aspect::GitConsentAsk:
        case Aspect::McpAsk:
        case Aspect::DirtyTreeAnswer:
        case Aspect::DirtyTreeAsk:
        case Aspect::DirtyTaskAnswer:
        case Aspect::DirtyTaskWaiting:
        case Aspect::CommitAsMe:
        case Aspect::DirtyTreeWatchers: return false;
        }
        return false;
    }

    // The model, the state and the composer services are held by plain reference and are not
    // checked, so they must outlive this object.
    ChatModel& m_model;
    ChatState& m_state;
    // Turns null by itself when the chat area is destroyed, which is why methods test it at the
    // time of use.
    QPointer<ChatArea> m_chats;
    // Must stay declared after m_chats: the constructor's fallback reads m_chats, and members are
    // initialised in the order of declaration. Holds passed in explicitly win over the chat
    // area's, so blocks can be read even without a chat area.
    QPointer<ChatHolds> m_holds;
    ComposerServices& m_composer;
    Desktop m_desktop;
    // Mutable because clockText is const and yet adds the texts it formats.
    mutable MinuteClocks m_clocks{[](const QDateTime& moment) { return TimeWords::shared().time(moment); }};
    // A ReportRoots is built anew for each look-up; this member is what carries over from one to
    // the next.
    mutable ReportRoots::TaskFolders m_taskFolders;
    // The function captures `this`, so it is tied to this very object, and a copy of the function
    // would still look up through it.
    mutable TurnRoots m_roots{[this](const QUuid& productID, const std::optional<QUuid>& chatID) {
        return ReportRoots(m_model).of(productID, chatID, m_taskFolders);
    }};
};

} // namespace orvane
