#include "model/common/AppChannel.h"

#include <QString>

#ifndef ORVANE_CHANNEL
#define ORVANE_CHANNEL nullptr
#endif

namespace orvane {

bool AppChannel::isDevChannelText(const char* channel)
{
    if (!channel)
        return false;
    return QString::fromUtf8(channel).trimmed().toLower() == QLatin1String("dev");
}

bool AppChannel::isDevChannel()
{
    static const bool dev = isDevChannelText(ORVANE_CHANNEL);
    return dev;
}

} // namespace orvane
