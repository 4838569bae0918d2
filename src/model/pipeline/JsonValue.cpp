/*
 * Turns scalar JSON values into display text and hashes whole JSON trees. The hash walks lists and
 * objects recursively, passing the running seed from one element to the next, so the result
 * depends on order and nesting as well as on the content.
 */
#include "model/pipeline/JsonValue.h"

#include <QCborValue>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>


namespace orvane::jsonvalue {

namespace {

// The six kinds in their fixed order; the number hashed before each payload.
enum Kind : size_t { String = 0, Number = 1, Bool = 2, Array = 3, Object = 4, Null = 5 };

} // namespace

std::optional<QString> text(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // The conversion takes every whole number within 64 bits (negative zero included) as
        // an integer; the rest are written in their shortest form.
        const QCborValue cbor = QCborValue::fromJsonValue(value);
        // 3.0 is shown as "3", while 0.5 fails this test and is written as a double below.
        if (cbor.isInteger())
            return QString::number(cbor.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    // Undefined lands here as well, so a missing value has no text, just like null.
    default:
        return std::nullopt;
    }
}

size_t hash(const QJsonValue& value, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    switch (value.type()) {
    case QJsonValue::String:
        return combine(combine(seed, size_t(String)), value.toString());
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // 0.0 and -0.0 compare equal, so both must feed the same number into the hash.
        return combine(combine(seed, size_t(Number)), d == 0.0 ? 0.0 : d);
    }
    case QJsonValue::Bool:
        return combine(combine(seed, size_t(Bool)), value.toBool());
    case QJsonValue::Array: {
        // The kind goes in even when the list is empty, which keeps [] from simply returning the
        // seed it was given. Each element then starts from the hash of those before it, so [1,2]
        // and [2,1] take different paths.
        seed = combine(seed, size_t(Array));
        for (const QJsonValue& element : value.toArray())
            seed = hash(element, seed);
        return seed;
    }
    case QJsonValue::Object: {
        seed = combine(seed, size_t(Object));
        const QJsonObject object = value.toObject();
        // QJsonObject iterates sorted by key, so two equal objects hash alike however they were
        // built. The key is mixed in before its value, tying the two together.
        for (auto it = object.begin(); it != object.end(); ++it)
            seed = hash(it.value(), combine(seed, it.key()));
        return seed;
    }
    default:
        return combine(seed, size_t(Null));
    }
}

} // namespace orvane::jsonvalue
