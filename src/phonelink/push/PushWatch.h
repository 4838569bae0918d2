#pragma once

#include "phonelink/HomeDTO.h"
#include "phonelink/LiveDTO.h"
#include "phonelink/push/LiveActivities.h"
#include "phonelink/push/LiveSeal.h"
#include "phonelink/push/LiveTracker.h"
#include "phonelink/push/PushRelay.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class LinkDevices;
class PushTimers;
struct SupervisorInstance;

// What the push side reads of the application, gathered by the wiring.
struct PushSources {
    // One line per running chat or task, in the phone's order.
    std::function<QList<LiveLineDTO>()> runningWork;
    // Busy engine instances and Codex turns in flight.
    std::function<qint64(const QDateTime& now)> busyCount;
    LiveOutcomeLookup outcomes;
    // The home record a phone with no open chat would be shown with this live state.
    std::function<std::optional<HomeDTO>(const LiveDTO& live)> home;
};

struct PushWatchOptions {
    PushRelayOptions relay;
    LiveActivityTimings activities;
    // The pause behind a change before the next push step.
    qint64 rerunMs = 400;
    // Added to the tracker's settle time before a live check.
    qint64 liveCheckExtraMs = 500;
};

// Watches what a phone's home would show and pushes through the relay: attention (the newest
// new item), "done" for chats that ended well, "finished" for new results, each to the phones
// that may take them; steps the live tracker and keeps the Live Activities in step. What was
// seen of the attention is kept in "attention-seen.json" so a restart repeats nothing.
// Main thread only.
class PushWatch final : public QObject {
    Q_OBJECT

public:
    using Options = PushWatchOptions;

    struct LiveStep {
        QList<LiveLineDTO> running;
        QList<LiveLineDTO> ended;
        bool over = true;
        QList<LiveLineDTO> justEnded;
        [[nodiscard]] LiveDTO live() const { return {running, ended, over}; }
    };

    static constexpr qint64 kQuietActivitySeconds = 10800;

    // `folder` is the phone link's folder.
    PushWatch(QString folder, LinkDevices& devices, PushTimers& timers, Options options = PushWatchOptions(),
              QObject* parent = nullptr);
    ~PushWatch() override;

    void setSources(PushSources sources) { m_sources = std::move(sources); }
    // Whether a ready session of that device reports the phone app in the foreground.
    void setForeground(std::function<bool(const QString& deviceID)> foreground);
    // Refreshes the phone sessions (the endpoint's republish).
    std::function<void()> publishAll;

    // Starts once: with a relay and some device holding a push or activity token.
    void start();
    [[nodiscard]] bool watching() const { return m_watching; }
    // Something the home is made of changed: one push step after the pause, however many
    // changes come meanwhile.
    void noteChange();
    // The link stopped (the application quits): cancels the heartbeat, the Live Activity
    // retries, the live check, the pending push step and the waiting wakes, and nothing is
    // pushed afterwards. `watching()` stays set, so a later token does not start it again.
    void stop();
    [[nodiscard]] bool stopped() const { return m_stopped; }

    // An engine instance keeps the desktop busy.
    [[nodiscard]] static bool instanceBusy(const SupervisorInstance& instance, const QDateTime& now);

    LiveStep stepLive(const QDateTime& now);
    // A step at the watch's own time, for the phone sessions' refresh.
    LiveStep stepLiveNow();
    void pushStep(const HomeDTO& home, const LiveStep& step);
    void noteFinished(const QList<LiveLineDTO>& lines);
    void pushAttention(const QList<AttentionDTO>& attention);
    void pushFinished(const QSet<QString>& finished);
    void pushToDevices(const std::optional<QString>& kind, const std::optional<LiveSeal::Route>& route,
                       const std::optional<QString>& attentionID = std::nullopt);

    [[nodiscard]] PushRelay& relay() { return *m_relay; }
    [[nodiscard]] LiveActivities& activities() { return *m_activities; }
    [[nodiscard]] const LiveTracker& tracker() const { return m_tracker; }
    [[nodiscard]] const std::optional<QSet<QString>>& seenAttention() const { return m_seenAttention; }
    [[nodiscard]] bool liveCheckPending() const { return m_liveCheck != 0; }
    [[nodiscard]] bool stepPending() const { return m_rerun != 0; }
    [[nodiscard]] QString seenFile() const;

private:
    void watchStep();
    void scheduleLiveCheck();
    void runLiveCheck();
    [[nodiscard]] std::optional<QSet<QString>> loadSeenAttention() const;
    void saveSeenAttention(const QSet<QString>& ids) const;
    [[nodiscard]] bool inForeground(const QString& deviceID) const;

    QString m_folder;
    LinkDevices& m_devices;
    PushTimers& m_timers;
    Options m_options;
    std::unique_ptr<PushRelay> m_relay;
    std::unique_ptr<LiveActivities> m_activities;
    PushSources m_sources;
    std::function<bool(const QString&)> m_foreground;
    LiveTracker m_tracker;
    bool m_watching = false;
    bool m_stopped = false;
    quint64 m_rerun = 0;
    quint64 m_liveCheck = 0;
    std::optional<QSet<QString>> m_seenAttention;
    std::optional<QSet<QString>> m_seenFinished;
};

} // namespace orvane
