#include "engine/process/ShellEnvironment.h"

#include "engine/process/ChildProcess.h"
#include "engine/client/CodexBinaryPin.h"
#include "model/common/Log.h"
#include "model/common/RunContext.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QVersionNumber>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <thread>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <unistd.h>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

// nvm names its folders "v20.1.0": compare the numbers, not the text, so 10.0.0 is newer than 9.0.0.
bool newerVersionFirst(const QString& a, const QString& b)
{
    auto version = [](const QString& name) {
        QStringView v(name);
        if (v.startsWith(QLatin1Char('v')) || v.startsWith(QLatin1Char('V')))
            v = v.mid(1);
        return QVersionNumber::fromString(v);
    };
    const int order = QVersionNumber::compare(version(a), version(b));
    if (order != 0)
        return order > 0;
    return a > b;
}

int millisecondsUntil(Clock::time_point when, Clock::time_point now)
{
    if (when <= now)
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// An answer far larger than any PATH is a start-up file talking; keep only this much of it.
constexpr qsizetype kLongestAnswer = 1024 * 1024;

} // namespace

ShellEnvironment::ShellEnvironment(Compute compute)
    : m_compute(std::move(compute))
{
}

QString ShellEnvironment::loginPath()
{
    std::call_once(m_once, [this] { m_cached = m_compute ? m_compute() : QString(); });
    return m_cached;
}

ShellEnvironment& ShellEnvironment::shared()
{
    // Never destroyed: runner threads may still ask for it while the process exits.
    static auto* instance = new ShellEnvironment([] {
        const QString merged = RunContext::underTests()
            ? mergePaths(qEnvironmentVariable("PATH"), fallbackPath(QDir::homePath()))
            : probeLoginPath(defaultProbe());
        const QString pinned = CodexBinaryPin::pinCodexBinary(merged, Persistence::stateFolder() + QStringLiteral("/codex-bin"));
        qCInfo(lcEngine) << "login PATH:" << pinned;
        return pinned;
    });
    return *instance;
}

ShellEnvironment::Probe ShellEnvironment::defaultProbe()
{
    return Probe{probeShellFor(userLoginShell()), QDir::homePath(), std::chrono::milliseconds(3000)};
}

QString ShellEnvironment::probeShellFor(const QString& loginShell)
{
    // The shells that take `-lc` and `"$PATH"` as sh does. fish, nu, csh, tcsh and the like
    // word the question otherwise (or hand PATH back as a list), so bash answers for them.
    static const QStringList posixFamily{
        QStringLiteral("sh"),   QStringLiteral("bash"),  QStringLiteral("zsh"),   QStringLiteral("zsh5"),
        QStringLiteral("dash"), QStringLiteral("ksh"),   QStringLiteral("ksh93"), QStringLiteral("mksh"),
        QStringLiteral("lksh"), QStringLiteral("pdksh"), QStringLiteral("oksh"),  QStringLiteral("ash"),
        QStringLiteral("yash"),
    };
    if (posixFamily.contains(QFileInfo(loginShell).fileName()))
        return loginShell;
    return QStringLiteral("/bin/bash");
}

QString ShellEnvironment::userLoginShell()
{
    const QString bash = QStringLiteral("/bin/bash");
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_shell)
        return bash;
    const QString shell = QFile::decodeName(found->pw_shell);
    const QString name = QFileInfo(shell).fileName();
    // Accounts that may not log in name a shell that answers nothing useful.
    if (shell.isEmpty() || name == QLatin1String("nologin") || name == QLatin1String("false")
        || ::access(found->pw_shell, X_OK) != 0)
        return bash;
    return shell;
}

QString ShellEnvironment::fallbackPath(const QString& home)
{
    QStringList parts{
        home + QStringLiteral("/.local/bin"),
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/usr/bin"),
        QStringLiteral("/bin"),
        QStringLiteral("/usr/sbin"),
        QStringLiteral("/sbin"),
    };
    const QString nodes = home + QStringLiteral("/.nvm/versions/node");
    QStringList versions = QDir(nodes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), newerVersionFirst);
    for (const QString& name : versions)
        parts.append(nodes + QLatin1Char('/') + name + QStringLiteral("/bin"));
    return parts.join(QLatin1Char(':'));
}

QString ShellEnvironment::mergePaths(const QString& loginPath, const QString& fallback)
{
    QStringList kept;
    for (const QString& text : {loginPath, fallback}) {
        for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!kept.contains(part))
                kept.append(part);
        }
    }
    return kept.join(QLatin1Char(':'));
}

QString ShellEnvironment::probeLoginPath(const Probe& probe)
{
    const QString fallback = fallbackPath(probe.home);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), fallback);
    ChildProcess::Options options;
    options.program = QFile::encodeName(probe.shell);
    options.arguments = {QByteArrayLiteral("-lc"), QByteArrayLiteral("printf %s \"$PATH\"")};
    for (const QString& entry : environment.toStringList())
        options.environment.append(entry.toUtf8());
    // Its own group, so a start-up file's background work can be ended with it; no terminal
    // input, so such a file cannot stop the group by reading from one.
    options.input = ChildProcess::Input::Null;
    options.errorOutput = ChildProcess::ErrorOutput::Null;
    options.processGroup = ChildProcess::ProcessGroup::OwnGroup;

    auto started = ChildProcess::start(options);
    if (!started) {
        qCWarning(lcEngine) << "login shell" << probe.shell << "did not start:" << started.error();
        return fallback;
    }
    ChildProcess& shell = *started;

    // The deadline covers the whole probe, reading included: a start-up file that leaves a
    // background process holding the output open must not stall every command after it.
    const auto deadline = Clock::now() + probe.deadline;
    std::optional<Clock::time_point> drainUntil;
    QByteArray answer;
    bool exited = false;
    for (;;) {
        const auto now = Clock::now();
        if (exited && (shell.outputFd() < 0 || now >= *drainUntil))
            break;
        if (!exited && now >= deadline)
            break;
        int waitMs = millisecondsUntil(exited ? *drainUntil : deadline, now);
        if (!exited && shell.exitNotifier() < 0)
            waitMs = std::min(waitMs, 20);
        pollfd fds[2];
        nfds_t count = 0;
        int outIndex = -1;
        int exitIndex = -1;
        if (shell.outputFd() >= 0) {
            outIndex = static_cast<int>(count);
            fds[count++] = pollfd{shell.outputFd(), POLLIN, 0};
        }
        if (!exited && shell.exitNotifier() >= 0) {
            exitIndex = static_cast<int>(count);
            fds[count++] = pollfd{shell.exitNotifier(), POLLIN, 0};
        }
        const int ready = ::poll(fds, count, waitMs);
        if (ready > 0 && outIndex >= 0 && fds[outIndex].revents != 0) {
            char buffer[16 * 1024];
            for (;;) {
                const ssize_t n = ::read(shell.outputFd(), buffer, sizeof buffer);
                if (n > 0) {
                    if (answer.size() < kLongestAnswer)
                        answer.append(buffer, std::min<qsizetype>(n, kLongestAnswer - answer.size()));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                shell.closeOutput();
                break;
            }
        }
        if (!exited && (exitIndex < 0 || ready < 0 || (ready > 0 && fds[exitIndex].revents != 0)) && shell.ended()) {
            exited = true;
            // A start-up file's background work ends with the shell. The shell stays unreaped
            // until the end, so its group id cannot pass to another process meanwhile.
            shell.signal(SIGTERM);
            // What the shell wrote is in the pipe by now; only a straggler could add more.
            drainUntil = std::min(deadline, Clock::now() + std::chrono::milliseconds(500));
        }
    }

    if (!exited) {
        qCWarning(lcEngine) << "login shell" << probe.shell << "gave no PATH within" << probe.deadline.count()
                            << "ms; using the fallback list";
        shell.signal(SIGTERM);
        if (shell.exitNotifier() >= 0) {
            pollfd ended{shell.exitNotifier(), POLLIN, 0};
            ::poll(&ended, 1, 200);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Still unreaped, so the group id cannot have passed to another process yet.
        shell.signal(SIGKILL);
        shell.reap();
        return fallback;
    }

    shell.signal(SIGKILL);
    shell.reap();

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(answer);
    if (decoder.hasError())
        text.clear();
    text = text.trimmed();
    if (!text.contains(QLatin1Char('/')))
        return fallback;
    return mergePaths(text, fallback);
}

} // namespace orvane
