#pragma once

#include "core/ToastMessage.h"
#include "engine/files/EngineBusy.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

class EngineInstallation;

// How stopping one engine run ended.
struct StopOutcome {
    enum class Kind {
        Stopped,      // the run is gone
        StillRunning, // the engine still lists the instance
        SessionOpen,  // the instance is gone, its terminal session is not
        Failed,       // the stop command failed; `text` is its trimmed output
    };
    Kind kind = Kind::Stopped;
    QString text;
    bool operator==(const StopOutcome&) const = default;
};

// What stopping work for an engine update asks of the areas around it. Main thread.
class EngineUpdateStopNeighbours {
public:
    virtual ~EngineUpdateStopNeighbours() = default;
    // Stops the folder's engine run, ends its session and waits until both are gone.
    virtual void stopEngineRun(const QString& projectPath, const QString& session,
                               std::function<void(StopOutcome)> done) = 0;
    // A forced readiness refresh, as if the user asked.
    virtual void refreshReadiness(std::function<void()> done) = 0;
};

// "Stop and install": stops the runs that hold the engine one after another, waits for the
// engine to come free, clears away what earlier runs left behind, then installs. The first
// run that does not stop ends it with nothing installed. Main thread.
class EngineStop final : public QObject {
    Q_OBJECT
public:
    static constexpr int kLooksAfterStops = 40;
    static constexpr int kLooksWithoutStops = 1;
    static constexpr int kLooksAfterLeftovers = 20;

    // `installation` and `neighbours` outlive this object; `postToast` shows why nothing was
    // installed.
    EngineStop(std::function<void(ToastMessage)> postToast, EngineInstallation& installation,
               EngineUpdateStopNeighbours& neighbours, QObject* parent = nullptr);

    // Does nothing while an install or another stop runs; `done` once it has ended either way.
    void stopWorkAndInstallEngine(std::function<void()> done = {});
    [[nodiscard]] bool stoppingForEngine() const { return m_stopping; }

    // What a toast says of a run that did not stop.
    [[nodiscard]] static QString stopFailureText(const StopOutcome& outcome, const QString& name);

signals:
    void changed();

private:
    struct Pass;
    void stopNext(std::shared_ptr<Pass> pass);
    void lookAfterStops(std::shared_ptr<Pass> pass);
    void settle(std::shared_ptr<Pass> pass, const std::optional<EngineBusy::Blocker>& blocker);
    void end(std::shared_ptr<Pass> pass);
    void setStopping(bool stopping);

    std::function<void(ToastMessage)> m_postToast;
    EngineInstallation& m_installation;
    EngineUpdateStopNeighbours& m_neighbours;
    bool m_stopping = false;
};

} // namespace orvane
