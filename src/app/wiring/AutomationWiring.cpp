#include "app/wiring/AutomationWiring.h"

#include "automations/AutomationArea.h"
#include "automations/sources/WatchSources.h"
#include "automations/sources/local/CalendarSource.h"
#include "automations/watches/WatchTick.h"
#include "automations/web/WebWatchChecks.h"
#include "chat/phase/ChatPhase.h"
#include "core/AppModel.h"
#include "core/services/RefreshNeighbours.h"
#include "model/common/Log.h"
#include "persistence/AppSettingsStore.h"
#include "model/common/RunContext.h"
#include "platform/FolderEvents.h"
#include "platform/FreedesktopNotifications.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

namespace orvane::app {

namespace {

QPointer<AutomationArea>& runningArea()
{
    static QPointer<AutomationArea> area;
    return area;
}

class AutomationRefreshNeighbours final : public RefreshNeighbours {
public:
    AutomationRefreshNeighbours(AppModel& model, std::unique_ptr<RefreshNeighbours> inner)
        : m_inner(inner ? std::move(inner) : std::make_unique<RefreshNeighbours>())
        , m_sources(WatchSources::Options{
              .network = &m_web,
              .calendar = std::make_shared<watches::IcsFolderCalendar>(AutomationWiring::calendarFolder()),
              .active = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
          })
        , m_area(model.automations(), areaNeighbours(model))
    {
        runningArea() = &m_area;
    }

    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now) override
    {
        m_inner->reviveStalledInstances(snapshot, now);
    }
    void tickRunCopies(const QDateTime& now, std::function<void()> done) override
    {
        m_area.tick().tick(now, [this, now, done = std::move(done)]() mutable {
            m_inner->tickRunCopies(now, std::move(done));
        });
    }
    void checkFollowedChats(const SupervisorSnapshot& snapshot) override { m_inner->checkFollowedChats(snapshot); }

private:
    std::unique_ptr<RefreshNeighbours> m_inner;
    platform::InotifyFolderEvents m_folders;
    WebWatchChecks m_web;
    WatchSources m_sources;
    std::unique_ptr<FreedesktopNotifications> m_notices;
    AutomationArea m_area;

    AutomationArea::Neighbours areaNeighbours(AppModel& model)
    {
        if (!RunContext::underTests())
            m_notices = std::make_unique<FreedesktopNotifications>();
        AppModel* m = &model;
        const auto working = [m](const QUuid& chatID) {
            return m->sendingChatIDs().contains(chatID) || ChatPhase(*m).directChatPhase(chatID).isBusy();
        };
        AutomationArea::Neighbours n;
        n.begin = RunBeginning::Neighbours{
            .project = [m](const QUuid& id) { return m->projects().project(id); },
            .product = [m](const QUuid& id) { return m->products().product(id); },
            .claudeUsage = [m] { return m->snapshot().capacity.claude; },
            .chatIsWorking = working,
            .entriesInChat = [m](const QUuid& chatID) { return m->conversations().entriesInChat(chatID); },
            .appendEntry = [m](ConversationEntry entry) { m->conversations().append(std::move(entry)); },
            .postToast = [m](ToastMessage toast) { m->postToast(std::move(toast)); },
            .notices = m_notices.get(),
            .prepare = {},
            .now = [m] { return m->now(); },
        };
        n.tick.chatIsWorking = working;
        n.tick.copyChatSending = [m](const QUuid& copyID) {
            for (const QUuid& chatID : m->sendingChatIDs()) {
                const auto chat = m->conversations().chat(chatID);
                if (chat && chat->workCopyID == copyID)
                    return true;
            }
            return false;
        };
        n.watches = [this, m](WatchRunStarts& starts) {
            return std::make_unique<WatchTick>(m->automations(), m_sources, starts, &m_folders,
                                               [m] { return m->now(); });
        };
        return n;
    }
};

} // namespace

void AutomationWiring::joinRun(AppModel& model, ModelRun::Options& options)
{
    options.neighbours = std::make_unique<AutomationRefreshNeighbours>(model, std::move(options.neighbours));
}

AutomationArea* AutomationWiring::area()
{
    return runningArea();
}

QString AutomationWiring::calendarFolder()
{
    return AppSettingsStore::userDefaults()->value(QStringLiteral("calendarFolder")).toString();
}

} // namespace orvane::app
