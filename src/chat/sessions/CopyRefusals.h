#pragma once

#include "chat/sessions/ChatCopyRefusal.h"
#include "chat/sessions/SessionNotice.h"

#include <QUuid>

#include <functional>

namespace orvane {

class ChatModel;

// Reports a turn refused because its work copy cannot be used: a notice in the chat and,
// when the refusal names an automation that can run again, one error toast for the chat
// with a "Run now" button that starts that automation by hand. Main thread.
class CopyRefusals final {
public:
    // Starts an automation by hand.
    using RunNow = std::function<void(const QUuid& automationID)>;

    CopyRefusals(ChatModel& model, PostSessionNotice post, RunNow runNow);

    void post(const QUuid& chatID, const ChatCopyRefusal& refusal);

private:
    ChatModel& m_model;
    PostSessionNotice m_post;
    RunNow m_runNow;
};

} // namespace orvane
