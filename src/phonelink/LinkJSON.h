#pragma once

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The free-form value a phone's request carries its arguments in. Every number is a double,
// as the phone's own coder holds it; the readers give nothing for a value of another kind.
class LinkJSON final {
public:
    LinkJSON() = default;
    explicit LinkJSON(QJsonValue value) : m_value(std::move(value)) {}

    [[nodiscard]] const QJsonValue& value() const { return m_value; }
    [[nodiscard]] bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }

    // An object's member; a member whose value is null is present, as null.
    [[nodiscard]] std::optional<LinkJSON> operator[](const QString& key) const;
    [[nodiscard]] std::optional<QString> stringValue() const;
    [[nodiscard]] std::optional<bool> boolValue() const;
    // A finite number in [-2^63, 2^63), its fraction cut toward zero.
    [[nodiscard]] std::optional<qint64> intValue() const;
    // The 36-character hyphenated form only, hex digits in either case.
    [[nodiscard]] std::optional<QUuid> uuidValue() const;
    [[nodiscard]] std::optional<QJsonArray> arrayValue() const;

    bool operator==(const LinkJSON& other) const;

private:
    QJsonValue m_value = QJsonValue::Null;
};

} // namespace orvane
