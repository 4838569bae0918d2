#include "engine/process/ProcessRunner.h"

#include "base/LiveProcess.h"
#include "engine/process/ChildProcess.h"
#include "engine/process/ProcessTable.h"
#include "engine/process/ProcessTreeStop.h"
#include "engine/process/ShellEnvironment.h"
#include "model/common/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;
using ChunkSink = std::function<void(const QByteArray&)>;

// Writing a child's input must never end the application: a child that exits before reading
// everything turns the write into EPIPE instead of a fatal SIGPIPE. Checked on every run, so
// a disposition put back to the default meanwhile is caught too; a handler of the
// application's own is left alone. Children get SIGPIPE back at its default action
// (ChildProcess).
void ignoreBrokenPipes()
{
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

// One run in progress, known to stopAll from before its child starts until its result is out.
class RunControl final {
public:
    RunControl();
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    void requestStop()
    {
        m_stop = true;
        wake();
    }
    void wake()
    {
        if (m_wakeFd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof one);
        }
    }
    [[nodiscard]] bool stopRequested() const { return m_stop; }
    [[nodiscard]] int wakeFd() const { return m_wakeFd; }
    void clearWake()
    {
        uint64_t value = 0;
        [[maybe_unused]] const auto n = ::read(m_wakeFd, &value, sizeof value);
    }

private:
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable allDone;
    std::set<RunControl*> runs;
};

// Never destroyed: runner threads may still finish while the process exits.
Registry& registry()
{
    static auto* instance = new Registry;
    return *instance;
}

RunControl::RunControl()
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    std::lock_guard lock(registry().mutex);
    registry().runs.insert(this);
}

RunControl::~RunControl()
{
    {
        std::lock_guard lock(registry().mutex);
        registry().runs.erase(this);
    }
    registry().allDone.notify_all();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

Clock::duration durationOf(double seconds)
{
    if (!(seconds > 0))
        return Clock::duration::zero();
    // A ceiling far beyond any run keeps the arithmetic finite.
    seconds = std::min(seconds, 1.0e9);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

CommandResult notStarted(const QString& reason)
{
    CommandResult result;
    result.stderr = QStringLiteral("failed to launch: ") + reason;
    result.exitCode = -1;
    result.launched = false;
    result.endedBy = CommandEnd::neverStarted();
    return result;
}

// Texts that cannot reach the child intact: a NUL would silently cut an argument short.
std::optional<QString> refusalOf(const RunRequest& request)
{
    const QChar nul(u'\0');
    if (request.script.contains(nul))
        return QStringLiteral("the script holds a NUL character");
    for (const QString& a : request.args) {
        if (a.contains(nul))
            return QStringLiteral("an argument holds a NUL character");
    }
    if (request.cwd && request.cwd->contains(nul))
        return QStringLiteral("the working folder holds a NUL character");
    for (const auto& [name, value] : request.extraEnv) {
        if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(nul) || value.contains(nul))
            return QStringLiteral("the environment variable \"%1\" cannot be set").arg(name);
    }
    return std::nullopt;
}

QList<QByteArray> environmentFor(const RunRequest& request, const QString& loginPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), loginPath);
    for (const auto& [name, value] : request.extraEnv)
        environment.insert(name, value);
    QList<QByteArray> entries;
    const QStringList list = environment.toStringList();
    entries.reserve(list.size());
    for (const QString& entry : list)
        entries.append(entry.toUtf8());
    return entries;
}

int runnerMillisecondsUntil(Clock::time_point when, Clock::time_point now)
{
    if (when <= now)
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// Reads what one pipe has now. False once the pipe reached its end (or failed), after which
// the descriptor is closed. A burst is read in bounded steps so the timers are still checked
// while a child floods its output.
bool readSome(int fd, QByteArray& into, const ChunkSink* sink, bool& gotBytes)
{
    char buffer[64 * 1024];
    for (int step = 0; step < 16; ++step) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            gotBytes = true;
            if (sink && *sink)
                (*sink)(QByteArray(buffer, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false; // end of data; a read error counts as the end too
    }
    return true;
}

// The command line of a run: the script under bash, our own fixed interpreter whatever the
// user's login shell is (the scripts are ours, written for it).
ChildProcess::Options childOptions(const RunRequest& request)
{
    // A run that brings its own PATH needs no login PATH (the codex pin asks versions this way
    // while the login PATH is still being worked out).
    const QString loginPath = request.extraEnv.contains(QStringLiteral("PATH")) ? QString()
                                                                                : ShellEnvironment::shared().loginPath();
    ChildProcess::Options options;
    options.program = QByteArray(ProcessRunner::kShell);
    options.arguments = {QByteArrayLiteral("-c"), request.script.toUtf8(), QByteArrayLiteral("qv")};
    for (const QString& a : request.args)
        options.arguments.append(a.toUtf8());
    options.environment = environmentFor(request, loginPath);
    if (request.cwd)
        options.workingFolder = request.cwd->toUtf8();
    options.input = request.stdinBytes ? ChildProcess::Input::Pipe : ChildProcess::Input::Inherit;
    // TERM and KILL then reach the child's whole group and nothing of the caller's.
    switch (request.processTree) {
    case ProcessTree::Shared:
        options.processGroup = ChildProcess::ProcessGroup::Inherit;
        break;
    case ProcessTree::Isolated:
        options.processGroup = ChildProcess::ProcessGroup::OwnSession;
        break;
    case ProcessTree::OwnGroup:
        options.processGroup = ChildProcess::ProcessGroup::OwnGroup;
        break;
    }
    return options;
}

// One started child from its start to its result: feeds its input, collects its output,
// keeps its limits and reaps it. Runs on one thread.
class Execution final {
public:
    Execution(const RunRequest& request, const ChunkSink& chunkSink, RunControl& control, ChildProcess& child)
        : m_request(request)
        , m_chunkSink(chunkSink)
        , m_control(control)
        , m_child(child)
        , m_isolated(request.processTree == ProcessTree::Isolated)
        , m_input(request.stdinBytes.value_or(QByteArray()))
    {
        if (m_child.inputFd() >= 0 && m_input.isEmpty())
            m_child.closeInput();
        const auto begin = Clock::now();
        m_hardDeadline = begin + durationOf(request.timeout);
        if (request.idle)
            m_idleDeadline = begin + durationOf(*request.idle);
        if (m_request.treeStop)
            m_request.treeStop->attach([&control] { control.wake(); });
    }

    ~Execution()
    {
        if (m_request.treeStop)
            m_request.treeStop->detach();
        for (const Straggler& s : m_stragglers) {
            if (s.pidFd >= 0)
                ::close(s.pidFd);
        }
    }
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;

    [[nodiscard]] CommandResult run()
    {
        for (;;) {
            const auto now = Clock::now();
            if (!m_exitCode)
                enforceLimits(now);
            else if (m_groupKillAt)
                endGroup(now);
            if (m_exitCode && !m_groupKillAt && drained(now))
                break;
            waitAndServe(waitMilliseconds(now));
        }
        if (m_child.outputFd() >= 0 || m_child.errorFd() >= 0)
            qCInfo(lcEngine) << "output of" << m_child.pid() << "still held open after the shell ended; delivering without it";
        finishTreeStop();
        return result();
    }

private:
    // A descendant signalled by a tree stop, held by its process descriptor where the kernel
    // offers one.
    struct Straggler {
        pid_t pid = -1;
        int pidFd = -1;
    };

    static void signalStraggler(const Straggler& s, int signalNumber)
    {
        if (s.pidFd >= 0)
            ::syscall(SYS_pidfd_send_signal, s.pidFd, signalNumber, nullptr, 0);
        else
            ::kill(s.pid, signalNumber);
    }

    // TERM to every descendant, deepest first, then to the child; KILL follows at m_killAt.
    void startTreeStop(Clock::time_point now)
    {
        m_treeStopHandled = true;
        if (m_exitCode)
            return;
        for (const qint32 pid : ProcessTable::descendants(m_child.pid())) {
            Straggler s{pid, static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))};
            signalStraggler(s, SIGTERM);
            m_stragglers.push_back(s);
        }
        m_stragglersKillAt = now + ProcessRunner::kKillGrace;
        terminate(now);
    }

    void killStragglers()
    {
        // What the child forked while the descendants were being listed is missed by the list
        // but still in its group. The group id stays taken while any member lives.
        if (m_request.processTree != ProcessTree::Shared && m_child.pid() > 0)
            ::kill(-m_child.pid(), SIGKILL);
        for (Straggler& s : m_stragglers) {
            signalStraggler(s, SIGKILL);
            if (s.pidFd >= 0)
                ::close(s.pidFd);
            s.pidFd = -1;
        }
        m_stragglers.clear();
        m_stragglersKillAt.reset();
    }

    // Descendants that outlive the child still get their KILL on time; the result waits for
    // it, so nothing a stopped run started outlives the run.
    void finishTreeStop()
    {
        if (!m_stragglersKillAt)
            return;
        for (;;) {
            std::vector<pollfd> fds;
            bool unknown = false;
            for (const Straggler& s : m_stragglers) {
                if (s.pidFd >= 0)
                    fds.push_back(pollfd{s.pidFd, POLLIN, 0});
                else
                    unknown = unknown || LiveProcess::runs(s.pid);
            }
            // A process descriptor turns readable once its process has ended.
            const bool allGone = !unknown && std::all_of(fds.begin(), fds.end(), [](const pollfd& p) {
                pollfd probe = p;
                return ::poll(&probe, 1, 0) > 0;
            });
            const auto now = Clock::now();
            if (allGone || now >= *m_stragglersKillAt)
                break;
            const int waitMs = std::min(runnerMillisecondsUntil(*m_stragglersKillAt, now), unknown || fds.empty() ? 20 : 200);
            if (!fds.empty() && !unknown)
                ::poll(fds.data(), static_cast<nfds_t>(1), waitMs);
            else
                ::usleep(static_cast<useconds_t>(waitMs) * 1000);
        }
        killStragglers();
    }

    void terminate(Clock::time_point now)
    {
        m_child.signal(SIGTERM);
        if (!m_killAt)
            m_killAt = now + ProcessRunner::kKillGrace;
    }

    // The last limit to fire names the end, as each one asks the child to end.
    void enforceLimits(Clock::time_point now)
    {
        if (!m_hardFired && now >= m_hardDeadline) {
            m_hardFired = true;
            m_endedBy = CommandEnd::hitCeiling(m_request.timeout);
            terminate(now);
        }
        if (m_idleDeadline && now >= *m_idleDeadline) {
            m_idleDeadline.reset();
            m_endedBy = CommandEnd::wentQuiet(*m_request.idle);
            terminate(now);
        }
        if (!m_stopHandled && m_control.stopRequested()) {
            m_stopHandled = true;
            terminate(now);
        }
        if (!m_treeStopHandled && m_request.treeStop && m_request.treeStop->requested())
            startTreeStop(now);
        if (m_stragglersKillAt && now >= *m_stragglersKillAt)
            killStragglers();
        if (m_killAt && now >= *m_killAt) {
            m_killAt.reset();
            qCWarning(lcEngine) << "command ignored TERM; sending KILL to" << m_child.pid();
            m_child.signal(SIGKILL);
        }
    }

    // After the shell ended: done once both pipes are closed or the drain time is up.
    [[nodiscard]] bool drained(Clock::time_point now) const
    {
        return (m_child.outputFd() < 0 && m_child.errorFd() < 0) || now >= *m_drainUntil;
    }

    [[nodiscard]] int waitMilliseconds(Clock::time_point now) const
    {
        Clock::time_point next = Clock::time_point::max();
        if (!m_exitCode) {
            if (!m_hardFired)
                next = std::min(next, m_hardDeadline);
            if (m_idleDeadline)
                next = std::min(next, *m_idleDeadline);
            if (m_killAt)
                next = std::min(next, *m_killAt);
            if (m_stragglersKillAt)
                next = std::min(next, *m_stragglersKillAt);
        } else if (m_groupKillAt) {
            // Nothing tells when a group empties: it is looked at on a short interval.
            next = std::min(*m_groupKillAt, now + std::chrono::milliseconds(10));
        } else {
            next = *m_drainUntil;
        }
        int waitMs = next == Clock::time_point::max() ? -1 : runnerMillisecondsUntil(next, now);
        if (!m_exitCode && m_child.exitNotifier() < 0)
            waitMs = waitMs < 0 ? 20 : std::min(waitMs, 20);
        if (m_control.wakeFd() < 0)
            waitMs = waitMs < 0 ? 100 : std::min(waitMs, 100);
        return waitMs;
    }

    // One wait for the pipes, the child's end or a stop request, and what they call for.
    void waitAndServe(int waitMs)
    {
        pollfd fds[5];
        nfds_t count = 0;
        auto add = [&](int fd, short events) -> int {
            if (fd < 0)
                return -1;
            fds[count] = pollfd{fd, events, 0};
            return static_cast<int>(count++);
        };
        const int outIndex = add(m_child.outputFd(), POLLIN);
        const int errIndex = add(m_child.errorFd(), POLLIN);
        const int inIndex = add(m_child.inputFd(), POLLOUT);
        const int exitIndex = m_exitCode ? -1 : add(m_child.exitNotifier(), POLLIN);
        const int wakeIndex = add(m_control.wakeFd(), POLLIN);
        const int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) {
            qCWarning(lcEngine) << "poll failed:" << std::strerror(errno);
            ::usleep(10000);
        }
        auto fired = [&](int index) { return ready > 0 && index >= 0 && fds[index].revents != 0; };

        if (fired(inIndex))
            writeInput();
        readOutput(fired(outIndex), fired(errIndex));
        if (fired(wakeIndex))
            m_control.clearWake();
        if (!m_exitCode && (m_child.exitNotifier() < 0 || fired(exitIndex) || ready < 0))
            noticeExit();
    }

    void writeInput()
    {
        while (m_written < m_input.size()) {
            const ssize_t n = ::write(m_child.inputFd(), m_input.constData() + m_written,
                                      static_cast<size_t>(m_input.size() - m_written));
            if (n > 0) {
                m_written += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            m_written = m_input.size(); // EPIPE and the like: the child takes no more input
        }
        if (m_written >= m_input.size())
            m_child.closeInput();
    }

    void readOutput(bool outReady, bool errReady)
    {
        bool gotBytes = false;
        if (outReady && !readSome(m_child.outputFd(), m_out, &m_chunkSink, gotBytes))
            m_child.closeOutput();
        if (errReady && !readSome(m_child.errorFd(), m_err, nullptr, gotBytes))
            m_child.closeError();
        if (gotBytes && m_request.idle && !m_exitCode)
            m_idleDeadline = Clock::now() + durationOf(*m_request.idle);
    }

    void noticeExit()
    {
        // An isolated run's session ends with its shell. TERM goes to the group while the
        // shell is still unreaped, so the group id cannot belong to anyone else yet.
        if (m_isolated && m_child.ended())
            m_child.signal(SIGTERM);
        m_exitCode = m_child.tryReap();
        if (!m_exitCode)
            return;
        m_child.closeInput();
        if (m_isolated) {
            m_groupKillAt = Clock::now() + ProcessRunner::kGroupGrace;
            return;
        }
        // Whatever still holds the pipes open (a descendant of the shell) gets a short
        // while to finish writing; then the result goes out without it.
        m_drainUntil = Clock::now() + ProcessRunner::kDrainAfterExit;
    }

    // What an isolated shell left in its group gets kGroupGrace after TERM, then KILL. The
    // shell is reaped by now, and its id stays taken only while a member of its group lives,
    // so the signal reaches nobody else.
    void endGroup(Clock::time_point now)
    {
        const pid_t group = m_child.pid();
        const bool empty = ::kill(-group, 0) != 0 && errno == ESRCH;
        if (!empty && now < *m_groupKillAt)
            return;
        if (!empty)
            ::kill(-group, SIGKILL);
        m_groupKillAt.reset();
        m_drainUntil = now + ProcessRunner::kDrainAfterExit;
    }

    [[nodiscard]] CommandResult result() const
    {
        CommandResult result;
        result.stdout = ProcessRunner::trimTrailingNewlines(QString::fromUtf8(m_out));
        result.stderr = ProcessRunner::trimTrailingNewlines(QString::fromUtf8(m_err));
        result.exitCode = *m_exitCode;
        result.launched = true;
        result.endedBy = m_endedBy;
        return result;
    }

    const RunRequest& m_request;
    const ChunkSink& m_chunkSink;
    RunControl& m_control;
    ChildProcess& m_child;
    const bool m_isolated;
    const QByteArray m_input;
    qsizetype m_written = 0;
    Clock::time_point m_hardDeadline;
    bool m_hardFired = false;
    std::optional<Clock::time_point> m_idleDeadline;
    std::optional<Clock::time_point> m_killAt;
    std::optional<Clock::time_point> m_groupKillAt;
    std::optional<Clock::time_point> m_drainUntil;
    bool m_stopHandled = false;
    bool m_treeStopHandled = false;
    std::vector<Straggler> m_stragglers;
    std::optional<Clock::time_point> m_stragglersKillAt;
    CommandEnd m_endedBy = CommandEnd::exited();
    std::optional<int> m_exitCode;
    QByteArray m_out;
    QByteArray m_err;
};

CommandResult execute(const RunRequest& request, const ChunkSink& chunkSink, RunControl& control)
{
    if (const auto refusal = refusalOf(request))
        return notStarted(*refusal);
    ignoreBrokenPipes();
    auto started = ChildProcess::start(childOptions(request));
    if (!started) {
        qCWarning(lcEngine) << "command failed to launch:" << started.error();
        return notStarted(started.error());
    }
    return Execution(request, chunkSink, control, *started).run();
}

// Hands calls over to the context's thread for as long as the relay object lives; the lock
// keeps the relay from being destroyed while a call is being posted to it.
struct Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr;

    void post(std::function<void()> call)
    {
        std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }
};

class Relay final : public QObject {
public:
    Relay(std::shared_ptr<Mailbox> mailbox, QObject* context)
        : QObject(context)
        , m_mailbox(std::move(mailbox))
    {
        std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->receiver = this;
    }
    ~Relay() override
    {
        std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->receiver = nullptr;
    }

private:
    std::shared_ptr<Mailbox> m_mailbox;
};

struct Job {
    // Declared first so it goes last: the run stays known to stopAll until all else is gone.
    std::unique_ptr<RunControl> control;
    RunRequest request;
    ChunkSink chunkSink;
    std::function<void(CommandResult)> deliver;
};

void removeRunFiles(const RunRequest& request)
{
    for (const QString& path : request.removeWhenDone) {
        if (!QFile::remove(path) && QFileInfo::exists(path))
            qCWarning(lcEngine) << "could not remove the run's file" << path;
    }
}

void runJob(std::unique_ptr<Job> job)
{
    CommandResult result = execute(job->request, job->chunkSink, *job->control);
    removeRunFiles(job->request);
    job->deliver(std::move(result));
    job.reset();
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void ProcessRunner::run(RunRequest request, QObject* context, Completion completion)
{
    if (!context) {
        qCWarning(lcEngine) << "process runner: a run without a context object; its result is dropped";
        Q_ASSERT(context);
    }
    if (context && QThread::currentThread() != context->thread())
        qCWarning(lcEngine) << "process runner: run() called off its context's thread";

    auto mailbox = std::make_shared<Mailbox>();
    Relay* relay = context ? new Relay(mailbox, context) : nullptr;

    auto job = std::make_unique<Job>();
    job->control = std::make_unique<RunControl>();
    if (request.onChunk || request.onBytes) {
        job->chunkSink = [mailbox, onChunk = request.onChunk, onBytes = request.onBytes](const QByteArray& bytes) {
            if (onChunk)
                mailbox->post([onChunk, text = QString::fromUtf8(bytes)] { onChunk(text); });
            if (onBytes)
                mailbox->post([onBytes, bytes] { onBytes(bytes); });
        };
        request.onChunk = nullptr;
        request.onBytes = nullptr;
    }
    job->request = std::move(request);
    job->deliver = [mailbox, relay, completion = std::move(completion)](CommandResult result) {
        mailbox->post([relay, completion, result = std::move(result)] {
            relay->deleteLater();
            if (completion)
                completion(result);
        });
    };

    // The thread takes the job only once it exists; until then this thread still owns it.
    Job* handed = job.release();
    try {
        std::thread([handed] { runJob(std::unique_ptr<Job>(handed)); }).detach();
    } catch (const std::system_error& e) {
        qCWarning(lcEngine) << "process runner: no thread for a run:" << e.what();
        std::unique_ptr<Job> back(handed);
        removeRunFiles(back->request);
        back->deliver(notStarted(QString::fromLocal8Bit(e.what())));
    }
}

CommandResult ProcessRunner::runAndWait(RunRequest request)
{
    if (onMainThread())
        qCWarning(lcEngine) << "process runner: runAndWait on the main thread blocks the interface";
    RunControl control;
    ChunkSink sink;
    if (request.onChunk || request.onBytes) {
        sink = [onChunk = std::move(request.onChunk), onBytes = std::move(request.onBytes)](const QByteArray& bytes) {
            if (onChunk)
                onChunk(QString::fromUtf8(bytes));
            if (onBytes)
                onBytes(bytes);
        };
    }
    CommandResult result = execute(request, sink, control);
    removeRunFiles(request);
    return result;
}

void ProcessRunner::stopAll()
{
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    for (RunControl* run : r.runs)
        run->requestStop();
    r.allDone.wait(lock, [&] { return r.runs.empty(); });
}

QString ProcessRunner::trimTrailingNewlines(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    text.truncate(end);
    return text;
}

} // namespace orvane
