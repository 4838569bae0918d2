#include "browser/ChromePipe.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane {

namespace {

// Moves a descriptor above those the child's plan names, so no step of it lands on another.
int above4(int fd)
{
    if (fd < 0 || fd > 4)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 5);
    ::close(fd);
    return moved;
}

// Writing to a Chrome that has gone must end only the write, never the application.
void ignoreBrokenPipes()
{
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

struct ChromePipe::Shared {
    std::atomic<bool> exited{false};
};

// The messages on their way to Chrome, written by a thread of their own that outlives the
// pipe object until everything handed to it is out (or Chrome has gone).
struct ChromePipe::Outbox {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QByteArray> queue;
    bool released = false;
};

ChromePipe::ChromePipe(pid_t pid, int toChrome, int fromChrome)
    : m_pid(pid)
    , m_fromChrome(fromChrome)
    , m_shared(std::make_shared<Shared>())
    , m_outbox(std::make_shared<Outbox>())
{
    std::thread([outbox = m_outbox, fd = toChrome] {
        bool broken = false;
        for (;;) {
            QByteArray next;
            {
                std::unique_lock lock(outbox->mutex);
                outbox->wake.wait(lock, [&] { return !outbox->queue.empty() || outbox->released; });
                if (outbox->queue.empty())
                    break;
                next = std::move(outbox->queue.front());
                outbox->queue.pop_front();
            }
            // A failed write drops this message and every later one.
            if (!broken)
                broken = !writeAll(fd, next);
        }
        ::close(fd);
    }).detach();
}

ChromePipe::~ChromePipe()
{
    {
        const std::lock_guard lock(m_outbox->mutex);
        m_outbox->released = true;
    }
    m_outbox->wake.notify_all();
    if (!m_started && m_fromChrome >= 0)
        ::close(m_fromChrome);
}

QStringList ChromePipe::defaultCandidates()
{
    // Debian's wrapper execs the browser itself, so its process and descriptors are Chrome's.
    return {QStringLiteral("/usr/bin/chromium"), QStringLiteral("google-chrome-stable"), QStringLiteral("google-chrome"),
            QStringLiteral("chromium")};
}

std::optional<QString> ChromePipe::locateChrome(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        const QString path = QDir::isAbsolutePath(candidate) ? candidate : QStandardPaths::findExecutable(candidate);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

void ChromePipe::prepareProfile(const QString& profileFolder)
{
    QDir().mkpath(profileFolder + QStringLiteral("/Default"));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(profileFolder + QStringLiteral("/Default"), owner);
    QFile::setPermissions(profileFolder, owner);
}

QStringList ChromePipe::launchArguments(const QString& profileFolder, Restore restore)
{
    // The store the profile's secrets (its cookies among them) are locked with: the same for
    // the driven browser and the sign-in window, or one could not read what the other kept, and
    // one that never asks the desktop's keyring, whose prompt no driven browser could answer.
    QStringList arguments{QStringLiteral("--user-data-dir=") + profileFolder, QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"), QStringLiteral("--password-store=basic")};
    if (restore == Restore::LastSession)
        arguments.append(QStringLiteral("--restore-last-session"));
    return arguments;
}

QStringList ChromePipe::sandboxArguments(uid_t effectiveUser)
{
    return effectiveUser == 0 ? QStringList{QStringLiteral("--no-sandbox")} : QStringList{};
}

bool ChromePipe::runsWithoutSandbox()
{
    return !sandboxArguments(::geteuid()).isEmpty();
}

QStringList ChromePipe::drivenArguments(Windows windows)
{
    QStringList arguments{QStringLiteral("--remote-debugging-pipe")};
    if (windows == Windows::None)
        arguments.append(QStringLiteral("--headless=new"));
    return arguments;
}

int ChromePipe::spawnChrome(const QString& executable, const QStringList& arguments,
                            const std::vector<std::pair<int, int>>& descriptors, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int next = 3;
    for (const auto& [from, to] : descriptors) {
        posix_spawn_file_actions_adddup2(&actions, from, to);
        next = std::max(next, to + 1);
    }
    // Nothing else of the application reaches Chrome.
    posix_spawn_file_actions_addclosefrom_np(&actions, next);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no signal blocked and SIGPIPE at its default, whatever the
    // application ignores.
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes, &empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<QByteArray> strings;
    strings.push_back(QFile::encodeName(executable));
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid = -1;
    const int result = posix_spawn(&pid, strings.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return result;
}

std::expected<std::shared_ptr<ChromePipe>, ChromePipe::LaunchError> ChromePipe::launch(const QString& executable,
                                                                                      const QStringList& arguments)
{
    ignoreBrokenPipes();
    int commands[2];
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return std::unexpected(LaunchError{LaunchError::Kind::Pipe, errno});
    int events[2];
    if (::pipe2(events, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(commands[0]);
        ::close(commands[1]);
        return std::unexpected(LaunchError{LaunchError::Kind::Pipe, error});
    }
    for (int* fd : {&commands[0], &commands[1], &events[0], &events[1]})
        *fd = above4(*fd);
    if (commands[0] < 0 || commands[1] < 0 || events[0] < 0 || events[1] < 0) {
        for (int fd : {commands[0], commands[1], events[0], events[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        return std::unexpected(LaunchError{LaunchError::Kind::Pipe, EMFILE});
    }

    pid_t pid = -1;
    // Chrome reads its commands on 3 and writes its events on 4.
    const int result = spawnChrome(executable, arguments, {{commands[0], 3}, {events[1], 4}}, pid);
    ::close(commands[0]);
    ::close(events[1]);
    if (result != 0) {
        ::close(commands[1]);
        ::close(events[0]);
        return std::unexpected(LaunchError{LaunchError::Kind::Spawn, result});
    }
    return std::shared_ptr<ChromePipe>(new ChromePipe(pid, commands[1], events[0]));
}

std::expected<std::shared_ptr<CDPTransport>, ChromePipe::LaunchError>
ChromePipe::openTransport(const std::optional<QString>& executable, const QString& profileFolder, const QStringList& extra)
{
    if (!executable)
        return std::unexpected(LaunchError{LaunchError::Kind::Spawn, ENOENT});
    prepareProfile(profileFolder);
    auto pipe = launch(*executable, launchArguments(profileFolder, Restore::No) + extra);
    if (!pipe)
        return std::unexpected(pipe.error());
    return std::shared_ptr<CDPTransport>(std::move(*pipe));
}

std::vector<QByteArray> ChromePipe::takeMessages(QByteArray& buffer)
{
    std::vector<QByteArray> messages;
    qsizetype from = 0;
    for (qsizetype nul = buffer.indexOf('\0'); nul >= 0; nul = buffer.indexOf('\0', from)) {
        messages.push_back(buffer.mid(from, nul - from));
        from = nul + 1;
    }
    buffer.remove(0, from);
    return messages;
}

void ChromePipe::send(const QByteArray& message)
{
    if (m_shared->exited.load())
        return;
    {
        const std::lock_guard lock(m_outbox->mutex);
        m_outbox->queue.push_back(message + '\0');
    }
    m_outbox->wake.notify_one();
}

void ChromePipe::start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit)
{
    if (m_started)
        return;
    m_started = true;
    std::thread([fd = m_fromChrome, pid = m_pid, shared = m_shared, onMessage = std::move(onMessage),
                 onExit = std::move(onExit)] {
        QByteArray buffer;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            buffer.append(chunk, n);
            for (const QByteArray& message : takeMessages(buffer)) {
                if (onMessage)
                    onMessage(message);
            }
        }
        ::close(fd);
        // Whatever is left without its NUL is dropped.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        shared->exited.store(true);
        if (onExit)
            onExit();
    }).detach();
}

bool ChromePipe::isRunning() const
{
    return !m_shared->exited.load();
}

void ChromePipe::close()
{
    if (m_shared->exited.load())
        return;
    // The escalation is under way before anything is written: a Chrome that stopped reading
    // still ends.
    std::thread([weak = weak_from_this(), steps = m_escalation] {
        std::this_thread::sleep_for(steps.term);
        {
            const auto pipe = weak.lock();
            if (!pipe || pipe->m_shared->exited.load())
                return;
            ::kill(pipe->m_pid, SIGTERM);
        }
        std::this_thread::sleep_for(steps.kill);
        const auto pipe = weak.lock();
        if (!pipe || pipe->m_shared->exited.load())
            return;
        ::kill(pipe->m_pid, SIGKILL);
    }).detach();
    send(QByteArrayLiteral("{\"id\":2147483000,\"method\":\"Browser.close\"}"));
}

} // namespace orvane
