#pragma once

#include "chat/sync/ChatSyncNotice.h"
#include "chat/sync/DeliveryCheck.h"
#include "chat/sync/DispatchReports.h"
#include "chat/sync/SignInWatch.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AppModel;
class ChatHolds;
class ChatState;
struct Chat;
struct ChatSessionBinding;
struct SupervisorInstance;

// What every refresh brings into the chats bound to an engine session, after the refresh has
// brought the transcript followers in line with the snapshot: each binding follows its
// instance's run, session and outcome; delivery marks are confirmed against the engine's
// lists; Codex reviews, the worker's pending question and the reports of finished dispatches
// appear; a login prompt instead of an answer holds the message; chats whose instance is gone
// have their queued messages checked. Chats still starting show their instance's screen
// question. Main thread.
class ChatSync final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The chat notices of chat sending.
        PostChatSyncNotice postNotice;
        // Run care's re-attachment of a chat report whose file is gone; nothing when empty.
        std::function<void(const QUuid& chatID)> healChatReport;
        // The lost-message check of a chat whose instance is gone while it holds queued
        // messages; nothing when empty.
        std::function<void(const Chat& chat)> checkLostMessages;
        // The page the engine wrote for a report key; the engine client's own when empty.
        DispatchReports::LookUp reportArtifactPath;
        // The snapshot instance bound to a binding, and the instance of a chat still
        // starting that waits on a screen question; the chat phase's when empty.
        std::function<std::optional<SupervisorInstance>(const ChatSessionBinding&)> engineInstance;
        std::function<std::optional<SupervisorInstance>(const QUuid& chatID)> startingChatInstance;
    };

    // A chat whose report file is gone is handed to run care at most once in this time.
    static constexpr qint64 kHealSeconds = 60;

    ChatSync(AppModel& model, ChatHolds& holds, ChatState& state, Hooks hooks, QObject* parent = nullptr);
    ~ChatSync() override;

    // The pass over every chat of the store (archived ones too) that has a session binding.
    void sync();

    // The binding as the instance now describes it: run, branch, session (kept when the
    // instance has none) and the time the outcome came.
    [[nodiscard]] static ChatSessionBinding refreshedBinding(const ChatSessionBinding& binding,
                                                             const SupervisorInstance& instance, const QDateTime& now);

private:
    void syncChat(const Chat& chat, const QDateTime& now);
    void healReports(const Chat& chat, const QDateTime& now);
    // What tells that the chat's messages reached Claude Code, besides the engine's lists.
    [[nodiscard]] DeliveryCheck::Evidence evidence(const Chat& chat, const SupervisorInstance& instance) const;
    void settleSendingChat(const Chat& chat);
    void syncStartingChats();
    [[nodiscard]] std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) const;

    AppModel& m_model;
    ChatState& m_state;

    Hooks m_hooks;
    SignInWatch m_signIn;
    std::unique_ptr<DispatchReports> m_dispatches;
    QHash<QUuid, QDateTime> m_healedAt;
};

} // namespace orvane
