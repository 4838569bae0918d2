/*
 * Offers two kinds of stop. stopChatAnswer cancels the chat's Codex turn and interrupts the engine
 * worker, holding the Stopping mark until a refresh is done. stopEngineRun runs the stop command
 * and then lets pollOnce repeat itself through sleep until the folder's instance and the session
 * are gone or the polls run out; each outcome leaves through finish. The state of one engine stop
 * lives in a shared Poll carried by its callbacks, so stops of different folders do not mix.
 */
#include "chat/sessions/ChatAnswerStop.h"

#include "agents/codex/CodexChatRunner.h"
#include "chat/ChatState.h"
#include "chat/sessions/SessionBindings.h"
#include "core/ChatModel.h"
#include "engine/client/ClientCore.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/WorkerSessions.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace orvane {

// Kept alive by the pending callback alone. `polls` counts the waits begun so far, not the
// readings made.
struct ChatAnswerStop::Poll {
    QString folder;
    QString session;
    std::function<void(EngineStopOutcome)> done;
    int polls = 0;
};

void EngineStopNeighbours::interrupt(const QString& folder, const std::optional<QString>& runID, QObject* context,
                                     Done done)
{
    m_workers.interruptWorker(folder, runID, context, std::move(done));
}

void EngineStopNeighbours::stopRun(const QString& folder, QObject* context, Done done)
{
    m_commands.stopRun(folder, context, std::move(done));
}

void EngineStopNeighbours::killSession(const QString& session, QObject* context, Done done)
{
    WorkerSessions::killSession(session, context, std::move(done));
}

void EngineStopNeighbours::hasSession(const QString& session, QObject* context, std::function<void(bool)> done)
{
    WorkerSessions::hasSession(session, context, std::move(done));
}

void EngineStopNeighbours::instances(QObject* context, std::function<void(std::vector<SupervisorInstance>)> done)
{
    // The work captures the core itself rather than `this`, so it depends only on the core's
    // lifetime.
    ClientCore& core = m_core;
    core.perform(context, [&core] { return core.instances(); }, std::move(done));
}

void EngineStopNeighbours::sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done)
{
    QTimer::singleShot(wait, context, std::move(done));
}

void EngineStopNeighbours::refresh(std::function<void()> done)
{
    // Runs `done` before returning, so with this version a caller's follow-up happens inside its
    // own call to refresh.
    if (done)
        done();
}

void EngineStopNeighbours::withdrawProposals(const QUuid&, const QUuid&) {}

std::shared_ptr<CodexChatRunner> EngineStopNeighbours::codexTurn(const QUuid&)
{
    return nullptr;
}

ChatAnswerStop::ChatAnswerStop(ChatModel& model, ChatState& state, PostSessionNotice post,
                               ChatAnswerStopNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_state(&state)
    , m_post(std::move(post))
    , m_neighbours(neighbours)
{
}

ChatAnswerStop::~ChatAnswerStop() = default;

bool ChatAnswerStop::plainSessionName(const QString& session)
{
    static const QString forbidden = QStringLiteral(":.*?[");
    // The empty name needs its own test, since none_of is true for a string without characters.
    return !session.isEmpty()
        && std::none_of(session.begin(), session.end(), [](QChar c) { return forbidden.contains(c); });
}

// Looks in the model's last snapshot, unlike pollOnce, which asks for the instances anew at each
// reading.
std::optional<SupervisorInstance> ChatAnswerStop::instanceOf(const ChatSessionBinding& binding) const
{
    return SessionBindings::engineInstance(binding, m_model->snapshot().instances);
}

void ChatAnswerStop::stopChatAnswer(const std::optional<QUuid>& chatID)
{
    // The Stopping mark covers the engine interruption only: it is set further down, so a chat
    // that has just a Codex turn passes here again and cancel is called once more.
    if (!chatID || !m_model || !m_state || m_state->has(ChatState::Mark::Stopping, *chatID))
        return;
    const QUuid id = *chatID;

    // Codex and everything it started get TERM now and KILL two seconds later; the runner
    // stays registered until its turn has ended.
    if (const std::shared_ptr<CodexChatRunner> runner = m_neighbours.codexTurn(id))
        runner->cancel();

    const std::optional<Chat> chat = m_model->conversations().chat(id);
    if (chat)
        m_neighbours.withdrawProposals(id, chat->productID);
    // Without a bound session that has an instance in the snapshot there is nothing to interrupt,
    // and the mark is never set.
    if (!chat || !chat->session || !instanceOf(*chat->session))
        return;

    // Set before the asynchronous call, so a second stop made meanwhile returns at the first
    // check.
    m_state->add(ChatState::Mark::Stopping, id);
    const ChatSessionBinding binding = *chat->session;
    // An empty run id counts as none, so the interrupt gets either a real id or nullopt.
    const std::optional<QString> runID =
        binding.activeRunID && !binding.activeRunID->isEmpty() ? binding.activeRunID : std::nullopt;
    m_neighbours.interrupt(binding.projectPath, runID, this, [this, id](const CommandResult& result) {
        // Exit 2 is the script's "nothing was answering": the chat is stopped all the same.
        const bool stopped = (result.launched && result.exitCode == 0) || result.exitCode == 2;
        if (!stopped && m_post) {
            // The first text that is not empty wins: error output, then standard output, then the
            // fixed sentence. With no error output and "busy" on standard output, the notice says
            // "busy".
            const QString text = !result.stderr.isEmpty() ? result.stderr
                : !result.stdout.isEmpty()                ? result.stdout
                                                          : uiText("Could not stop the current answer.");
            m_post(SessionNotice{id, text, QStringLiteral("chat.stop_failed"), SessionNotice::Repair::Resend});
        }
        // Runs after a failed interruption as well; otherwise the mark would stay and block every
        // later stop of this chat.
        m_neighbours.refresh([this, id] {
            // The state is held by a guarded pointer and may have gone while the interruption and
            // the refresh were running.
            if (m_state && m_state->has(ChatState::Mark::Stopping, id))
                m_state->remove(ChatState::Mark::Stopping, id);

        });
    });
}

void ChatAnswerStop::stopEngineRun(const QString& folder, const QString& session,
                                   std::function<void(EngineStopOutcome)> done)
{
    auto poll = std::make_shared<Poll>(Poll{folder, session, std::move(done)});
    m_neighbours.stopRun(folder, this, [this, poll](const CommandResult& result) {
        const QString message = (!result.stderr.isEmpty() ? result.stderr : result.stdout).trimmed();
        // A stop command that never ran, or ran out of time, has not stopped anything either.
        if (!result.launched || result.exitCode != 0 || !result.endedBy.isExited()) {
            finish(poll, EngineStopOutcome{EngineStopOutcome::Kind::Failed, message});
            return;
        }
        // Only an exact, plain name reaches tmux: a prefix or pattern could end another session.
        if (plainSessionName(poll->session))
            m_neighbours.killSession(poll->session, this, [](const CommandResult&) {});
        // Neither the end nor the result of the kill is waited for; the polls find out whether the
        // session is gone.
        pollOnce(poll);
    });
}

void ChatAnswerStop::pollOnce(std::shared_ptr<Poll> poll)
{
    m_neighbours.instances(this, [this, poll](const std::vector<SupervisorInstance>& instances) {
        const QString folder = CanonicalPaths::canonicalPath(poll->folder);
        const bool registered = std::any_of(instances.begin(), instances.end(), [&](const SupervisorInstance& instance) {
            return SessionBindings::inFolder(instance, folder);
        });

        // Tested before another wait can begin. With 20 polls of 250 ms the waits add up to 5
        // seconds, plus the time the questions take; the reading that finds `polls` at 20 is the
        // last one.
        if (poll->polls >= kPolls) {
            finish(poll, EngineStopOutcome{registered ? EngineStopOutcome::Kind::StillRegistered
                                                      : EngineStopOutcome::Kind::SessionStillOpen,
                                           {}});
            return;
        }

        // Holds `registered` by value because hasSession may answer after this callback has
        // returned. Stopped needs both answers from the same round: no instance in the folder and
        // no live session. If either remains, one more wait is counted and a fresh reading
        // follows.
        const auto waitOrFinish = [this, poll, registered](bool sessionAlive) {
            if (!registered && !sessionAlive) {
                finish(poll, EngineStopOutcome{EngineStopOutcome::Kind::Stopped, {}});
                return;
            }
            ++poll->polls;
            m_neighbours.sleep(kPollWait, this, [this, poll] { pollOnce(poll); });
        };

        // Without a session name only the registration decides, so the session side counts as gone
        // and tmux is not asked.
        if (poll->session.isEmpty()) {
            waitOrFinish(false);
        } else if (!plainSessionName(poll->session)) {
            // A name tmux would not read exactly is never asked about; whether it still runs
            // is unknown, so the run is not reported as stopped.
            if (!registered)
                finish(poll, EngineStopOutcome{EngineStopOutcome::Kind::SessionStillOpen, {}});
            else
                waitOrFinish(true);
        } else {
            m_neighbours.hasSession(poll->session, this, waitOrFinish);
        }
    });
}

void ChatAnswerStop::finish(std::shared_ptr<Poll> poll, EngineStopOutcome outcome)
{
    // The caller hears the outcome only after the refresh, so code in `done` that reads the engine
    // state does not act on what was known before the stop. The lambda holds the poll, which keeps
    // `done` alive until then.
    m_neighbours.refresh([poll, outcome = std::move(outcome)] {
        if (poll->done)
            poll->done(outcome);
    });
}

} // namespace orvane
