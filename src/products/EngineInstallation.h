#pragma once

#include "core/ToastMessage.h"
#include "engine/client/EngineInstaller.h"
#include "engine/files/EngineBusy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class ChatModel;
class ClientCore;

// What installing the engine asks of the engine, the machine and its neighbours; by default
// the real ones. Tests answer with a fake. Main thread; the work itself runs off it.
class EngineInstallNeighbours {
public:
    using Blocker = EngineBusy::Blocker;
    using BlockerDone = std::function<void(const std::optional<Blocker>&)>;

    virtual ~EngineInstallNeighbours() = default;

    // Where the engine stands (EngineInstaller::state).
    [[nodiscard]] virtual EngineInstaller::State engineState() const;
    // One reading of the client's instances, then what holds the engine with the default
    // providers of left-over processes and open sessions.
    virtual void blockers(const ClientCore& client, QObject* context, BlockerDone done);
    // Up to `readings` readings, 0.25 s apart, until one finds nothing.
    virtual void waitForBlockers(const ClientCore& client, int readings, QObject* context, BlockerDone done);
    virtual void install(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done);
    // TERM, then KILL after the limit, to the left-overs still running the installed
    // engine's scripts; `done` with the ones still alive.
    virtual void stopLeftoverProcesses(const QList<EngineBusy::Leftover>& leftovers, std::chrono::milliseconds limit,
                                       QObject* context, std::function<void(const QList<EngineBusy::Leftover>&)> done);
    // Closes the one tmux session of exactly that name.
    virtual void closeSession(const QString& name, QObject* context, std::function<void()> done);
    // A readiness refresh that is neither forced nor asked for by the user.
    virtual void refreshReadiness(std::function<void()> done);
    // What the missing-tools toast offers: git and python3 through the package manager.
    virtual void installCommandLineTools(ChatModel& model);
    // An incident report of an unexplained failure. Here it is only logged; the running
    // application's wiring files it with the run care's reports.
    virtual void fileIncident(const QString& code, const QString& message);
    // The retry task's sleep.
    virtual void wait(std::chrono::seconds duration, QObject* context, std::function<void()> done);
};

// Installing or updating the engine from the application: refused while work holds the
// engine (left-overs of earlier runs are stopped first when the user asked), every attempt
// in the event log, a failure reported and told in a toast, and a background retry while the
// engine is missing or out of date. Main thread.
class EngineInstallation final : public QObject {
    Q_OBJECT
public:
    enum class Quiet { No, Yes };

    static constexpr const char* kToastKey = "engine.install";
    static constexpr int kLooksAfterLeftovers = 12;
    static constexpr std::chrono::milliseconds kLeftoverLimit{3000};
    static constexpr std::chrono::seconds kRetryPause{60};
    static constexpr std::chrono::seconds kLongestBackoff{1800};
    static constexpr qsizetype kIncidentCharacters = 800;

    // `neighbours` outlives this object.
    EngineInstallation(ChatModel& model, EngineInstallNeighbours& neighbours, QObject* parent = nullptr);

    // One install or update; `done` says whether the engine was installed. A request while
    // one runs gives false at once.
    void installEngine(Quiet quiet, std::function<void(bool)> done = {});
    // Stops the left-over processes and closes the sessions, then logs what was done.
    void stopLeftovers(const QList<EngineBusy::Leftover>& leftovers, const QStringList& sessions,
                       std::function<void()> done = {});
    // What holds the engine, looked at again while an install is due (stale or not
    // installed); nothing otherwise.
    void refreshEngineBlocker(std::function<void()> done = {});
    // Up to `readings` looks at what holds the engine, 0.25 s apart, until one finds it free;
    // `done` with the last.
    void lookAgain(int readings, EngineInstallNeighbours::BlockerDone done);
    // Starts the background retry unless one is running.
    void startRetryTask();
    // The retry ends at its next look.
    void cancelRetryTask();

    // The toast telling an install's outcome.
    [[nodiscard]] ToastMessage engineInstallToast(const EngineInstaller::Outcome& outcome) const;
    // The log without its surrounding blanks and its leading status marks.
    [[nodiscard]] static QString stripStatusMark(const QString& text);
    // The last non-empty line of a text, split at every kind of line break.
    [[nodiscard]] static QString lastLine(const QString& text);

    // An install is running: new engine work waits until it ends, so nothing starts on
    // scripts being replaced.
    [[nodiscard]] bool installingEngine() const { return m_installing; }
    // What held the engine when an install was last refused or the blocker last refreshed.
    [[nodiscard]] const std::optional<EngineBusy::Blocker>& engineBlocker() const { return m_blocker; }
    void setEngineBlocker(std::optional<EngineBusy::Blocker> blocker);
    [[nodiscard]] bool retryRunning() const { return m_retryRunning; }

signals:
    void changed();

private:
    void performInstall(Quiet quiet, std::function<void(bool)> done);
    void refuse(const EngineBusy::Blocker& blocker, Quiet quiet);
    void retryTurn();
    void retryAfterFailure();
    void endRetry();
    void setInstalling(bool installing);

    ChatModel& m_model;
    EngineInstallNeighbours& m_neighbours;
    bool m_installing = false;
    std::optional<EngineBusy::Blocker> m_blocker;
    bool m_retryRunning = false;
    bool m_retryCancelled = false;
    std::chrono::seconds m_backoff = kRetryPause;
};

} // namespace orvane
