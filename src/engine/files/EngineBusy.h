#pragma once

#include "engine/process/ProcessTable.h"
#include "model/snapshot/EngineInstance.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

// What still uses the engine before it is replaced or its leftovers are cleared away: busy
// instances, engine scripts left over from earlier runs, and workers' open tmux sessions,
// turned into one blocker with a phrase for the user. Also ends leftover processes on request.
class EngineBusy final {
public:
    struct Holder {
        QString name; // the last path component of the project folder
        QString projectPath;
        QString session;
        bool operator==(const Holder&) const = default;
    };
    struct Leftover {
        qint32 pid = 0;
        QString name; // the engine script's file name
        bool operator==(const Leftover&) const = default;
    };
    // Found from instances: holders only. From leftovers: leftovers and the sessions found
    // with them. From sessions: sessions only.
    struct Blocker {
        QString text;
        QList<Holder> holders;
        QList<Leftover> leftovers;
        QStringList orphanSessions;
        bool operator==(const Blocker&) const = default;
    };

    using LeftoverSupplier = std::function<QList<Leftover>()>;
    using SessionSupplier = std::function<QStringList()>;
    using InstanceReader = std::function<std::vector<SupervisorInstance>()>;
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // The engine background scripts a leftover runs.
    [[nodiscard]] static bool isBackgroundScript(const QString& name);

    // Processes of `entries` that run watchdog.sh, message-pump.sh or pipeline.sh from inside
    // `engineFolder` (a relative script path is joined to the process's current folder).
    [[nodiscard]] static QList<Leftover> leftoverProcesses(const QString& engineFolder, const QList<ProcessTable::Entry>& entries,
                                                           const std::function<std::optional<QString>(qint32)>& currentDirectory);

    // The first reason that holds, in this order: a busy worker, a review or audit, a
    // message not delivered yet, a watchdog; then leftovers; then open sessions. Suppliers
    // are called only when no instance holds the engine. Runs the suppliers on the calling
    // thread: the default session supplier runs tmux, so keep this off the main thread.
    [[nodiscard]] static std::optional<Blocker> blockers(const std::vector<SupervisorInstance>& instances,
                                                         const LeftoverSupplier& leftovers, const SessionSupplier& sessions);

    // Leftovers of the installed engine folder.
    [[nodiscard]] static QList<Leftover> installedEngineLeftovers();
    // Open worker sessions: "tmux list-sessions" through the process runner, limited to 10 s,
    // names beginning "corvathane-" kept. Anything that goes wrong gives an empty list. On
    // the calling thread: never the main thread.
    [[nodiscard]] static QStringList orphanSessions();
    // The session names of a listing: non-empty lines that begin with "corvathane-".
    [[nodiscard]] static QStringList workerSessionNames(const QString& listing);

    // Up to `readings` readings (at least one), 0.25 s apart, while something holds the
    // engine; the blocker of the last reading, or none as soon as one reading is free.
    // `instances` is called on a worker thread. `done` runs on `context`'s thread.
    static void waitForBlockers(InstanceReader instances, int readings, QObject* context,
                                std::function<void(const std::optional<Blocker>&)> done);
    [[nodiscard]] static std::optional<Blocker> waitForBlockersNow(const InstanceReader& instances, int readings,
                                                                   const LeftoverSupplier& leftovers,
                                                                   const SessionSupplier& sessions, const Pause& pause);

    // Sends TERM to the leftovers that still run an engine script of `engineFolder` (a pid
    // reused by another program is left alone), KILL to those still there after `limit`,
    // and returns the ones still running at the end.
    static void waitForLeftovers(QList<Leftover> leftovers, QString engineFolder, double limit, QObject* context,
                                 std::function<void(const QList<Leftover>&)> done);
    [[nodiscard]] static QList<Leftover> waitForLeftoversNow(const QList<Leftover>& leftovers, const QString& engineFolder,
                                                             double limit);

    static constexpr std::chrono::milliseconds kReadingPause{250};
    static constexpr std::chrono::milliseconds kLeftoverPoll{150};
};

} // namespace orvane
