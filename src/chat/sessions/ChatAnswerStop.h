#pragma once

#include "chat/sessions/EngineStopOutcome.h"
#include "chat/sessions/SessionNotice.h"
#include "engine/process/CommandResult.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/snapshot/EngineInstance.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class AppModel;
class ChatState;
class CodexChatRunner;
class SupervisorClient;

// Stopping what a chat is doing: the chat's Codex turn is cancelled and the engine worker
// answering in its session interrupted, the session itself kept; and stopping a folder's
// whole engine run, ending its terminal session and waiting until both are gone, for the
// operations that reuse the folder. Also opens a report file in the report viewer.
//
// Main thread. Answers arrive on this object's thread and are dropped once it is gone.
class ChatAnswerStop final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const CommandResult&)>;

    // What the stops do outside the model; tests replace any of them.
    struct Operations {
        // The engine's interrupt script for a folder and run; the stop command for a folder.
        std::function<void(const QString& folder, const std::optional<QString>& runID, QObject*, Done)> interrupt;
        std::function<void(const QString& folder, QObject*, Done)> stopRun;
        // The terminal session: ended, and asked whether it still exists (exact names only).
        std::function<void(const QString& session, QObject*, Done)> killSession;
        std::function<void(const QString& session, QObject*, std::function<void(bool)>)> hasSession;
        // The engine's instances as its state folder lists them now.
        std::function<void(QObject*, std::function<void(std::vector<SupervisorInstance>)>)> instances;
        // One wait between polls.
        std::function<void(std::chrono::milliseconds, QObject*, std::function<void()>)> sleep;
        // A refresh of the engine state (not full); `done` once it is applied.
        std::function<void(std::function<void()> done)> refresh;
        // Foreman proposals of the chat still waiting for confirmation are withdrawn.
        std::function<void(const QUuid& chatID, const QUuid& productID)> withdrawProposals;
        // The chat's running Codex turn, if any.
        std::function<std::shared_ptr<CodexChatRunner>(const QUuid& chatID)> codexTurn;
        // The snapshot instance bound to a binding; the model's snapshot by claim when empty.
        std::function<std::optional<SupervisorInstance>(const ChatSessionBinding&)> engineInstance;

        // The engine client's commands, the tmux sessions, the client's instance reading and
        // a timer; the rest left empty.
        [[nodiscard]] static Operations of(SupervisorClient& client);
    };

    static constexpr int kPolls = 20;
    static constexpr std::chrono::milliseconds kPollWait{250};

    ChatAnswerStop(AppModel& model, ChatState& state, PostSessionNotice post, Operations operations,
                   QObject* parent = nullptr);
    ~ChatAnswerStop() override;

    // Returns at once; the interruption runs on. Nothing happens without a chat or while the
    // chat's answer is already being stopped.
    void stopChatAnswer(const std::optional<QUuid>& chatID);

    // Stops the folder's engine run, ends `session` (may be empty) and polls until both are
    // gone, at most kPolls times kPollWait.
    void stopEngineRun(const QString& folder, const QString& session, std::function<void(EngineStopOutcome)> done);

    // A name tmux reads as nothing but one exact session: not empty, and none of ": . * ? ["
    // (window and pane separators, patterns).
    [[nodiscard]] static bool plainSessionName(const QString& session);

private:
    struct Poll;
    void pollOnce(std::shared_ptr<Poll> poll);
    void finish(std::shared_ptr<Poll> poll, EngineStopOutcome outcome);
    void refreshThen(std::function<void()> next);
    [[nodiscard]] std::optional<SupervisorInstance> instanceOf(const ChatSessionBinding& binding) const;

    QPointer<AppModel> m_model;
    QPointer<ChatState> m_state;

    PostSessionNotice m_post;
    Operations m_ops;
};

} // namespace orvane
