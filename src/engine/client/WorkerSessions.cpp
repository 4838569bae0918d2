#include "engine/client/WorkerSessions.h"

#include "base/FilePaths.h"
#include "persistence/PrivateTempFolder.h"
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

namespace orvane {

namespace {

// Counts the processes below the session's first pane whose command line holds the shell
// snapshot marker, each at its outermost such process, climbing at most 30 parents.
constexpr auto kCommandCountScript = R"sh(pid=$(tmux list-panes -t "=$1" -F '#{pane_pid}' 2>/dev/null | head -1)
if [ -z "$pid" ]; then
  echo 0
  exit 0
fi
ps -axo pid=,ppid=,command= | awk -v root="$pid" '
{ p = $1; parent[p] = $2; $1 = ""; $2 = ""; cmd[p] = $0 }
END {
  marker = "/shell-snapshots/snapshot-"
  n = 0
  for (p in cmd) {
    if (index(cmd[p], marker) == 0) continue
    q = parent[p]
    if ((q in cmd) && index(cmd[q], marker) > 0) continue
    c = p
    steps = 0
    while (c != root && (c in cmd) && steps < 30) { c = parent[c]; steps++ }
    if (c == root) n++
  }
  print n
}')sh";

// How Linux names the current folder of a process whose folder was deleted.
const QString kDeletedSuffix = QStringLiteral(" (deleted)");

RunRequest request(const QString& script, QStringList args = {})
{
    return RunRequest{.script = script, .args = std::move(args), .timeout = WorkerSessions::kTimeout};
}

bool pathExists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

// ---- the runs ----------------------------------------------------------------------------

RunRequest WorkerSessions::captureRequest(const QString& session, int lines)
{
    return request(QStringLiteral("tmux capture-pane -pt \"=$1:\" -S -%1 2>/dev/null || true").arg(lines), {session});
}

RunRequest WorkerSessions::hasSessionRequest(const QString& session)
{
    return request(QStringLiteral("tmux has-session -t \"=$1\" 2>/dev/null && echo yes || true"), {session});
}

RunRequest WorkerSessions::killRequest(const QString& session)
{
    return request(QStringLiteral("tmux kill-session -t \"=$1\" 2>/dev/null || echo ok"), {session});
}

RunRequest WorkerSessions::commandCountRequest(const QString& session)
{
    return request(QString::fromLatin1(kCommandCountScript), {session});
}

RunRequest WorkerSessions::paneListingRequest()
{
    return request(QStringLiteral("tmux list-panes -a -F '#{session_name}|#{pane_current_path}' 2>/dev/null || true"));
}

// ---- reductions ----------------------------------------------------------------------------

bool WorkerSessions::sessionExists(const CommandResult& result)
{
    return result.stdout.contains(QStringLiteral("yes"));
}

qint64 WorkerSessions::commandCount(const CommandResult& result)
{
    const QString text = result.stdout.trimmed();
    qsizetype digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 0 && (c == u'+' || c == u'-'))
            continue;
        if (c < u'0' || c > u'9')
            return 0;
        ++digits;
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

CommandResult WorkerSessions::noSessionResult()
{
    CommandResult result;
    result.stderr = QStringLiteral("no session");
    result.exitCode = -1;
    result.launched = false;
    result.endedBy = CommandEnd::exited();
    return result;
}

QStringList WorkerSessions::orphanSessions(const QString& paneListing, const QString& tempFolder)
{
    const QString temp = FilePaths::resolvedExisting(tempFolder);

    QStringList names;
    QSet<QString> seen;
    for (const QString& line : paneListing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QString session = line.left(bar);
        QString folder = line.mid(bar + 1);
        if (!session.startsWith(kSessionPrefix) || seen.contains(session))
            continue;
        // Linux reports the folder of a process whose folder was deleted with this suffix.
        if (folder.endsWith(kDeletedSuffix) && !pathExists(folder))
            folder.chop(kDeletedSuffix.size());
        else if (pathExists(folder))
            continue;
        if (folder.isEmpty() || !FilePaths::isInside(FilePaths::resolvedExisting(folder), temp, FilePaths::FolderItself::Outside))
            continue;
        seen.insert(session);
        names.append(session);
    }
    return names;
}

// ---- asynchronous --------------------------------------------------------------------------

void WorkerSessions::capturePane(const QString& session, int lines, QObject* context, std::function<void(const QString&)> done)
{
    ProcessRunner::run(captureRequest(session, lines), context,
                       [done = std::move(done)](const CommandResult& result) { done(result.stdout); });
}

void WorkerSessions::hasSession(const QString& session, QObject* context, std::function<void(bool)> done)
{
    ProcessRunner::run(hasSessionRequest(session), context,
                       [done = std::move(done)](const CommandResult& result) { done(sessionExists(result)); });
}

void WorkerSessions::killSession(const QString& session, QObject* context, std::function<void(const CommandResult&)> done)
{
    if (session.isEmpty()) {
        // Answered through the event loop, as a run would be, and only while the context lives.
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(noSessionResult()); }, Qt::QueuedConnection);
        return;
    }
    ProcessRunner::run(killRequest(session), context, std::move(done));
}

void WorkerSessions::runningCommandCount(const QString& session, QObject* context, std::function<void(qint64)> done)
{
    if (session.isEmpty()) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(0); }, Qt::QueuedConnection);
        return;
    }
    ProcessRunner::run(commandCountRequest(session), context,
                       [done = std::move(done)](const CommandResult& result) { done(commandCount(result)); });
}

namespace {

// Ends the named sessions one after another, then answers the count of clean endings.
void killInTurn(std::shared_ptr<QStringList> names, int ended, QPointer<QObject> context, std::function<void(int)> done)
{
    if (!context)
        return;
    if (names->isEmpty()) {
        done(ended);
        return;
    }
    const QString next = names->takeFirst();
    WorkerSessions::killSession(next, context, [names, ended, context, done = std::move(done)](const CommandResult& result) mutable {
        killInTurn(names, ended + (result.launched && result.exitCode == 0 ? 1 : 0), context, std::move(done));
    });
}

} // namespace

void WorkerSessions::sweepOrphanSessions(const QString& tempFolder, QObject* context, std::function<void(int)> done)
{
    QPointer<QObject> guard(context);
    ProcessRunner::run(paneListingRequest(), context, [tempFolder, guard, done = std::move(done)](const CommandResult& result) mutable {
        if (!result.launched) {
            done(0);
            return;
        }
        auto names = std::make_shared<QStringList>(orphanSessions(result.stdout, tempFolder));
        killInTurn(names, 0, guard, std::move(done));
    });
}

// ---- blocking ----------------------------------------------------------------------------

QString WorkerSessions::capturePaneAndWait(const QString& session, int lines)
{
    return ProcessRunner::runAndWait(captureRequest(session, lines)).stdout;
}

bool WorkerSessions::hasSessionAndWait(const QString& session)
{
    return sessionExists(ProcessRunner::runAndWait(hasSessionRequest(session)));
}

CommandResult WorkerSessions::killSessionAndWait(const QString& session)
{
    if (session.isEmpty())
        return noSessionResult();
    return ProcessRunner::runAndWait(killRequest(session));
}

qint64 WorkerSessions::runningCommandCountAndWait(const QString& session)
{
    if (session.isEmpty())
        return 0;
    return commandCount(ProcessRunner::runAndWait(commandCountRequest(session)));
}

void WorkerSessions::sweepOrphanSessions(QObject* context, std::function<void(int)> done)
{
    const auto temp = PrivateTempFolder::path();
    if (!temp) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(0); }, Qt::QueuedConnection);
        return;
    }
    sweepOrphanSessions(*temp, context, std::move(done));
}

int WorkerSessions::sweepOrphanSessionsAndWait(const QString& tempFolder)
{
    const CommandResult listing = ProcessRunner::runAndWait(paneListingRequest());
    if (!listing.launched)
        return 0;
    int ended = 0;
    for (const QString& name : orphanSessions(listing.stdout, tempFolder)) {
        const CommandResult result = killSessionAndWait(name);
        if (result.launched && result.exitCode == 0)
            ++ended;
    }
    return ended;
}

} // namespace orvane
