/*
 * Starts a child with posix_spawn, holds the parent's ends of its pipes and sees to it that the
 * child is waited for. start() makes the pipes, lists the steps the child takes before exec,
 * spawns, and then keeps only the parent's ends. From then on the process id and the stored exit
 * code steer everything: signals and waits act only while the id is valid and no exit code is
 * stored. Once stored, the code is final, and later calls return it without asking the system.
 */
#include "engine/process/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {

namespace {

// Resetting to -1 makes a second call harmless; the clean-up in start() relies on this for ends
// that are already closed or were never opened.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A pipe whose ends are close-on-exec and never take 0, 1 or 2 (an application started
// with a closed standard stream would otherwise hand its child a crossed descriptor).
bool makePipe(int fds[2])
{
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 3)
            continue;
        // With standard input closed, pipe2 may return {0, 3}. The 0 is then copied to the lowest
        // free number from 3 up, here 4, and closed. A failed copy leaves -1, which the test after
        // the loop catches.
        const int moved = ::fcntl(fds[i], F_DUPFD_CLOEXEC, 3);
        ::close(fds[i]);
        fds[i] = moved;
    }
    if (fds[0] < 0 || fds[1] < 0) {
        closeFd(fds[0]);
        closeFd(fds[1]);
        return false;
    }
    return true;
}

// Applied to the parent's ends only. The two ends of a pipe have separate status flags, so the
// child's ends stay blocking.
void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A signal gives its bare number, so SIGKILL yields 9 and not the shell's 137; an exit with status
// 9 gives the same value.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    return -1;
}

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns the spawn attributes and file actions until the call returns.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

std::expected<ChildProcess, QString> ChildProcess::start(const Options& options)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* p : {out, err, in}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
    };
    if (!makePipe(out) || (options.errorOutput == ErrorOutput::Pipe && !makePipe(err))
        || (options.input == Input::Pipe && !makePipe(in))) {
        // Saved before the clean-up, because close() may overwrite errno.
        const int error = errno;
        closeAll();
        return std::unexpected(describe(error));
    }

    for (const Options::ReadFile& file : options.readFiles) {
        if (file.descriptor < 3) {
            closeAll();
            return std::unexpected(QStringLiteral("descriptor %1 is one of the standard streams").arg(file.descriptor));
        }
    }

    SpawnSetup setup;
    // The child carries out these actions in the order they are added. The copy made by dup2 is
    // not close-on-exec, so it survives exec although the pipe's own descriptor does not.
    posix_spawn_file_actions_adddup2(&setup.actions, out[1], STDOUT_FILENO);
    if (options.errorOutput == ErrorOutput::Pipe)
        posix_spawn_file_actions_adddup2(&setup.actions, err[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (options.input == Input::Pipe)
        posix_spawn_file_actions_adddup2(&setup.actions, in[0], STDIN_FILENO);
    else if (options.input == Input::Null)
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Placed before the read-only files are opened, so their relative paths are resolved in the
    // working folder.
    if (options.workingFolder)
        posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingFolder->constData());
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // After the closing, so each lands on its own number and stays open across exec.
    for (const Options::ReadFile& file : options.readFiles)
        posix_spawn_file_actions_addopen(&setup.actions, file.descriptor, file.path.constData(), O_RDONLY, 0);

    // Blocked and ignored signals carry over through exec, so both are reset explicitly. An
    // attribute set below takes effect only if its flag is in `flags`.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&setup.attributes, &empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    if (options.processGroup == ProcessGroup::OwnGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means the child's own process id, which is the number signal() negates to reach
        // the group.
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    } else if (options.processGroup == ProcessGroup::OwnSession) {
        // setsid() in the child, between fork and exec.
        flags |= POSIX_SPAWN_SETSID;
    }
    posix_spawnattr_setflags(&setup.attributes, flags);

    // The pointers borrow the bytes held by `options`, which outlive the spawn call. Both arrays
    // must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.constData()));
    for (const QByteArray& a : options.arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& e : options.environment)
        envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    // The error number is returned directly; errno is not used for it.
    const int error = posix_spawn(&pid, options.program.constData(), &setup.actions, &setup.attributes,
                                  argv.data(), envp.data());
    // The parent must drop its copies of the child's ends: while it held a write end of the output
    // pipe, reading would never reach end of file.
    closeFd(out[1]);
    closeFd(err[1]);
    closeFd(in[0]);
    if (error != 0) {
        closeAll();
        return std::unexpected(describe(error));
    }

    ChildProcess child;
    child.m_pid = pid;
    // A session leader also leads a group numbered by its own id, so both modes are signalled as a
    // group.
    child.m_ownGroup = options.processGroup != ProcessGroup::Inherit;
    // The child is not reaped yet, so its id cannot be reused before the descriptor exists.
    child.m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (child.m_pidFd >= 0)
        ::fcntl(child.m_pidFd, F_SETFD, FD_CLOEXEC);
    child.m_outFd = out[0];
    child.m_errFd = err[0];
    child.m_inFd = in[1];
    for (int fd : {child.m_outFd, child.m_errFd, child.m_inFd}) {
        if (fd >= 0)
            setNonBlocking(fd);
    }
    return child;
}

// The source is left with id -1 and no descriptors, so its destructor neither kills the child nor
// closes anything.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_pidFd(std::exchange(other.m_pidFd, -1))
    , m_outFd(std::exchange(other.m_outFd, -1))
    , m_errFd(std::exchange(other.m_errFd, -1))
    , m_inFd(std::exchange(other.m_inFd, -1))
    , m_ownGroup(other.m_ownGroup)
    , m_exitCode(std::exchange(other.m_exitCode, std::nullopt))
{
}

ChildProcess::~ChildProcess()
{
    closeInput();
    closeOutput();
    closeError();
    // Killing first keeps the blocking reap() from waiting on a child that would run on. The wait
    // also leaves no zombie behind.
    if (m_pid > 0 && !m_exitCode) {
        signal(SIGKILL);
        reap();
    }
    closeFd(m_pidFd);
}

void ChildProcess::closeOutput()
{
    closeFd(m_outFd);
}

void ChildProcess::closeError()
{
    closeFd(m_errFd);
}

void ChildProcess::closeInput()
{
    closeFd(m_inFd);
}

void ChildProcess::signal(int signalNumber)
{
    // The id check matters as well: kill() with -1 addresses every process the caller may signal.
    if (m_pid <= 0 || m_exitCode)
        return;
    ::kill(m_ownGroup ? -m_pid : m_pid, signalNumber);
}

bool ChildProcess::ended() const
{
    if (m_exitCode)
        return true;
    if (m_pid <= 0)
        return false;
    // Zeroed because WNOHANG succeeds even when nothing has ended; si_pid then stays 0 and the
    // comparison below is false. WNOWAIT leaves the child to be reaped later.
    siginfo_t info {};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == m_pid;
}

// None means the child is still running, or that this object holds no child.
std::optional<int> ChildProcess::tryReap()
{
    if (m_exitCode || m_pid <= 0)
        return m_exitCode;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid)
        m_exitCode = exitCodeOf(status);
    else if (r < 0 && errno == ECHILD)
        m_exitCode = -1; // someone else reaped it; it has ended all the same
    return m_exitCode;
}

int ChildProcess::reap()
{
    if (m_exitCode || m_pid <= 0)
        return m_exitCode.value_or(-1);
    int status = 0;
    pid_t r;
    // A signal handled by this process can interrupt the wait, which then simply starts again. Any
    // other failure is stored as -1.
    do {
        r = ::waitpid(m_pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    m_exitCode = r == m_pid ? exitCodeOf(status) : -1;
    return *m_exitCode;
}

} // namespace orvane
