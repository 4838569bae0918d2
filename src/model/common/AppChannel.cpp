#include "model/common/AppChannel.h"

#include <QString>

#ifndef ORVANE_CHANNEL
#define ORVANE_CHANNEL nullptr
#endif

#ifndef ORVANE_APP_BUILD
#define ORVANE_APP_BUILD ""
#endif

namespace orvane {

QString AppChannel::build()
{
    const QString build = QString::fromUtf8(ORVANE_APP_BUILD).trimmed();
    return build.isEmpty() ? QStringLiteral("local") : build;
}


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
