#include "chat/repair/RepairProcess.h"

#include "base/BoundedFile.h"
#include "base/LiveProcess.h"
#include "base/WholeFileWrite.h"
#include "model/common/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace orvane::RepairProcess {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024;

std::optional<QByteArray> readSmall(const QString& path)
{
    // Never waits on a pipe put under the name.
    return BoundedFile::readHead(path, kMaxFileBytes);
}

} // namespace

std::optional<Identity> identity(qint64 pid)
{
    // A zombie keeps its stat line but has ended.
    if (pid < 2 || !LiveProcess::runs(pid))
        return std::nullopt;
    const std::optional<quint64> start = LiveProcess::startTicks(pid);
    const std::optional<QByteArray> cmdline = readSmall(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!start || !cmdline)
        return std::nullopt;
    return Identity{pid, *start, *cmdline};
}

QString pidFilePath(const QString& stateDir, const QUuid& incidentID)
{
    return QDir(stateDir).filePath(QStringLiteral("repairs/") + json::uuidText(incidentID).toUpper()
                                   + QStringLiteral(".pid"));
}

QString cancelMarkerPath(const QString& pidFile)
{
    return pidFile + QStringLiteral(".cancelled");
}

bool writePidFile(const QString& path, qint64 pid)
{
    const std::optional<Identity> id = identity(pid);
    if (!id)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return !WholeFileWrite::writeFile(path,
                                      QByteArray::number(pid) + '\n' + QByteArray::number(id->startTicks) + '\n'
                                          + id->commandLine.toHex() + '\n',
                                      WholeFileWrite::Mode::Kept);
}

std::optional<qint64> verifiedPid(const QString& path)
{
    const std::optional<QByteArray> bytes = readSmall(path);
    if (!bytes)
        return std::nullopt;
    const QList<QByteArray> tokens = bytes->simplified().split(' ');
    bool ok = false;
    const qint64 pid = tokens.value(0).toLongLong(&ok);
    // The command line may be empty: a process caught while its program starts has none yet.
    if (!ok || pid < 2 || tokens.size() < 2)
        return std::nullopt;
    bool startOk = false;
    const quint64 start = tokens.at(1).toULongLong(&startOk);
    // The start time alone tells a reused pid apart. The command line stays in the file for
    // whoever reads it, but is not compared: a pid recorded the moment its process was forked
    // still shows the parent's command line until the agent's program replaces it.
    const std::optional<Identity> now = identity(pid);
    if (!startOk || !now || now->startTicks != start)
        return std::nullopt;
    return pid;
}

bool terminate(const QString& path)
{
    const std::optional<qint64> pid = verifiedPid(path);
    if (!pid)
        return false;
    const auto p = static_cast<pid_t>(*pid);
    if (::getpgid(p) == p)
        ::kill(-p, SIGTERM);
    return ::kill(p, SIGTERM) == 0;
}

} // namespace orvane::RepairProcess
