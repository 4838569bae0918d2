#include "engine/process/ProcessRunner.h"

#include "engine/process/ChildProcess.h"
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
#include <unistd.h>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;
using ChunkSink = std::function<void(const QString&)>;

// procps kill reads "-5" as a signal, not as group 5: "--" keeps a small group id (as in a
// container's own process-id space) from turning the cleanup into a silent no-op.
constexpr auto kWrapper = R"zsh(leader=""
cleanup_group() {
  [ -n "$leader" ] || return 0
  /bin/kill -TERM -- -"$leader" 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    /bin/kill -0 -- -"$leader" 2>/dev/null || return 0
    /bin/sleep 0.02
  done
  /bin/kill -KILL -- -"$leader" 2>/dev/null || true
}
trap 'cleanup_group; exit 143' TERM INT HUP
trap cleanup_group EXIT
/usr/bin/perl -MPOSIX -e 'POSIX::setsid(); exec @ARGV' /bin/zsh -c "$1" qv "${@:2}" &
leader=$!
wait "$leader"
exit_code=$?
cleanup_group
trap - EXIT TERM INT HUP
exit "$exit_code")zsh";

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

int millisecondsUntil(Clock::time_point when, Clock::time_point now)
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
                (*sink)(QString::fromUtf8(buffer, n));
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

CommandResult execute(const RunRequest& request, const ChunkSink& chunkSink, RunControl& control)
{
    if (const auto refusal = refusalOf(request))
        return notStarted(*refusal);
    ignoreBrokenPipes();

    const QString loginPath = ShellEnvironment::shared().loginPath();
    const bool isolated = request.processTree == ProcessTree::Isolated;

    ChildProcess::Options options;
    options.program = QByteArrayLiteral("/bin/zsh");
    options.arguments = {QByteArrayLiteral("-c"), isolated ? QByteArray(kWrapper) : request.script.toUtf8(),
                         QByteArrayLiteral("qv")};
    if (isolated)
        options.arguments.append(request.script.toUtf8());
    for (const QString& a : request.args)
        options.arguments.append(a.toUtf8());
    options.environment = environmentFor(request, loginPath);
    if (request.cwd)
        options.workingFolder = request.cwd->toUtf8();
    options.input = request.stdinBytes ? ChildProcess::Input::Pipe : ChildProcess::Input::Inherit;
    // The wrapper leads a group of its own so TERM and KILL reach it and nothing of the caller's.
    options.processGroup = isolated ? ChildProcess::ProcessGroup::OwnGroup : ChildProcess::ProcessGroup::Inherit;

    auto started = ChildProcess::start(options);
    if (!started) {
        qCWarning(lcEngine) << "command failed to launch:" << started.error();
        return notStarted(started.error());
    }
    ChildProcess& child = *started;

    const QByteArray input = request.stdinBytes.value_or(QByteArray());
    qsizetype written = 0;
    if (child.inputFd() >= 0 && input.isEmpty())
        child.closeInput();

    const auto begin = Clock::now();
    const auto hardDeadline = begin + durationOf(request.timeout);
    bool hardFired = false;
    std::optional<Clock::time_point> idleDeadline;
    if (request.idle)
        idleDeadline = begin + durationOf(*request.idle);
    std::optional<Clock::time_point> killAt;
    std::optional<Clock::time_point> drainUntil;
    bool stopHandled = false;
    CommandEnd endedBy = CommandEnd::exited();
    std::optional<int> exitCode;
    QByteArray out;
    QByteArray err;

    auto terminate = [&](Clock::time_point now) {
        child.signal(SIGTERM);
        if (!killAt)
            killAt = now + (isolated ? ProcessRunner::kIsolatedKillGrace : ProcessRunner::kKillGrace);
    };

    for (;;) {
        auto now = Clock::now();
        if (!exitCode) {
            // The last limit to fire names the end, as each one asks the child to end.
            if (!hardFired && now >= hardDeadline) {
                hardFired = true;
                endedBy = CommandEnd::hitCeiling(request.timeout);
                terminate(now);
            }
            if (idleDeadline && now >= *idleDeadline) {
                idleDeadline.reset();
                endedBy = CommandEnd::wentQuiet(*request.idle);
                terminate(now);
            }
            if (!stopHandled && control.stopRequested()) {
                stopHandled = true;
                terminate(now);
            }
            if (killAt && now >= *killAt) {
                killAt.reset();
                qCWarning(lcEngine) << "command ignored TERM; sending KILL to" << child.pid();
                // A wrapper killed in the middle of its cleanup would leave the command's own
                // session running: end that group first, while the wrapper still parents it.
                if (isolated) {
                    for (const pid_t group : child.groupsLedByChildren())
                        ::kill(-group, SIGKILL);
                }
                child.signal(SIGKILL);
            }
        } else if ((child.outputFd() < 0 && child.errorFd() < 0) || now >= *drainUntil) {
            break;
        }

        Clock::time_point next = Clock::time_point::max();
        if (!exitCode) {
            if (!hardFired)
                next = std::min(next, hardDeadline);
            if (idleDeadline)
                next = std::min(next, *idleDeadline);
            if (killAt)
                next = std::min(next, *killAt);
        } else {
            next = *drainUntil;
        }
        int waitMs = next == Clock::time_point::max() ? -1 : millisecondsUntil(next, now);
        if (!exitCode && child.exitNotifier() < 0)
            waitMs = waitMs < 0 ? 20 : std::min(waitMs, 20);
        if (control.wakeFd() < 0)
            waitMs = waitMs < 0 ? 100 : std::min(waitMs, 100);

        pollfd fds[5];
        nfds_t count = 0;
        auto add = [&](int fd, short events) -> int {
            if (fd < 0)
                return -1;
            fds[count] = pollfd{fd, events, 0};
            return static_cast<int>(count++);
        };
        const int outIndex = add(child.outputFd(), POLLIN);
        const int errIndex = add(child.errorFd(), POLLIN);
        const int inIndex = add(child.inputFd(), POLLOUT);
        const int exitIndex = exitCode ? -1 : add(child.exitNotifier(), POLLIN);
        const int wakeIndex = add(control.wakeFd(), POLLIN);
        const int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) {
            qCWarning(lcEngine) << "poll failed:" << std::strerror(errno);
            ::usleep(10000);
        }
        auto fired = [&](int index) { return ready > 0 && index >= 0 && fds[index].revents != 0; };

        if (fired(inIndex)) {
            while (written < input.size()) {
                const ssize_t n = ::write(child.inputFd(), input.constData() + written,
                                          static_cast<size_t>(input.size() - written));
                if (n > 0) {
                    written += n;
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                written = input.size(); // EPIPE and the like: the child takes no more input
            }
            if (written >= input.size())
                child.closeInput();
        }

        bool gotBytes = false;
        if (fired(outIndex) && !readSome(child.outputFd(), out, &chunkSink, gotBytes))
            child.closeOutput();
        if (fired(errIndex) && !readSome(child.errorFd(), err, nullptr, gotBytes))
            child.closeError();
        if (gotBytes && request.idle && !exitCode)
            idleDeadline = Clock::now() + durationOf(*request.idle);

        if (fired(wakeIndex))
            control.clearWake();

        if (!exitCode && (child.exitNotifier() < 0 || fired(exitIndex) || ready < 0)) {
            exitCode = child.tryReap();
            if (exitCode) {
                // Whatever still holds the pipes open (a descendant of the shell) gets a short
                // while to finish writing; then the result goes out without it.
                drainUntil = Clock::now() + ProcessRunner::kDrainAfterExit;
                child.closeInput();
            }
        }
    }

    if (child.outputFd() >= 0 || child.errorFd() >= 0)
        qCInfo(lcEngine) << "output of" << child.pid() << "still held open after the shell ended; delivering without it";

    CommandResult result;
    result.stdout = ProcessRunner::trimTrailingNewlines(QString::fromUtf8(out));
    result.stderr = ProcessRunner::trimTrailingNewlines(QString::fromUtf8(err));
    result.exitCode = *exitCode;
    result.launched = true;
    result.endedBy = endedBy;
    return result;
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
    if (request.onChunk) {
        job->chunkSink = [mailbox, onChunk = request.onChunk](const QString& text) {
            mailbox->post([onChunk, text] { onChunk(text); });
        };
        request.onChunk = nullptr;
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
    const ChunkSink sink = std::move(request.onChunk);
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

QString ProcessRunner::processGroupWrapper()
{
    return QString::fromLatin1(kWrapper);
}

} // namespace orvane
