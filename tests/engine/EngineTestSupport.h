#pragma once

#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <future>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace orvane::test {

// The blocking runner is for worker threads: run it on one, as a worker would.
inline CommandResult runOffMain(RunRequest request)
{
    return std::async(std::launch::async, [r = std::move(request)]() mutable { return ProcessRunner::runAndWait(std::move(r)); }).get();
}

// True while the process exists and is not a zombie waiting to be reaped.
inline bool processAlive(pid_t pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

// The live processes, this one left out, started with the environment entry ("NAME=value"):
// children a test's fake tools left running, found without knowing their pids.
inline QList<pid_t> processesWithEnvironment(const QByteArray& entry)
{
    QList<pid_t> found;
    const QByteArray wanted = entry + '\0';
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number || pid == ::getpid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray block = '\0' + environ.readAll();
        if (block.contains('\0' + wanted) && processAlive(pid))
            found.append(pid);
    }
    return found;
}

// Ends a process a test deliberately left behind.
inline void killLeftover(pid_t pid)
{
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

// Waits (running the event loop) until a process that was sent a signal has gone.
inline bool goneSoon(pid_t pid)
{
    return waitFor([pid] { return !processAlive(pid); }, std::chrono::seconds(30));
}

// Sets an environment variable of this process (and so of every child) for one scope.
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
};

// The engine folder of the source tree: from ORVANE_SOURCE_DIR, else found above the test binary.
inline QString engineRoot()
{
    const QString source = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/resources/engine");
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFile::exists(dir.filePath(QStringLiteral("resources/engine/bin/corvathane.sh"))))
            return dir.filePath(QStringLiteral("resources/engine"));
    } while (dir.cdUp());
    return QString();
}

// Runs git with the arguments in `folder`, off the main thread.
inline CommandResult git(const QString& folder, const QStringList& args)
{
    QStringList all{folder};
    all += args;
    return runOffMain({.script = QStringLiteral("d=$1; shift; git -C \"$d\" \"$@\""), .args = all, .timeout = 30});
}

} // namespace orvane::test
