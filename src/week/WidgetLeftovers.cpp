/*
 * Scans /proc and sends SIGTERM to processes that were launched from a given path but no longer
 * run the file lying there now. The path comes from expectedPath and is handed to endLeftOvers,
 * which walks the process ids and tests name, launch path, owner and running executable in that
 * order. Nothing is kept between calls, and a process that exits midway fails one of the tests or
 * the signal itself and is not counted.
 */
#include "week/WidgetLeftovers.h"

#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvane {

namespace {

// /proc files are small but others' to write: read a bounded amount.
QByteArray leftoverProcFile(int pid, const char* name, qint64 limit)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

bool leftoverOwnedByMe(int pid)
{
    struct stat info {};
    const QByteArray path = QStringLiteral("/proc/%1").arg(pid).toLocal8Bit();
    return ::stat(path.constData(), &info) == 0 && info.st_uid == ::getuid();
}

} // namespace

std::optional<QString> WidgetLeftovers::expectedPath(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(kExecutable)));
    if (!file.isFile())
        return std::nullopt;
    // Symbolic links are resolved here as in launchPath; the two results are compared as plain
    // strings, so both must be built the same way.
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

QList<int> WidgetLeftovers::allProcessIDs()
{
    QList<int> ids;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool number = false;
        const int pid = name.toInt(&number);
        if (number && pid > 0)
            ids << pid;
    }
    return ids;
}

std::optional<QString> WidgetLeftovers::launchPath(int pid)
{
    const QByteArray arguments = leftoverProcFile(pid, "cmdline", 64 * 1024);
    // Arguments in cmdline end in NUL bytes. An empty file, as kernel threads have, gives -1 and
    // therefore no path.
    const qsizetype end = arguments.indexOf('\0');
    if (end <= 0)
        return std::nullopt;
    const QString first = QString::fromUtf8(arguments.left(end));
    if (!first.startsWith(u'/'))
        return std::nullopt;
    // A removed executable has no canonical path, so its cleaned literal path is used and can
    // still equal the expected one.
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(first) : canonical;
}

int WidgetLeftovers::endLeftOvers(const QString& expected)
{
    if (expected.isEmpty() || !expected.startsWith(u'/'))
        return 0;
    const QByteArray comm = QByteArray(kExecutable).left(15);
    const int own = int(::getpid());
    int ended = 0;
    for (const int pid : allProcessIDs()) {
        if (pid == own)
            continue;
        // The kernel ends comm with a newline, which trimmed() removes before the comparison.
        if (leftoverProcFile(pid, "comm", 64).trimmed() != comm)
            continue;
        const std::optional<QString> launched = launchPath(pid);
        if (!launched || *launched != expected || !leftoverOwnedByMe(pid))
            continue;
        // The running executable: the file at the expected path is the current widget; a
        // replaced one reads "… (deleted)", or the path now resolves elsewhere.
        const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!running.isEmpty() && QFileInfo(running).canonicalFilePath() == expected)
            continue;
        if (::kill(pid, SIGTERM) != 0)
            continue;
        ++ended;
        qCInfo(lcLifecycle) << "ended a widget process left over from before an update (pid" << pid << ")";
    }
    return ended;
}

} // namespace orvane
