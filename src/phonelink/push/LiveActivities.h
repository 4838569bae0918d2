#pragma once

#include "phonelink/HomeDTO.h"
#include "phonelink/LiveDTO.h"
#include "phonelink/push/LiveSeal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvane {

class LinkDevices;
class PushRelay;
class PushTimers;

// One Live Activity message for one device. The box stays plain inside the desktop and is
// sealed anew at every send, so equal messages stay comparable.
struct ActivityPush {
    QString event; // "start", "update", "end"
    QString token;
    QString environment;
    SummaryDTO state;
    std::optional<LiveSeal::Box> box;
    // The device's seal key as base64; present exactly when `box` is.
    std::optional<QString> key;

    // The body of the relay's activity call; "sealed" inside "state" only when the box sealed.
    [[nodiscard]] QJsonObject body() const;
    bool operator==(const ActivityPush&) const = default;
};

// What the relay last accepted for a device.
struct SentActivity {
    SummaryDTO state;
    std::optional<LiveSeal::Box> box;
    qint64 atMs = 0;
    bool operator==(const SentActivity&) const = default;
};

struct LiveActivityTimings {
    qint64 gapMs = 6000;
    qint64 retryBaseMs = 2000;
    qint64 retryCapMs = 60000;
    int maxRetries = 8;
    qint64 heartbeatMs = 600000;
};

// Each paired phone's Live Activity kept in step with the desktop's running work: started when
// work begins, updated when the counts or the box change (at most every 6 s), ended when the
// work is over; one message in flight per device, retried with growing delays, held when
// refused, and refreshed every ten minutes. Main thread only.
class LiveActivities final : public QObject {
    Q_OBJECT

public:
    using Timings = LiveActivityTimings;

    LiveActivities(LinkDevices& devices, PushRelay& relay, PushTimers& timers, Timings timings = LiveActivityTimings(),
                   QObject* parent = nullptr);
    ~LiveActivities() override;

    // Whether the phone app is open on that device: no Live Activity message goes to it then.
    std::function<bool(const QString& deviceID)> deviceInForeground;

    // The counts and live state of a push step; acts for every device.
    void noteLive(const SummaryDTO& summary, const LiveDTO& live);
    [[nodiscard]] std::optional<ActivityPush> activityPush(const QString& deviceID) const;
    void pushActivity(const QString& deviceID);
    void pushAll();
    [[nodiscard]] qint64 retryDelayMs(int failures) const;
    void refreshActivities();
    void startHeartbeat();
    // Cancels the heartbeat and every delayed call; the other tables stay.
    void stop();

    [[nodiscard]] const std::optional<SummaryDTO>& lastSummary() const { return m_lastSummary; }
    [[nodiscard]] const std::optional<LiveDTO>& lastLive() const { return m_lastLive; }
    [[nodiscard]] const QHash<QString, SentActivity>& sent() const { return m_sent; }
    [[nodiscard]] const QHash<QString, QDateTime>& startedAt() const { return m_startedAt; }
    [[nodiscard]] const QHash<QString, ActivityPush>& held() const { return m_held; }
    [[nodiscard]] const QHash<QString, int>& failures() const { return m_failures; }
    [[nodiscard]] bool inFlight(const QString& deviceID) const { return m_inFlight.contains(deviceID); }
    [[nodiscard]] bool retryPending(const QString& deviceID) const { return m_retry.contains(deviceID); }
    [[nodiscard]] bool heartbeatRunning() const { return m_heartbeat != 0; }
    [[nodiscard]] int pushesSent() const { return m_pushesSent; }
    // The relay's features were fetched: the sealed flag may have changed.
    void featuresChanged() { pushAll(); }

private:
    void deliver(const ActivityPush& push, const QString& deviceID, const QUrl& base);
    void answered(const ActivityPush& push, const QString& deviceID, int status);
    void scheduleRetry(const QString& deviceID, qint64 delayMs);
    void noteSent(const ActivityPush& push, const QString& deviceID);
    void beat();

    LinkDevices& m_devices;
    PushRelay& m_relay;
    PushTimers& m_timers;
    Timings m_timings;
    std::optional<SummaryDTO> m_lastSummary;
    std::optional<LiveDTO> m_lastLive;
    QHash<QString, SentActivity> m_sent;
    QHash<QString, QDateTime> m_startedAt;
    QSet<QString> m_inFlight;
    QHash<QString, quint64> m_retry;
    QHash<QString, int> m_failures;
    QHash<QString, ActivityPush> m_held;
    QHash<QString, qint64> m_lastAttempt;
    quint64 m_heartbeat = 0;
    int m_pushesSent = 0;
};

} // namespace orvane
