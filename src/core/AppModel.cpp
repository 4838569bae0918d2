#include "core/AppModel.h"

#include "core/AnsweredDecisions.h"
#include "core/Navigation.h"
#include "core/RunChoiceSettings.h"
#include "core/SettingsChange.h"
#include "core/TaskReports.h"
#include "core/services/AutomationDoor.h"
#include "core/services/ModelPart.h"
#include "core/services/ModelService.h"
#include "platform/PowerKeeper.h"
#include "engine/client/SupervisorClient.h"
#include "base/FolderLock.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CaptureStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ExplanationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

namespace orvane {

AppModelParts::AppModelParts() = default;
AppModelParts::AppModelParts(AppModelParts&&) noexcept = default;
AppModelParts& AppModelParts::operator=(AppModelParts&&) noexcept = default;
AppModelParts::~AppModelParts() = default;

AppModel::AppModel(AppModelParts parts, AppSettings settings, Clock clock,
                   std::unique_ptr<SettingsChangeNeighbours> settingsNeighbours, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_clock(std::move(clock))
    , m_settings(std::move(settings))
    , m_snapshot(SupervisorSnapshot::empty(timeNow(m_clock)))
{
    if (!m_parts.engineLock)
        m_parts.engineLock = std::make_unique<FolderLock>();
    client().setDrivesEngine(engineLock().last() != FolderLock::Hold::HeldElsewhere);
    m_navigation = std::make_unique<Navigation>(*this);
    m_settingsNeighbours = settingsNeighbours ? std::move(settingsNeighbours) : std::make_unique<SettingsChangeNeighbours>();
    m_settingsChange = std::make_unique<SettingsChange>(*this, *m_settingsNeighbours);
    m_taskReports = std::make_unique<TaskReports>(*this, client(), client().reports());
    m_runChoices = std::make_unique<RunChoiceSettings>(*this);
    m_answeredDecisions = std::make_unique<AnsweredDecisions>(*this, client());
    // A library read before the engine was installed failed for want of it; an open library
    // screen would say so until it was opened again.
    connect(&client(), &ClientCore::engineFollowed, this, [this] {
        if (m_pipelineListingFailed)
            reloadPipelines(this, {});
    });
}

AppModel::~AppModel() = default;

bool AppModel::takeEngineLock(const QString& folder)
{
    const bool drives = engineLock().take(folder) != FolderLock::Hold::HeldElsewhere;
    client().setDrivesEngine(drives);
    return drives;
}

void AppModel::setSettings(AppSettings value)
{
    AppSettings previous = m_settings;
    assign(m_settings, std::move(value), &AppModel::settingsChanged);
    settingsAssigned(previous);
}

void AppModel::setRoute(Route value)
{
    const Route previous = m_route;
    assign(m_route, std::move(value), &AppModel::routeChanged);
    routeAssigned(previous);
}

void AppModel::routeAssigned(const Route& previous)
{
    m_navigation->routeAssigned(previous);
}

void AppModel::settingsAssigned(const AppSettings& previous)
{
    m_settingsChange->apply(previous);
}

void AppModel::postToast(ToastMessage toast)
{
    setToasts(ToastMessage::merged(m_toasts, std::move(toast)));
}

void AppModel::dismissToasts(const QString& key)
{
    QList<ToastMessage> kept = m_toasts;
    kept.removeIf([&key](const ToastMessage& t) { return t.key == key; });
    setToasts(std::move(kept));
}

void AppModel::dismissToast(const QUuid& id)
{
    QList<ToastMessage> kept = m_toasts;
    kept.removeIf([&id](const ToastMessage& t) { return t.id == id; });
    setToasts(std::move(kept));
}

} // namespace orvane
