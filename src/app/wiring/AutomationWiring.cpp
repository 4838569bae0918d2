#include "app/wiring/AutomationWiring.h"

#include "automations/sources/WatchSources.h"
#include "automations/sources/local/CalendarSource.h"
#include "automations/watches/WatchTick.h"
#include "automations/web/WebWatchChecks.h"
#include "core/AppModel.h"
#include "core/services/RefreshNeighbours.h"
#include "model/common/Log.h"
#include "persistence/AppSettingsStore.h"
#include "platform/FolderEvents.h"

#include <QGuiApplication>
#include <QSettings>

namespace orvane::app {

namespace {

// Until runs can be started, a watch run's start is refused and records nothing, so its
// items stay pending for the run machinery to take.
class NoWatchRunsYet final : public WatchRunStarts {
public:
    BeginOutcome beginRun(const Automation& automation, const QString& occurrence, const AutomationRun::Reason&,
                          const std::vector<WatchItem>& items, const QDateTime&, bool) override
    {
        if (!m_told.contains(automation.id)) {
            m_told.insert(automation.id);
            qCInfo(lcState) << "automation" << automation.id.toString(QUuid::WithoutBraces) << "has"
                            << items.size() << "watch items waiting for a run" << occurrence;
        }
        return {BeginOutcome::Kind::Refused, std::nullopt};
    }

private:
    QSet<QUuid> m_told;
};

class AutomationRefreshNeighbours final : public RefreshNeighbours {
public:
    AutomationRefreshNeighbours(AppModel& model, std::unique_ptr<RefreshNeighbours> inner)
        : m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
        , m_sources(WatchSources::Options{
              .network = &m_web,
              .calendar = std::make_shared<watches::IcsFolderCalendar>(AutomationWiring::calendarFolder()),
              .active = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
          })
        , m_tick(std::make_unique<WatchTick>(model.automations(), m_sources, m_starts, &m_folders,
                                             [model = &model] { return model->now(); }))
    {
    }

    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now) override
    {
        m_inner->reviveStalledInstances(snapshot, now);
    }
    void tickRunCopies(const QDateTime& now, std::function<void()> done) override
    {
        m_tick->tick(now);
        m_inner->tickRunCopies(now, std::move(done));
    }
    void checkFollowedChats(const SupervisorSnapshot& snapshot) override { m_inner->checkFollowedChats(snapshot); }

private:
    std::unique_ptr<RefreshNeighbours> m_inner;
    platform::InotifyFolderEvents m_folders;
    NoWatchRunsYet m_starts;
    WebWatchChecks m_web;
    WatchSources m_sources;
    std::unique_ptr<WatchTick> m_tick;
};

} // namespace

void AutomationWiring::joinRun(AppModel& model, ModelRun::Options& options)
{
    options.neighbours = std::make_unique<AutomationRefreshNeighbours>(model, std::move(options.neighbours));
}

QString AutomationWiring::calendarFolder()
{
    return AppSettingsStore::userDefaults()->value(QStringLiteral("calendarFolder")).toString();
}

} // namespace orvane::app
