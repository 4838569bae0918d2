#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// Reads one wire record's members under the link's rules: a required member that is missing,
// null or of another type fails the record; an optional one that is missing or null is
// absent, and of another type fails the record too; unknown keys are ignored. Every reader
// returns a default after a failure, so a decoder reads all members and asks ok() once.
class LinkFields final {
public:
    explicit LinkFields(const QJsonValue& value)
        : m_ok(value.isObject())
        , m_object(value.toObject())
    {
    }

    [[nodiscard]] bool ok() const { return m_ok; }

    [[nodiscard]] QString text(const char* key);
    [[nodiscard]] std::optional<QString> optionalText(const char* key);
    [[nodiscard]] bool flag(const char* key);
    [[nodiscard]] std::optional<bool> optionalFlag(const char* key);
    [[nodiscard]] qint64 integer(const char* key);
    [[nodiscard]] std::optional<qint64> optionalInteger(const char* key);
    [[nodiscard]] QStringList texts(const char* key);
    [[nodiscard]] QMap<QString, QString> textMap(const char* key);
    // An optional member that is a JSON object, for records read by their own decoder.
    [[nodiscard]] std::optional<QJsonObject> optionalObject(const char* key);

    template <typename T> [[nodiscard]] T record(const char* key)
    {
        auto value = T::fromJson(member(key));
        if (!value) {
            m_ok = false;
            return T{};
        }
        return *value;
    }
    template <typename T> [[nodiscard]] std::optional<T> optionalRecord(const char* key)
    {
        const QJsonValue value = member(key);
        if (absent(value))
            return std::nullopt;
        auto decoded = T::fromJson(value);
        if (!decoded)
            m_ok = false;
        return decoded;
    }
    template <typename T> [[nodiscard]] QList<T> records(const char* key)
    {
        return recordsOf<T>(member(key));
    }
    template <typename T> [[nodiscard]] std::optional<QList<T>> optionalRecords(const char* key)
    {
        const QJsonValue value = member(key);
        if (absent(value))
            return std::nullopt;
        return recordsOf<T>(value);
    }

    // A whole number inside the signed 64-bit range, written without a fraction.
    [[nodiscard]] static std::optional<qint64> integerOf(const QJsonValue& value);

    template <typename T> [[nodiscard]] static QJsonArray arrayOf(const QList<T>& values)
    {
        QJsonArray array;
        for (const T& value : values)
            array.append(value.toJson());
        return array;
    }
    // Writes an optional member only when it has a value.
    template <typename T> static void put(QJsonObject& object, const char* key, const std::optional<T>& value)
    {
        if (!value)
            return;
        if constexpr (requires { value->toJson(); })
            object.insert(QLatin1StringView(key), value->toJson());
        else if constexpr (requires { arrayOf(*value); })
            object.insert(QLatin1StringView(key), arrayOf(*value));
        else
            object.insert(QLatin1StringView(key), *value);
    }
    [[nodiscard]] static QJsonObject objectOf(const QMap<QString, QString>& map);

private:
    [[nodiscard]] QJsonValue member(const char* key) const { return m_object.value(QLatin1StringView(key)); }
    [[nodiscard]] static bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

    template <typename T> QList<T> recordsOf(const QJsonValue& value)
    {
        if (!value.isArray()) {
            m_ok = false;
            return {};
        }
        QList<T> out;
        for (const QJsonValue& element : value.toArray()) {
            auto decoded = T::fromJson(element);
            if (!decoded) {
                m_ok = false;
                return {};
            }
            out.append(std::move(*decoded));
        }
        return out;
    }

    bool m_ok;
    QJsonObject m_object;
};

} // namespace orvane
