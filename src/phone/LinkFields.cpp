/*
 * Reads typed members out of one JSON object and gathers mismatches in a single flag. The readers
 * fetch a member, check its JSON type, and on a mismatch clear m_ok and return an empty default;
 * no reader sets the flag back, so one bad member spoils the record whatever is read afterwards.
 * The two static helpers work on plain values and leave the flag alone.
 */
#include "phone/LinkFields.h"

#include <cmath>

namespace orvane {

QString LinkFields::text(const char* key)
{
    const QJsonValue value = member(key);
    if (!value.isString()) {
        m_ok = false;
        return {};
    }
    return value.toString();
}

// An empty result has two meanings here, absent or of the wrong type, and only ok() tells them
// apart. An empty string is a value, not an absence.
std::optional<QString> LinkFields::optionalText(const char* key)
{
    const QJsonValue value = member(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString()) {
        m_ok = false;
        return std::nullopt;
    }
    return value.toString();
}

bool LinkFields::flag(const char* key)
{
    const QJsonValue value = member(key);
    if (!value.isBool()) {
        m_ok = false;
        return false;
    }
    return value.toBool();
}

std::optional<bool> LinkFields::optionalFlag(const char* key)
{
    const QJsonValue value = member(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isBool()) {
        m_ok = false;
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QJsonObject> LinkFields::optionalObject(const char* key)
{
    const QJsonValue value = member(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isObject()) {
        m_ok = false;
        return std::nullopt;
    }
    return value.toObject();
}

// Returns 0 after a failure, which looks the same as a real 0 until ok() is asked.
qint64 LinkFields::integer(const char* key)
{
    const auto value = integerOf(member(key));
    if (!value)
        m_ok = false;
    return value.value_or(0);
}

std::optional<qint64> LinkFields::optionalInteger(const char* key)
{
    const QJsonValue value = member(key);
    if (absent(value))
        return std::nullopt;
    const auto number = integerOf(value);
    if (!number)
        m_ok = false;
    return number;
}

// One element that is not a string drops the whole list, so a caller does not get a shortened one.
// An empty array is valid.
QStringList LinkFields::texts(const char* key)
{
    const QJsonValue value = member(key);
    if (!value.isArray()) {
        m_ok = false;
        return {};
    }
    QStringList out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) {
            m_ok = false;
            return {};
        }
        out.append(element.toString());
    }
    return out;
}

// Follows the rule of texts(): a single value that is not a string empties the map and fails the
// record.
QMap<QString, QString> LinkFields::textMap(const char* key)
{
    const QJsonValue value = member(key);
    if (!value.isObject()) {
        m_ok = false;
        return {};
    }
    QMap<QString, QString> out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            m_ok = false;
            return {};
        }
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// Accepts 3 and 3.0 but not 3.5 or the text "3".
std::optional<qint64> LinkFields::integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bounds are -2^63 and 2^63. The upper one is excluded because 2^63 is one more than
    // qint64 can hold, and the range must be checked before the cast below, which is undefined
    // outside it.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        return std::nullopt;
    // Qt keeps integral JSON numbers exact up to 2^63.
    return value.toInteger(static_cast<qint64>(number));
}

QJsonObject LinkFields::objectOf(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace orvane
