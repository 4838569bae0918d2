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

class ChatModel;
class ChatHolds;
class ChatState;

// What the session concerns ask of the other chat areas. Until an area fills one in it does
// nothing. Main thread.
class ChatSessionNeighbours {
public:
    virtual ~ChatSessionNeighbours() = default;

    // The chat notices of chat sending.
    virtual void postNotice(const SessionNotice& notice) { (void)notice; }
    // Starts an automation by hand.
    virtual void runAutomationNow(const QUuid& automationID) { (void)automationID; }
    // The run section of a chat's context.
    [[nodiscard]] virtual QString runBrief(const Chat& chat, const std::optional<WorkCopy>& copy) const
    {
        (void)chat;
        (void)copy;
        return {};
    }
    // The interface language made active at launch; "en" when empty.
    [[nodiscard]] virtual QString activeLanguage() const { return {}; }
    // The version of the engine the application ships; none for a development engine.
    [[nodiscard]] virtual std::optional<QString> shippedEngineVersion() const { return std::nullopt; }
    // The stops' neighbours: a refresh of the engine state (`done` once it is applied), the
    // chat's foreman proposals withdrawn, the chat's running Codex turn.
    virtual void refresh(std::function<void()> done)
    {
        if (done)
            done();
    }
    virtual void withdrawProposals(const QUuid& chatID, const QUuid& productID)
    {
        (void)chatID;
        (void)productID;
    }
    [[nodiscard]] virtual std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID)
    {
        (void)chatID;
        return nullptr;
    }
};

// The engine-session side of a model's chats, each concern a class of its own: the context
// files, the session variables, the start markers, the work-copy refusals and the stops.
// What belongs to other areas it asks of its neighbours. Created after the model, destroyed
// before it. Main thread.
class ChatSessions final {
public:
    // `neighbours` outlive the sessions.
    ChatSessions(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSessionNeighbours& neighbours);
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
    class StopNeighbours;

    ChatModel& m_model;
    ChatSessionNeighbours& m_neighbours;
    std::unique_ptr<StopNeighbours> m_stopNeighbours;
    std::unique_ptr<ChatRunLookup> m_runs;
    std::unique_ptr<ChatContextFiles> m_contextFiles;
    std::unique_ptr<StartMarkers> m_startMarkers;
    std::unique_ptr<CopyRefusals> m_copyRefusals;
    std::unique_ptr<ChatAnswerStop> m_stops;
};

} // namespace orvane
