/*
 * Runs a long-lived child process on pipes driven by the Qt event loop. start launches it and sets
 * up notifiers; output passes through the framer and leaves as `line`, while write queues text
 * that flushWrites sends as the pipe takes it. An exit notice, or a timer where there is none,
 * leads to pollEnd, which reaps the child and calls finish. finish drains and closes the pipes,
 * then emits the last lines before `ended`. LiveAgents keeps a registry of started processes so
 * that they can be terminated together.
 */
#include "foreman/live/AgentProcess.h"

#include "engine/process/ChildProcess.h"
#include "engine/process/ProcessRunner.h"

#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace orvane {

namespace agentprocess {

// Holds plain pointers and owns nothing; finish and the destructor both remove their object, or
// terminateAll would call into a destroyed one.
QSet<AgentProcess*>& registry()
{
    static QSet<AgentProcess*> processes;
    return processes;
}

// Reads what the descriptor holds now; false at its end or on an error other than "later".
bool readAvailable(int fd, QByteArray& into)
{
    char buffer[65536];
    // Loops until the descriptor has nothing more, which relies on it being non-blocking: on a
    // blocking pipe the read after the last byte would hang the thread.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace agentprocess

AgentProcess::AgentProcess(QObject* parent)
    : QObject(parent)
{
}

AgentProcess::~AgentProcess()
{
    LiveAgents::remove(this);
    // The child's destructor kills and reaps a child still running.
}

bool AgentProcess::start(const Launch& launch)
{
    ChildProcess::Options options;
    options.program = launch.program.toLocal8Bit();
    for (const QString& argument : launch.arguments)
        options.arguments << argument.toLocal8Bit();
    for (const QString& variable : launch.environment)
        options.environment << variable.toLocal8Bit();
    options.workingFolder = launch.workingFolder.toLocal8Bit();
    for (const auto& [descriptor, path] : launch.readFiles)
        options.readFiles.append({descriptor, path.toLocal8Bit()});
    options.input = ChildProcess::Input::Pipe;
    options.errorOutput = ChildProcess::ErrorOutput::Pipe;
    options.processGroup = ChildProcess::ProcessGroup::OwnGroup;

    std::expected<ChildProcess, QString> started = ChildProcess::start(options);
    if (!started) {
        // m_child is still null here, so finish has no pipes to drain and just reports; listeners
        // must be connected before start to hear it.
        finish(kNeverStarted, QStringLiteral("failed to launch: ") + started.error());
        return false;
    }
    m_child = std::make_unique<ChildProcess>(std::move(*started));

    m_outNotifier = new QSocketNotifier(m_child->outputFd(), QSocketNotifier::Read, this);
    connect(m_outNotifier, &QSocketNotifier::activated, this, &AgentProcess::readOutput);
    m_errNotifier = new QSocketNotifier(m_child->errorFd(), QSocketNotifier::Read, this);
    connect(m_errNotifier, &QSocketNotifier::activated, this, &AgentProcess::readError);
    m_inNotifier = new QSocketNotifier(m_child->inputFd(), QSocketNotifier::Write, this);
    // A pipe with room is writable all the time, so this notifier stays off until a write meets a
    // full pipe; left on, it would fire without pause.
    m_inNotifier->setEnabled(false);
    connect(m_inNotifier, &QSocketNotifier::activated, this, &AgentProcess::flushWrites);
    if (m_child->exitNotifier() >= 0) {
        m_exitNotifier = new QSocketNotifier(m_child->exitNotifier(), QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &AgentProcess::pollEnd);
    } else {
        m_exitPoll = new QTimer(this);
        m_exitPoll->setInterval(50);
        connect(m_exitPoll, &QTimer::timeout, this, &AgentProcess::pollEnd);
        m_exitPoll->start();
    }
    LiveAgents::add(this);
    return true;
}

bool AgentProcess::running() const
{
    return m_child && !m_finished && !m_child->reaped();
}

qint64 AgentProcess::pid() const
{
    return m_child ? m_child->pid() : -1;
}

void AgentProcess::readOutput()
{
    if (!m_child || m_child->outputFd() < 0)
        return;
    QByteArray bytes;
    const bool open = agentprocess::readAvailable(m_child->outputFd(), bytes);
    if (!bytes.isEmpty()) {
        for (const QString& text : m_framer.feed(bytes))
            emit line(text);
    }
    // A pipe at its end stays readable, so a notifier left on would keep firing.
    if (!open && m_outNotifier)
        m_outNotifier->setEnabled(false); // the end is reported by the exit notice
}

void AgentProcess::readError()
{
    if (!m_child || m_child->errorFd() < 0)
        return;
    const bool open = agentprocess::readAvailable(m_child->errorFd(), m_errorTail);
    // Trimmed after each read to keep the tail bounded: 8000 bytes kept plus 500 new make 8500,
    // and the oldest 308 go.
    if (m_errorTail.size() > kErrorTail)
        m_errorTail = m_errorTail.right(kErrorTail);
    if (!open && m_errNotifier)
        m_errNotifier->setEnabled(false);
}

void AgentProcess::pollEnd()
{
    if (!m_child || m_finished)
        return;
    const std::optional<int> code = m_child->tryReap();
    if (code)
        finish(*code, std::nullopt);
}

void AgentProcess::write(const QString& text)
{
    // New lines are also refused once terminate has been called; otherwise they could keep the
    // input from closing.
    if (!running() || m_closeInputWhenWritten)
        return;
    m_pendingWrites << (text + u'\n').toUtf8();
    flushWrites();
}

void AgentProcess::flushWrites()
{
    if (!m_child || m_child->inputFd() < 0) {
        m_pendingWrites.clear();
        return;
    }
    while (!m_pendingWrites.isEmpty()) {
        const QByteArray& first = m_pendingWrites.first();
        // A write may take part of a line. If 4 bytes of 10 go out, m_writtenOfFirst is 4 and the
        // next write sends the other 6.
        const ssize_t n = ::write(m_child->inputFd(), first.constData() + m_writtenOfFirst,
                                  static_cast<size_t>(first.size() - m_writtenOfFirst));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_inNotifier->setEnabled(true);
            return;
        }
        if (n < 0) {
            // The reader is gone: what is still queued can never arrive.
            m_pendingWrites.clear();
            m_writtenOfFirst = 0;
            break;
        }
        m_writtenOfFirst += n;
        if (m_writtenOfFirst == first.size()) {
            m_pendingWrites.removeFirst();
            m_writtenOfFirst = 0;
        }
    }
    if (m_inNotifier)
        m_inNotifier->setEnabled(false);
    // Reached with an empty queue; the return on a full pipe above skips it, so closing the input
    // does not cut off lines still waiting.
    if (m_closeInputWhenWritten) {
        delete m_inNotifier;
        m_inNotifier = nullptr;
        m_child->closeInput();
    }
}

void AgentProcess::signalChild(int signalNumber)
{
    if (running())
        m_child->signal(signalNumber);
}

void AgentProcess::terminate()
{
    if (!m_child)
        return;
    m_closeInputWhenWritten = true;
    flushWrites();
    signalChild(SIGTERM);
}

void AgentProcess::stop(std::chrono::milliseconds grace, std::function<void()> done)
{
    terminate();
    if (!running()) {
        if (done)
            QTimer::singleShot(0, this, std::move(done));
        return;
    }
    // Either the end or the deadline calls `done`, once.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    const auto call = [once]() {
        if (*once) {
            // Moved out and cleared before the call, so the later of the two routes, which share
            // this function through `once`, finds nothing to run.
            auto f = std::move(*once);
            *once = nullptr;
            f();
        }
    };
    // Queued, so `done` runs after the direct listeners of `ended` have returned. This object is
    // the context of the connection and the timers: if it is destroyed first, `done` is not
    // called.
    connect(this, &AgentProcess::ended, this, call, Qt::QueuedConnection);
    QTimer::singleShot(grace, this, [this, call]() {
        if (!running())
            return;
        // With a grace of 3000 ms the KILL goes out at about 3000, and `done` follows by about
        // 4000 even if the child is still there.
        signalChild(SIGKILL);
        QTimer::singleShot(kAfterKill, this, call);
    });
}

void AgentProcess::finish(int code, const std::optional<QString>& message)
{
    if (m_finished)
        return;
    // Set first, so that running() is false for the handlers called below and a repeated finish
    // returns at once.
    m_finished = true;
    delete m_outNotifier;
    m_outNotifier = nullptr;
    delete m_errNotifier;
    m_errNotifier = nullptr;
    delete m_exitNotifier;
    m_exitNotifier = nullptr;
    delete m_exitPoll;
    m_exitPoll = nullptr;
    delete m_inNotifier;
    m_inNotifier = nullptr;
    m_pendingWrites.clear();

    QStringList lines;
    if (m_child) {
        // What the child wrote before it ended; a descendant holding the pipe open is not waited for.
        QByteArray rest;
        if (m_child->outputFd() >= 0)
            agentprocess::readAvailable(m_child->outputFd(), rest);
        lines = m_framer.feed(rest);
        if (m_child->errorFd() >= 0) {
            agentprocess::readAvailable(m_child->errorFd(), m_errorTail);
            if (m_errorTail.size() > kErrorTail)
                m_errorTail = m_errorTail.right(kErrorTail);
        }
        m_child->closeOutput();
        m_child->closeError();
        m_child->closeInput();
    }
    // Adds what the framer still holds, such as a last line that ended without a line feed.
    lines << m_framer.finish();
    const QString errorText = ProcessRunner::trimTrailingNewlines(message ? *message : QString::fromUtf8(m_errorTail));
    LiveAgents::remove(this);
    for (const QString& text : lines)
        emit line(text);
    emit ended(code, errorText);
}

void LiveAgents::add(AgentProcess* process)
{
    agentprocess::registry().insert(process);
}

void LiveAgents::remove(AgentProcess* process)
{
    agentprocess::registry().remove(process);
}

void LiveAgents::terminateAll()
{
    // The registry is emptied first and the loop walks its own copy, so a remove meanwhile cannot
    // disturb it. Processes told to end are no longer counted, even while they take time to exit.
    const QSet<AgentProcess*> processes = std::exchange(agentprocess::registry(), {});
    for (AgentProcess* process : processes) {
        if (process->running())
            process->terminate();
    }
}

qsizetype LiveAgents::count()
{
    return agentprocess::registry().size();
}

} // namespace orvane
