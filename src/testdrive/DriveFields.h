#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {

// Members of an inbox action: a member of another JSON type than asked for counts as absent.
namespace drive {

[[nodiscard]] inline std::optional<QString> text(const QJsonObject& action, const char* key)
{
    const QJsonValue value = action.value(QLatin1StringView(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

[[nodiscard]] inline std::optional<bool> flag(const QJsonObject& action, const char* key)
{
    const QJsonValue value = action.value(QLatin1StringView(key));
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

[[nodiscard]] inline std::optional<double> number(const QJsonObject& action, const char* key)
{
    const QJsonValue value = action.value(QLatin1StringView(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// A point's coordinate: finite, within what a window system takes, 0 when absent.
[[nodiscard]] inline double coordinate(const QJsonObject& action, const char* key)
{
    const double value = number(action, key).value_or(0);
    return std::isfinite(value) ? std::clamp(value, -32767.0, 32767.0) : 0.0;
}

// A list of strings; an array holding anything else counts as absent.
[[nodiscard]] inline std::optional<QStringList> texts(const QJsonObject& action, const char* key)
{
    const QJsonValue value = action.value(QLatin1StringView(key));
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

// Whole numbers drop their fraction in replies.
[[nodiscard]] inline QString whole(double value)
{
    return QString::number(static_cast<long long>(value));
}

} // namespace drive

} // namespace orvane
