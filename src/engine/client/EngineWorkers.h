#pragma once

#include "engine/client/AnswerHandshake.h"
#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;
struct RelayResult;
struct SupervisorInstance;

// The engine's live workers: sending a message, interrupting, reviving, finding a project's
// instance, and answering a worker's question through the instance folder's file handshake.
//
// The asynchronous operations start their commands from the main thread through the process
// runner and hand one result to `done` on `context`'s thread (call them on the main thread);
// nothing is delivered when `context` is gone.
class EngineWorkers final {
public:
    explicit EngineWorkers(ClientCore& client);

    // How long an answer to a worker's question waits to be picked up.
    static constexpr std::chrono::seconds kAnswerPickup{6};
    // The longest message handed to the delivery script as an argument; a longer one goes in a
    // private file named by SUPERVISOR_MESSAGE_FILE (one argument holds at most 128 KiB).
    static constexpr qsizetype kMessageArgumentLimit = 64 * 1024;

    using AskUser = AnswerHandshake::AskUser;

    // Hands a message to a live worker through "bin/worker-send.sh"; never fails. `mode` is
    // the script's "conversation" (a chat's message) or "continue" (the foreman's nudge).
    void sendToWorker(const QString& projectPath, const std::optional<QString>& claudeSessionID,
                      const std::optional<QString>& branch, const std::optional<QString>& runID, const QString& message,
                      const std::optional<QUuid>& messageID, const QString& pipeline,
                      const std::map<QString, QString>& extraEnvironment, const std::optional<QString>& chatContextFile,
                      const std::optional<QString>& extraDirsFile, QObject* context,
                      std::function<void(const RelayResult&)> done,
                      const QString& mode = QStringLiteral("conversation")) const;
    // The run of sendToWorker (the message's private file, when it needs one, already written).
    [[nodiscard]] static RunRequest sendToWorkerRequest(const QString& scriptPath, const QString& projectPath,
                                                        const std::optional<QString>& claudeSessionID,
                                                        const std::optional<QString>& branch,
                                                        const std::optional<QString>& runID, const QString& message,
                                                        const std::optional<QUuid>& messageID, const QString& pipeline,
                                                        const std::map<QString, QString>& extraEnvironment,
                                                        const std::optional<QString>& chatContextFile,
                                                        const std::optional<QString>& extraDirsFile,
                                                        const std::optional<QString>& messageFile = std::nullopt,
                                                        const QString& mode = QStringLiteral("conversation"));
    void interruptWorker(const QString& projectPath, const std::optional<QString>& runID, QObject* context,
                         std::function<void(const CommandResult&)> done) const;
    // `sessionSecret`: the secret of the run being revived, for a session the engine starts
    // again (in the environment alone).
    void reviveWorker(const QString& projectPath, QObject* context, std::function<void(const CommandResult&)> done,
                      const std::optional<QString>& sessionSecret = std::nullopt) const;
    // The project's instance, looked for every 0.3 s until `within` has passed (at least once).
    void instanceForProject(const QString& projectPath, std::chrono::milliseconds within, QObject* context,
                            std::function<void(const std::optional<SupervisorInstance>&)> done) const;

    // Offers the answer to the worker of instance `slug` (AnswerHandshake) and answers whether
    // it was NOT taken: true when no question waited, the answer could not be written or was
    // taken back; the caller then delivers the answer by other means. The wait (up to
    // kAnswerPickup and a second more) runs on a thread of its own, never on the executor.
    void answerQuestion(const QString& slug, const QString& answer, QObject* context, std::function<void(bool)> done) const;
    // The same with the three outcomes kept apart: taken, not taken in time (or no question
    // waited), and not written at all (an unusable instance name or a failed write).
    void offerAnswer(const QString& slug, const QString& answer, QObject* context,
                     std::function<void(AnswerPickup)> done) const;
    // Whether workers may ask the user, and how long a worker waits (never below 0).
    // Synchronous; failures are ignored.
    void askUserSetting(AskUser asking, std::chrono::seconds wait) const;

private:
    ClientCore& m_client;
};

} // namespace orvane
