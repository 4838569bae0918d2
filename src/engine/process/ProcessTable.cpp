/*
 * Answers questions about running processes by reading /proc and inspecting argument vectors. The
 * pid listing feeds both the argv snapshot and the parent map behind the descendant walk, while
 * the rsync finder works on a snapshot its caller passes in. A pid can vanish between being listed
 * and being read, so a failed read becomes an empty optional or a skipped entry.
 */
#include "engine/process/ProcessTable.h"

#include "base/FilePaths.h"
#include "base/LiveProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>

#include <unistd.h>

namespace orvane {

namespace {

bool isInterpreter(const QString& name)
{
    static const QStringList interpreters{QStringLiteral("bash"), QStringLiteral("sh"), QStringLiteral("zsh"),
                                          QStringLiteral("dash"), QStringLiteral("ksh"), QStringLiteral("env")};
    return interpreters.contains(name);
}

} // namespace

QList<qint32> ProcessTable::allPIDs()
{
    QList<qint32> pids;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool numeric = false;
        const qint32 pid = name.toInt(&numeric);
        if (numeric && pid > 0)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

QStringList ProcessTable::parseCommandLine(const QByteArray& bytes)
{
    QStringList args;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\0', start);
        // The last argument is kept even without a closing NUL, and a closing NUL adds no empty
        // one: "a\0\0b\0" gives "a", "" and "b".
        if (end < 0)
            end = bytes.size();
        args.append(QString::fromUtf8(bytes.constData() + start, end - start));
        start = end + 1;
    }
    return args;
}

std::optional<QStringList> ProcessTable::argv(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseCommandLine(file.readAll());
}

QList<ProcessTable::Entry> ProcessTable::entries()
{
    QList<Entry> out;
    for (const qint32 pid : allPIDs()) {
        auto args = argv(pid);
        if (args && !args->isEmpty())
            out.append(Entry{pid, std::move(*args)});
    }
    return out;
}

std::optional<QString> ProcessTable::currentDirectory(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    char buffer[PATH_MAX];
    const QByteArray link = QStringLiteral("/proc/%1/cwd").arg(pid).toLatin1();
    // readlink adds no terminating NUL, so the string below is built from the returned length.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0)
        return std::nullopt;
    return QString::fromUtf8(buffer, n);
}

std::optional<QString> ProcessTable::commandLine(qint32 pid)
{
    const auto args = argv(pid);
    if (!args || args->isEmpty())
        return std::nullopt;
    return args->join(QLatin1Char(' '));
}

bool ProcessTable::runsScript(qint32 pid, const QString& scriptName)
{
    if (!LiveProcess::runs(pid))
        return false;
    const auto args = argv(pid);
    if (!args)
        return false;
    // Matches at any position, so "/bin/bash /opt/x/run.sh" is found by "run.sh" although argv[0]
    // is the shell.
    return std::any_of(args->begin(), args->end(), [&](const QString& a) { return FilePaths::lastComponent(a) == scriptName; });
}

QString ProcessTable::resolvedPath(const QString& path)
{
    QString expanded = path;
    // Only the current user's home is expanded: "~/a" becomes home + "/a", while "~name/a" is
    // passed on unchanged.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    return FilePaths::resolvedExisting(expanded);
}

bool ProcessTable::isInside(const QString& path, const QString& folder)
{
    return FilePaths::isInside(resolvedPath(path), resolvedPath(folder), FilePaths::FolderItself::Inside);
}

std::optional<QString> ProcessTable::scriptPath(const QStringList& argv)
{
    if (argv.isEmpty())
        return std::nullopt;
    QString program = FilePaths::lastComponent(argv.first());
    // A login shell carries a leading dash in argv[0], as in "-bash"; it is dropped only when an
    // interpreter name follows.
    if (program.startsWith(QLatin1Char('-')) && isInterpreter(program.mid(1)))
        program = program.mid(1);
    else if (!isInterpreter(program))
        return argv.first();

    qsizetype first = -1;
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        if (arg == QLatin1String("-c"))
            return std::nullopt;
        if (!arg.startsWith(QLatin1Char('-'))) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return std::nullopt;
    if (program != QLatin1String("env"))
        return argv.at(first);
    // env takes NAME=value words before the command; a word starting with "/" is a path even if it
    // contains "=". For "env A=1 bash /x/run.sh", i stops at "bash" and the recursive call returns
    // "/x/run.sh". i is at least 1, so the list shrinks and the recursion ends.
    qsizetype i = first;
    while (i < argv.size() && argv.at(i).contains(QLatin1Char('=')) && !argv.at(i).startsWith(QLatin1Char('/')))
        ++i;
    if (i >= argv.size())
        return std::nullopt;
    return scriptPath(argv.mid(i));
}

std::optional<qint32> ProcessTable::parentInStat(const QByteArray& stat)
{
    // "PID (COMM) STATE PPID ...": the name may hold blanks and parentheses, so read after the last ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // simplified() strips the blank after ")", so index 0 is the state and index 1 the parent: "42
    // (a) b) S 7 1" gives 7.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool numeric = false;
    const qint32 parent = fields.at(1).toInt(&numeric);
    if (!numeric)
        return std::nullopt;
    return parent;
}

QList<qint32> ProcessTable::descendants(qint32 pid)
{
    // One pass over /proc inverts the child-to-parent links, so the walk below reads no more
    // files.
    QHash<qint32, QList<qint32>> children;
    for (const qint32 candidate : allPIDs()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        if (const auto parent = parentInStat(stat.read(4096)))
            children[*parent].append(candidate);
    }
    QList<qint32> ordered;
    // Starting with pid keeps it out of the result; the set also ends the walk if pids reused
    // during the pass make the links form a loop.
    QSet<qint32> seen{pid};
    const std::function<void(qint32)> visit = [&](qint32 parent) {
        for (const qint32 child : children.value(parent)) {
            if (seen.contains(child))
                continue;
            seen.insert(child);
            visit(child);
            // Appended after the recursion: if 1 has children 2 and 3, and 2 has child 4, the
            // result is 4, 2, 3.
            ordered.append(child);
        }
    };
    visit(pid);
    return ordered;
}

QList<qint32> ProcessTable::rsyncProcesses(const QString& folder, const QList<Entry>& entries)
{
    QList<qint32> pids;
    for (const Entry& entry : entries) {
        const auto script = scriptPath(entry.argv);
        if (!script || FilePaths::lastComponent(*script) != QLatin1String("rsync"))
            continue;
        for (qsizetype i = 1; i < entry.argv.size(); ++i) {
            if (!entry.argv.at(i).startsWith(QLatin1Char('/')))
                continue;
            if (isInside(entry.argv.at(i), folder)) {
                pids.append(entry.pid);
                // One match is enough; stopping here lists the pid once even if source and
                // destination both lie in the folder.
                break;
            }
        }
    }
    return pids;
}

} // namespace orvane
