#include "base/Clock.h"

namespace orvane {

QDateTime timeNow(const Clock& clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

} // namespace orvane
