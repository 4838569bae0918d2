/*
 * Turns one refusal into a chat notice and, when it names an automation to start again, an error
 * toast with the same text. The toast is posted second and does not depend on a notice callback
 * being set.
 */
#include "chat/sessions/CopyRefusals.h"

#include "core/ChatModel.h"
#include "model/common/UiText.h"

#include <QPointer>

namespace orvane {

CopyRefusals::CopyRefusals(ChatModel& model, PostSessionNotice post, RunNow runNow)
    : m_model(model)
    , m_post(std::move(post))
    , m_runNow(std::move(runNow))
{
}

void CopyRefusals::post(const QUuid& chatID, const ChatCopyRefusal& refusal)
{
    if (m_post) {
        // A refusal only the user can clear offers no repair, while the others let the message be
        // sent again.
        if (refusal.needsYou)
            m_post(SessionNotice{chatID, refusal.message, std::nullopt, SessionNotice::Repair::None});
        else
            m_post(SessionNotice{chatID, refusal.message, QStringLiteral("chat.start_refused"), SessionNotice::Repair::Resend});
    }
    if (!refusal.startAgain)
        return;

    ToastAction runNow;
    runNow.title = uiText("Run now");
    runNow.primary = true;
    runNow.keepsCard = false;
    // The button may be pressed long after this call, so the action holds its own copies and
    // checks the model first.
    runNow.perform = [model = ChatModelPointer(&m_model), run = m_runNow, automationID = *refusal.startAgain] {
        if (model && run)
            run(automationID);
    };
    ToastMessage toast;
    toast.text = refusal.message;
    toast.kind = ToastMessage::Kind::Error;
    // The same key as the notice's toast: the chat keeps one toast, the one with the button.
    toast.key = QStringLiteral("repair.") + chatID.toString(QUuid::WithoutBraces).toUpper();
    toast.actions = {runNow};
    m_model.postToast(std::move(toast));
}

} // namespace orvane
