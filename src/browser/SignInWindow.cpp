#include "browser/SignInWindow.h"

#include "base/LiveProcess.h"
#include "browser/ChromePipe.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <thread>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {

std::expected<std::shared_ptr<SignInWindow>, int>
SignInWindow::launch(const QString& executable, const QStringList& arguments, std::function<void()> onExit)
{
    pid_t pid = -1;
    const int result = ChromePipe::spawnChrome(executable, arguments, {}, pid);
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
    return LiveProcess::runs(pid);
}

void SignInWindow::quit()
{
    if (isRunning())
        ::kill(m_pid, SIGTERM);
}

} // namespace orvane
