#pragma once

#include "core/ChatModel.h"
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

class ChatState;
class CodexChatRunner;
class ClientCore;
class EngineCommands;
class EngineWorkers;

// What the stops ask of the engine, the terminal sessions and the chat's other concerns.
// Answers arrive on the context's thread and never once it is gone. Main thread.
class ChatAnswerStopNeighbours {
public:
    using Done = std::function<void(const CommandResult&)>;

    virtual ~ChatAnswerStopNeighbours() = default;

    // The engine's interrupt script for a folder and run; the stop command for a folder.
    virtual void interrupt(const QString& folder, const std::optional<QString>& runID, QObject* context, Done done) = 0;
    virtual void stopRun(const QString& folder, QObject* context, Done done) = 0;
    // The terminal session: ended, and asked whether it still exists (exact names only).
    virtual void killSession(const QString& session, QObject* context, Done done) = 0;
    virtual void hasSession(const QString& session, QObject* context, std::function<void(bool)> done) = 0;
    // The engine's instances as its state folder lists them now.
    virtual void instances(QObject* context, std::function<void(std::vector<SupervisorInstance>)> done) = 0;
    // One wait between polls.
    virtual void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) = 0;
    // A refresh of the engine state (not full); `done` once it is applied.
    virtual void refresh(std::function<void()> done) = 0;
    // Foreman proposals of the chat still waiting for confirmation are withdrawn.
    virtual void withdrawProposals(const QUuid& chatID, const QUuid& productID) = 0;
    // The chat's running Codex turn, if any.
    [[nodiscard]] virtual std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID) = 0;
};

// The stops' neighbours over the engine client's workers and commands, the tmux sessions, the
// client's instance reading and a timer. The chat's own concerns are none here: no refresh (`done` at
// once), no proposals, no Codex turn; a class joining them overrides those.
class EngineStopNeighbours : public ChatAnswerStopNeighbours {
public:
    // `workers`, `commands` and `core`, all of one engine client, outlive these neighbours.
    EngineStopNeighbours(EngineWorkers& workers, EngineCommands& commands, ClientCore& core)
        : m_workers(workers)
        , m_commands(commands)
        , m_core(core)
    {
    }

    void interrupt(const QString& folder, const std::optional<QString>& runID, QObject* context, Done done) override;
    void stopRun(const QString& folder, QObject* context, Done done) override;
    void killSession(const QString& session, QObject* context, Done done) override;
    void hasSession(const QString& session, QObject* context, std::function<void(bool)> done) override;
    void instances(QObject* context, std::function<void(std::vector<SupervisorInstance>)> done) override;
    void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) override;
    void refresh(std::function<void()> done) override;
    void withdrawProposals(const QUuid& chatID, const QUuid& productID) override;
    [[nodiscard]] std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID) override;

private:
    EngineWorkers& m_workers;
    EngineCommands& m_commands;
    ClientCore& m_core;
};

// Stopping what a chat is doing: the chat's Codex turn is cancelled and the engine worker
// answering in its session interrupted, the session itself kept; and stopping a folder's
// whole engine run, ending its terminal session and waiting until both are gone, for the
// operations that reuse the folder. Also opens a report file in the report viewer.
//
// Main thread. Answers arrive on this object's thread and are dropped once it is gone.
class ChatAnswerStop final : public QObject {
    Q_OBJECT

public:
    using Done = ChatAnswerStopNeighbours::Done;

    static constexpr int kPolls = 20;
    static constexpr std::chrono::milliseconds kPollWait{250};

    // `neighbours` outlive the stops.
    ChatAnswerStop(ChatModel& model, ChatState& state, PostSessionNotice post, ChatAnswerStopNeighbours& neighbours,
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
    [[nodiscard]] std::optional<SupervisorInstance> instanceOf(const ChatSessionBinding& binding) const;

    ChatModelPointer m_model;
    QPointer<ChatState> m_state;

    PostSessionNotice m_post;
    ChatAnswerStopNeighbours& m_neighbours;
};

} // namespace orvane
