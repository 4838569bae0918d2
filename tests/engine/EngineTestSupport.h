#pragma once

#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <future>

#include <csignal>
#include <sys/types.h>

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

} // namespace orvane::test
