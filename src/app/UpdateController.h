#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace orvane::app {

// The updater the controller drives. Linux has no update framework and no updater is
// built: the application ships through the system's package manager, so `controller()`
// stays empty and the check command only exists where one is attached (tests attach a
// fake). A real one must call back on the main thread with the outcomes below.
class Updater {
public:
    virtual ~Updater() = default;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
};

// What the controller asks of the application before it lets a scheduled prompt show.
// Main thread.
class UpdateControllerNeighbours {
public:
    virtual ~UpdateControllerNeighbours() = default;

    // Work runs that a restart would break.
    [[nodiscard]] virtual bool workInFlight() const = 0;
};

// The application's side of updating: whether an update is available, whether a check the
// user started runs, and whether a scheduled prompt may show (never while work runs).
// Main thread only; the updater's outcomes may arrive in any order, any number of times.
class UpdateController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> availableVersion READ availableVersion NOTIFY availableVersionChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // A check with no outcome by then ends as if it had aborted.
    static constexpr std::chrono::seconds kCheckTimeout{120};

    // `neighbours` outlives the controller.
    explicit UpdateController(UpdateControllerNeighbours& neighbours, std::chrono::milliseconds checkTimeout = kCheckTimeout,
                              QObject* parent = nullptr);
    ~UpdateController() override;

    [[nodiscard]] std::optional<QString> availableVersion() const { return m_availableVersion; }
    [[nodiscard]] bool checking() const { return m_checking; }

    // Attached once; a second updater is refused (false).
    bool attach(std::unique_ptr<Updater> updater);
    [[nodiscard]] Updater* controller() const { return m_updater.get(); }

    // Whether work runs that a restart would break.
    [[nodiscard]] bool isWorkInFlight() const { return m_neighbours.workInFlight(); }

    // A check the user asked for: only with an updater, and not while one runs.
    void checkForUpdates();

    // The updater's outcomes. Each ends the running check, if any, exactly once.
    void foundUpdate(const QString& displayVersion);
    void foundNoUpdate();
    void aborted();
    // The updater is about to show an update; the check, if any, keeps running.
    void willShowUpdate(const QString& displayVersion);

    // The updater's questions.
    [[nodiscard]] static bool supportsGentleReminders() { return true; }
    [[nodiscard]] bool shouldShowScheduledUpdate() const { return !isWorkInFlight(); }

signals:
    void availableVersionChanged();
    void checkingChanged();

private:
    void setAvailableVersion(std::optional<QString> version);
    void endCheck();

    UpdateControllerNeighbours& m_neighbours;
    std::optional<QString> m_availableVersion;
    bool m_checking = false;
    std::unique_ptr<Updater> m_updater;
    QTimer m_timeout;
};

} // namespace orvane::app
