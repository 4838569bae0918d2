#include "core/BusyCount.h"

#include "model/common/Log.h"

namespace orvane {

BusyCount::BusyCount(QObject* parent)
    : QObject(parent)
{
}

void BusyCount::enter()
{
    if (++m_running == 1)
        emit busyChanged(true);
}

void BusyCount::leave()
{
    if (m_running == 0) {
        qCWarning(lcState) << "busy mark left more often than entered";
        return;
    }
    if (--m_running == 0)
        emit busyChanged(false);
}

} // namespace orvane
