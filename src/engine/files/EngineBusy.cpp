#include "engine/files/EngineBusy.h"

#include "base/FilePaths.h"
#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/UiText.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

namespace orvane {

namespace {

bool isBusy(const SupervisorInstance& i) { return i.workerStatus == QStringLiteral("busy"); }
bool inReview(const SupervisorInstance& i) { return i.reviewActive || i.auditState == QStringLiteral("audit_running"); }
bool undelivered(const SupervisorInstance& i) { return i.queuedWork || i.preparing; }
bool supervised(const SupervisorInstance& i) { return i.watchdogAlive; }

// Still the same process: its arguments can be read and it still runs an engine script of
// the folder.
bool qualifies(const EngineBusy::Leftover& leftover, const QString& engineFolder)
{
    const auto argv = ProcessTable::argv(leftover.pid);
    if (!argv || argv->isEmpty())
        return false;
    const auto found = EngineBusy::leftoverProcesses(engineFolder, {ProcessTable::Entry{leftover.pid, *argv}},
                                                     &ProcessTable::currentDirectory);
    return std::any_of(found.begin(), found.end(), [&](const EngineBusy::Leftover& l) { return l.pid == leftover.pid; });
}

QList<EngineBusy::Leftover> stillQualifying(const QList<EngineBusy::Leftover>& leftovers, const QString& engineFolder)
{
    QList<EngineBusy::Leftover> kept;
    for (const auto& leftover : leftovers) {
        if (qualifies(leftover, engineFolder))
            kept.append(leftover);
    }
    return kept;
}

} // namespace

bool EngineBusy::isBackgroundScript(const QString& name)
{
    return name == QLatin1String("watchdog.sh") || name == QLatin1String("message-pump.sh") || name == QLatin1String("pipeline.sh");
}

QList<EngineBusy::Leftover> EngineBusy::leftoverProcesses(const QString& engineFolder, const QList<ProcessTable::Entry>& entries,
                                                          const std::function<std::optional<QString>(qint32)>& currentDirectory)
{
    QList<Leftover> found;
    for (const auto& entry : entries) {
        const auto script = ProcessTable::scriptPath(entry.argv);
        if (!script)
            continue;
        const QString name = FilePaths::lastComponent(*script);
        if (!isBackgroundScript(name))
            continue;
        QString path = *script;
        if (!path.startsWith(QLatin1Char('/'))) {
            const auto folder = currentDirectory ? currentDirectory(entry.pid) : std::nullopt;
            if (!folder)
                continue;
            path = *folder + QLatin1Char('/') + path;
        }
        if (ProcessTable::isInside(path, engineFolder))
            found.append(Leftover{entry.pid, name});
    }
    return found;
}

std::optional<EngineBusy::Blocker> EngineBusy::blockers(const std::vector<SupervisorInstance>& instances,
                                                        const LeftoverSupplier& leftovers, const SessionSupplier& sessions)
{
    QList<Holder> holders;
    for (const auto& i : instances) {
        if (isBusy(i) || inReview(i) || undelivered(i) || supervised(i))
            holders.append(Holder{FilePaths::lastComponent(i.projectPath), i.projectPath, i.session});
    }
    const struct {
        bool (*matches)(const SupervisorInstance&);
        const char* phrase;
    } passes[] = {
        {isBusy, "“%@” is working"},
        {inReview, "“%@” is being reviewed"},
        {undelivered, "“%@” has a message it has not delivered yet"},
        {supervised, "“%@” is still being supervised"},
    };
    for (const auto& pass : passes) {
        const auto it = std::find_if(instances.begin(), instances.end(), pass.matches);
        if (it != instances.end())
            return Blocker{uiText(pass.phrase, {FilePaths::lastComponent(it->projectPath)}), holders, {}, {}};
    }

    const QList<Leftover> left = leftovers ? leftovers() : QList<Leftover>{};
    const QStringList open = sessions ? sessions() : QStringList{};
    if (!left.isEmpty())
        return Blocker{uiText("a %@ from an earlier run is still going", {left.first().name}), {}, left, open};
    if (!open.isEmpty())
        return Blocker{uiText("a worker session is still open in tmux"), {}, {}, open};
    return std::nullopt;
}

QList<EngineBusy::Leftover> EngineBusy::installedEngineLeftovers()
{
    return leftoverProcesses(EngineHome::current().installedEngine(), ProcessTable::entries(), &ProcessTable::currentDirectory);
}

QStringList EngineBusy::workerSessionNames(const QString& listing)
{
    QStringList names;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        QString name = line;
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        if (name.startsWith(QLatin1String("corvathane-")))
            names.append(name);
    }
    return names;
}

QStringList EngineBusy::orphanSessions()
{
    // No login shell: whatever the user's login files print must not read as a session.
    const CommandResult result = ProcessRunner::runAndWait(RunRequest{
        .script = QStringLiteral("tmux list-sessions -F '#S' 2>/dev/null"),
        .timeout = 10,
    });
    if (!result.launched || !result.endedBy.isExited() || result.exitCode != 0)
        return {};
    return workerSessionNames(result.stdout);
}

std::optional<EngineBusy::Blocker> EngineBusy::waitForBlockersNow(const InstanceReader& instances, int readings,
                                                                  const LeftoverSupplier& leftovers,
                                                                  const SessionSupplier& sessions, const Pause& pause)
{
    const int n = std::max(readings, 1);
    std::optional<Blocker> blocker;
    for (int reading = 1; reading <= n; ++reading) {
        blocker = blockers(instances ? instances() : std::vector<SupervisorInstance>{}, leftovers, sessions);
        if (!blocker)
            return std::nullopt;
        if (reading < n && pause)
            pause(kReadingPause);
    }
    return blocker;
}

void EngineBusy::waitForBlockers(InstanceReader instances, int readings, QObject* context,
                                 std::function<void(const std::optional<Blocker>&)> done)
{
    runInBackground(
        nullptr, context,
        [instances = std::move(instances), readings] {
            return waitForBlockersNow(instances, readings, &EngineBusy::installedEngineLeftovers, &EngineBusy::orphanSessions,
                                      [](std::chrono::milliseconds pause) { QThread::msleep(pause.count()); });
        },
        [done = std::move(done)](const std::optional<Blocker>& blocker) {
            if (done)
                done(blocker);
        });
}

QList<EngineBusy::Leftover> EngineBusy::waitForLeftoversNow(const QList<Leftover>& leftovers, const QString& engineFolder,
                                                            double limit)
{
    QList<Leftover> kept = stillQualifying(leftovers, engineFolder);
    for (const auto& leftover : kept)
        ::kill(leftover.pid, SIGTERM);
    const QDeadlineTimer deadline(static_cast<qint64>(std::max(limit, 0.0) * 1000));
    while (!kept.isEmpty()) {
        if (deadline.hasExpired()) {
            // Re-qualified right before the signal: a pid reused meanwhile is left alone.
            for (const auto& leftover : kept) {
                if (qualifies(leftover, engineFolder))
                    ::kill(leftover.pid, SIGKILL);
            }
            break;
        }
        QThread::msleep(kLeftoverPoll.count());
        kept = stillQualifying(kept, engineFolder);
    }
    QThread::msleep(kLeftoverPoll.count());
    return stillQualifying(kept, engineFolder);
}

void EngineBusy::waitForLeftovers(QList<Leftover> leftovers, QString engineFolder, double limit, QObject* context,
                                  std::function<void(const QList<Leftover>&)> done)
{
    runInBackground(
        nullptr, context,
        [leftovers = std::move(leftovers), engineFolder = std::move(engineFolder), limit] {
            return waitForLeftoversNow(leftovers, engineFolder, limit);
        },
        [done = std::move(done)](const QList<Leftover>& remaining) {
            if (done)
                done(remaining);
        });
}

} // namespace orvane
