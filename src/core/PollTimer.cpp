#include "core/PollTimer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

class QtPollTimer final : public PollTimer {
public:
    QtPollTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto fire = std::move(m_fire);
            m_fire = nullptr;
            if (fire)
                fire();
        });
    }

    void arm(double seconds, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 86'400'000.0) : 4000.0;
        m_timer.start(static_cast<int>(ms));
    }

    void cancel() override
    {
        m_timer.stop();
        m_fire = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<PollTimer> PollTimer::system()
{
    return std::make_unique<QtPollTimer>();
}

} // namespace orvane
