#pragma once

#include "base/Clock.h"
#include "core/PollTimer.h"
#include "core/Refresher.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace orvane {

// What the poll loop asks of the model it keeps alive. Main thread.
class PollLoopNeighbours {
public:
    virtual ~PollLoopNeighbours() = default;

    // The poll period in seconds (the settings' pollSeconds), read before every sleep.
    [[nodiscard]] virtual double pollSeconds() const = 0;
    // One refresh; `done` when it has finished.
    virtual void refresh(Refresher::Full full, std::function<void()> done) = 0;
    // The week statistics' step; their area fills it in, until then it does nothing.
    virtual void tickWeek(const QDateTime& now) { (void)now; }
    // Both model lists read again (Codex, then Claude); `done` once both are in.
    virtual void reloadModelCatalogues(std::function<void()> done) = 0;
    [[nodiscard]] virtual QDateTime now() const { return timeNow({}); }
};

// The model's heartbeat: sleeps the poll period, counts a tick, refreshes (full on every
// twelfth tick), lets the week statistics take their step and reloads the agents' model
// lists when they are 600 s old; then sleeps again. Started once, stopped for good. A
// refresh in progress when the loop is stopped still finishes. Main thread.
class PollLoop final : public QObject {
    Q_OBJECT

public:
    static constexpr int kFullEvery = 12;
    static constexpr double kDefaultPollSeconds = 4.0;
    static constexpr qint64 kCatalogueAgeSeconds = 600;

    // The catalogues count as read at `createdAt` (the model's creation).
    // `neighbours` outlives the loop.
    PollLoop(PollLoopNeighbours& neighbours, QDateTime createdAt, std::unique_ptr<PollTimer> timer = PollTimer::system(),
             QObject* parent = nullptr);

    void start();
    void stop();

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] int tick() const { return m_tick; }
    [[nodiscard]] QDateTime cataloguesReadAt() const { return m_cataloguesReadAt; }

    // The reload of the model lists when they are at least 600 s old; the stamp is set first,
    // so a failed read is tried again 600 s later, not on the next pass.
    void reloadCataloguesIfOld(std::function<void()> done);

signals:
    void tickChanged(int tick);

private:
    void sleep();
    void pass();

    PollLoopNeighbours& m_neighbours;
    std::unique_ptr<PollTimer> m_timer;
    QDateTime m_cataloguesReadAt;
    bool m_running = false;
    bool m_stopped = false;
    int m_tick = 0;
};

} // namespace orvane
