#pragma once

#include "persistence/Scheduler.h"

#include <QString>

class QObject;
class QThread;

namespace orvane {

// A dedicated low-priority thread with its own event loop; every callback runs on it,
// one at a time. Destroying the scheduler drops the timers still waiting and waits for a
// callback under way.
class SerialQueueScheduler final : public Scheduler {
public:
    explicit SerialQueueScheduler(const QString& name);
    ~SerialQueueScheduler() override;
    SerialQueueScheduler(const SerialQueueScheduler&) = delete;
    SerialQueueScheduler& operator=(const SerialQueueScheduler&) = delete;

    void callAfter(double delaySeconds, std::function<void()> fn) override;

private:
    QThread* m_thread;
    QObject* m_context; // lives on m_thread; owns the timers
};

} // namespace orvane
