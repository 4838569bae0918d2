#pragma once

#include "engine/client/MessageWithdrawal.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatModel;
class ChatReports;
class EnginePipelines;
class EngineReview;
class EngineWorkers;
class OneShotAgents;
class ScreenAnswers;

// The engine as the chat area meets it: the one file of the area that reaches the engine
// client, over the chats' view of the model, for what that view does not hand out itself (its
// `engine()` and `engineCommands()`). Cheap to make where it is needed. Main thread.
class ChatEngine final {
public:
    explicit ChatEngine(const ChatModel& model);

    [[nodiscard]] EngineWorkers& workers() const;
    [[nodiscard]] EngineReview& review() const;
    [[nodiscard]] EnginePipelines& pipelines() const;
    [[nodiscard]] ScreenAnswers& screenAnswers() const;
    [[nodiscard]] ChatReports& reports() const;
    [[nodiscard]] OneShotAgents& oneShot() const;

    // The report file the engine keeps under `reportName` (in `projectPath`'s run, when
    // given), read on the client's executor; `done` on `context`'s thread, never once
    // `context` is gone.
    void reportArtifactPath(const QString& reportName, const std::optional<QString>& projectPath, QObject* context,
                            std::function<void(std::optional<QString>)> done) const;

    // Takes back a message the engine has not delivered yet (MessageWithdrawal::withdraw).
    void withdrawMessage(const QUuid& messageID, const QString& projectPath, QObject* context,
                         std::function<void(const MessageWithdrawal::Outcome&)> done) const;

private:
    const ChatModel& m_model;
};

} // namespace orvane
