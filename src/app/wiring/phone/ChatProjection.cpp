/*
 * Builds what a paired phone shows of the desktop's chats: the record of an open chat, a page of
 * its history, and the asks and question waiting in it. The chats and tasks are first parked on
 * the link endpoint. projectChats then takes them from there and files a record for each open chat
 * of a session into a LinkProjection. PhoneChatFacts supplies the record builders with state read
 * at build time and with button handlers that run later. Those handlers therefore capture ids and
 * weak pointers, never the facts object, and most check that their cause still holds, answering
 * stale when it does not. An answer of nullopt means no error; a LinkError carries a refusal.
 */
#include "app/wiring/phone/PhoneChats.h"

#include "app/wiring/TaskWiring.h"
#include "app/wiring/phone/ChatTails.h"
#include "app/wiring/phone/PhoneForemanEntries.h"
#include "app/wiring/phone/PhoneTasks.h"
#include "app/wiring/phone/PhoneProjection.h"

#include "base/BoundedFile.h"
#include "chat/ChatArea.h"
#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/gates/ChatHolds.h"
#include "chat/gates/StartGates.h"
#include "chat/controls/RunTitles.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/reports/ReportRoots.h"
#include "chat/resend/ChatResend.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sessions/RunSessionPort.h"
#include "chat/sync/UndeliveredMessages.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "decisions/DecisionSet.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/PendingToolServer.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "phonelink/LinkComposerOptions.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkChatRecord.h"
#include "phonelink/projection/LinkEntryAsks.h"
#include "phonelink/projection/LinkHeldActions.h"
#include "phonelink/projection/LinkEntryRecord.h"
#include "phonelink/projection/LinkProjection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace orvane::app::phone {

namespace {

// The running chats, kept on the endpoint so the projector finds them. Found by its name:
// without a meta-object of its own a cast could not tell it from the endpoint's timers.
const char kPhoneChatsHolder[] = "orvane-phone-chats";

class PhoneChatsHolder final : public QObject {
public:
    explicit PhoneChatsHolder(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QString::fromLatin1(kPhoneChatsHolder));
    }
    // Both pointers are weak, so after the chat area or the task wiring is destroyed the holder
    // reads as null and does not keep them alive.
    QPointer<ChatArea> chats;
    QPointer<TaskWiring> tasks;
};

// Null until something was handed over. The cast is unchecked, so no other direct child of the
// endpoint may carry this object name.
PhoneChatsHolder* phoneChatsHolder(const MobileLink& link)
{
    return static_cast<PhoneChatsHolder*>(
        link.findChild<QObject*>(QString::fromLatin1(kPhoneChatsHolder), Qt::FindDirectChildrenOnly));
}

// A chat report's questions: "decisions.json" beside it, read bounded as a regular file.
constexpr qint64 kDecisionsFileLimit = qint64(1) << 20;

// The title of the question set that lies beside a report, or nullopt when the file can't be read
// within the limit or doesn't parse. A report without questions is thus an ordinary case and no
// error.
std::optional<QString> chatReportQuestions(const QString& reportPath)
{
    // The file name of the report is dropped and only its folder kept: /r/a/report.html leads to
    // /r/a/decisions.json.
    const QString file = QFileInfo(reportPath).dir().filePath(QStringLiteral("decisions.json"));
    const std::optional<QByteArray> bytes = BoundedFile::read(file, kDecisionsFileLimit);
    if (!bytes)
        return std::nullopt;
    const auto set = DecisionSet::parse(*bytes);
    if (!set)
        return std::nullopt;
    return set->title;
}

// The operations of the desktop's conversation view, over the running chats' reports.
class PhoneOperationNeighbours final : public ConversationOperationNeighbours {
public:
    explicit PhoneOperationNeighbours(QPointer<ChatArea> chats)
        : m_chats(std::move(chats))
    {
    }
    // Asked anew on each call, because a copy operation may still be running when the chat area
    // goes away; it then gets null.
    ChatReportRequests* reports() override { return m_chats ? &m_chats->reports() : nullptr; }

private:
    QPointer<ChatArea> m_chats;
};

using PhoneCopyAnswer = ConversationOperations::Answer;

// What the chat and entry records read of the running application, and the handlers of
// their buttons. Every handler holds the model and the chats weakly and looks its cause up
// when it runs.
class PhoneChatFacts final : public LinkEntrySource, public LinkChatActions, public LinkAskActions {
public:
    // Made for one build and dropped after it, while the handlers it hands out run later. A new
    // handler must not capture `this` or the raw chats pointer; it takes chatsPointer() and plain
    // values. Both `chats` and `tasks` may be null.
    PhoneChatFacts(AppModel& model, ChatArea* chats, TaskWiring* tasks)
        : m_model(model)
        , m_chats(chats)
        , m_tasks(tasks)
        , m_phase(model)
        , m_texts(model)
        , m_roots(model)
    {
    }

    bool chatBusy(const QUuid& chatID) const override { return m_phase.isChatBusy(chatID); }
    QString composerHint(const QUuid& chatID) const override { return m_texts.composerHint(chatID); }
    // Without a chat area nothing can be sent again, so no entry counts as replaceable.
    bool canReplace(const QUuid& entryID) const override
    {
        return m_chats && m_chats->resend().canReplaceEntry(entryID);
    }
    QStringList reportRoots(const QUuid& chatID, const QUuid& productID) const override
    {
        return m_roots.of(productID, chatID);
    }
    QString reportsFolder() const override { return m_roots.reportsFolder(); }
    QString attachmentsFolder() const override { return Persistence::attachmentsFolder(); }
    bool taskExists(const QUuid& taskID) const override { return m_model.backlog().task(taskID).has_value(); }
    std::optional<QJsonObject> taskCard(const QUuid& taskID, bool archived, LinkProjection& into) override
    {
        return phone::taskCard(m_model, m_tasks, taskID, archived, into);
    }
    std::optional<ExplainState> explainState(const ConversationEntry& entry) const override
    {
        return answerExplanation(m_model, m_chats, entry);
    }
    // The handler runs after this object is gone, so it gets the weak pointer, whereas
    // explainState answers at once and can use the raw one.
    LinkProjection::Handler explain(const QUuid& entryID, ExplainProfile depth) override
    {
        return explainAnswer(m_model, chatsPointer(), entryID, depth);
    }
    std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const override
    {
        return phone::waitingProposal(m_chats, entry);
    }
    LinkProjection::Handler answerProposal(const ConversationEntry& entry, const QUuid& proposalID,
                                           const QUuid& chatID, bool confirm) override
    {
        return phone::answerProposal(m_model, chatsPointer(), entry, proposalID, chatID, confirm);
    }
    // The question a task's supervisor is waiting on. It takes three steps, each of which may end
    // in nullopt: the task in the backlog, the instance that asks for it, and that instance's
    // pending question. The record is returned by value, since the views it is found through are
    // local to this call.
    std::optional<DecisionRecord> taskQuestion(const QUuid& taskID) const override
    {
        const std::optional<BacklogTask> task = m_model.backlog().task(taskID);
        if (!task)
            return std::nullopt;
        const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
        const SupervisorInstance* instance = views.questionInstance(*task);
        if (!instance || !instance->pendingQuestion)
            return std::nullopt;
        return instance->pendingQuestion->asDecisionRecord();
    }
    // The answer follows as soon as the message was handed to resend, so it tells the phone that
    // the retry was taken, not that the message was delivered.
    LinkProjection::Handler retry(const QUuid& entryID, const QUuid&) override
    {
        return LinkProjection::phoneAction<AppModel>(
            &m_model, [chats = chatsPointer(), entryID](AppModel& model, const std::optional<QJsonValue>&,
                                                        LinkProjection::Answer answer) {
                // Only a message that still failed: a page's button may outlive its cause.
                const std::optional<ConversationEntry> entry = model.conversations().entry(entryID);
                // One test covers a closed chat area, a deleted entry and an entry no longer
                // failed. A second press after the first retry took effect therefore sends
                // nothing.
                if (!chats || !entry || entry->delivery != ConversationEntry::Delivery::Failed) {
                    answer(LinkProjection::stale());
                    return;
                }
                chats->resend().resendChatEntry(entryID);
                answer(std::nullopt);
            });
    }

    // Gathers what holds this chat back and lets LinkEntryAsks turn it into cards. Folder trust,
    // setup, git consent and handoff are filled in by chat alone. Tool servers, sign-in,
    // uncommitted changes and heavy files count only when their block names this entry: with a
    // block on message B, a call for message A leaves those facts unset.
    QJsonArray asks(const ConversationEntry& entry, const QUuid& chatID, LinkProjection& into) override
    {
        if (!m_chats)
            return {};
        const ChatHolds& holds = m_chats->holds();
        LinkAskFacts facts;
        facts.chatID = chatID;
        facts.entryID = entry.id;
        facts.failed = entry.delivery == ConversationEntry::Delivery::Failed;
        facts.trustFolder = holds.trustBlocked(chatID);
        facts.setup = holds.setupBlocked(chatID);
        facts.gitFolder = holds.gitConsentBlocked(chatID);
        // The names go through the same toolServerNames() the handler later compares with, so both
        // sides must keep using it or every answer would come back stale.
        if (const std::optional<McpBlock> block = holds.mcpBlocked(chatID); block && block->entryID == entry.id)
            facts.toolServers = toolServerNames(block->servers);
        facts.handoff = holds.handoffBlocked(chatID);
        // This one is stored on the entry itself and not among the chat's holds, which is why
        // codexOut below works from the conversation store.
        if (entry.codexWall)
            facts.codexWall = *entry.codexWall;
        const std::optional<SignInBlock> signIn = holds.signInBlocked(chatID);
        facts.signInAsked = signIn && signIn->askedEntryID == entry.id;
        if (const std::optional<DirtyTreeBlock> dirty = holds.dirtyTreeBlocked(chatID); dirty && dirty->entryID == entry.id)
            facts.dirty = dirty;
        if (const std::optional<HeavyFilesBlock> heavy = holds.heavyFilesBlocked(chatID); heavy && heavy->entryID == entry.id)
            facts.heavy = heavy;
        // `*this` is passed as the source of the buttons' handlers: the cards call back into
        // trust(), setup(), git() and the others below.
        return LinkEntryAsks::of(facts, *this, into);
    }

    LinkProjection::Handler trust(const QUuid& chatID, const QUuid& entryID, const QString& folder) override
    {
        return withChats([chatID, entryID, folder](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // The folder the phone was shown is compared with the one held now. If the user was
            // asked about /a and the chat now waits on /b, the answer is stale and the gate is not
            // called, so consent never moves to another folder.
            if (chats.holds().trustBlocked(chatID) != folder) {
                answer(LinkProjection::stale());
                return;
            }
            chats.startGates().answerTrustFromPhone(folder, entryID, chatID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler setup(const QUuid& chatID, const QUuid& entryID) override
    {
        return withChats([chatID, entryID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // There is no folder or list to compare here; it is enough that the chat is still held
            // for setup.
            if (!chats.holds().setupBlocked(chatID)) {
                answer(LinkProjection::stale());
                return;
            }
            chats.startGates().answerSetupGate(entryID, chatID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler git(const QUuid& chatID, const QUuid& entryID, const QString& folder) override
    {
        return withChats([chatID, entryID, folder](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // The same comparison as for trust: consent counts only for the folder the button was
            // made for.
            if (chats.holds().gitConsentBlocked(chatID) != folder) {
                answer(LinkProjection::stale());
                return;
            }
            // The chat comes before the entry here, while the trust, setup and dirty-tree calls
            // take the entry first. Both are QUuid, so a swapped pair would still compile.
            chats.startGates().answerGitConsentFromPhone(folder, chatID, entryID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler toolServers(const QUuid& chatID, const QUuid& entryID, const QStringList& names,
                                        bool enable) override
    {
        return withChats([chatID, entryID, names, enable](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // The servers the phone was shown, for this very message: an answer to others is
            // another question.
            const std::optional<McpBlock> block = chats.holds().mcpBlocked(chatID);
            // The lists are compared element by element, so order matters too: shown [a, b] and
            // now [a, b, c] or [b, a] are both stale.
            if (!block || block->entryID != entryID || toolServerNames(block->servers) != names) {
                answer(LinkProjection::stale());
                return;
            }
            chats.toolServers().answerMcpBlock(
                chatID, enable ? EngineCommands::ToolServerChoice::Enable : EngineCommands::ToolServerChoice::Skip,
                entryID);
            answer(std::nullopt);
        });
    }
    // Needs the holds at the moment the button is made, so without a chat area it returns an empty
    // handler, unlike the withChats() buttons, which answer stale when pressed. `seen` is the
    // handoff the phone was shown.
    LinkProjection::Handler handoff(const QUuid& chatID, const QUuid& entryID, const PendingHandoff& seen) override
    {
        if (!m_chats)
            return {};
        return LinkHeldActions::handoff(&m_chats->holds(), chatID, entryID, seen,
                                        [chats = chatsPointer()](const QUuid& entry, const QUuid& chat) {
                                            // The chat area may have closed between making the
                                            // button and pressing it; then nothing is sent.
                                            if (chats)
                                                chats->resend().answerHandoffFromPhone(entry, chat);
                                        });
    }
    LinkProjection::Handler codexOut(const QUuid& chatID, const QUuid& entryID) override
    {
        // Entry before chat here, the reverse of LinkHeldActions::handoff above; the callback also
        // receives the entry first.
        return LinkHeldActions::codexOut(&m_model.conversations(), entryID, chatID,
                                         [chats = chatsPointer()](const QUuid& entry, const QUuid& chat) {
                                             if (chats)
                                                 chats->resend().letClaudeAnswerInstead(entry, chat);
                                         });
    }

    LinkProjection::Handler dirtyLeave(const QUuid& chatID, const QUuid& entryID) override
    {
        return withChats([chatID, entryID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // Both dirty-tree buttons ask this before acting, so a card for an earlier message
            // can't answer the block of a later one.
            if (!currentDirtyBlock(chats, chatID, entryID)) {
                answer(LinkProjection::stale());
                return;
            }
            chats.dirtyTree().answerDirtyTreeFromPhone(entryID, chatID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler dirtyDismiss(const QUuid& chatID, const QUuid& entryID) override
    {
        return withChats([chatID, entryID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            if (!currentDirtyBlock(chats, chatID, entryID)) {
                answer(LinkProjection::stale());
                return;
            }
            // This call takes only the chat, so the check above is the one thing that ties the
            // dismissal to the message the phone showed.
            chats.dirtyTree().answerDirtyTreeGate(chatID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler heavyLeaveOut(const QUuid& chatID, const QUuid& entryID, bool gitignore) override
    {
        return withChats([chatID, entryID, gitignore](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            // Not while an earlier answer is still being carried out.
            const std::optional<HeavyFilesBlock> block = chats.holds().heavyFilesBlocked(chatID);
            if (!block || block->entryID != entryID || block->applying) {
                answer(LinkProjection::stale());
                return;
            }
            // When the block lists no untracked files to write a rule for, no command is sent and
            // the phone still gets a plain answer.
            if (!block->files.untrackedRuleFiles().empty())
                chats.toolServers().answerHeavyFiles(chatID,
                                                     gitignore ? EngineCommands::HeavyRuleFile::Gitignore
                                                               : EngineCommands::HeavyRuleFile::LocalExclude,
                                                     entryID);
            answer(std::nullopt);
        });
    }
    LinkProjection::Handler heavyDismiss(const QUuid& chatID, const QUuid& entryID) override
    {
        return withChats([chatID, entryID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            const std::optional<HeavyFilesBlock> block = chats.holds().heavyFilesBlocked(chatID);
            // Unlike leaving files out, dismissing does not look at `applying`, so it is accepted
            // while an earlier answer is still being carried out.
            if (!block || block->entryID != entryID) {
                answer(LinkProjection::stale());
                return;
            }
            chats.toolServers().dismissHeavyFiles(chatID);
            answer(std::nullopt);
        });
    }
    // Built on phoneAction directly and not on withChats(), because it needs the input sent along
    // with the press, the commit message, which withChats() drops.
    LinkProjection::Handler dirtyCommit(const QUuid& chatID, const QUuid& entryID, const QString& digest) override
    {
        return LinkProjection::phoneAction<AppModel>(
            &m_model, [chats = chatsPointer(), chatID, entryID, digest](
                          AppModel&, const std::optional<QJsonValue>& input, LinkProjection::Answer answer) {
                // The block stored now, and only while it holds the very changes the phone
                // listed: files that appeared since (a key file) were never shown to the user.
                const std::optional<DirtyTreeBlock> block =
                    chats ? currentDirtyBlock(*chats, chatID, entryID) : std::nullopt;
                // A null chat area gave no block just above, so passing this test also proves
                // `chats` usable for the rest of the handler.
                if (!block || block->tree.digest != digest) {
                    answer(LinkProjection::stale());
                    return;
                }
                // Only after the block was checked, since the message is worked out against its
                // tree. A message that is refused comes back with its own error rather than as
                // stale, so the phone can tell the two apart.
                const std::expected<QString, LinkError> message = LinkEntryAsks::commitMessage(block->tree, input);
                if (!message) {
                    answer(message.error());
                    return;
                }
                // The request carries the tree whose digest was just compared, and its folder, so
                // the commit concerns the changes the user saw listed. The id is fresh for each
                // press.
                CommitAsMeRequest request;
                request.id = QUuid::createUuid();
                request.target = CommitAsMeRequest::ChatTarget{entryID, chatID};
                request.folder = block->folder;
                request.tree = block->tree;
                chats->commitAsMe().answerDirtyTaskGate(std::move(request), *message);
                answer(std::nullopt);
            });
    }

    // Asks for no particular cause: a stop is passed on even if the answer ended in the meantime.
    LinkProjection::Handler stop(const QUuid& chatID) override
    {
        return withChats([chatID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            chats.sessions().stops().stopChatAnswer(chatID);
            answer(std::nullopt);
        });
    }
    // Both operations are named up front; copyAction() picks one when the button is pressed, by
    // whether the chat then belongs to an automation run.
    LinkProjection::Handler merge(const QUuid& chatID) override
    {
        return copyAction(chatID, &ConversationOperations::mergeChatCopy, &ConversationOperations::mergeRunCopy);
    }
    // Only a run can be marked as handled. The null first operation makes the press on an ordinary
    // chat end without an error and without doing anything.
    LinkProjection::Handler markDone(const QUuid& chatID) override
    {
        return copyAction(chatID, nullptr, &ConversationOperations::markRunHandled);
    }
    LinkProjection::Handler discard(const QUuid& chatID) override
    {
        return copyAction(chatID, &ConversationOperations::discardChatCopy, &ConversationOperations::discardRunCopy);
    }
    LinkProjection::Handler markReviewed(const QUuid& chatID) override
    {
        return withChats([chatID](AppModel& model, ChatArea&, LinkProjection::Answer answer) {
            // The run is looked up at the press. If it was deleted since, or the chat never had
            // one, there is nothing to mark and the answer is still plain.
            if (const std::optional<QUuid> run = runOf(model, chatID))
                model.automations().markRunSeen(*run);
            answer(std::nullopt);
        });
    }
    // The answer says that the report was asked for, not that it is written.
    LinkProjection::Handler makeReport(const QUuid& chatID) override
    {
        return withChats([chatID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            chats.reports().requestChatReport(chatID, ChatReportRequests::Asked::ByUser);
            answer(std::nullopt);
        });
    }
    // Works from the automation alone, so the chat the button stands in is ignored. runSessions()
    // may be null, and then no run is started.
    LinkProjection::Handler runAgain(const QUuid&, const QUuid& automationID) override
    {
        return withChats([automationID](AppModel&, ChatArea& chats, LinkProjection::Answer answer) {
            if (RunSessionPort* runs = chats.runSessions())
                runs->runAutomationNow(automationID);
            answer(std::nullopt);
        });
    }

    // The chat's state for the top of its page, read at the time of the build. `hasEarlier` comes
    // from the caller, who knows which span of entries was taken.
    [[nodiscard]] LinkChatHeaderFacts header(const Chat& chat, bool hasEarlier) const
    {
        LinkChatHeaderFacts facts;
        const DirectChatPhase phase = m_phase.directChatPhase(chat.id);
        facts.chatID = chat.id;
        facts.title = chat.title;
        facts.archived = chat.archived;
        facts.status = StatusDTO::ofPhase(phase, m_texts.phaseTitle(phase));
        facts.busy = m_phase.isChatBusy(chat.id);
        facts.hasEarlier = hasEarlier;
        facts.queueCount = m_phase.chatEngineInstance(chat.id);
        // The activity line and the note belong to work going on, so an idle chat leaves both
        // unset.
        if (facts.status.active) {
            if (const std::optional<NowLine> now = m_texts.chatNowLine(chat.id))
                facts.activity = now->text();
            facts.degradation = m_texts.chatStatusNote(chat.id);
        }
        // An archived chat gets no report availability or staleness, and neither does a chat read
        // without a chat area.
        if (m_chats && !chat.archived) {
            facts.outcomes = m_chats->reports().chatReportAvailability(chat.id);
            facts.reportStale = m_chats->reports().chatReportIsStale(chat.id);
        }
        if (chat.session) {
            // Each path means another read of a decisions.json from disk on every header build, so
            // the cost grows with the number of reports. This applies to archived chats too.
            for (const QString& path : chat.session->reportPaths)
                facts.reports.append({path, chatReportQuestions(path)});
        }
        facts.composer = LinkComposerOptions::of(m_model.settings().chatMode, RunTitles::of(m_model, chat.id));
        return facts;
    }

private:
    // Every handler that outlives this object takes its chats through here.
    [[nodiscard]] QPointer<ChatArea> chatsPointer() const { return QPointer<ChatArea>(m_chats); }

    // The automation run the chat belongs to, looked up now.
    static std::optional<QUuid> runOf(AppModel& model, const QUuid& chatID)
    {
        const std::optional<Chat> chat = model.conversations().chat(chatID);
        // No run in three cases: the chat is gone, it never had a run, or its run is no longer
        // stored. In the last case the chat is treated like an ordinary one, so copyAction() turns
        // to the chat's own copy.
        if (!chat || !chat->automationRunID || !model.automations().run(*chat->automationRunID))
            return std::nullopt;
        return chat->automationRunID;
    }

    using ChatsRun = std::function<void(AppModel&, ChatArea&, LinkProjection::Answer)>;
    // The chat's uncommitted-changes block while it still holds this very message.
    [[nodiscard]] static std::optional<DirtyTreeBlock> currentDirtyBlock(const ChatArea& chats, const QUuid& chatID,
                                                                         const QUuid& entryID)
    {
        std::optional<DirtyTreeBlock> block = chats.holds().dirtyTreeBlocked(chatID);
        // A block for another message counts as none: with the block now on message B, the button
        // of message A gets nullopt and its handler answers stale.
        if (!block || block->entryID != entryID)
            return std::nullopt;
        return block;
    }

    // The common frame of most buttons: it finds the chat area again at the press, answers stale
    // if it is gone, and otherwise gives `run` live references. These hold only during the call,
    // so `run` must not keep them. What the phone sent along is not passed on, and `run` has to
    // give the answer itself.
    [[nodiscard]] LinkProjection::Handler withChats(ChatsRun run) const
    {
        return LinkProjection::phoneAction<AppModel>(
            &m_model, [chats = chatsPointer(), run = std::move(run)](AppModel& model, const std::optional<QJsonValue>&,
                                                                     LinkProjection::Answer answer) {
                if (!chats) {
                    answer(LinkProjection::stale());
                    return;
                }
                run(model, *chats, std::move(answer));
            });
    }

    using CopyOperation = void (ConversationOperations::*)(const QUuid&, PhoneCopyAnswer);
    // The chat's own copy when it belongs to no run (nothing to do without `ofChat`), else
    // its run's copy. A refusal comes back with the model's own words.
    [[nodiscard]] LinkProjection::Handler copyAction(const QUuid& chatID, CopyOperation ofChat,
                                                     CopyOperation ofRun) const
    {
        return withChats([chatID, ofChat, ofRun](AppModel& model, ChatArea& chats, LinkProjection::Answer answer) {
            const std::optional<QUuid> run = runOf(model, chatID);
            // For example, markDone on a chat without a run stops here. Past this point, a chat
            // without a run has a non-null `ofChat`.
            if (!run && !ofChat) {
                answer(std::nullopt);
                return;
            }
            // The neighbours get a weak pointer of their own, because the operations can outlive
            // this call and the chat area with it.
            const std::shared_ptr<ConversationOperations> operations = ConversationOperations::ofModel(
                model, chats.state(), std::make_unique<PhoneOperationNeighbours>(QPointer<ChatArea>(&chats)));
            // The operations stay until the copy's answer comes, however late.
            const auto done = [answer = std::move(answer), operations](std::optional<QString> problem) {
                // The refusal text is passed to the phone as it is, under the code "failed", which
                // keeps it apart from a stale button.
                if (problem)
                    answer(LinkError{QStringLiteral("failed"), *problem});
                else
                    answer(std::nullopt);
            };
            // The shared pointer is dereferenced first because std::shared_ptr offers no ->* for
            // member pointers. `done` is passed as a copy and holds the operations alive through
            // its capture.
            if (run)
                ((*operations).*ofRun)(*run, done);
            else
                ((*operations).*ofChat)(chatID, done);
        });
    }

    AppModel& m_model;
    // A raw pointer, read only while this object lives; anything that runs later uses
    // chatsPointer().
    ChatArea* m_chats;
    TaskWiring* m_tasks;
    ChatPhase m_phase;
    PhaseTexts m_texts;
    ReportRoots m_roots;
};

// What the conversation shows of a chat, as UndeliveredMessages::visibleEntries lists it, but
// pointing into the store's shared list: a long chat's entries are not copied for every build.
struct PhoneShownEntries {
    // Keeps the storage alive that `shown` points into, so it must not be changed after
    // construction.
    ConversationStore::Entries all;
    std::vector<const ConversationEntry*> shown;

    PhoneShownEntries(const ConversationStore& store, const QUuid& chatID)
        : all(store.entriesInChat(chatID))
    {
        shown.reserve(size_t(all.size()));
        // Iterated as const: a Qt container that is shared would otherwise detach, copying every
        // entry, and that copy is what this type avoids.
        for (const ConversationEntry& entry : std::as_const(all)) {
            if (UndeliveredMessages::isVisible(entry))
                shown.push_back(&entry);
        }
    }
    [[nodiscard]] qsizetype size() const { return qsizetype(shown.size()); }
    // The index counts visible entries only and isn't checked, so callers stay within a span made
    // from size().
    [[nodiscard]] const ConversationEntry& at(qsizetype i) const { return *shown[size_t(i)]; }
};

// The form in which ids go to the phone: no braces, upper case, so {ab12…} becomes AB12…. Such
// keys are compared as text, so ids meant to match must all be made this way.
QString phoneChatKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The holder is made at the first hand-over and reused after it, so chats and tasks may come in
// either order and neither call disturbs the other's pointer. It is a child of the link and goes
// with it.
void handChatsToPhones(MobileLink& link, QPointer<ChatArea> chats)
{
    PhoneChatsHolder* holder = phoneChatsHolder(link);
    if (!holder)
        holder = new PhoneChatsHolder(&link);
    holder->chats = std::move(chats);
}

// Null both when no chats were handed over and when they have since been destroyed; callers need
// not tell the two apart.
ChatArea* chatsOfPhones(const MobileLink& link)
{
    const PhoneChatsHolder* holder = phoneChatsHolder(link);
    return holder ? holder->chats.data() : nullptr;
}

void handTasksToPhones(MobileLink& link, QPointer<TaskWiring> tasks)
{
    PhoneChatsHolder* holder = phoneChatsHolder(link);
    if (!holder)
        holder = new PhoneChatsHolder(&link);
    holder->tasks = std::move(tasks);
}

TaskWiring* tasksOfPhones(const MobileLink& link)
{
    const PhoneChatsHolder* holder = phoneChatsHolder(link);
    return holder ? holder->tasks.data() : nullptr;
}

// The whole record of one chat, or nullopt when the chat doesn't exist. Buttons and other extras
// are registered in `into` while the entries and header are built.
std::optional<QJsonObject> chatRecord(AppModel& model, ChatArea* chats, TaskWiring* tasks, const QUuid& chatID,
                                      LinkProjection& into, QSet<QString>* visible)
{
    const std::optional<Chat> chat = model.conversations().chat(chatID);
    if (!chat)
        return std::nullopt;
    const PhoneShownEntries entries(model.conversations(), chatID);
    // Lists every visible entry, not just the newest ones projected below, so the caller also
    // knows the ids of entries the record leaves out. The set is added to and not cleared, so a
    // caller passes an empty one.
    if (visible) {
        visible->reserve(entries.size());
        for (const ConversationEntry* entry : entries.shown)
            visible->insert(phoneChatKey(entry->id));
    }
    // Declared before `records`, which works through it, so it is also destroyed after it.
    PhoneChatFacts facts(model, chats, tasks);
    LinkEntryRecord records(facts, into);
    const LinkChatRecord::Span span = LinkChatRecord::newest(entries.size());
    QJsonArray projected;
    for (qsizetype i = span.start; i < span.end; ++i) {
        // An entry may yield no record and is then left out, so the array can be shorter than the
        // span.
        if (auto record = records.entry(entries.at(i), chatID, chat->archived))
            projected.append(*record);
    }
    // Built after the entries, as the phone reads it.
    const QJsonObject header = LinkChatRecord::header(facts.header(*chat, span.hasEarlier), facts, into);
    return LinkChatRecord::chat(chatID, chat->productID, header, projected);
}

// Older entries for a phone scrolling back, built like the chat record but without a header.
// `page` receives what these entries register.
HistoryPageDTO historyPage(AppModel& model, ChatArea* chats, TaskWiring* tasks, const QUuid& chatID,
                           std::optional<QUuid> before, std::optional<qint64> limit, LinkProjection& page)
{
    HistoryPageDTO result;
    const PhoneShownEntries entries(model.conversations(), chatID);
    std::optional<qsizetype> end;
    // The search runs over visible entries: with A, B, C, D shown and `before` naming C, `end` is
    // 2. It stays unset when no entry is named or the named one is no longer visible, and
    // LinkChatRecord::page then chooses the span without it.
    if (before) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).id == *before) {
                end = i;
                break;
            }
        }
    }
    const LinkChatRecord::Span span = LinkChatRecord::page(entries.size(), end, limit);
    result.hasEarlier = span.hasEarlier;
    const std::optional<Chat> chat = model.conversations().chat(chatID);
    // A chat that no longer exists is not an error here; it counts as not archived.
    const bool archived = chat && chat->archived;
    PhoneChatFacts facts(model, chats, tasks);
    LinkEntryRecord records(facts, page);
    for (qsizetype i = span.start; i < span.end; ++i) {
        if (auto record = records.entry(entries.at(i), chatID, archived))
            result.entries.append(*record);
    }
    return result;
}

// What a ChatAttentionReader keeps between chats, so that one walk of the store can serve many of
// them.
struct ChatAttentionReader::Parts {
    Parts(AppModel& m, ChatArea* chats, TaskWiring* tasks, LinkProjection& into, ChatTails* tails)
        : model(m)
        , facts(std::make_unique<PhoneChatFacts>(m, chats, tasks))
        , records(*facts, into)
        , into(into)
        , tails(tails)
    {
    }
    AppModel& model;
    // Must stay declared before `records`, whose constructor is given *facts: members are
    // initialised in this order.
    std::unique_ptr<LinkEntrySource> facts;
    LinkEntryRecord records;
    LinkProjection& into;
    ChatTails* tails;
    // Every open chat's entries, found in one walk at the first chat read: after a poll that
    // posted into many chats, a walk a chat would cost as many walks of every entry.
    std::optional<QHash<QUuid, ConversationStore::EntryPointers>> inChats;

    // A chat's entries out of the shared walk. They are pointers collected at the first call and
    // never refreshed, so a reader serves one pass over an unchanged store. An archived chat is
    // not in the walk and gets the empty list.
    const ConversationStore::EntryPointers& entriesOf(const QUuid& chatID)
    {
        const ConversationStore& store = model.conversations();
        if (!inChats) {
            QSet<QUuid> open;
            for (const Chat& chat : store.chats())
                if (!chat.archived)
                    open.insert(chat.id);
            inChats = store.entriesOfChats(open);
        }
        // Static because a reference is returned: a chat without entries needs an object that
        // outlives the call.
        static const ConversationStore::EntryPointers kNone;
        const auto it = inChats->constFind(chatID);
        return it == inChats->constEnd() ? kNone : *it;
    }

    // The asks of held messages are looked for among the newest visible entries the chat record
    // carries; only the newest visible question card is looked at, however far back it lies.
    ChatTails::Tail tailOf(const QUuid& chatID)
    {
        const auto visible = [](const ConversationEntry& entry) { return UndeliveredMessages::isVisible(entry); };
        // With ready-made tails the store isn't walked at all; the same limit and the same notion
        // of visible are passed, so both ways look for the same entries.
        if (tails)
            return tails->tailOf(chatID, LinkChatRecord::kEntries, visible);
        ChatTails::Tail tail;
        const ConversationStore::EntryPointers& all = entriesOf(chatID);
        std::size_t i = all.size();
        // Goes backwards until enough visible entries are found. If the limit were 3 and the chat
        // held A, B, C (hidden), D, E, it would take E, D, B, and the reversal below gives B, D,
        // E, oldest first.
        while (i > 0 && qsizetype(tail.newest.size()) < LinkChatRecord::kEntries) {
            const ConversationEntry* entry = all[--i];
            if (visible(*entry))
                tail.newest.push_back(entry);
        }
        std::reverse(tail.newest.begin(), tail.newest.end());
        // A walk of its own from the end, since the newest question may lie further back than the
        // entries just collected. The first hit is the newest, so the search stops there.
        for (std::size_t j = all.size(); j > 0;) {
            const ConversationEntry* entry = all[--j];
            if (entry->kind == ConversationEntry::Kind::Question && visible(*entry)) {
                tail.question = entry;
                break;
            }
        }
        return tail;
    }
};

ChatAttentionReader::ChatAttentionReader(AppModel& model, ChatArea* chats, TaskWiring* tasks, LinkProjection& into,
                                         ChatTails* tails)
    : m(std::make_unique<Parts>(model, chats, tasks, into, tails))
{
}

// Defined here, where Parts is complete, as the unique_ptr needs in order to delete it.
ChatAttentionReader::~ChatAttentionReader() = default;

// What in one chat waits for the user: the asks of its held messages and at most one open
// question. It uses the same asks() as the chat record, so an ask has the same content in both
// places.
ChatAttention ChatAttentionReader::of(const Chat& chat)
{
    ChatAttention found;
    const ChatTails::Tail tail = m->tailOf(chat.id);
    LinkEntrySource& facts = *m->facts;
    LinkEntryRecord& records = m->records;
    LinkProjection& into = m->into;
    const QString chatKey = phoneChatKey(chat.id);
    const QString productKey = phoneChatKey(chat.productID);
    // The asks of held messages among the newest visible entries the chat record carries, newest first.
    for (auto it = tail.newest.rbegin(); it != tail.newest.rend(); ++it) {
        const ConversationEntry& entry = **it;
        // Only the user's own messages are looked at for asks; other kinds of entry are passed
        // over.
        if (entry.kind != ConversationEntry::Kind::User)
            continue;
        for (const QJsonValue& value : facts.asks(entry, chat.id, into)) {
            const QJsonObject ask = value.toObject();
            AttentionDTO item;
            // The prefix marks the item as an ask, so an ask with id "x" is listed as "ask:x".
            item.id = QStringLiteral("ask:") + ask.value(QStringLiteral("id")).toString();
            item.productID = productKey;
            item.chatID = chatKey;
            item.kind = QStringLiteral("ask");
            item.title = chat.title;
            item.body = ask.value(QStringLiteral("title")).toString();
            item.tone = ask.value(QStringLiteral("tone")).toString();
            // The time of the held message, not of the moment the hold arose.
            item.atMs = entry.at.toMSecsSinceEpoch();
            for (const QJsonValue& action : ask.value(QStringLiteral("actions")).toArray()) {
                // An action that can't be read is dropped by itself; the ask stays with the
                // remaining ones.
                if (const std::optional<ActionDTO> dto = ActionDTO::fromJson(action))
                    item.actions.append(*dto);
            }
            if (ask.contains(QStringLiteral("code")))
                item.code = ask.value(QStringLiteral("code")).toString();
            found.asks.append(item);
        }
    }
    if (tail.question) {
        const ConversationEntry& entry = *tail.question;
        const std::optional<QJsonObject> record = records.entry(entry, chat.id, false);
        // Without a record the object is empty, so "answerable" reads as false and no question is
        // reported.
        const QJsonObject question = record ? record->value(QStringLiteral("question")).toObject() : QJsonObject();
        // Only the newest question was looked for, so if that one can no longer be answered, an
        // older one still open is not reported in its place.
        if (question.value(QStringLiteral("answerable")).toBool())
            found.question = AttentionDTO::question(phoneChatKey(entry.id), productKey, chatKey, chat.title,
                                                    question.value(QStringLiteral("headline")).toString(),
                                                    entry.at.toMSecsSinceEpoch());
    }
    return found;
}

// Fills `into` with a record for each chat the session has open. Chats or tasks that were never
// handed over are null here, and the records are then built without what depends on them.
void projectChats(AppModel& model, MobileLink& link, const LinkSession& session, LinkProjection& into)
{
    ChatArea* chats = chatsOfPhones(link);
    TaskWiring* tasks = tasksOfPhones(link);
    for (const QString& key : session.openChats()) {
        const QUuid chatID = QUuid::fromString(key);
        // A fresh set for each chat, because chatRecord only adds to it.
        QSet<QString> visible;
        // A key that names no stored chat, for instance one just deleted, leaves no trace in
        // either map.
        if (auto record = chatRecord(model, chats, tasks, chatID, into, &visible)) {
            // Filed under the session's own key and not one rebuilt from the id, so the session
            // finds the record by the text it asked with.
            into.chats.insert(key, *record);
            into.visibleEntries.insert(key, std::move(visible));
        }
    }
}

} // namespace orvane::app::phone
