/*
 * Reads processes from /proc and works out which script each one runs and whether its paths lie in
 * a given folder. The argument list is the base of nearly everything: entries collects it for all
 * processes, scriptPath finds the program behind a shell or env, and rsyncProcesses joins that
 * with isInside. A process can end between being listed and being read, so such reads give an
 * empty optional and the process is skipped.
 */
#include "engine/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace orvane {

namespace {

QString processLastComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

std::optional<QString> realPath(const QString& path)
{
    char buffer[PATH_MAX];
    // realpath fails for a path that does not exist, which resolvedPath uses to find the part that
    // does.
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QFile::decodeName(buffer);
}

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
        // /proc also holds folders that are no processes, such as "sys"; their names do not
        // convert.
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
        // Each argument ends with a null byte, so "a\0\0b\0" gives "a", "" and "b": an empty
        // argument is kept, and the final null adds none. A last argument without its null is
        // taken up to the end.
        qsizetype end = bytes.indexOf('\0', start);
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
    // Kernel threads have an empty command line, which gives an empty list rather than no value;
    // entries leaves those out.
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
    // readlink adds no terminating null, so the string is built from the returned length.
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
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing and only tests for the process; EPERM means that it exists but
    // belongs to another user.
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    const auto args = argv(pid);
    if (!args)
        return false;
    return std::any_of(args->begin(), args->end(), [&](const QString& a) { return processLastComponent(a) == scriptName; });
}

// Resolves links even when the end of the path does not exist yet: it drops components until the
// rest resolves, then puts them back. With /link pointing to /data, "/link/new/a.txt" becomes
// "/data/new/a.txt" although "new" is missing.
QString ProcessTable::resolvedPath(const QString& path)
{
    QString expanded = path;
    // Only the user's own home is expanded; a form like "~name" stays as it is.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    const QString standard = QDir::cleanPath(expanded);
    if (auto real = realPath(standard))
        return *real;
    if (standard == QLatin1String("/"))
        return standard;
    QStringList removed;
    QString head = standard;
    while (true) {
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return standard;
        removed.prepend(head.mid(slash + 1));
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
        if (head.isEmpty())
            return standard;
        if (auto real = realPath(head)) {
            QString joined = *real + QLatin1Char('/') + removed.join(QLatin1Char('/'));
            // When only the root resolves, joining gives "//name", which is reduced to one slash.
            while (joined.contains(QLatin1String("//")))
                joined.replace(QLatin1String("//"), QLatin1String("/"));
            return joined;
        }
        if (head == QLatin1String("/"))
            return standard;
    }
}

bool ProcessTable::isInside(const QString& path, const QString& folder)
{
    const QString resolved = resolvedPath(path);
    const QString root = resolvedPath(folder);
    if (resolved == root)
        return true;
    // The closing slash keeps "/data/ab" from counting as inside "/data/a"; the root folder has
    // one already.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return resolved.startsWith(prefix);
}

// Finds what a command line really runs: {"/bin/bash", "-e", "/opt/run.sh"} gives "/opt/run.sh",
// and a program that is no interpreter gives its own first argument.
std::optional<QString> ProcessTable::scriptPath(const QStringList& argv)
{
    if (argv.isEmpty())
        return std::nullopt;
    QString program = processLastComponent(argv.first());
    // A login shell has a dash before its name, as in "-bash".
    if (program.startsWith(QLatin1Char('-')) && isInterpreter(program.mid(1)))
        program = program.mid(1);
    else if (!isInterpreter(program))
        return argv.first();

    qsizetype first = -1;
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        // What follows -c is command text, not a file.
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
    qsizetype i = first;
    // Skips env's assignments: in {"env", "A=1", "bash", "run.sh"} it stops at "bash", and the
    // call below then finds "run.sh". An argument starting with a slash is a path even if it
    // contains "=".
    while (i < argv.size() && argv.at(i).contains(QLatin1Char('=')) && !argv.at(i).startsWith(QLatin1Char('/')))
        ++i;
    if (i >= argv.size())
        return std::nullopt;
    // The list is shorter by at least one each time, so the recursion ends.
    return scriptPath(argv.mid(i));
}

QList<qint32> ProcessTable::rsyncProcesses(const QString& folder, const QList<Entry>& entries)
{
    QList<qint32> pids;
    for (const Entry& entry : entries) {
        const auto script = scriptPath(entry.argv);
        if (!script || processLastComponent(*script) != QLatin1String("rsync"))
            continue;
        for (qsizetype i = 1; i < entry.argv.size(); ++i) {
            // Relative arguments are passed over, since they would be resolved against this
            // process's working directory, not that of rsync.
            if (!entry.argv.at(i).startsWith(QLatin1Char('/')))
                continue;
            if (isInside(entry.argv.at(i), folder)) {
                pids.append(entry.pid);
                // One matching path is enough, and stopping here lists the process once.
                break;
            }
        }
    }
    return pids;
}

} // namespace orvane
