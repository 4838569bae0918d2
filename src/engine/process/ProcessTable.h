#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

// The running processes, read straight from /proc (no child process is started): each
// process's argument vector and current folder, which script a command line runs, and paths
// compared after resolving symbolic links. The list is read afresh on every call; take one
// `entries()` and hand it to the finders. A process that ends meanwhile or may not be
// inspected simply drops out. Any thread.
class ProcessTable final {
public:
    struct Entry {
        qint32 pid = 0;
        QStringList argv; // never empty in a list made here

        bool operator==(const Entry&) const = default;
    };

    // The numeric entries of /proc above 0, ascending.
    [[nodiscard]] static QList<qint32> allPIDs();
    // /proc/PID/cmdline split at its NUL bytes, each argument decoded as UTF-8 with
    // replacement; none when it cannot be read (empty for a kernel thread or a zombie).
    [[nodiscard]] static std::optional<QStringList> argv(qint32 pid);
    // The saved arguments as NUL-separated bytes, as /proc/PID/cmdline holds them.
    [[nodiscard]] static QStringList parseCommandLine(const QByteArray& bytes);
    // Every process whose argument vector could be read and is not empty, in pid order.
    [[nodiscard]] static QList<Entry> entries();
    // The target of /proc/PID/cwd; none when it cannot be read or is empty.
    [[nodiscard]] static std::optional<QString> currentDirectory(qint32 pid);
    // The arguments joined by blanks; none when they cannot be read or there are none.
    [[nodiscard]] static std::optional<QString> commandLine(qint32 pid);
    // True when the process exists (lack of permission to signal it counts as existing) and
    // one of its arguments has `scriptName` as its last path component, so a recorded pid
    // that the system has since given to another program does not count.
    [[nodiscard]] static bool runsScript(qint32 pid, const QString& scriptName);

    // "~" expanded, "." and ".." applied, then realpath; a path whose tail does not exist yet
    // is resolved through its deepest existing folder.
    [[nodiscard]] static QString resolvedPath(const QString& path);
    // True when `path` resolves to `folder` or to something inside it (the "/" boundary
    // counts: "engine-old" is not inside "engine").
    [[nodiscard]] static bool isInside(const QString& path, const QString& folder);
    // The file a command line runs: argv[0] unless it is a shell or env, else the first
    // argument after the options; none for inline code ("-c") or options only.
    [[nodiscard]] static std::optional<QString> scriptPath(const QStringList& argv);

    // Every descendant of `pid`, each one's own descendants before it, so the list runs
    // deepest first; a child's descendants come before its next sibling. Parents are read from
    // /proc/PID/stat; processes that end meanwhile drop out.
    [[nodiscard]] static QList<qint32> descendants(qint32 pid);
    // The parent named by the text of /proc/PID/stat; none when it cannot be read.
    [[nodiscard]] static std::optional<qint32> parentInStat(const QByteArray& stat);

    // rsync processes with an absolute argument that is `folder` or lies inside it.
    [[nodiscard]] static QList<qint32> rsyncProcesses(const QString& folder, const QList<Entry>& entries);
};

} // namespace orvane
