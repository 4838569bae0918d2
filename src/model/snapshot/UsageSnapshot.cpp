#include "model/snapshot/UsageSnapshot.h"

#include "model/common/Json.h"

#include <algorithm>

namespace orvane {

namespace {

// A time in seconds since 1970, taken only when greater than 0 and within the dates a
// QDateTime can carry meaningfully.
std::optional<QDateTime> positiveTime(std::optional<double> seconds)
{
    if (!seconds || !(*seconds > 0))
        return std::nullopt;
    return json::dateFromEpochSeconds(*seconds);
}

std::optional<UsageWindow> readWindow(const QJsonValue& value, bool& ok)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    json::ObjectReader r(value);
    const auto used = r.optional<double>(QStringLiteral("used_percentage"));
    const auto resets = r.optional<double>(QStringLiteral("resets_at"));
    const auto estimated = r.optional<bool>(QStringLiteral("estimated"));
    if (!r.ok()) {
        ok = false;
        return std::nullopt;
    }
    return UsageWindow{used.value_or(0), positiveTime(resets), estimated.value_or(false)};
}

} // namespace

std::optional<UsageSnapshot> UsageSnapshot::decode(const QByteArray& bytes)
{
    const auto value = json::parse(bytes);
    if (!value || !value->isObject())
        return std::nullopt;
    json::ObjectReader r(*value);
    const auto ts = r.optional<double>(QStringLiteral("ts"));
    const auto plan = r.optional<QString>(QStringLiteral("plan"));
    bool windowsOk = true;
    const auto fiveHour = readWindow(r.object().value(QStringLiteral("five_hour")), windowsOk);
    const auto sevenDay = readWindow(r.object().value(QStringLiteral("seven_day")), windowsOk);
    if (!r.ok() || !windowsOk)
        return std::nullopt;

    UsageSnapshot s;
    s.fiveHour = fiveHour.value_or(UsageWindow{});
    s.sevenDay = sevenDay;
    s.plan = plan;
    s.updatedAt = positiveTime(ts);
    s.present = true;
    return s;
}

std::optional<int> UsageSnapshot::peakPercent(const QDateTime& now) const
{
    std::optional<int> peak = fiveHour.currentPercent(now);
    if (sevenDay) {
        if (const auto seven = sevenDay->currentPercent(now))
            peak = peak ? std::max(*peak, *seven) : *seven;
    }
    return peak;
}

bool UsageSnapshot::peakEstimated(const QDateTime& now) const
{
    const std::optional<int> peak = peakPercent(now);
    if (!peak)
        return false;
    bool estimated = true;
    for (const UsageWindow* window : {&fiveHour, sevenDay ? &*sevenDay : nullptr}) {
        if (window && window->currentPercent(now) == peak && !window->estimated)
            estimated = false;
    }
    return estimated;
}

} // namespace orvane
