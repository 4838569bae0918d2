#pragma once

#include "model/common/KeptElements.h"
#include "model/common/RawEnum.h"
#include "model/common/Shared.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUuid>

#include <concepts>
#include <expected>
#include <map>
#include <optional>
#include <vector>

// The one JSON module of the application: a text writer with the options the files need,
// a parser that accepts top-level scalars, and typed readers for records.
namespace orvane::json {

// ---- text ----------------------------------------------------------------------------

enum class Layout { Compact, Indented };
enum class EscapeSlashes { No, Yes };
// Exact: a whole number within 64 bits is written as that integer. Doubles: every number is
// a double, written as an integer only while whole and below 10^15 in magnitude, else in
// floating form (the pipeline documents' form).
enum class Numbers { Exact, Doubles };

struct WriteOptions {
    Layout layout = Layout::Compact;
    EscapeSlashes escapeSlashes = EscapeSlashes::No;
    Numbers numbers = Numbers::Exact;
};

// Object keys are always written in sorted order. Fails on NaN and infinity.
[[nodiscard]] std::expected<QByteArray, QString> write(const QJsonValue& value, WriteOptions options = {});

// Parses any JSON value, including a bare scalar at the top level.
[[nodiscard]] std::expected<QJsonValue, QString> parse(const QByteArray& text);
// The JSON value on the last line of a command's output (split at every line break, blank
// ends ignored): where the engine's scripts print their answer after any chatter.
[[nodiscard]] std::optional<QJsonValue> parseLastLine(const QString& output);

// The object a JSON document holds; none when the text is not one whole object.
[[nodiscard]] std::optional<QJsonObject> parseObject(const QByteArray& text);
// A list whose every element is an object; none for anything else, an empty list included
// as the list it is.
[[nodiscard]] std::optional<QJsonArray> objectList(const QJsonValue& value);

// An object key from a literal; a field that is missing or null.
[[nodiscard]] inline QString key(const char* name) { return QString::fromLatin1(name); }
[[nodiscard]] inline bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// ---- scalar forms --------------------------------------------------------------------

// UUID text in upper case without braces.
[[nodiscard]] QString uuidText(const QUuid& id);
// Accepts 8-4-4-4-12 hexadecimal digits in either case, nothing else.
[[nodiscard]] std::optional<QUuid> parseUuid(const QString& text);

// Store-file dates: internet date-time text in UTC with whole seconds ("2025-03-01T10:00:00Z").
[[nodiscard]] QString dateText(const QDateTime& date);
// Accepts exactly "yyyy-MM-ddTHH:mm:ss" followed by "Z" or a "+hh:mm"/"-hh:mm" offset.
// Fractional seconds or any other layout give nothing.
[[nodiscard]] std::optional<QDateTime> parseDate(const QString& text);
// Truncates a date to whole seconds (what a store file keeps).
[[nodiscard]] QDateTime wholeSeconds(const QDateTime& date);

// Dates as seconds since 2001-01-01T00:00:00Z (the reference date of some files).
[[nodiscard]] QDateTime dateFromReferenceSeconds(double seconds);
[[nodiscard]] double referenceSeconds(const QDateTime& date);

// Seconds since 1970 with bounds: non-finite or out-of-range values give nothing.
[[nodiscard]] std::optional<QDateTime> dateFromEpochSeconds(double seconds);

// ---- codecs --------------------------------------------------------------------------

// Codec<T> decodes one JSON value strictly (wrong type gives nothing) and encodes it.
template <class T>
struct Codec;

template <class T>
concept JsonRecord = requires(const QJsonValue& v, const T& t) {
    { T::fromJson(v) };
    { t.toJson() } -> std::convertible_to<QJsonValue>;
};

template <>
struct Codec<QString> {
    static std::optional<QString> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    }
    static QJsonValue encode(const QString& s) { return s; }
};

template <>
struct Codec<bool> {
    static std::optional<bool> decode(const QJsonValue& v)
    {
        if (!v.isBool())
            return std::nullopt;
        return v.toBool();
    }
    static QJsonValue encode(bool b) { return b; }
};

template <>
struct Codec<double> {
    static std::optional<double> decode(const QJsonValue& v);
    static QJsonValue encode(double d) { return d; }
};

// Integers: a JSON number with no fractional part that fits the type.
template <>
struct Codec<qint64> {
    static std::optional<qint64> decode(const QJsonValue& v);
    static QJsonValue encode(qint64 i) { return i; }
};

template <>
struct Codec<int> {
    static std::optional<int> decode(const QJsonValue& v);
    static QJsonValue encode(int i) { return i; }
};

template <>
struct Codec<QUuid> {
    static std::optional<QUuid> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return parseUuid(v.toString());
    }
    static QJsonValue encode(const QUuid& id) { return uuidText(id); }
};

template <>
struct Codec<QDateTime> {
    static std::optional<QDateTime> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return parseDate(v.toString());
    }
    static QJsonValue encode(const QDateTime& d) { return dateText(d); }
};

template <>
struct Codec<QJsonValue> {
    static std::optional<QJsonValue> decode(const QJsonValue& v) { return v; }
    static QJsonValue encode(const QJsonValue& v) { return v; }
};

template <>
struct Codec<QJsonObject> {
    static std::optional<QJsonObject> decode(const QJsonValue& v)
    {
        if (!v.isObject())
            return std::nullopt;
        return v.toObject();
    }
    static QJsonValue encode(const QJsonObject& o) { return o; }
};

template <RawTextEnum E>
struct Codec<E> {
    static std::optional<E> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return enumFromRaw<E>(v.toString());
    }
    static QJsonValue encode(E e) { return enumRaw(e); }
};

namespace detail {
template <class R>
std::optional<R> unwrap(std::optional<R>&& r) { return std::move(r); }
template <class R, class Err>
std::optional<R> unwrap(std::expected<R, Err>&& r)
{
    if (!r)
        return std::nullopt;
    return std::move(*r);
}
} // namespace detail

template <JsonRecord T>
struct Codec<T> {
    static std::optional<T> decode(const QJsonValue& v) { return detail::unwrap(T::fromJson(v)); }
    static QJsonValue encode(const T& t) { return t.toJson(); }
};

// A strict list: one element that does not decode fails the whole list.
template <class T>
struct Codec<std::vector<T>> {
    static std::optional<std::vector<T>> decode(const QJsonValue& v)
    {
        if (!v.isArray())
            return std::nullopt;
        const QJsonArray array = v.toArray();
        std::vector<T> out;
        out.reserve(array.size());
        for (const QJsonValue& element : array) {
            auto decoded = Codec<T>::decode(element);
            if (!decoded)
                return std::nullopt;
            out.push_back(std::move(*decoded));
        }
        return out;
    }
    static QJsonValue encode(const std::vector<T>& list)
    {
        QJsonArray array;
        for (const T& element : list)
            array.append(Codec<T>::encode(element));
        return array;
    }
};

template <class T>
std::optional<T> decode(const QJsonValue& v) { return Codec<T>::decode(v); }
template <class T>
QJsonValue encode(const T& t) { return Codec<T>::encode(t); }

// ---- what a record read but does not hold --------------------------------------------

// What a record read but holds in no field of its own: keys it does not know, values of
// its keys that it could not read, and the unreadable elements of its lists. Writing the
// record back returns each to where it was, so a file written by a newer version, by the
// engine or by hand loses nothing this version does not understand.
struct Unread {
    // A value that could not be read, and the fallback its field took instead (undefined
    // when the field was left absent).
    struct Value {
        QJsonValue raw;
        QJsonValue fallback;
        bool operator==(const Value&) const = default;
    };

    std::map<QString, Value> values;
    std::map<QString, KeptElements> elements;
    // Keys the record does not know, verbatim.
    QJsonObject unknown;

    [[nodiscard]] bool isEmpty() const { return unknown.isEmpty() && values.empty() && elements.empty(); }

    // `written` is the record's own fields. An unknown key goes back unless the record
    // wrote that key itself; an unreadable value goes back while its field still holds the
    // fallback (once the field was given a value of its own, that value is what the record
    // holds); unreadable list elements go back at their places among the written ones.
    [[nodiscard]] QJsonObject restore(QJsonObject written) const;

    bool operator==(const Unread&) const = default;
};

// ---- reading an object ---------------------------------------------------------------

struct DecodeError {
    QString key;
    QString message;
    [[nodiscard]] QString text() const { return key.isEmpty() ? message : key + QStringLiteral(": ") + message; }
};

// Reads the fields of one object. Missing keys and JSON null take defaults; strict reads
// record the first failure (a wrong type is an error, not a default); lenient reads never
// fail. The reader notes every key it is asked for and every lenient value or list element
// it could not read: `unread()` hands the rest to the record, which writes them back.
class ObjectReader final {
public:
    explicit ObjectReader(const QJsonObject& object) : m_object(object) {}
    // A reader of a value that is not an object fails at once.
    explicit ObjectReader(const QJsonValue& value)
        : m_object(value.toObject())
    {
        if (!value.isObject())
            fail({}, QStringLiteral("not an object"));
    }

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    [[nodiscard]] DecodeError error() const { return m_error.value_or(DecodeError{}); }
    [[nodiscard]] const QJsonObject& object() const { return m_object; }
    [[nodiscard]] bool has(const QString& key) const
    {
        const QJsonValue v = raw(key);
        return !v.isUndefined() && !v.isNull();
    }
    // The value as stored; the key counts as known.
    [[nodiscard]] QJsonValue raw(const QString& key) const
    {
        m_known.insert(key);
        return m_object.value(key);
    }

    // Missing, null or unreadable: a failure.
    template <class T>
    T required(const QString& key)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined() || v.isNull()) {
            fail(key, QStringLiteral("missing"));
            return T{};
        }
        auto decoded = Codec<T>::decode(v);
        if (!decoded) {
            fail(key, QStringLiteral("unreadable value"));
            return T{};
        }
        return std::move(*decoded);
    }

    // Missing or null: the default. Unreadable: a failure.
    template <class T>
    T value(const QString& key, T fallback = T{})
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        auto decoded = Codec<T>::decode(v);
        if (!decoded) {
            fail(key, QStringLiteral("unreadable value"));
            return fallback;
        }
        return std::move(*decoded);
    }

    // Missing or null: nothing. Unreadable: a failure.
    template <class T>
    std::optional<T> optional(const QString& key)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        auto decoded = Codec<T>::decode(v);
        if (!decoded)
            fail(key, QStringLiteral("unreadable value"));
        return decoded;
    }

    // Missing, null or unreadable: the default, and no failure. An unreadable value is
    // kept for writing back.
    template <class T>
    T lenient(const QString& key, T fallback = T{}) const
    {
        const QJsonValue v = raw(key);
        auto decoded = Codec<T>::decode(v);
        if (decoded)
            return std::move(*decoded);
        keepUnreadable(key, v, Codec<T>::encode(fallback));
        return fallback;
    }

    template <class T>
    std::optional<T> lenientOptional(const QString& key) const
    {
        return lenientOptional<T>(key, [](const QJsonValue& v) { return Codec<T>::decode(v); });
    }

    // As above with a decoder of its own (returning an optional or expected).
    template <class T, class Decode>
    std::optional<T> lenientOptional(const QString& key, Decode&& decode) const
    {
        const QJsonValue v = raw(key);
        auto decoded = detail::unwrap(decode(v));
        if (!decoded)
            keepUnreadable(key, v, QJsonValue(QJsonValue::Undefined));
        return decoded;
    }

    // Element by element: an unreadable element is kept at its place for writing back. A
    // value that is not a list reads as empty and is kept whole.
    template <class T>
    std::vector<T> keptList(const QString& key) const
    {
        return keptList<T>(key, [](const QJsonValue& v) { return Codec<T>::decode(v); });
    }

    template <class T, class Decode>
    std::vector<T> keptList(const QString& key, Decode&& decode) const
    {
        const QJsonValue v = raw(key);
        if (!v.isArray()) {
            keepUnreadable(key, v, QJsonArray());
            return {};
        }
        KeptElements kept;
        std::vector<T> items = readKeeping<T>(v, kept, std::forward<Decode>(decode));
        if (!kept.empty())
            m_unread.elements[key] = std::move(kept);
        return items;
    }

    // For a field read from raw() with rules of its own: the stored value could not be read
    // and the field took `fallback` (undefined: left absent). Kept for writing back.
    void keepUnreadable(const QString& key, const QJsonValue& fallback) const
    {
        keepUnreadable(key, raw(key), fallback);
    }

    // What was read but not held: the keys never asked for, the unreadable values and list
    // elements.
    [[nodiscard]] Unread unread() const
    {
        Unread out = m_unread;
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_known.contains(it.key()))
                out.unknown.insert(it.key(), it.value());
        }
        return out;
    }

    template <class T>
    std::expected<T, DecodeError> finish(T&& record) const
    {
        if (m_error)
            return std::unexpected(*m_error);
        return std::forward<T>(record);
    }

    void fail(const QString& key, const QString& message)
    {
        if (!m_error)
            m_error = DecodeError{key, message};
    }

private:
    // Missing and null are no value, so there is nothing to keep.
    void keepUnreadable(const QString& key, const QJsonValue& raw, const QJsonValue& fallback) const
    {
        if (!raw.isUndefined() && !raw.isNull())
            m_unread.values[key] = Unread::Value{raw, fallback};
    }

    QJsonObject m_object;
    std::optional<DecodeError> m_error;
    // Notes of what reading met; they change nothing a caller reads, so const reads keep them.
    mutable Unread m_unread;
    mutable QSet<QString> m_known;
};

// ---- writing an object ---------------------------------------------------------------

class ObjectWriter final {
public:
    template <class T>
    ObjectWriter& set(const QString& key, const T& value)
    {
        m_object.insert(key, Codec<T>::encode(value));
        return *this;
    }
    // Absent optionals are left out.
    template <class T>
    ObjectWriter& set(const QString& key, const std::optional<T>& value)
    {
        if (value)
            m_object.insert(key, Codec<T>::encode(*value));
        return *this;
    }
    template <class T>
    ObjectWriter& set(const QString& key, const SharedOptional<T>& value)
    {
        if (value)
            m_object.insert(key, Codec<T>::encode(*value));
        return *this;
    }
    template <class T>
    ObjectWriter& set(const QString& key, const SharedList<T>& value)
    {
        m_object.insert(key, Codec<std::vector<T>>::encode(value.items()));
        return *this;
    }
    ObjectWriter& set(const QString& key, const char* text)
    {
        m_object.insert(key, QString::fromUtf8(text));
        return *this;
    }
    [[nodiscard]] QJsonObject object() const { return m_object; }
    operator QJsonObject() const { return m_object; } // NOLINT: a writer reads as its object

private:
    QJsonObject m_object;
};

} // namespace orvane::json
