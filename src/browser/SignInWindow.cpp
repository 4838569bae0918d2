#include "browser/SignInWindow.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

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

std::expected<std::shared_ptr<SignInWindow>, int>
SignInWindow::launch(const QString& executable, const QStringList& arguments, std::function<void()> onExit)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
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

    pid_t pid = -1;
    const int result = posix_spawn(&pid, strings.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return std::unexpected(result);
    auto state = std::make_shared<State>();
    std::thread([pid, state, onExit = std::move(onExit)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        state->exited.store(true);
        if (onExit)
            onExit();
    }).detach();
    return std::shared_ptr<SignInWindow>(new SignInWindow(pid, std::move(state)));
}

bool SignInWindow::profileLocked(const QString& profileFolder)
{
    // Chrome's lock is a symbolic link whose target reads "<host>-<pid>".
    const QByteArray link = QFile::encodeName(QDir(profileFolder).filePath(QStringLiteral("SingletonLock")));
    char target[512];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    const QString text = QString::fromLocal8Bit(target, n);
    const qsizetype dash = text.lastIndexOf(u'-');
    if (dash <= 0)
        return false;
    if (text.left(dash) != QSysInfo::machineHostName())
        return true;
    bool number = false;
    const qint64 pid = text.mid(dash + 1).toLongLong(&number);
    if (!number || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void SignInWindow::quit()
{
    if (isRunning())
        ::kill(m_pid, SIGTERM);
}

} // namespace orvane
