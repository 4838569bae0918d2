/*
 * Turns changes in the phone's home record into pushes, by comparing each step with what was seen
 * in the step before. A change reported to noteChange leads, after a pause, to a step: the live
 * tracker moves on, the home is built from its result, and pushStep sends what is new through the
 * relay and updates the Live Activities. Work that needs time to settle gets a live check of its
 * own. start opens the watch once its conditions hold, and stop closes it for good. The seen
 * attention ids are shared with the relay, which asks through a callback whether a waiting wake
 * still matters.
 */
#include "phonelink/push/PushWatch.h"
#include "base/SetAside.h"

#include "base/BoundedFile.h"
#include "base/WholeFileWrite.h"
#include "model/snapshot/EngineInstance.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkLog.h"
#include "phonelink/push/PushTimers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

constexpr qint64 kSeenFileLimit = 4 * 1024 * 1024;

} // namespace

// The activities take a reference to the relay, so the relay has to be built first; the order of
// the members in the class decides that, not the order of this list.
PushWatch::PushWatch(QString folder, LinkDevices& devices, PushTimers& timers, Options options, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_devices(devices)
    , m_timers(timers)
    , m_options(std::move(options))
    , m_relay(std::make_unique<PushRelay>(devices, timers, m_options.relay))
    , m_activities(std::make_unique<LiveActivities>(devices, *m_relay, timers, m_options.activities))
{
    // With an id, that item must be in the last seen set; without one, a set that isn't empty is
    // enough. Before the first attention step the answer is no.
    m_relay->attentionWaiting = [this](const std::optional<QString>& id) {
        return m_seenAttention && !m_seenAttention->isEmpty() && (!id || m_seenAttention->contains(*id));
    };
    m_relay->onFeatures = [this] { m_activities->featuresChanged(); };
}

PushWatch::~PushWatch()
{
    m_timers.cancel(m_rerun);
    m_timers.cancel(m_liveCheck);
    // The activities and the relay cancel their own calls.
    m_activities.reset();
    // Goes after the activities, which hold a reference to it.
    m_relay.reset();
}

void PushWatch::setForeground(std::function<bool(const QString&)> foreground)
{
    // Copied here and moved on the next line; the other way round this member would get a
    // moved-from function.
    m_foreground = foreground;
    m_activities->deviceInForeground = std::move(foreground);
}

bool PushWatch::inForeground(const QString& deviceID) const
{
    return m_foreground && m_foreground(deviceID);
}

QString PushWatch::seenFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("attention-seen.json"));
}

void PushWatch::start()
{
    // An early return changes nothing, so start can be called again later, for instance once a
    // device has a token.
    if (m_watching || m_stopped || !m_sources.home || !m_relay->baseURL())
        return;
    const auto& devices = m_devices.devices();
    if (std::none_of(devices.begin(), devices.end(), [](const PairedDevice& d) {
            return d.pushToken || d.activityStartToken || d.activityToken;
        }))
        return;
    // Set before watchStep, which does nothing while the watch is off.
    m_watching = true;
    m_relay->fetchFeatures();
    watchStep();
    m_activities->startHeartbeat();
}

void PushWatch::noteChange()
{
    // A non-zero id means a step is already due. Later changes don't put it off: with the default
    // 400 ms, changes at 0, 100 and 300 ms give one step at 400.
    if (!m_watching || m_stopped || m_rerun != 0)
        return;
    const QPointer<PushWatch> self(this);
    m_rerun = m_timers.callAfter(m_options.rerunMs, PushTimers::Wait::Continuous, [self] {
        if (!self)
            return;
        // Cleared before the step, so that a change noted during it can schedule the next one.
        self->m_rerun = 0;
        self->watchStep();
    });
}

void PushWatch::watchStep()
{
    if (!m_watching || m_stopped || !m_sources.home)
        return;
    // The tracker goes first because the home is built from the live state it gives.
    const LiveStep step = stepLive(m_timers.now());
    const std::optional<HomeDTO> home = m_sources.home(step.live());
    if (home)
        pushStep(*home, step);
}

void PushWatch::stop()
{
    // Set first, so noteChange, watchStep and scheduleLiveCheck already refuse work while the rest
    // shuts down.
    m_stopped = true;
    m_activities->stop();
    m_relay->stop();
    m_timers.cancel(m_liveCheck);
    m_liveCheck = 0;
    m_timers.cancel(m_rerun);
    m_rerun = 0;
}

bool PushWatch::instanceBusy(const SupervisorInstance& instance, const QDateTime& now)
{
    if (!instance.watchdogAlive || instance.doneResult)
        return false;
    // An offline instance skips both the quiet and the stalled test and is judged by its phase
    // alone.
    if (!instance.offline) {
        // A quiet time of exactly 10800 s still counts as busy, 10801 s does not. An instance
        // without a recorded activity passes.
        if (instance.lastActivity && instance.lastActivity->secsTo(now) > kQuietActivitySeconds)
            return false;
        if (instance.stalled)
            return false;
    }
    switch (instance.phase(now)) {
    case WorkerPhase::Done:
    case WorkerPhase::Blocked:
    case WorkerPhase::Stalled:
    case WorkerPhase::Idle: return false;
    case WorkerPhase::AwaitingDecision: {
        // Only a wait for the agent's usage window keeps the desktop busy.
        const QString reason = instance.awaitingReason.value_or(QString()).toLower();
        // Matched in lower case, so "Usage Window" counts, but only along with an end time. A
        // missing reason is an empty string here and matches neither word.
        return instance.awaitingUntil
            && (reason.contains(QLatin1String("window")) || reason.contains(QLatin1String("reset")));
    }
    default: return true;
    }
}

// Moves the tracker on, so it is more than a query. Sources that aren't set count as no lines and
// nothing busy.
PushWatch::LiveStep PushWatch::stepLive(const QDateTime& now)
{
    const QList<LiveLineDTO> lines = m_sources.runningWork ? m_sources.runningWork() : QList<LiveLineDTO>();
    const qint64 busy = m_sources.busyCount ? m_sources.busyCount(now) : 0;
    LiveStep step;
    step.justEnded = m_tracker.update(lines, busy, now, m_sources.outcomes);
    // Missing lines, or a state that isn't over though nothing runs, may settle without any
    // further change being reported, so a timed check has to look again.
    if (!m_tracker.missingSince.isEmpty() || (!m_tracker.over && m_tracker.running.isEmpty()))
        scheduleLiveCheck();
    const LiveDTO live = m_tracker.live();
    step.running = live.running;
    step.ended = live.ended;
    step.over = live.over;
    return step;
}

PushWatch::LiveStep PushWatch::stepLiveNow()
{
    return stepLive(m_timers.now());
}

void PushWatch::scheduleLiveCheck()
{
    if (m_liveCheck != 0 || m_stopped)
        return;
    const QPointer<PushWatch> self(this);
    // The settle time is in seconds: 2.0 with the default extra of 500 gives 2500 ms, which lands
    // the check just past the settle time.
    const qint64 wait = qint64(m_tracker.settle * 1000.0) + m_options.liveCheckExtraMs;
    // Continuous: work that ended before the machine slept is reported ended on waking.
    m_liveCheck = m_timers.callAfter(wait, PushTimers::Wait::Continuous, [self] {
        if (self)
            self->runLiveCheck();
    });
}

void PushWatch::runLiveCheck()
{
    // Cleared first, so the steps below can schedule another check if things are still unsettled.
    m_liveCheck = 0;
    if (publishAll)
        publishAll();
    // The sessions above are refreshed even when the watch never started, since stepLiveNow can
    // schedule a check too; pushing needs the watch.
    if (!m_watching || m_stopped || !m_sources.home)
        return;
    const LiveStep step = stepLive(m_timers.now());
    if (const std::optional<HomeDTO> home = m_sources.home(step.live()))
        pushStep(*home, step);
}

void PushWatch::pushStep(const HomeDTO& home, const LiveStep& step)
{
    // Ended chats come from the step itself, while the attention and finished pushes compare the
    // home's ids with those kept from before.
    noteFinished(step.justEnded);
    pushAttention(home.attention);
    QSet<QString> finished;
    for (const FinishedDTO& item : home.finished)
        finished.insert(item.id);
    pushFinished(finished);
    m_activities->noteLive(home.summary, step.live());
}

void PushWatch::noteFinished(const QList<LiveLineDTO>& lines)
{
    for (const LiveLineDTO& line : lines) {
        // Both are needed: a chat with another outcome, or a line whose id lacks the prefix, sends
        // no "done".
        if (line.outcome == QLatin1String("done") && line.id.startsWith(QLatin1String("chat:")))
            pushToDevices(QStringLiteral("done"), LiveSeal::Route{line.productID, line.chatID});
    }
}

// Nothing means there is no earlier state to compare with, which differs from an empty set: a file
// holding [] loads as empty, and every current item is then new.
std::optional<QSet<QString>> PushWatch::loadSeenAttention() const
{
    const QString path = seenFile();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QByteArray> bytes = BoundedFile::read(path, kSeenFileLimit);
    QJsonParseError error;
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    bool ok = bytes && error.error == QJsonParseError::NoError && document.isArray();
    QSet<QString> ids;
    if (ok) {
        for (const QJsonValue& value : document.array()) {
            // One entry of another type rejects the whole file, so ["a", 3] doesn't load as just
            // "a".
            if (!value.isString()) {
                ok = false;
                break;
            }
            ids.insert(value.toString());
        }
    }
    if (!ok) {
        // Kept aside before the next write replaces it.
        const bool moved = setAsideCorrupt(path, m_timers.now()).has_value();
        qCWarning(lcMobileLink).noquote() << "phone link: attention-seen.json cannot be read;"
                                          << (moved ? "moved aside" : "could not be moved aside");
        return std::nullopt;
    }
    return ids;
}

void PushWatch::saveSeenAttention(const QSet<QString>& ids) const
{
    // A QSet has no fixed order; sorting makes the same ids give the same file.
    QStringList sorted(ids.cbegin(), ids.cend());
    // Code-point order: QString compares UTF-16 units, which differs only above U+FFFF.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    QJsonArray array;
    for (const QString& id : std::as_const(sorted))
        array.append(id);
    // Without the folder nothing is written, and the set in memory still serves until the
    // application ends.
    if (!QDir().mkpath(m_folder))
        return;
    (void)WholeFileWrite::writeFile(seenFile(), QJsonDocument(array).toJson(QJsonDocument::Compact),
                                    WholeFileWrite::Mode::Kept);
}

void PushWatch::pushAttention(const QList<AttentionDTO>& attention)
{
    QSet<QString> current;
    for (const AttentionDTO& item : attention)
        current.insert(item.id);
    QSet<QString> previous;
    if (!m_seenAttention) {
        const std::optional<QSet<QString>> loaded = loadSeenAttention();
        // With no earlier state the current items are recorded as seen and none is pushed, so a
        // first run doesn't announce old items.
        if (!loaded) {
            saveSeenAttention(current);
            m_seenAttention = current;
            return;
        }
        previous = *loaded;
    } else {
        previous = *m_seenAttention;
    }
    if (previous != current)
        saveSeenAttention(current);
    // Updated before the push, because attentionWaiting reads this set. An id that left the list
    // is forgotten and counts as new if it returns.
    m_seenAttention = current;
    // One push covers all new items: with a seen, and b at 100 and c at 200 new, only c is sent.
    // On equal times the earlier one in the list stays.
    const AttentionDTO* newest = nullptr;
    for (const AttentionDTO& item : attention) {
        if (previous.contains(item.id))
            continue;
        if (!newest || item.atMs > newest->atMs)
            newest = &item;
    }
    if (!newest)
        return;
    std::optional<LiveSeal::Route> route;
    if (newest->chatID)
        route = LiveSeal::Route{newest->productID, newest->chatID};
    pushToDevices(std::nullopt, route, newest->id);
}

void PushWatch::pushFinished(const QSet<QString>& finished)
{
    // The first call only records the ids. After that {x, y} to {y, z} pushes once for z, and {y,
    // z} to {y} pushes nothing.
    if (m_seenFinished && !(finished - *m_seenFinished).isEmpty())
        pushToDevices(QStringLiteral("finished"), std::nullopt);
    m_seenFinished = finished;
}

// No kind means attention, which is sent without asking what the relay supports; a named kind
// waits until the features are known and list it.
void PushWatch::pushToDevices(const std::optional<QString>& kind, const std::optional<LiveSeal::Route>& route,
                              const std::optional<QString>& attentionID)
{
    const std::optional<QUrl> base = m_relay->baseURL();
    if (!base)
        return;
    const std::optional<RelayFeatures>& features = m_relay->features();
    for (const PairedDevice& device : m_devices.devices()) {
        if (inForeground(device.id) || !device.pushToken)
            continue;
        if (kind) {
            if (!features || !features->kinds.contains(*kind))
                continue;
            // "done" also needs the device to have listed it; "finished" needs the relay's support
            // alone.
            if (*kind == QLatin1String("done") && !(device.pushKinds && device.pushKinds->contains(*kind)))
                continue;
        }
        const QString environment = device.pushEnvironment.value_or(QStringLiteral("production"));
        std::optional<QString> sealed;
        // A route is sealed only if the relay takes sealed content and the device's key is usable;
        // otherwise the push goes out without it.
        if (features && features->sealed && route) {
            if (const std::optional<QByteArray> key = LiveSeal::sealKey(device.sealKey))
                sealed = LiveSeal::sealRoute(*route, *key);
        }
        // If a wake is already waiting for this token and kind, its content is replaced and no
        // second request is sent.
        if (m_relay->replaceWake(PushRelay::wakeKey(*device.pushToken, kind), sealed, attentionID))
            continue;
        m_relay->notify(*device.pushToken, environment, kind, sealed, *base, 0, attentionID);
    }
}

} // namespace orvane
