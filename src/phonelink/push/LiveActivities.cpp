/*
 * Decides which Live Activity message each paired device is due and carries it through sending,
 * retry and giving up. noteLive stores the latest state and lets pushAll visit the devices;
 * activityPush builds the due message, pushActivity holds it back or sends it, and answered files
 * the result. After an accepted message or a dead token, answered calls pushActivity again, so a
 * change that came during the request still goes out. The tables are keyed by device id, and a
 * device in flight or waiting for its retry timer is passed over.
 */
#include "phonelink/push/LiveActivities.h"

#include "phonelink/LinkDevices.h"
#include "phonelink/LinkLog.h"
#include "phonelink/push/PushRelay.h"
#include "phonelink/push/PushTimers.h"

#include <QPointer>

#include <algorithm>

namespace orvane {

QJsonObject ActivityPush::body() const
{
    QJsonObject counts{{QStringLiteral("working"), state.working},
                       {QStringLiteral("waiting"), state.waiting},
                       {QStringLiteral("ready"), state.ready}};
    if (box && key) {
        // A key that does not decode or a seal that fails only leaves "sealed" out; the plain
        // counts are sent either way.
        if (const std::optional<QByteArray> bytes = LiveSeal::sealKey(key)) {
            if (const std::optional<QString> sealed = LiveSeal::sealBox(*box, *bytes))
                counts.insert(QStringLiteral("sealed"), *sealed);
        }
    }
    return {{QStringLiteral("token"), token},
            {QStringLiteral("environment"), environment},
            {QStringLiteral("event"), event},
            {QStringLiteral("state"), counts}};
}

LiveActivities::LiveActivities(LinkDevices& devices, PushRelay& relay, PushTimers& timers, Timings timings,
                               QObject* parent)
    : QObject(parent)
    , m_devices(devices)
    , m_relay(relay)
    , m_timers(timers)
    , m_timings(timings)
{
}

LiveActivities::~LiveActivities()
{
    stop();
}

void LiveActivities::noteLive(const SummaryDTO& summary, const LiveDTO& live)
{
    m_lastSummary = summary;
    m_lastLive = live;
    // The next spell of work starts a new activity.
    if (live.over)
        m_startedAt.clear();
    pushAll();
}

void LiveActivities::pushAll()
{
    // The ids are copied first, so no reference into the device list is held while messages go
    // out.
    QStringList ids;
    for (const PairedDevice& device : m_devices.devices())
        ids.append(device.id);
    for (const QString& id : std::as_const(ids))
        pushActivity(id);
}

std::optional<ActivityPush> LiveActivities::activityPush(const QString& deviceID) const
{
    if (!m_lastSummary || !m_lastLive)
        return std::nullopt;
    const PairedDevice* device = m_devices.device(deviceID);
    // An unset deviceInForeground counts as the app being closed. For a device in the foreground
    // the result is nothing, which also makes pushActivity drop its failure count and held
    // message.
    if (!device || (deviceInForeground && deviceInForeground(deviceID)))
        return std::nullopt;
    ActivityPush push;
    push.environment = device->pushEnvironment.value_or(QStringLiteral("production"));
    push.state = *m_lastSummary;
    const std::optional<RelayFeatures>& features = m_relay.features();
    // Until the relay's features are known, or when the key does not decode, the message has
    // neither box nor key and carries the counts alone.
    if (features && features->sealed && LiveSeal::sealKey(device->sealKey)) {
        push.box = LiveSeal::makeBox(m_lastLive->running, m_lastLive->ended, m_lastLive->over);
        push.key = device->sealKey;
    }
    if (device->activityToken) {
        if (m_lastLive->over) {
            push.event = QStringLiteral("end");
        } else {
            // The same counts and box as last accepted need no update. refreshActivities removes
            // this entry to force one. "end" is not compared, since it must go out even when the
            // counts stayed the same.
            const auto sent = m_sent.constFind(deviceID);
            if (sent != m_sent.cend() && sent->state == push.state && sent->box == push.box)
                return std::nullopt;
            push.event = QStringLiteral("update");
        }
        push.token = *device->activityToken;
        return push;
    }
    // m_startedAt blocks a second start in the same spell of work while the device has no activity
    // token yet.
    if (device->activityStartToken && !m_lastLive->over && !m_startedAt.contains(deviceID)) {
        push.event = QStringLiteral("start");
        push.token = *device->activityStartToken;
        return push;
    }
    return std::nullopt;
}

void LiveActivities::pushActivity(const QString& deviceID)
{
    const std::optional<QUrl> base = m_relay.baseURL();
    // Skipping is enough for a waiting retry: its timer calls back here and builds the message
    // from the state of that moment.
    if (!base || m_inFlight.contains(deviceID) || m_retry.contains(deviceID))
        return;
    const std::optional<ActivityPush> push = activityPush(deviceID);
    if (!push) {
        // Nothing is due, so the next message begins with its full number of retries.
        m_failures.remove(deviceID);
        m_held.remove(deviceID);
        return;
    }
    // Only the identical message stays held; a changed token, count or box makes it unequal and it
    // is tried again.
    if (const auto held = m_held.constFind(deviceID); held != m_held.cend() && *held == *push)
        return;
    const qint64 now = m_timers.monotonicMs();
    // Only updates are spaced out; start and end go at once. With a gap of 6000 ms, a last attempt
    // at 10000 and now at 12500, the update waits another 3500 ms. Failed attempts count too.
    if (push->event == QLatin1String("update")) {
        if (const auto last = m_lastAttempt.constFind(deviceID);
            last != m_lastAttempt.cend() && now - *last < m_timings.gapMs) {
            scheduleRetry(deviceID, m_timings.gapMs - (now - *last));
            return;
        }
    }
    m_inFlight.insert(deviceID);
    m_lastAttempt.insert(deviceID, now);
    deliver(*push, deviceID, *base);
}

void LiveActivities::deliver(const ActivityPush& push, const QString& deviceID, const QUrl& base)
{
    const QPointer<LiveActivities> self(this);
    m_relay.post(PushRelay::appended(base, QStringLiteral("v1/activity")), push.body(), [self, push, deviceID](int status) {
        if (self)
            self->answered(push, deviceID, status);
    });
}

// Each answer ends in one of three ways: look again at once (202, 410), retry later, or hold the
// message.
void LiveActivities::answered(const ActivityPush& push, const QString& deviceID, int status)
{
    m_inFlight.remove(deviceID);
    if (status == 202) {
        m_failures.remove(deviceID);
        m_held.remove(deviceID);
        ++m_pushesSent;
        noteSent(push, deviceID);
        pushActivity(deviceID);
        return;
    }
    if (status == 410) {
        m_failures.remove(deviceID);
        m_held.remove(deviceID);
        // This comes before pushActivity, which builds the next message from the device's stored
        // tokens.
        m_devices.forgetActivityToken(push.token);
        if (push.event == QLatin1String("end"))
            m_sent.remove(deviceID);
        pushActivity(deviceID);
        return;
    }
    // Status 0 is what the relay object reports when no answer came; it is treated as passing,
    // like a timeout or a server error.
    if (status == 0 || status == 408 || status == 429 || status >= 500) {
        const int n = m_failures.value(deviceID, 0) + 1;
        // With maxRetries at 8, failures 1 to 8 each schedule a retry and the ninth gives up, so
        // the log says 8 retries.
        if (n > m_timings.maxRetries) {
            m_failures.remove(deviceID);
            m_held.insert(deviceID, push);
            qCWarning(lcMobileLink).noquote() << "Live Activity" << push.event << "given up after" << (n - 1) << "retries";
            return;
        }
        m_failures.insert(deviceID, n);
        scheduleRetry(deviceID, retryDelayMs(n));
        return;
    }
    m_failures.remove(deviceID);
    // Other answers would not change by repeating the message, so it is held without a retry until
    // it differs or refreshActivities clears the table.
    m_held.insert(deviceID, push);
    qCWarning(lcMobileLink).noquote() << "Live Activity" << push.event << "refused by the relay:" << status;
}

qint64 LiveActivities::retryDelayMs(int failures) const
{
    // With a base of 2000 and a cap of 60000, failure 1 waits 2000 ms, failure 5 waits 32000 and
    // failure 6 would wait 64000 but gets 60000. The clamp keeps the shift in range for any count.
    const int exponent = std::clamp(failures - 1, 0, 16);
    return std::min(m_timings.retryBaseMs * (qint64(1) << exponent), m_timings.retryCapMs);
}

void LiveActivities::scheduleRetry(const QString& deviceID, qint64 delayMs)
{
    // A device has at most one timer; a new delay replaces the old one.
    if (const auto it = m_retry.constFind(deviceID); it != m_retry.cend())
        m_timers.cancel(*it);
    const QPointer<LiveActivities> self(this);
    m_retry.insert(deviceID, m_timers.callAfter(delayMs, PushTimers::Wait::Monotonic, [self, deviceID] {
        if (!self)
            return;
        // Removed first, because pushActivity returns early while the entry exists.
        self->m_retry.remove(deviceID);
        self->pushActivity(deviceID);
    }));
}

void LiveActivities::noteSent(const ActivityPush& push, const QString& deviceID)
{
    if (push.event == QLatin1String("end")) {
        const PairedDevice* device = m_devices.device(deviceID);
        // A newer activity token that arrived while the end was in flight must survive, so only
        // the token that was ended is cleared.
        if (device && device->activityToken == push.token)
            m_devices.setActivityToken(std::nullopt, false, deviceID);
        m_sent.remove(deviceID);
        m_startedAt.remove(deviceID);
        return;
    }
    if (push.event == QLatin1String("start"))
        m_startedAt.insert(deviceID, m_timers.now());
    // Recorded for a start as well, so an activity token arriving later does not cause an update
    // with the same content.
    m_sent.insert(deviceID, {push.state, push.box, m_timers.monotonicMs()});
}

void LiveActivities::refreshActivities()
{
    // Forgetting what was held and sent makes unchanged state count as due again.
    m_held.clear();
    for (const PairedDevice& device : m_devices.devices()) {
        if (device.activityToken)
            m_sent.remove(device.id);
    }
    pushAll();
}

void LiveActivities::startHeartbeat()
{
    if (m_heartbeat == 0)
        beat();
}

void LiveActivities::beat()
{
    const QPointer<LiveActivities> self(this);
    m_heartbeat = m_timers.callAfter(m_timings.heartbeatMs, PushTimers::Wait::Monotonic, [self] {
        if (!self)
            return;
        // The timer fires once, so beat arms the next one here, before the work of this beat.
        self->m_heartbeat = 0;
        self->beat();
        self->m_relay.fetchFeatures();
        self->refreshActivities();
    });
}

void LiveActivities::stop()
{
    m_timers.cancel(m_heartbeat);
    m_heartbeat = 0;
    for (quint64 id : std::as_const(m_retry))
        m_timers.cancel(id);
    m_retry.clear();
}

} // namespace orvane
