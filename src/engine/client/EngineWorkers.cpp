/*
 * Carries messages, interrupts, revivals and answers from the application to the engine's workers.
 * The first three become bash commands run through the shared ClientCore, and a refusal before the
 * start arrives in the same result type as a finished run. Looking up a project's instance repeats
 * short readings on the client's executor until one matches or time is up. Answers to a worker's
 * question take another way: a handshake in the instance's folder, polled on a pool thread, and
 * only when this copy drives the engine.
 */
#include "engine/client/EngineWorkers.h"

#include "engine/client/AnswerHandshake.h"
#include "engine/client/ClientCore.h"
#include "engine/client/DeliverLater.h"
#include "engine/client/EngineInstaller.h"
#include "engine/client/EngineProgram.h"
#include "engine/client/RunEnvironment.h"
#include "engine/process/Background.h"
#include "engine/process/ContinuousClock.h"
#include "engine/process/PrivateFiles.h"
#include "engine/files/RelayResult.h"
#include "model/snapshot/EngineInstance.h"
#include "model/common/Json.h"
#include "persistence/CanonicalPaths.h"

#include <QDateTime>
#include <QThreadPool>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace orvane {

namespace {

using Done = std::function<void(const CommandResult&)>;

// Used for both sending and reviving, so the script gets the same value either way. In a send, an
// entry of the same name in extraEnvironment replaces it.
const QString kScreenAnswerWait = QStringLiteral("420");

// The scripts read their arguments by position, so an absent value still has to fill its place;
// null and empty both become "-".
QString dashWhenEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("-");
}

// Shaped like a command that never started, with the reason in stderr, so a caller handles it as
// it handles any failed command.
CommandResult refusal(const QString& reason)
{
    CommandResult result;
    result.stderr = reason;
    result.exitCode = -1;
    result.launched = false;
    result.endedBy = CommandEnd::neverStarted();
    return result;
}

// Used only before a command has been started, which is why it can state that the message was not
// delivered.
RelayResult undeliveredRefusal(const QString& reason)
{
    RelayResult result;
    result.tier = RelayTier::Error;
    result.message = reason;
    result.undelivered = true;
    return result;
}

} // namespace

EngineWorkers::EngineWorkers(ClientCore& client)
    : m_client(client)
{
}

// The arguments fill "$1" to "$9" in this order: script, project, session, branch, run, message,
// mode, message id, pipeline. The options name "$7" to "$9" ahead of "$2", so the order in args
// differs from the order on the command line. A tenth value would need "${10}", because bash reads
// "$10" as "$1" followed by a 0.
RunRequest EngineWorkers::sendToWorkerRequest(const QString& scriptPath, const QString& projectPath,
                                                 const std::optional<QString>& claudeSessionID,
                                                 const std::optional<QString>& branch,
                                                 const std::optional<QString>& runID, const QString& message,
                                                 const std::optional<QUuid>& messageID, const QString& pipeline,
                                                 const std::map<QString, QString>& extraEnvironment,
                                                 const std::optional<QString>& chatContextFile,
                                                 const std::optional<QString>& extraDirsFile,
                                                 const std::optional<QString>& messageFile, const QString& mode)
{
    const EngineProgram program = EngineProgram::of(EngineProgramId::WorkerSend);
    std::map<QString, QString> env{{QStringLiteral("SUPERVISOR_ENABLE_RESUME"), QStringLiteral("1")},
                                   {QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT"), kScreenAnswerWait}};
    // Later writes win: the caller's entries replace the two defaults above, and the file
    // parameters below replace the caller's entries. When a file parameter is absent, a caller's
    // entry of that name stays.
    for (const auto& [name, value] : extraEnvironment)
        env.insert_or_assign(name, value);
    if (chatContextFile)
        env.insert_or_assign(QStringLiteral("SUPERVISOR_CHAT_CONTEXT_FILE"), *chatContextFile);
    if (extraDirsFile)
        env.insert_or_assign(QStringLiteral("SUPERVISOR_EXTRA_DIRS_FILE"), *extraDirsFile);
    // A message too long for one argument travels in a private file; a variable of that name
    // from elsewhere must never stand in for the message given here.
    env.erase(QStringLiteral("SUPERVISOR_MESSAGE_FILE"));
    // With a file, "$6" is sent as an empty string, so the text travels by one way only.
    if (messageFile)
        env.insert_or_assign(QStringLiteral("SUPERVISOR_MESSAGE_FILE"), *messageFile);
    // "--" ends the options: a folder or message that starts with "-" is never read as one.
    return RunRequest{
        .script = QStringLiteral("bash \"$1\" --mode \"$7\" --message-id \"$8\" --pipeline \"$9\" -- \"$2\" \"$3\" "
                                 "\"$4\" \"$5\" \"$6\" 2>&1"),
        .args = {scriptPath, projectPath, dashWhenEmpty(claudeSessionID), dashWhenEmpty(branch), dashWhenEmpty(runID),
                 messageFile ? QString() : message, mode,
                 messageID ? json::uuidText(*messageID) : QStringLiteral("-"), RunEnvironment::sanitizedPipelineID(pipeline)},
        .extraEnv = std::move(env),
        .timeout = program.timeout,
        // The delivery may start or resume Claude Code: at the limit all of it ends, not the shell alone.
        .processTree = program.processTree,
    };
}

// Locates the script, moves a long message into a file, builds the request and parses the output
// into a RelayResult. Each early return has already scheduled its one answer, so `done` is not
// called again after it.
void EngineWorkers::sendToWorker(const QString& projectPath, const std::optional<QString>& claudeSessionID,
                                    const std::optional<QString>& branch, const std::optional<QString>& runID,
                                    const QString& message, const std::optional<QUuid>& messageID,
                                    const QString& pipeline, const std::map<QString, QString>& extraEnvironment,
                                    const std::optional<QString>& chatContextFile,
                                    const std::optional<QString>& extraDirsFile, QObject* context,
                                    std::function<void(const RelayResult&)> done, const QString& mode) const
{
    const auto script = EngineProgram::of(EngineProgramId::WorkerSend).locate(SupervisorPaths::engineRoot());
    if (!script) {
        deliverLater(context, [done, reason = script.error()] { done(undeliveredRefusal(reason)); });
        return;
    }
    std::optional<QString> messageFile;
    const QByteArray bytes = message.toUtf8();
    // The limit counts UTF-8 bytes, not QString characters: "é" is one character but two bytes. A
    // message of exactly the limit still goes as an argument.
    if (bytes.size() > kMessageArgumentLimit) {
        const auto written = PrivateFiles::write(QStringLiteral("message-"), QStringLiteral(".txt"), bytes);
        // Without the file the message is refused whole; it is never cut to fit an argument.
        if (!written) {
            deliverLater(context, [done] { done(undeliveredRefusal(QStringLiteral("message could not be written"))); });
            return;
        }
        messageFile = *written;
    }
    // A copy, because the caller's map is const and the next call needs one it can change.
    std::map<QString, QString> environment = extraEnvironment;
    EngineInstaller::tellShippedVersion(environment);
    RunRequest request = sendToWorkerRequest(*script, projectPath, claudeSessionID, branch, runID, message, messageID,
                                             pipeline, environment, chatContextFile, extraDirsFile, messageFile, mode);
    // The message file goes with the run, even when the caller is gone before it ends.
    if (messageFile)
        request.removeWhenDone = {*messageFile};
    m_client.run(QLatin1String("send-to-worker"), std::move(request), context,
                 [done](const CommandResult& result) { done(RelayResult::parse(result)); });
}

// Hands over the raw CommandResult, unlike sendToWorker, which parses it. Without a run id the
// script receives "-".
void EngineWorkers::interruptWorker(const QString& projectPath, const std::optional<QString>& runID, QObject* context,
                                       Done done) const
{
    const EngineProgram program = EngineProgram::of(EngineProgramId::WorkerInterrupt);
    const auto script = program.locate(SupervisorPaths::engineRoot());
    if (!script) {
        deliverLater(context, [done, reason = script.error()] { done(refusal(reason)); });
        return;
    }
    m_client.run(QLatin1String("interrupt"),
                 {.script = QStringLiteral("bash \"$1\" \"$2\" \"$3\" 2>&1"),
                  .args = {*script, projectPath, dashWhenEmpty(runID)},
                  .timeout = program.timeout,
                  .processTree = program.processTree},
                 context, std::move(done));
}

// Asks only for the engine's root and does not look for the script first. If the script is
// missing, bash itself fails, and the caller gets a non-zero exit code with bash's message on
// stdout instead of a refusal.
void EngineWorkers::reviveWorker(const QString& projectPath, QObject* context, Done done,
                                 const std::optional<QString>& sessionSecret) const
{
    const auto root = SupervisorPaths::engineRoot();
    if (!root) {
        deliverLater(context, [done] { done(refusal(QStringLiteral("engine not found"))); });
        return;
    }
    const EngineProgram program = EngineProgram::of(EngineProgramId::Corvathane);
    std::map<QString, QString> env{{QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT"), kScreenAnswerWait}};
    // An empty secret counts as none, so the variable is not added. It travels in the environment
    // because command arguments show up in process listings.
    if (sessionSecret && !sessionSecret->isEmpty())
        env[QStringLiteral("ORVANE_CHAT_TURN")] = *sessionSecret;
    m_client.run(QLatin1String("corvathane revive"),
                 {.script = QStringLiteral("bash \"$1/bin/corvathane.sh\" revive \"$2\" 2>&1"),
                  .args = {*root, projectPath},
                  .extraEnv = std::move(env),
                  .timeout = program.timeout,
                  .processTree = program.processTree},
                 context, std::move(done));
}

// Looks once at once, then again 300 ms after each miss, and checks the deadline only after a
// look. With 1000 ms and instant readings, the looks fall at 0, 300, 600, 900 and 1200 ms, and
// "none" is reported at the last one. Zero means a single look. The readings use `this`, so the
// object must outlive them.
void EngineWorkers::instanceForProject(const QString& projectPath, std::chrono::milliseconds within, QObject* context,
                                          std::function<void(const std::optional<SupervisorInstance>&)> done) const
{
    // Kept alive by whichever step is pending, the reading's callback or the timer, and freed once
    // neither holds it.
    struct State {
        QString target;
        QDeadlineTimer deadline;
        std::function<void()> look;
    };
    auto state = std::make_shared<State>();
    // Both sides are compared in canonical form, so two spellings of one folder match. The target
    // is resolved once, each instance's path at every look.
    state->target = CanonicalPaths::canonicalPath(projectPath);
    // Clamped because QDeadlineTimer takes a negative time as "never expires", which would keep
    // the polling going for ever.
    state->deadline = QDeadlineTimer(std::max<qint64>(0, within.count()));
    // `look` is stored inside the state, so a strong pointer captured in it would form a cycle and
    // the state would never be freed.
    std::weak_ptr<State> weak = state;
    // Each look is one reading on the executor; the waits between them hold nothing.
    state->look = [this, weak, context, done] {
        const auto state = weak.lock();
        if (!state)
            return;
        m_client.perform(
            context,
            [this, target = state->target]() -> std::optional<SupervisorInstance> {
                for (const SupervisorInstance& instance : m_client.instances()) {
                    if (CanonicalPaths::canonicalPath(instance.projectPath) == target)
                        return instance;
                }
                return std::nullopt;
            },
            [state, context, done](const std::optional<SupervisorInstance>& found) {
                // A match counts even when the deadline has passed during the reading.
                if (found || state->deadline.hasExpired()) {
                    done(found);
                    return;
                }
                // Tied to `context`: if it is destroyed during the wait, the timer never fires,
                // the state is released and `done` is not called.
                QTimer::singleShot(300, context, [state] {
                    state->look();
                });
            });
    };
    // From here the callback given to perform holds the state; the local pointer ends with this
    // function.
    state->look();
}

// ---- answering a worker's question ---------------------------------------------------------

void EngineWorkers::answerQuestion(const QString& slug, const QString& answer, QObject* context,
                                   std::function<void(bool)> done) const
{
    offerAnswer(slug, answer, context,
                [done = std::move(done)](AnswerPickup pickup) { done(pickup != AnswerPickup::Taken); });
}

void EngineWorkers::offerAnswer(const QString& slug, const QString& answer, QObject* context,
                                std::function<void(AnswerPickup)> done) const
{
    // The worker waits on the copy that drives the engine: that copy answers it.
    if (!m_client.drivesEngine()) {
        deliverLater(context, [done = std::move(done)] { done(AnswerPickup::NotWritten); });
        return;
    }
    // The slug names a folder the engine made: used only as one plain name inside "instances".
    const std::optional<QString> folder = m_client.paths().inside(QStringLiteral("instances/") + slug);
    // Polling for seconds must not hold up the executor's readings: a thread of the shared pool.
    // When the context goes first, the answer goes with it.
    runInBackground(QThreadPool::globalInstance(), context, [folder, answer] {
        // Tested inside the job, so that a rejected slug is answered by the same route as a real
        // offer.
        if (!folder)
            return AnswerPickup::NotWritten;
        return AnswerHandshake::offer(*folder, answer, ContinuousClock::system(), kAnswerPickup);
    }, std::move(done));
}

void EngineWorkers::askUserSetting(AskUser asking, std::chrono::seconds wait) const
{
    // A copy that does not drive the engine leaves the setting untouched and gives the caller no
    // sign of it.
    if (!m_client.drivesEngine())
        return;
    AnswerHandshake::writeAskUserSetting(m_client.paths().stateDir, asking, wait.count());
}

} // namespace orvane
