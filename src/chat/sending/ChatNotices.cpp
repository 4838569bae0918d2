/*
 * Turns a failure or refusal into what the user sees in a chat: the chat's current error and an
 * error toast under the chat's own key. A delivery failure also goes on to the repair of
 * undelivered messages through the neighbours, unless its mode rules that out. The other two kinds
 * of notice end at the toast and carry one action of their own. The texts live in the model's
 * error map, with one entry per chat, so a newer notice overwrites the older.
 */
#include "chat/sending/ChatNotices.h"

#include "chat/sending/ChatSendingNeighbours.h"
#include "core/ChatModel.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "core/Route.h"
#include "persistence/ConversationStore.h"

#include <QPointer>

namespace orvane {

ChatNotices::ChatNotices(ChatModel& model, ChatSendingNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

QString ChatNotices::toastKey(const QUuid& chatID)
{
    return QStringLiteral("repair.") + json::uuidText(chatID).toUpper();
}

// Looks the entry up afresh instead of trusting the caller, so a message must already be marked
// failed in the store when its notice is posted, or the toast gets no "Fix it". An unknown id, an
// entry of another chat and one that is not a user message all give false.
bool ChatNotices::failedMessage(const QUuid& chatID, const std::optional<QUuid>& entryID) const
{
    if (!entryID)
        return false;
    const auto entry = m_model.conversations().entry(*entryID);
    return entry && entry->chatID == chatID && entry->kind == ConversationEntry::Kind::User
        && entry->delivery == ConversationEntry::Delivery::Failed;
}

void ChatNotices::postChatNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& errorKey,
                                 int mode, const std::optional<QUuid>& entryID)
{
    const QString trimmed = text.trimmed();
    m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chatID, trimmed); });

    // By hand, the action is offered whatever the settings say. In resend mode it is offered only
    // while automatic repair is off, and with no repair it never is.
    const bool offer = mode == kRepairByHand || (mode == kRepairResend && !m_model.settings().autoRepair);
    ToastMessage toast;
    toast.text = trimmed;
    toast.kind = ToastMessage::Kind::Error;
    toast.key = toastKey(chatID);
    // The action repairs the message this notice is about, never whichever failed last.
    if (offer && failedMessage(chatID, entryID)) {
        ToastAction fix;
        fix.title = uiText("Fix it");
        fix.primary = true;
        fix.keepsCard = false;
        // The action may run long after this call, so it checks the guarded model first. The
        // neighbours are a plain pointer: ChatSending owns them and is itself a child of the
        // model's object, so a living model stands for them too.
        ChatModelPointer model(&m_model);
        ChatSendingNeighbours* neighbours = &m_neighbours;
        fix.perform = [model, neighbours, chatID, entry = *entryID] {
            if (model)
                neighbours->fixChatDelivery(chatID, entry);
        };
        toast.actions.append(std::move(fix));
    }
    m_model.postToast(std::move(toast));

    // This hand-over does not depend on the toast's action: in both repair modes the request goes
    // out even when no "Fix it" was offered.
    if (mode != kNoRepair)
        m_neighbours.repairDelivery(ChatRepairRequest{chatID, trimmed, errorKey, mode, entryID});
}

void ChatNotices::postSendAgainNotice(const QUuid& chatID, const QString& text, const QString& errorKey,
                                      std::function<void()> sendAgain)
{
    (void)errorKey; // no repair is started, so the key names nothing else
    const QString trimmed = text.trimmed();
    m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chatID, trimmed); });
    ToastMessage toast;
    toast.text = trimmed;
    toast.kind = ToastMessage::Kind::Error;
    toast.key = toastKey(chatID);
    // An empty function leaves the toast without a button, as calling one would throw.
    if (sendAgain) {
        ToastAction again;
        again.title = uiText("Send again");
        again.primary = true;
        again.keepsCard = false;
        again.perform = std::move(sendAgain);
        toast.actions.append(std::move(again));
    }
    m_model.postToast(std::move(toast));
}

// For SwitchedOff the result reads "This pipeline cannot run as it is. Open it to see why.
// (switched off)"; without a reason the bracket is left out.
QString ChatNotices::pipelineRefusalText(const std::optional<pipelinechoice::Unavailable>& reason)
{
    const QString sentence = uiText("This pipeline cannot run as it is. Open it to see why.");
    if (!reason)
        return sentence;
    QString why;
    switch (*reason) {
    case pipelinechoice::Unavailable::CannotBeRead: why = uiText("cannot be read"); break;
    case pipelinechoice::Unavailable::NeedsFixing: why = uiText("needs fixing"); break;
    case pipelinechoice::Unavailable::SwitchedOff: why = uiText("switched off"); break;
    }
    return sentence + QStringLiteral(" (") + why + QLatin1Char(')');
}

void ChatNotices::postPipelineRefusal(ChatModel& model, const QUuid& chatID, const QString& text,
                                      const QString& pipelineID)
{
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chatID, text); });
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Error;
    toast.key = toastKey(chatID);
    ToastAction open;
    open.title = uiText("Open the pipeline");
    open.primary = true;
    open.keepsCard = false;
    // The toast can outlast the model, so the click does nothing once the model is gone.
    ChatModelPointer guarded(&model);
    open.perform = [guarded, pipelineID] {
        if (guarded)
            guarded->setRoute(Route::pipelineRoute(pipelineID));
    };
    toast.actions.append(std::move(open));
    model.postToast(std::move(toast));
}

} // namespace orvane
