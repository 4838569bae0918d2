#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace orvane {

// A single-shot wait that counts the time the machine sleeps (CLOCK_BOOTTIME through a
// timerfd): one whose time passed during a sleep ends at wake-up. QTimer waits on
// CLOCK_MONOTONIC, which stands still while suspended, so a 31 s wait begun before a night's
// sleep would otherwise end 31 s of awake time later. Thread of its creation only.
class ContinuousTimer final : public QObject {
    Q_OBJECT

public:
    explicit ContinuousTimer(QObject* parent = nullptr);
    ~ContinuousTimer() override;

    // Starts anew: an earlier wait is replaced. A negative wait counts as none.
    void start(qint64 ms);
    void stop();
    [[nodiscard]] bool isActive() const { return m_active; }

    // Milliseconds on the continuous clock, since the machine started.
    [[nodiscard]] static qint64 nowMs();

signals:
    void timeout();

private:
    void fired();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Only when the kernel gives no timerfd: waits that stop in sleep are better than none.
    QTimer* m_fallback = nullptr;
    bool m_active = false;
};

} // namespace orvane
