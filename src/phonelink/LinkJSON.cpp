/*
 * Reads single values out of a loosely typed JSON value without converting between kinds. Each
 * typed reader checks the stored kind first and gives nothing on a mismatch, so the string "5"
 * does not pass as a number. Nested values are reached by lookup: a member comes back wrapped in
 * the same type, ready for the next reader.
 */
#include "phonelink/LinkJSON.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace orvane {

std::optional<LinkJSON> LinkJSON::operator[](const QString& key) const
{
    if (!m_value.isObject())
        return std::nullopt;
    const QJsonObject object = m_value.toObject();
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        return std::nullopt;
    return LinkJSON(*found);
}

std::optional<QString> LinkJSON::stringValue() const
{
    if (!m_value.isString())
        return std::nullopt;
    return m_value.toString();
}

std::optional<bool> LinkJSON::boolValue() const
{
    if (!m_value.isBool())
        return std::nullopt;
    return m_value.toBool();
}

std::optional<qint64> LinkJSON::intValue() const
{
    if (!m_value.isDouble())
        return std::nullopt;
    const double number = m_value.toDouble();
    // 2^63 itself is out of range; -2^63 is in.
    constexpr double kBound = 9223372036854775808.0;
    // Checked before the cast, since converting a double outside the range of qint64 is undefined:
    // 1e19 gives nothing, while -2.7 passes and becomes -2.
    if (!std::isfinite(number) || number < -kBound || number >= kBound)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

std::optional<QUuid> LinkJSON::uuidValue() const
{
    if (!m_value.isString())
        return std::nullopt;
    const QString text = m_value.toString();
    // Shuts out the 38-character braced form, which QUuid would also take.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // A failed parse also yields the null id, so that id is accepted only when the text spells it
    // out.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

std::optional<QJsonArray> LinkJSON::arrayValue() const
{
    if (!m_value.isArray())
        return std::nullopt;
    return m_value.toArray();
}

bool LinkJSON::operator==(const LinkJSON& other) const
{
    // Qt compares numbers as doubles, so a NaN (which JSON cannot carry) equals nothing.
    return (isNull() && other.isNull()) || m_value == other.m_value;
}

} // namespace orvane
