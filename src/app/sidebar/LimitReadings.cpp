#include "app/sidebar/LimitReadings.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane::app {

std::optional<LimitReading> LimitReading::of(const std::optional<UsageWindow>& window, double windowMinutes,
                                             const QDateTime& now, const QLocale& locale)
{
    if (!window)
        return std::nullopt;
    const auto percent = window->currentPercent(now);
    if (!percent)
        return std::nullopt;
    LimitReading reading;
    reading.percent = *percent;
    reading.resetText = TimeWords::timeUntil(window->resetsAt, now, locale);
    reading.pace = LimitPace::forWindow(*window, windowMinutes, now);
    reading.estimated = window->estimated;
    return reading;
}

LimitLevel LimitReadings::level(int percent)
{
    if (percent >= 90)
        return LimitLevel::Critical;
    if (percent >= 75)
        return LimitLevel::High;
    return LimitLevel::Calm;
}

bool LimitReadings::isStale(const std::optional<QDateTime>& updatedAt, const QDateTime& now)
{
    if (!updatedAt || !updatedAt->isValid())
        return true;
    return updatedAt->secsTo(now) > kStaleAfterSeconds;
}

qreal LimitReadings::fillWidth(int percent, qreal barWidth)
{
    return std::max(kMinimumFill, percent * barWidth / 100.0);
}

qreal LimitReadings::tickOffset(int elapsed, qreal barWidth)
{
    return std::max<qreal>(0, std::min(elapsed * barWidth / 100.0 - 1, barWidth - kTickWidth));
}

QString LimitReadings::statusTitle(qsizetype working)
{
    return working > 0 ? uiText("Corvathane is working") : uiText("Corvathane is idle");
}

QString LimitReadings::statusDetail(qsizetype working)
{
    if (working <= 0)
        return uiText("Nothing in flight");
    const int n = int(std::min<qsizetype>(working, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", QT_TRANSLATE_NOOP("orvane", "%lld running"), nullptr, n),
                            {QString::number(working)});
}

} // namespace orvane::app
