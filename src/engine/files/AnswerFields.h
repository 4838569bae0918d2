#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

// Tolerant field reads of the JSON answers of the engine's scripts: a key whose value has
// another type than expected counts as missing.
namespace orvane::answer {

[[nodiscard]] inline std::optional<QString> text(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

[[nodiscard]] inline QString textOr(const QJsonObject& o, const QString& key, const QString& fallback = {})
{
    return text(o, key).value_or(fallback);
}

// A non-empty text, else nothing.
[[nodiscard]] inline std::optional<QString> nonEmptyText(const QJsonObject& o, const QString& key)
{
    auto t = text(o, key);
    if (!t || t->isEmpty())
        return std::nullopt;
    return t;
}

// The integer value of a JSON number (a fraction is cut, out-of-range values clamped); 0 for
// anything that is not a number.
[[nodiscard]] inline qint64 integerOr0(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return 0;
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min())
        return exact;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return 0;
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

// An integer that is exactly one (a JSON number without fraction), else nothing.
[[nodiscard]] inline std::optional<qint64> exactInteger(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d)
        return std::nullopt;
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    if (exact == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return exact;
}

} // namespace orvane::answer
