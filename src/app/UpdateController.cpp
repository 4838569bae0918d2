/*
 * Keeps the state of an update check: m_checking is set by checkForUpdates() and cleared by
 * endCheck(), which the outcomes and the timeout share. The available version is held apart from
 * it, so an aborted or timed-out check leaves the last known version standing.
 */
#include "app/UpdateController.h"

#include "model/common/Log.h"

namespace orvane::app {

UpdateController::UpdateController(UpdateControllerNeighbours& neighbours, std::chrono::milliseconds checkTimeout,
                                   QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(checkTimeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        qCInfo(lcLifecycle) << "update check ended without an answer";
        endCheck();
    });
}

UpdateController::~UpdateController() = default;

bool UpdateController::attach(std::unique_ptr<Updater> updater)
{
    if (m_updater || !updater)
        return false;
    m_updater = std::move(updater);
    return true;
}

void UpdateController::checkForUpdates()
{
    if (!m_updater || m_checking)
        return;
    m_checking = true;
    emit checkingChanged();
    // Started before the updater is asked, because an answer given inside that call stops the
    // timer; started afterwards, it would run on and log a timeout for a finished check.
    m_timeout.start();
    m_updater->checkForUpdates();
}

void UpdateController::foundUpdate(const QString& displayVersion)
{
    setAvailableVersion(displayVersion);
    endCheck();
}

void UpdateController::foundNoUpdate()
{
    setAvailableVersion(std::nullopt);
    endCheck();
}

void UpdateController::aborted()
{
    endCheck();
}

void UpdateController::willShowUpdate(const QString& displayVersion)
{
    setAvailableVersion(displayVersion);
}

void UpdateController::setAvailableVersion(std::optional<QString> version)
{
    if (m_availableVersion == version)
        return;
    m_availableVersion = std::move(version);
    emit availableVersionChanged();
}

void UpdateController::endCheck()
{
    m_timeout.stop();
    // A repeated outcome stops here, so checkingChanged is sent once per check.
    if (!m_checking)
        return;
    m_checking = false;
    emit checkingChanged();
}

} // namespace orvane::app
