#pragma once

#include "chat/sessions/ChatAnswerStop.h"
#include "chat/sessions/ChatContextFiles.h"
#include "chat/sessions/ChatRunLookup.h"
#include "chat/sessions/CopyRefusals.h"
#include "chat/sessions/SessionEnvironment.h"
#include "chat/sessions/SessionNotice.h"
#include "chat/sessions/StartMarkers.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orvane {

class AppModel;
class ChatHolds;
class ChatState;

// The engine-session side of a model's chats, each concern a class of its own: the context
// files, the session variables, the start markers, the work-copy refusals and the stops.
// What belongs to other areas comes in as hooks; a hook left empty does nothing. Created
// after the model, destroyed before it. Main thread.
class ChatSessions final {
public:
    struct Hooks {
        // The chat notices of chat sending.
        PostSessionNotice postNotice;
        // Starts an automation by hand.
        CopyRefusals::RunNow runAutomationNow;
        // The run section of a chat's context.
        ChatRunLookup::RunBrief runBrief;
        // The interface language made active at launch; "en" when empty.
        std::function<QString()> activeLanguage;
        // The stops' neighbours: refresh, proposals, the chat's Codex turn.
        std::function<void(std::function<void()> done)> refresh;
        std::function<void(const QUuid& chatID, const QUuid& productID)> withdrawProposals;
        std::function<std::shared_ptr<CodexChatRunner>(const QUuid& chatID)> codexTurn;
        // The snapshot instance bound to a binding, as the chat phase finds it; by claim in
        // the model's snapshot when empty.
        std::function<std::optional<SupervisorInstance>(const ChatSessionBinding&)> engineInstance;
    };

    ChatSessions(AppModel& model, ChatHolds& holds, ChatState& state, Hooks hooks);
    ~ChatSessions();

    ChatSessions(const ChatSessions&) = delete;
    ChatSessions& operator=(const ChatSessions&) = delete;

    [[nodiscard]] const ChatRunLookup& runs() const { return *m_runs; }
    [[nodiscard]] const ChatContextFiles& contextFiles() const { return *m_contextFiles; }
    [[nodiscard]] StartMarkers& startMarkers() const { return *m_startMarkers; }
    [[nodiscard]] CopyRefusals& copyRefusals() const { return *m_copyRefusals; }
    [[nodiscard]] ChatAnswerStop& stops() const { return *m_stops; }

    // The inputs of the session variables as the model holds them now.
    [[nodiscard]] SessionEnvironment::Inputs environmentInputs() const;

private:
    AppModel& m_model;
    Hooks m_hooks;
    std::unique_ptr<ChatRunLookup> m_runs;
    std::unique_ptr<ChatContextFiles> m_contextFiles;
    std::unique_ptr<StartMarkers> m_startMarkers;
    std::unique_ptr<CopyRefusals> m_copyRefusals;
    std::unique_ptr<ChatAnswerStop> m_stops;
};

} // namespace orvane
