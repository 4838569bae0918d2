#include "app/wiring/phone/PhonePush.h"

#include "app/wiring/phone/PhoneProjection.h"
#include "app/wiring/phone/RunningWork.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "core/AppModel.h"
#include "model/common/RunContext.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "phonelink/push/PushTimers.h"
#include "phonelink/push/PushWatch.h"

#include <QPointer>

#include <memory>

namespace orvane::app::phone {

namespace {

// The home a phone with no open chat is shown: built through the session-less projection of
// the home, whose attention, finished results and counts the pushes follow.
// Without a projected home nothing is listed: no attention, no results, no counts.
std::optional<HomeDTO> pushHome(AppModel& model, MobileLink& link, const LinkSession& nobody)
{
    LinkProjection projection;
    projectHome(model, link, nobody, link.desktop(), projection);
    if (!projection.home)
        return HomeDTO();
    return HomeDTO::fromJson(*projection.home);
}

qint64 pushBusyCount(const AppModel& model, const QDateTime& now)
{
    qint64 busy = model.codexTurns().size();
    for (const SupervisorInstance& instance : model.snapshot().instances) {
        if (PushWatch::instanceBusy(instance, now))
            ++busy;
    }
    return busy;
}

} // namespace

PushWatch& watchPushes(AppModel& model, MobileLink& link)
{
    PushWatchOptions options;
    options.relay.underTests = RunContext::underTests();
    // Parented to the watch, so the timers outlive every call the watch cancels as it goes.
    auto* timers = new SystemPushTimers();
    auto* watch = new PushWatch(link.folder(), link.devices(), *timers, options, &link);
    timers->setParent(watch);
    // Never started: it stands for "no phone session" in the home's projection.
    auto nobody = std::make_shared<LinkSession>(nullptr, QString(), &link);

    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    PushSources sources;
    // The same running work the home and the week's now face list.
    sources.runningWork = [shared] { return runningWork(*shared); };
    sources.busyCount = [shared](const QDateTime& now) { return pushBusyCount(*shared, now); };
    sources.outcomes.chatPhase = [shared](const QUuid& id) { return ChatPhase(*shared).directChatPhase(id); };
    sources.outcomes.phaseTitle = [shared](const DirectChatPhase& phase) { return PhaseTexts(*shared).phaseTitle(phase); };
    sources.outcomes.taskState = [shared](const QUuid& id) -> std::optional<TaskState> {
        if (const std::optional<BacklogTask> task = shared->backlog().task(id))
            return task->state;
        return std::nullopt;
    };
    sources.home = [shared, endpoint, nobody](const LiveDTO&) { return pushHome(*shared, *endpoint, *nobody); };
    watch->setSources(std::move(sources));
    watch->setForeground([endpoint](const QString& deviceID) {
        for (const LinkSession* session : endpoint->sessions()) {
            if (session->phase() == LinkSession::Phase::Ready && session->deviceID() == deviceID && session->foreground())
                return true;
        }
        return false;
    });
    watch->publishAll = [endpoint] { endpoint->publishAll(); };
    // The link's republishes step the tracker, and its stop (the application quitting) ends
    // the pushes.
    link.setPushWatch(watch);

    // What the home is made of: any change runs one push step soon.
    const auto changed = [watch] { watch->noteChange(); };
    ConversationStore* conversations = &model.conversations();
    QObject::connect(conversations, &ConversationStore::chatEntriesChanged, watch, changed);
    QObject::connect(conversations, &ConversationStore::chatsChanged, watch, changed);
    QObject::connect(&model, &AppModel::snapshotChanged, watch, changed);
    QObject::connect(&model, &AppModel::settingsChanged, watch, changed);
    QObject::connect(&model, &AppModel::workerActivityChanged, watch, changed);
    QObject::connect(&model, &AppModel::busyChanged, watch, changed);
    QObject::connect(&model, &AppModel::codexTurnsChanged, watch, changed);
    QObject::connect(&model.backlog(), &BacklogStore::tasksChanged, watch, changed);
    // A phone that registered a push or Live Activity token starts the watching.
    QObject::connect(&link.devices(), &LinkDevices::devicesChanged, watch, [watch] { watch->start(); });
    watch->start();
    return *watch;
}

} // namespace orvane::app::phone
