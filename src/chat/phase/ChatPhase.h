#pragma once

#include "chat/phase/DirectChatPhase.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
struct ChatSessionBinding;
struct SupervisorInstance;

// The phase of each chat and the small queries that tie a chat to its engine instance:
// whether it is busy, which snapshot instance a binding names, which instance of a session
// still starting waits on a screen question, and how many messages the engine holds for it.
// Reads only observed state, so a view asking it redraws when that state changes.
// Main thread only.
class ChatPhase final {
public:
    explicit ChatPhase(ChatModel& model);

    [[nodiscard]] DirectChatPhase directChatPhase(const std::optional<QUuid>& chatID) const;

    // A Codex turn runs, or the bound instance is busy.
    [[nodiscard]] bool isChatBusy(const std::optional<QUuid>& chatID) const;

    // The first snapshot instance in the binding's folder whose run id (tested first) or
    // Claude session id matches the binding's.
    [[nodiscard]] std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) const;

    // The instance of a session still being started that waits on a terminal question.
    [[nodiscard]] std::optional<SupervisorInstance> startingChatInstance(const std::optional<QUuid>& chatID) const;

    // Messages the engine holds queued for the chat; 0 without chat, binding or instance.
    [[nodiscard]] int chatEngineInstance(const std::optional<QUuid>& chatID) const;

    // Records the time of an answer given on the worker's terminal in every chat bound to
    // the instance, keeping the newest kMaxScreenAnswers.
    void syncSessionBinding(const SupervisorInstance& instance, const QDateTime& answeredAt);

    // An entry that is not in flight and was refused or tried kMaxRevivalTries times.
    [[nodiscard]] bool revivalGivenUp(const QString& slug) const;

    static constexpr int kMaxRevivalTries = 3;
    static constexpr qsizetype kMaxScreenAnswers = 64;

private:
    ChatModel& m_model;
};

} // namespace orvane
