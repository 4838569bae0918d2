#pragma once

#include "model/snapshot/WorkerEnvironment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;

// What a worker finds in its environment: the tool servers Claude Code lists and the probed
// tools on the PATH, recorded in "worker-environment.json" and probed again hourly.
// Main thread only, like the rest of the client's state.
class WorkerEnvironmentProbe final {
public:
    explicit WorkerEnvironmentProbe(ClientCore& client);

    // A probe or a failed attempt counts for this long.
    static constexpr std::chrono::hours kProbeSpacing{1};
    static constexpr std::chrono::seconds kListingLimit{45};
    static constexpr std::chrono::seconds kToolProbeLimit{20};

    // The recorded environment: in memory, else "worker-environment.json".
    [[nodiscard]] std::optional<WorkerEnvironment> recorded();
    // Probes again when the last check or attempt is kProbeSpacing old and no probe runs;
    // answers the recorded environment (the new one after a probe).
    void probe(const QDateTime& now, QObject* context, std::function<void(const std::optional<WorkerEnvironment>&)> done);
    // Runs a script in a process group of its own (a time-out ends everything it started),
    // in `cwd` when given; answers its standard output and whether it launched. Call on
    // `context`'s thread.
    void runIsolated(const QString& script, const QStringList& args, std::chrono::seconds timeout, QObject* context,
                     std::function<void(const QString& output, bool launched)> done,
                     const std::optional<QString>& cwd = std::nullopt) const;
    // The tool servers Claude Code lists and the probed tools on the PATH; nothing when the
    // listing could not be started or nothing was found. Both run in a new empty folder of
    // the private temporary folder: the listing starts every configured server, and in a
    // project folder Claude Code would also take up that project's own server list.
    void gather(QObject* context, std::function<void(const std::optional<WorkerEnvironment>&)> done) const;
    // What a probe runs; gather by default (tests put a counted stand-in here).
    using Gather = std::function<void(QObject* context, std::function<void(const std::optional<WorkerEnvironment>&)> done)>;
    void setGather(Gather gather);

private:
    // The context of probes, so the in-flight flag is cleared even when the caller is gone.
    ClientCore& m_client;
    std::optional<WorkerEnvironment> m_recorded;
    bool m_probeInFlight = false;
    std::optional<QDateTime> m_lastProbeAttempt;
    Gather m_gather;
};

} // namespace orvane
