/*
 * Runs one conversation as a series of turns over a child process that may be replaced underneath
 * it. A text goes through send and startTurn to the process as a JSON line; the output comes back
 * through handleLine into m_reducer, and finishTurn publishes the result and starts the next
 * waiting text. Each launch takes a new m_generation, and the handlers carry the number of their
 * own launch, so output of a replaced process is ignored. m_turnInFlight decides whether a text
 * starts or waits, and it is cleared before another turn may start.
 */
#include "foreman/session/ForemanSession.h"

#include "agents/AgentEvent.h"
#include "foreman/live/AgentProcess.h"
#include "foreman/session/ForemanLauncher.h"
#include "model/common/UiText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

namespace orvane {

namespace foremansession {

// The epoch stands for "not yet": measured from it, any throttle interval has long passed.
const QDateTime& distantPast()
{
    static const QDateTime past = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    return past;
}

} // namespace foremansession

ForemanSession::ForemanSession(ForemanKey key, QString folder, QStringList tools, std::optional<QString> resumeID,
                               ForemanLauncher& launcher, Timing timing, Clock clock, QObject* parent)
    : QObject(parent)
    , m_key(key)
    , m_folder(std::move(folder))
    , m_tools(std::move(tools))
    , m_launcher(launcher)
    , m_timing(timing)
    , m_clock(std::move(clock))
    , m_resumeID(std::move(resumeID))
    , m_lastEmit(foremansession::distantPast())
    , m_lastHeard(foremansession::distantPast())
{
    // The timer is only set up here; startTurn starts it, so an idle session has no ticks.
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(m_timing.watchdogPeriod);
    connect(m_watchdog, &QTimer::timeout, this, [this]() {
        if (!checkSilence())
            m_watchdog->stop();
    });
}

ForemanSession::~ForemanSession() = default;

QStringList ForemanSession::claudeArguments() const
{
    QStringList args{QStringLiteral("-p"),
                     QStringLiteral("--input-format"),
                     QStringLiteral("stream-json"),
                     QStringLiteral("--output-format"),
                     QStringLiteral("stream-json"),
                     QStringLiteral("--verbose"),
                     QStringLiteral("--include-partial-messages"),
                     // Nothing of the product folder's own settings, skills or tool servers.
                     QStringLiteral("--setting-sources"),
                     QStringLiteral("user"),
                     QStringLiteral("--strict-mcp-config"),
                     QStringLiteral("--tools")};
    // Each tool is an argument of its own after --tools, so the list must come directly behind
    // that option and before --resume.
    args << m_tools;
    // Read at every launch, so a relaunched process continues the conversation whose ID handleLine
    // stored last.
    if (m_resumeID)
        args << QStringLiteral("--resume") << *m_resumeID;
    return args;
}

void ForemanSession::send(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_shuttingDown)
        return;
    // The running turn is not disturbed; finishTurn takes the text from the outbox later.
    if (m_turnInFlight) {
        m_outbox << trimmed;
        return;
    }
    if (!startTurn(trimmed))
        startWaitingTurn();
}

bool ForemanSession::startTurn(const QString& text)
{
    // A process that is still running is reused, so the launch cost falls on the first turn and on
    // turns after a process has gone.
    AgentProcess* process = (m_agent && m_agent->running()) ? m_agent.data() : launch();
    if (!process) {
        publishUnavailable();
        return false;
    }
    // State changes only once there is a process, so a failed start leaves no turn in flight. The
    // fresh reducer drops the blocks of the turn before, which would otherwise show up in this
    // one.
    m_reducer = TurnReducer();
    m_turnInFlight = true;
    m_lastSentText = text;
    // Makes the first change of the turn go out at once, whatever the throttle. m_lastHeard below
    // starts at now instead, so the silence limit counts from the sending of the text.
    m_lastEmit = foremansession::distantPast();
    m_lastHeard = now();
    writeUserLine(text);
    m_watchdog->start();
    return true;
}

void ForemanSession::startWaitingTurn()
{
    // A waiting message that gets no process is told so, and the next one is tried, so none
    // of them runs behind a newer message.
    while (!m_outbox.isEmpty() && !m_shuttingDown && !m_turnInFlight) {
        // The text leaves the outbox before the attempt, so a failed start cannot loop on the same
        // message. The loop conditions are read again each round because publishing a failure runs
        // the owner's slots, which may stop the session or send a text.
        if (startTurn(m_outbox.takeFirst()))
            return;
    }
}

void ForemanSession::publishUnavailable()
{
    ForemanUpdate update;
    update.kind = ForemanUpdate::Kind::Unavailable;
    update.reason = uiText("The foreman could not be started.");
    publish(std::move(update));
}

AgentProcess* ForemanSession::launch()
{
    // Raised before the launcher is called, so the lambdas below capture the number of this
    // process and handlers of an earlier one no longer match.
    const qint64 generation = ++m_generation;
    std::unique_ptr<AgentProcess> started = m_launcher.launch(m_folder, claudeArguments());
    if (!started)
        return nullptr;
    if (m_agent)
        retire(m_agent.data());
    AgentProcess* process = started.release();
    // Ownership passes from the unique_ptr to the Qt parent: the process dies with the session at
    // the latest. m_agent is a QPointer and owns nothing.
    process->setParent(this);
    m_agent = process;
    connect(process, &AgentProcess::line, this, [this, generation](const QString& text) { handleLine(text, generation); });
    connect(process, &AgentProcess::ended, this, [this, generation, process](int, const QString& errorText) {
        // Deleted whatever its generation, and deferred because the process is still emitting this
        // signal.
        process->deleteLater();
        handleEnd(errorText, generation);
    });
    return process;
}

void ForemanSession::writeUserLine(const QString& text)
{
    const QJsonObject content{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("user")},
                              {QStringLiteral("content"), QJsonArray{content}}};
    const QJsonObject line{{QStringLiteral("type"), QStringLiteral("user")}, {QStringLiteral("message"), message}};
    if (m_agent)
        m_agent->write(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

void ForemanSession::handleLine(const QString& line, qint64 generation)
{
    if (generation != m_generation)
        return;
    // Any line of the current process counts as a sign of life, even one that yields no event or
    // no visible change.
    m_lastHeard = now();
    for (const AgentEvent& event : AgentEvent::parse(line)) {
        if (event.is<AgentEvent::Initialized>()) {
            m_reducer.apply(event);
            const QStringList observed = m_reducer.observedTools();
            const QStringList servers = m_reducer.observedMCPServers();
            // Compared as sets, so order and repeats do not matter, but a missing tool fails the
            // check just as an extra one does.
            const bool toolsMatch = QSet<QString>(observed.begin(), observed.end()) == QSet<QString>(m_tools.begin(), m_tools.end());
            if (!toolsMatch || !servers.isEmpty()) {
                // Stopped before publishing, so the owner's slot already sees a session that is
                // shut down. The quiet form sends no Finished, which leaves the violation as the
                // one update.
                stop(Quiet::Yes);
                ForemanUpdate update;
                update.kind = ForemanUpdate::Kind::ScopeViolation;
                update.observedTools = observed;
                update.mcpServers = servers;
                publish(std::move(update));
                return;
            }
            // Only a conversation whose scope held is resumed later.
            if (m_reducer.sessionID())
                m_resumeID = m_reducer.sessionID();
            continue;
        }
        const bool changed = m_reducer.apply(event);
        if (!m_turnInFlight)
            continue; // output between turns changes nothing shown
        // A finished turn is published by finishTurn without the throttle, and the return drops
        // further events of the same line.
        if (m_reducer.isFinished()) {
            finishTurn(std::nullopt);
            return;
        }
        const QDateTime moment = now();
        // With the default 120 ms, changes at 0, 50 and 130 ms give updates at 0 and 130. The one
        // at 50 is not lost, since each update carries the whole block list.
        if (changed && m_lastEmit.msecsTo(moment) >= m_timing.progressThrottle.count()) {
            m_lastEmit = moment;
            ForemanUpdate update;
            update.kind = ForemanUpdate::Kind::Turn;
            update.blocks = ConversationBlock::dropEmpty(m_reducer.blocks());
            publish(std::move(update));
        }
    }
}

void ForemanSession::handleEnd(const QString& errorText, qint64 generation)
{
    if (generation != m_generation)
        return;
    // Cleared first, so the retry below launches a new process. An end between turns stops here
    // and is not counted as a failure.
    m_agent = nullptr;
    if (m_shuttingDown || !m_turnInFlight)
        return;
    ++m_consecutiveFailures;
    const QString reason = errorText.isEmpty() ? uiText("it stopped without saying why") : errorText;
    // Only the first death since the last good turn is retried, with the same text and a new
    // reducer, so partial output is discarded. A second death in a row makes the count 2 and the
    // turn ends as failed; finishTurn resets the count only after success.
    if (m_consecutiveFailures == 1 && m_lastSentText) {
        m_turnInFlight = false;
        m_watchdog->stop();
        if (!startTurn(*m_lastSentText))
            startWaitingTurn();
        return;
    }
    finishTurn(uiText("The foreman's session ended (%@).", {reason.left(kReasonLength)}));
}

bool ForemanSession::checkSilence()
{
    if (!m_turnInFlight || m_shuttingDown)
        return false;
    // Published without the throttle on each tick, so a change the throttle held back still
    // appears when no later output follows.
    const std::vector<ConversationBlock> visible = ConversationBlock::dropEmpty(m_reducer.blocks());
    if (!visible.empty()) {
        ForemanUpdate update;
        update.kind = ForemanUpdate::Kind::Turn;
        update.blocks = visible;
        publish(std::move(update));
    }
    // Silence of exactly the limit still passes: with the default, 300000 ms goes on and 300001 ms
    // ends the turn. The test runs only on ticks, so the end may come up to about one period late.
    if (m_lastHeard.msecsTo(now()) <= m_timing.silenceLimit.count())
        return true;
    // The process is detached before finishTurn, because that may start a waiting message, which
    // must get a new process and not the silent one. The old one is retired afterwards through the
    // local pointer.
    ++m_generation;
    AgentProcess* quiet = m_agent.data();
    m_agent = nullptr;
    finishTurn(uiText("He went quiet and stopped answering."));
    if (quiet)
        retire(quiet);
    return false;
}

std::vector<ConversationBlock> ForemanSession::failedBlocks(std::vector<ConversationBlock> blocks,
                                                            const QString& failure) const
{
    // The fixed block ID keeps it to one failure block per list. Activities still marked running
    // are closed as failed below, as nothing will report their end any more.
    ConversationBlock::upsert(blocks, ConversationBlock::make(kFailureBlockID, ConversationBlock::Kind::Error, failure));
    for (ConversationBlock& block : blocks) {
        if (block.activity && block.activity->status == BlockActivity::Status::Running)
            block.activity->status = BlockActivity::Status::Failed;
    }
    return blocks;
}

void ForemanSession::finishTurn(const std::optional<QString>& failure)
{
    if (!m_turnInFlight)
        return;
    m_turnInFlight = false;
    m_watchdog->stop();
    std::vector<ConversationBlock> blocks = ConversationBlock::dropEmpty(m_reducer.blocks());
    if (failure)
        blocks = failedBlocks(std::move(blocks), *failure);
    // A turn can fail without a reason from this class, when the reducer itself saw a failed
    // result; then no failure block is added.
    const bool failed = failure.has_value() || m_reducer.failed();
    ForemanUpdate update;
    update.kind = ForemanUpdate::Kind::Finished;
    update.blocks = std::move(blocks);
    update.plainText = m_reducer.plainText();
    update.failed = failed;
    publish(std::move(update));
    if (!failed)
        m_consecutiveFailures = 0;
    if (!m_shuttingDown)
        startWaitingTurn();
}

// With its signals cut, the ended handler no longer deletes the process, so the stop callback does
// it. The guard covers a process destroyed before the callback runs.
void ForemanSession::retire(AgentProcess* process, std::function<void()> done)
{
    // Its lines and end belong to an older generation now.
    disconnect(process, nullptr, this, nullptr);
    QPointer<AgentProcess> guard(process);
    process->stop(m_timing.killGrace, [guard, done = std::move(done)]() {
        if (guard)
            guard->deleteLater();
        if (done)
            done();
    });
}

void ForemanSession::stop(Quiet quiet, std::function<void()> done)
{
    // The outbox is emptied and the shutdown flag set before finishTurn runs, or finishTurn would
    // start the next waiting message in a session that is ending.
    const QStringList dropped = std::exchange(m_outbox, {});
    const bool wasShuttingDown = std::exchange(m_shuttingDown, true);
    ++m_generation;
    m_watchdog->stop();
    AgentProcess* process = m_agent.data();
    m_agent = nullptr;
    const QString stopped = uiText("The session was stopped.");
    if (quiet == Quiet::Yes) {
        m_turnInFlight = false;
    } else {
        // Does nothing when no turn is in flight, so an idle session publishes no Finished for it.
        // With one turn running and two texts waiting, the owner gets three failed updates, the
        // running turn's first.
        finishTurn(stopped);
        // Each waiting message still gets its one answer, a failed one.
        if (!wasShuttingDown) {
            for (qsizetype i = 0; i < dropped.size(); ++i) {
                ForemanUpdate update;
                update.kind = ForemanUpdate::Kind::Finished;
                update.blocks = failedBlocks({}, stopped);
                update.failed = true;
                publish(std::move(update));
            }
        }
    }
    // Without a process, done still runs from the event loop and not inside this call. The timer
    // is bound to this session, so done is dropped if the session is deleted first.
    if (process)
        retire(process, std::move(done));
    else if (done)
        QTimer::singleShot(0, this, std::move(done));
}

void ForemanSession::publish(ForemanUpdate update)
{
    emit updated(m_key, update);
}

} // namespace orvane
