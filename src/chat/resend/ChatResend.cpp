#include "chat/resend/ChatResend.h"

#include "chat/ChatEngine.h"
#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatTurnQueue.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sessions/SessionBindings.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "core/ChatModel.h"
#include "engine/client/MessageWithdrawal.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

#include <QFileInfo>

namespace orvane {

namespace {

void toast(ChatModel& model, const QString& text, ToastMessage::Kind kind)
{
    ToastMessage t;
    t.text = text;
    t.kind = kind;
    model.postToast(std::move(t));
}

} // namespace

ChatResend::ChatResend(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSending& sending, ChatSessions& sessions,
                       QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_holds(holds)
    , m_state(state)
    , m_sending(sending)
    , m_sessions(sessions)
{
}

bool ChatResend::canReplaceEntry(const QUuid& entryID) const
{
    // Asked by every message row as it is built: looked up, not copied.
    const ConversationEntry* entry = m_model->conversations().findEntry(entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::User || !entry->chatID)
        return false;
    return m_model->conversations().lastUserMessageIDInChat(*entry->chatID) == entryID;
}

void ChatResend::takeBackMessage(const QUuid& entryID, std::function<void(const ConversationEntry&)> completion)
{
    ChatModel& model = *m_model;
    const auto entry = model.conversations().entry(entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::User || !entry->chatID || !canReplaceEntry(entryID))
        return;
    const QUuid chatID = *entry->chatID;
    if (model.codexTurns().contains(chatID))
        m_sessions.stops().stopChatAnswer(chatID);
    const auto chat = model.conversations().chat(chatID);
    const QString folder = chat && chat->session ? chat->session->projectPath : QString();

    const auto finish = [self = QPointer(this), entry = *entry, chatID, completion](bool withdrawn) {
        if (!self || !self->m_model)
            return;
        ChatModel& m = *self->m_model;
        if (completion)
            completion(entry);
        m.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
        if (withdrawn) {
            m.conversations().removeEntry(entry.id);
            toast(m, uiText("Taken back — it never reached the agent."), ToastMessage::Kind::Success);
            return;
        }
        m.conversations().setDelivery(entry.id, ConversationEntry::Delivery::Replaced);
        self->m_state.add(ChatState::Mark::Superseded, chatID);
        toast(m, uiText("It had already been read. Your next message will say it replaces this one."),
              ToastMessage::Kind::Info);
    };

    // The chat's own route decides: a chat Codex answers has nothing waiting in the engine,
    // whatever the global mode says.
    const bool claudeChat = chat
                            && !ChatRouting::chooseRoute(*chat, model.settings(), model.snapshot().capacity.codex)
                                    .isCodex();
    if (folder.isEmpty() || !claudeChat) {
        finish(false);
        return;
    }
    ChatEngine(model).withdrawMessage(
        entryID, folder, this,
        [self = QPointer(this), chatID, finish](const MessageWithdrawal::Outcome& outcome) {
            if (!self)
                return;
            const bool withdrawn = std::holds_alternative<MessageWithdrawal::Withdrawn>(outcome);
            if (!withdrawn && self->m_sending.routing().chatIsBusy(chatID))
                self->m_sessions.stops().stopChatAnswer(chatID);
            finish(withdrawn);
        });
}

void ChatResend::restoreTakenBackMessage(const ConversationEntry& entry)
{
    ChatModel& model = *m_model;
    QUuid key;
    if (entry.chatID)
        key = *entry.chatID;
    else
        key = ComposerDrafts::draftKey(model.conversations(), entry.productID);
    ComposerDrafts drafts(model, m_state);
    const QString draft = drafts.composerDraft(key).trimmed();
    drafts.setComposerDraft(draft.isEmpty() ? entry.text : entry.text + QLatin1Char('\n') + draft, key);
    ComposerAttachments attachments(model, m_state);

    for (const Attachment& attachment : entry.attachments)
        attachments.addComposerAttachments(attachment, key);
    model.setComposerFocusRequest(QUuid::createUuid());
}

void ChatResend::clearHolds(const QUuid& chatID)
{
    ChatModel& model = *m_model;
    const auto drop = [&chatID](auto& map) { map.remove(chatID); };
    model.editChatErrors(drop);
    // The notice's card asked for what was just answered: it would only mislead now.
    model.dismissToasts(ChatNotices::toastKey(chatID));
    m_holds.clearTrustBlocked(chatID);
    m_holds.clearSetupBlocked(chatID);
    m_holds.clearToolBlocked(chatID);
    m_holds.clearGitConsentBlocked(chatID);
    m_holds.clearDirtyTreeBlocked(chatID);
    m_holds.clearHeavyFilesBlocked(chatID);
    m_holds.clearMcpBlocked(chatID);
    m_holds.clearHandoffBlocked(chatID);
    m_holds.clearSignInBlocked(chatID);
    const QString watcher = FolderWatchers::chatKey(chatID);
    if (const auto it = m_holds.dirtyTreeWatchers().constFind(watcher); it != m_holds.dirtyTreeWatchers().constEnd()) {
        if (*it)
            (*it)->cancel();
        m_holds.clearDirtyTreeWatcher(watcher);
    }
}

QString ChatResend::agentText(const ConversationEntry& entry) const
{
    return m_sending.buildMessageText(entry.text, entry.attachments, AgentText::Preface::None, entry.chatID, entry.id);
}

void ChatResend::resendChatEntry(const QUuid& entryID)
{
    ChatModel& model = *m_model;
    const auto entry = model.conversations().entry(entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::User || !entry->chatID)
        return;
    const auto product = model.products().product(entry->productID);
    const auto chat = model.conversations().chat(*entry->chatID);
    if (!product || !chat)
        return;
    // Already on its way: in flight or waiting in the chat's queue. A turn in flight whose
    // message is already failed is only winding down (its gate's card may be answered
    // before it ends): the message goes again behind it.
    const ChatTurnQueue& queue = m_sending.queue();
    const bool windingDown = entry->delivery == ConversationEntry::Delivery::Failed;
    if ((queue.entryInFlight(chat->id) == entryID && !windingDown) || queue.waitingEntries(chat->id).contains(entryID))
        return;
    model.conversations().setDelivery(entryID, std::nullopt);
    clearHolds(chat->id);
    model.conversations().setCodexWall(entryID, std::nullopt);
    // Another turn of the chat in flight: this one waits behind it in the queue.
    m_sending.routing().routeChatTurn(agentText(*entry), *entry, *chat, *product);
    emit entryResent(chat->id, entryID);
}

void ChatResend::resendInAFreshSession(const QUuid& entryID, const QUuid& chatID)
{
    ChatModel& model = *m_model;
    const auto chat = model.conversations().chat(chatID);
    const std::optional<SupervisorInstance> instance =
        chat && chat->session ? SessionBindings::engineInstance(*chat->session, SessionBindings::of(model).instances)
                              : std::nullopt;
    if (!instance) {
        resendChatEntry(entryID);
        return;
    }
    m_sessions.stops().stopEngineRun(
        instance->projectPath, instance->session, [self = QPointer(this), entryID, chatID](EngineStopOutcome outcome) {
            if (!self || !self->m_model)
                return;
            ChatModel& m = *self->m_model;
            if (outcome.kind != EngineStopOutcome::Kind::Stopped) {
                m.conversations().setDelivery(entryID, ConversationEntry::Delivery::Failed);
                const QString reason =
                    outcome.message.isEmpty()
                        ? uiText("Claude Code could not be started again to use the key. Stop its answer and send "
                                 "this again.")
                        : uiText("Claude Code could not be started again to use the key: %@", {outcome.message});
                self->m_sending.notices().postChatNotice(chatID, reason,
                                                         QStringLiteral("chat.restart_failed"), ChatNotices::kRepairResend,
                                                         entryID);
                return;
            }
            // The binding keeps the conversation's id: the next start resumes it.
            m.conversations().clearActiveRun(chatID);
            self->resendChatEntry(entryID);
        });
}

void ChatResend::letClaudeAnswerInstead(const QUuid& entryID, const QUuid& chatID)
{
    ChatModel& model = *m_model;
    const auto entry = model.conversations().entry(entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::User)
        return;
    const auto product = model.products().product(entry->productID);
    const auto chat = model.conversations().chat(chatID);
    if (!product || !chat || model.sendingChatIDs().contains(chatID))
        return;
    if (!model.conversations().takeCodexWall(entryID))
        return;
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
    model.conversations().setDelivery(entryID, std::nullopt);
    ConversationEntry note;
    note.id = QUuid::createUuid();
    note.productID = entry->productID;
    note.chatID = chatID;
    note.kind = ConversationEntry::Kind::Foreman;
    note.at = model.now();
    note.text = uiText("Claude answered this one — you asked it to, because Codex had no window left.");
    note.tone = ConversationEntry::Tone::Neutral;
    model.conversations().append(std::move(note));
    m_sending.routing().startClaudeDelivery(agentText(*entry), entryID, *chat, *product, std::nullopt);
}

void ChatResend::answerHandoffFromPhone(const QUuid& entryID, const QUuid& chatID)
{
    ChatModel& model = *m_model;
    const std::optional<PendingHandoff> held = m_holds.handoffBlocked(chatID);
    if (!held)
        return;
    const PendingHandoff handoff = *held;
    m_holds.clearHandoffBlocked(chatID);
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
    model.conversations().setDelivery(entryID, std::nullopt);

    m_sessions.stops().stopEngineRun(
        handoff.projectPath, handoff.session, [self = QPointer(this), handoff, entryID, chatID](EngineStopOutcome outcome) {
            if (!self || !self->m_model)
                return;
            ChatModel& m = *self->m_model;
            if (outcome.kind != EngineStopOutcome::Kind::Stopped) {
                m.conversations().setDelivery(entryID, ConversationEntry::Delivery::Failed);
                self->m_sending.notices().postChatNotice(chatID, ChatRouting::otherChatStillOpenMessage(outcome),
                                                         QStringLiteral("chat.release_failed"), ChatNotices::kRepairResend,
                                                         entryID);
                return;
            }
            if (handoff.resumesOwnSession)
                m.conversations().clearActiveRun(chatID);
            AppEvent event;
            event.id = QUuid::createUuid();
            event.at = m.now();
            event.kind = AppEvent::Kind::TaskEdited;
            event.origin = AppEvent::Origin::Director;
            event.severity = AppEvent::Severity::Info;
            event.title = QStringLiteral("Зупинив «") + handoff.holderTitle + QStringLiteral("» на твоє прохання");
            event.detail = handoff.projectPath;
            event.projectName = QFileInfo(handoff.projectPath).fileName();
            m.events().append(std::move(event));
            self->resendChatEntry(entryID);
        });
}

} // namespace orvane
