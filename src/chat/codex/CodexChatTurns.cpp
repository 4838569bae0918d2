/*
 * Runs a chat's queued Codex turn from the prompt to the closed turn. runCodexTurn checks the
 * folder, builds the request and appends an empty answer entry; perform starts the runner in a
 * later event loop pass; finished stores the answer and thread, then settles the message as
 * delivered, failed or handed to Claude. A shared Turn carries the state between these steps. Once
 * a turn has started, finished ends it through closeTurn, which calls `done` last, because that
 * lets the chat's queue go on.
 */
#include "chat/codex/CodexChatTurns.h"

#include "agents/codex/CodexStandIn.h"
#include "chat/ChatState.h"
#include "chat/codex/CodexChatContext.h"
#include "chat/folders/ChatFolders.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ChatContextFiles.h"
#include "chat/sessions/ChatRunLookup.h"
#include "core/ChatModel.h"
#include "core/ReplaceableRunners.h"
#include "core/RunChoiceSettings.h"
#include "core/services/AutomationDoor.h"
#include "model/common/Log.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace orvane {

// What one turn must remember from its start to its end. The queued call and then the runner's
// completion callback keep it alive; the registration callback holds it weakly.
struct CodexChatTurns::Turn {
    QUuid chatID;
    QUuid productID;
    QUuid entryID;
    QUuid answerID;
    QString turnID;
    QString agentText;
    RunChoices choices;
    CodexTurnRequest request;
    // Whether this prompt included the context block; recorded with the thread when the turn ends.
    bool carriesContext = false;
    // Digest of the context as built for this turn, whether or not it was sent.
    QString digest;
    // The runner this turn registered; the chat's running turn only while it is this one.
    std::weak_ptr<CodexChatRunner> runner;
    ChatTurnDone done;
};

namespace {

// A session that starts now in the folder and has no Codex thread yet, so the first turn opens
// one.
ChatSessionBinding codexFreshBinding(const Project& folder, const QDateTime& now)
{
    ChatSessionBinding binding;
    binding.primaryProjectID = folder.id;
    binding.projectPath = folder.path;
    binding.startedAt = now;
    return binding;
}

// A turn that failed before Codex took its prompt: it never started, or it was to open a
// thread and reported none. Such a message never reached Codex and is safe to send again.
bool codexNeverTookPrompt(const CodexTurnRequest& request, const CodexChatRunner::Outcome& outcome)
{
    if (!outcome.failure)
        return false;
    if (outcome.exitCode == -1)
        return true;
    // Only a turn that was to open a thread can be judged by a missing thread id. With exit code 1
    // and no id reported, a new chat gives true, but a turn resuming a thread gives false, since
    // its prompt may have been taken.
    const bool newThread = !request.threadID || request.threadID->isEmpty();
    return newThread && (!outcome.threadID || outcome.threadID->isEmpty());
}

} // namespace

CodexChatTurns::CodexChatTurns(ChatModel& model, ChatState& state, const ReplaceableRunners& runners, QPointer<ChatFolders> folders,
                               ChatSending& sending, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_runners(runners)
    , m_folders(std::move(folders))
    , m_sending(&sending)
    , m_runs(std::make_unique<ChatRunLookup>(model.automations(), model.products(), model.projects()))
    , m_contextFiles(std::make_unique<ChatContextFiles>(*m_runs, model.projects()))
{
}

CodexChatTurns::~CodexChatTurns() = default;

void CodexChatTurns::postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                                const std::optional<QUuid>& entryID)
{
    // Without the sending object there is nobody to post a notice, so the text goes straight into
    // the chat's error, and the key, mode and entry are dropped.
    if (m_sending) {
        m_sending->notices().postChatNotice(chatID, text, key, mode, entryID);
        return;
    }
    m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chatID, text.trimmed()); });
}

std::optional<Project> CodexChatTurns::resolveChatFolder(const Product& product, const QUuid& chatID)
{
    return ChatFolders::resolveChatFolder(m_model, product, chatID);
}

QString CodexChatTurns::codexChatContext(const Product& product, const Project& folder, const Chat& chat,
                                         const std::optional<QString>& automationCommand) const
{
    const ChatContextFiles::FolderPolicy policy = m_contextFiles->folderPolicy(product, folder, chat);
    return CodexChatContext::block(ChatContextFiles::productBrief(product, folder, policy.lines), automationCommand);
}

void CodexChatTurns::runCodexTurn(CodexTurn queued, ChatTurnDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    ConversationStore& store = m_model.conversations();
    const auto product = m_model.products().product(queued.productID);
    const auto chat = store.chat(queued.chatID);
    // A missing product, chat or folder all lead to the same refusal below. That path calls `done`
    // itself, as no Turn exists yet for closeTurn to end.
    const std::optional<Project> folder = product && chat ? resolveChatFolder(*product, chat->id) : std::nullopt;
    if (!folder) {
        store.setDelivery(queued.entryID, ConversationEntry::Delivery::Failed);
        postNotice(queued.chatID, uiText("Choose a primary project folder before sending."), std::nullopt,
                   ChatNotices::kNoRepair, queued.entryID);
        done();
        return;
    }
    // The check avoids an edit, and whatever follows from one, when the chat has no error to
    // clear.
    if (m_model.chatErrors().contains(chat->id))
        m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chat->id); });
    if (!store.chat(chat->id)->session)
        store.setSession(codexFreshBinding(*folder, m_model.now()), chat->id);
    // Read again because `chat` is a copy taken before the session was set; the next line relies
    // on a session being there.
    const Chat current = *store.chat(chat->id);
    const std::optional<QString> thread = current.session->codexThreadID;

    const std::optional<QString> command = m_runners.automationCommand()();
    const QString context = codexChatContext(*product, *folder, current, command);

    auto turn = std::make_shared<Turn>();
    turn->chatID = chat->id;
    turn->productID = product->id;
    turn->entryID = queued.entryID;
    turn->agentText = queued.agentText;
    turn->digest = CodexChatContext::digest(context);
    turn->done = std::move(done);
    // The context is left out only when the thread exists and last recorded this same digest. A
    // first turn has no thread and sends context plus message; the second, with an equal digest,
    // sends the message alone. If an automation command appears later, the block and its digest
    // change and the context goes out again.
    const bool kept = thread && !thread->isEmpty() && current.session->codexContextDigest == turn->digest;
    turn->carriesContext = !kept;
    turn->request.prompt = kept ? queued.agentText : context + queued.agentText;
    turn->request.threadID = thread;

    turn->turnID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Registered before the runner starts, so the door knows the id as soon as the turn can use
    // it; closeTurn removes it.
    m_model.automationDoor().addCodexTurn(turn->turnID, chat->id);
    turn->request.environment[QStringLiteral("ORVANE_CHAT_TURN")] = turn->turnID;
    if (const auto requests = m_model.automationDoor().requestFolder()) {
        // The state directory is the parent of the request folder: /a/state/requests gives
        // /a/state.
        turn->request.environment[QStringLiteral("SUPERVISOR_STATE_DIR")] = QFileInfo(*requests).absolutePath();
        // Only its own chat's request folder is writable to the turn: the shared one would let
        // it answer another chat's requests before the door does.
        if (const auto own = m_model.automationDoor().chatRequestFolder(chat->id)) {
            turn->request.environment[QStringLiteral("ORVANE_AUTOMATION_REQUESTS")] = *own;
            turn->request.writableRoots = {*own};
        }
    }

    m_model.runChoices().storeRunChoices(chat->id);
    turn->choices = m_model.runChoices().of(chat->id);
    turn->request.model = turn->choices.codexModel;
    CodexEffortChoice effort = turn->choices.codexEffort;
    // Auto is replaced by the model's default level before the effort is written in its raw form.
    if (effort == CodexEffortChoice::Auto)
        effort = m_model.codexModels().defaultLevel(turn->choices.codexModel);
    turn->request.effort = enumRaw(effort);
    turn->request.cwd = folder->path;
    // The process runner puts the login PATH in when the request brings none, off the main
    // thread: the first reading of it waits on the user's login shell.

    ConversationEntry answer;
    answer.id = QUuid::createUuid();
    answer.productID = product->id;
    answer.chatID = chat->id;
    answer.kind = ConversationEntry::Kind::Codex;
    answer.at = m_model.now();
    answer.tone = ConversationEntry::Tone::Neutral;
    turn->answerID = answer.id;
    // The empty answer has to be in the store before the runner starts, because progress and the
    // final result are written to it by id.
    store.append(std::move(answer));
    // Clears the message's delivery mark, such as a Failed left by an earlier try.
    store.setDelivery(queued.entryID, std::nullopt);

    // Its own task, as every turn step after the start.
    QPointer<CodexChatTurns> self(this);
    QMetaObject::invokeMethod(
        this, [self, turn] { if (self) self->perform(turn); }, Qt::QueuedConnection);
}

void CodexChatTurns::perform(std::shared_ptr<Turn> turn)
{
    ChatModelPointer model(&m_model);
    // The registration callback must not keep the turn alive by itself; if the turn is gone, there
    // is nothing left to register.
    const std::weak_ptr<Turn> weak = turn;
    CodexTurnRequest request = turn->request;
    request.registerRunner = [model, weak](const std::shared_ptr<CodexChatRunner>& runner) {
        const auto held = weak.lock();
        if (!model || !held)
            return;
        // Kept weakly here and strongly in the model's map, so closeTurn can later tell this
        // runner from a newer one of the same chat.
        held->runner = runner;
        const QUuid chatID = held->chatID;
        model->editCodexTurns([&](QHash<QUuid, std::shared_ptr<CodexChatRunner>>& turns) { turns.insert(chatID, runner); });
    };
    const QUuid answerID = turn->answerID;
    // Progress is shown but not saved, and passes no answer text; finished writes both once, with
    // the final blocks.
    request.onProgress = [model, answerID](const std::vector<ConversationBlock>& blocks) {
        if (model)
            model->conversations().updateEntryContent(answerID, blocks, std::nullopt, ConversationStore::Persist::No);
    };
    QPointer<CodexChatTurns> self(this);
    // The request is a local copy with the callbacks added; turn->request stays without them, and
    // finished reads its threadID to judge a failure.
    m_runners.runCodexTurn()(std::move(request), this, [self, turn](const CodexChatRunner::Outcome& outcome) {
        if (self)
            self->finished(turn, outcome);
    });
}

void CodexChatTurns::finished(std::shared_ptr<Turn> turn, const CodexChatRunner::Outcome& outcome)
{
    ConversationStore& store = m_model.conversations();
    store.updateEntryContent(turn->answerID, outcome.blocks, CodexChatContext::answerText(outcome.blocks),
                             ConversationStore::Persist::Yes);
    // The thread is recorded even after a failed turn if Codex reported one, together with whether
    // the context was left out and whether the turn failed. The digest stored here is what the
    // next turn compares with.
    if (outcome.threadID && !outcome.threadID->isEmpty())
        store.recordCodexThread(turn->chatID, *outcome.threadID,
                                turn->carriesContext ? ConversationStore::ContextLeftOut::No
                                                     : ConversationStore::ContextLeftOut::Yes,
                                outcome.failure ? ConversationStore::TurnFailed::Yes : ConversationStore::TurnFailed::No,
                                turn->digest);

    // Empty for a success and for an ordinary failure, which the branch below handles. A reason
    // means Codex refused the turn, so another agent may answer it.
    const auto reason = CodexStandIn::refusalReason(outcome.failure);
    if (!reason) {
        if (outcome.failure) {
            // A prompt that never arrived marks the message Failed and offers a resend. Otherwise
            // Codex may already have acted on it, so the notice leaves the repair to the owner and
            // the message isn't marked.
            if (codexNeverTookPrompt(turn->request, outcome)) {
                store.setDelivery(turn->entryID, ConversationEntry::Delivery::Failed);
                postNotice(turn->chatID, *outcome.failure, QStringLiteral("codex.turn_failed"), ChatNotices::kRepairResend,
                           turn->entryID);
            } else {
                postNotice(turn->chatID, *outcome.failure, QStringLiteral("codex.turn_failed"), ChatNotices::kRepairByHand,
                           turn->entryID);
            }
            // A failure releases the folder move's handoff for this message; a success settles the
            // session binding instead.
            if (m_folders)
                m_folders->releaseFolderMoveHandoff(turn->chatID, turn->entryID);
        } else {
            const QUuid entryID = turn->entryID;
            // Marks the owner's message, not the answer entry, as seen through.
            m_state.confirmDelivery(turn->chatID, entryID);

            if (m_folders)
                m_folders->settleSessionBinding(turn->chatID, turn->entryID);
        }
        m_model.products().markWorkedOn(turn->productID);
        closeTurn(turn);
        return;
    }

    const auto product = m_model.products().product(turn->productID);
    const auto chat = store.chat(turn->chatID);
    ChatSending* sending = m_sending.data();
    if (m_model.settings().claudeStandsInForCodex && product && chat && sending) {
        // Claude answers before any later turn of the chat, and the chat stays marked as
        // sending throughout: its delivery is queued before this turn lets go of the queue.
        sending->routing().announceStandIn(*reason, *chat, *product);
        sending->routing().startClaudeDelivery(turn->agentText, turn->entryID, *chat, *product, turn->choices,
                                               ChatTurnQueue::Place::Front);
    } else {
        store.setDelivery(turn->entryID, ConversationEntry::Delivery::Failed);
        store.setCodexWall(turn->entryID, CodexStandIn::quotaNote(*reason));
    }
    closeTurn(turn);
}

void CodexChatTurns::closeTurn(const std::shared_ptr<Turn>& turn)
{
    // Only this turn's own runner leaves the chat's running turn.
    const auto runner = turn->runner.lock();
    // The map holds its runners strongly, so a runner that can no longer be locked isn't in it. If
    // a newer runner has taken the chat's place, the comparison fails and that one stays.
    const auto running = m_model.codexTurns().constFind(turn->chatID);
    if (runner && running != m_model.codexTurns().constEnd() && *running == runner) {
        const QUuid chatID = turn->chatID;
        m_model.editCodexTurns([&](QHash<QUuid, std::shared_ptr<CodexChatRunner>>& turns) { turns.remove(chatID); });
    }
    m_model.automationDoor().removeCodexTurn(turn->turnID);
    // Comes last: the queue may start the chat's next turn from here, and this turn's runner and
    // door entry must be gone by then.
    turn->done();
}

} // namespace orvane
