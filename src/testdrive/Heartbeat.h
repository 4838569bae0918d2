#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace orvane {

// The longest stretch the main thread stayed busy while a probe ran: a 16 ms timer notes when
// it last ran, and the widest gap between two runs (or between the start and the first) is
// the worst stall. Measured on the monotonic clock. Main thread only; one per measurement.
class Heartbeat final : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 16;

    explicit Heartbeat(QObject* parent = nullptr);

    void start();
    // Ends the measuring; the worst gap in seconds (0 when the timer never ran).
    double stop();

    [[nodiscard]] double worst() const { return m_worst; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    double m_worst = 0;
    bool m_stopped = false;
};

} // namespace orvane
