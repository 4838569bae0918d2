/*
 * Backs the shared clock with precise single-shot Qt timers, dropped if their context object is
 * destroyed first, and with UTC time, which zone or daylight-saving changes don't shift.
 */
#include "chat/repair/RepairClock.h"

#include <QTimer>

namespace orvane {

namespace {

class RealRepairClock final : public RepairClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) override
    {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(then));
    }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

RepairClock& RepairClock::real()
{
    static RealRepairClock clock;
    return clock;
}

} // namespace orvane
