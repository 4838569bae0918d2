#pragma once

#include "readiness/PreflightCheck.h"
#include "readiness/ProbeMemory.h"
#include "readiness/ReadinessProbes.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvane {



// Whether a run may answer the live sign-in checks from the probe memory.
enum class UseMemory { No, Yes };

// The translated titles of the open checks, by the work they hold back. Convenience checks
// hold nothing back and are never listed.
struct ReadinessGaps {
    QStringList allWork;
    QStringList pullRequests;
    QStringList appDriving;
    QStringList affectedWork;

    [[nodiscard]] bool isEmpty() const
    {
        return allWork.isEmpty() && pullRequests.isEmpty() && appDriving.isEmpty() && affectedWork.isEmpty();
    }
    bool operator==(const ReadinessGaps&) const = default;
};

// What the runner asks of its surroundings: the time and where the probe memory is kept.
class ReadinessNeighbours {
public:
    virtual ~ReadinessNeighbours() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    virtual void saveMemory(const ProbeMemory& memory) = 0;
};

// The system clock and the standard user defaults.
class StandardReadinessNeighbours final : public ReadinessNeighbours {
public:
    [[nodiscard]] QDateTime now() const override;
    void saveMemory(const ProbeMemory& memory) override;
    // The memory kept in the standard user defaults.
    [[nodiscard]] static ProbeMemory loadMemory();
};

// The readiness checks of this computer before unattended work: runs every probe in its
// fixed order, one at a time, and publishes the whole list once at the end. The area's own
// observable state. Main thread only.
class ReadinessRunner final : public QObject {
    Q_OBJECT

public:
    enum class Aspect { Checks, Running, LastRun, Memory, LastFailure };
    Q_ENUM(Aspect)

    // `probes` and `neighbours` outlive the runner.
    ReadinessRunner(ReadinessProbes& probes, ReadinessNeighbours& neighbours, ProbeMemory memory, QObject* parent = nullptr);
    ~ReadinessRunner() override;

    // Starts a run. While one is under way nothing changes and `done` is called at once: a
    // second caller does not wait for the first. Otherwise `done` is called after the new
    // list, `running` false and the new `lastRun` have been published. A run cannot fail; it
    // goes on to the end once begun.
    void run(UseMemory useMemory, std::function<void()> done = {});

    // The last completed run's checks in probe order; empty until the first run ends.
    [[nodiscard]] const QList<PreflightCheck>& checks() const { return m_checks; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] std::optional<QDateTime> lastRun() const { return m_lastRun; }
    [[nodiscard]] const ProbeMemory& memory() const { return m_memory; }
    // The last failed live sign-in check of each id; kept in memory only.
    [[nodiscard]] const std::map<QString, PreflightCheck>& lastFailure() const { return m_lastFailure; }

    [[nodiscard]] ReadinessGaps gaps() const { return gapsOf(m_checks); }
    [[nodiscard]] QList<PreflightCheck> blockers() const { return blockersOf(m_checks); }
    [[nodiscard]] QList<PreflightCheck> unconfirmed() const { return unconfirmedOf(m_checks); }
    [[nodiscard]] QList<PreflightCheck> limits() const { return limitsOf(m_checks); }

    // The same answers for any list of checks.
    [[nodiscard]] static ReadinessGaps gapsOf(const QList<PreflightCheck>& checks);
    // All-work checks that are missing, in list order.
    [[nodiscard]] static QList<PreflightCheck> blockersOf(const QList<PreflightCheck>& checks);
    // All-work checks that are unknown, in list order.
    [[nodiscard]] static QList<PreflightCheck> unconfirmedOf(const QList<PreflightCheck>& checks);
    // Checks of any other gate that are not ready, in list order.
    [[nodiscard]] static QList<PreflightCheck> limitsOf(const QList<PreflightCheck>& checks);

    // Automatic runs are skipped under the test harness.
    [[nodiscard]] static bool isUnderTests();

    // The checks a run lists when `claude` or `codex` is not on PATH.
    [[nodiscard]] static PreflightCheck claudeNotInstalled();
    [[nodiscard]] static PreflightCheck codexNotInstalled();

signals:
    void changed(orvane::ReadinessRunner::Aspect aspect);

private:
    struct Run;
    void advance(const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run);
    void signInCheck(const QString& id, bool askLive, const std::function<void(ReadinessProbes::One)>& live,
                     ReadinessProbes::One done);
    void record(const QString& id, const PreflightCheck& check, const QDateTime& start);

    ReadinessProbes& m_probes;
    ReadinessNeighbours& m_neighbours;
    QList<PreflightCheck> m_checks;
    bool m_running = false;
    std::optional<QDateTime> m_lastRun;
    ProbeMemory m_memory;
    std::map<QString, PreflightCheck> m_lastFailure;
    // Callbacks of probes that answer after the runner is gone find it expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvane
