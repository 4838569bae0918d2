/*
 * Turns a report into JSON text with a fixed key order, and reads such a record back only when it
 * is complete. Encoding takes the values from toJson() and the order from kKeys, while decoding
 * has its own table of keys and fields. A new field therefore needs an entry in all three:
 * encode() writes null for a key that toJson() lacks, and fromJson() then refuses the record.
 */
#include "care/reports/IncidentReport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace orvane {

namespace {

// QJsonObject sorts its keys; the relay and the file want them in this order, so the text is
// written by hand from per-value JSON.
constexpr const char* kKeys[] = {"v", "id", "code", "fingerprint", "message", "outcome", "cause", "agent",
                                 "app", "engine", "os", "channel", "language", "arch", "product_bug", "duration_s"};

// Qt does the quoting and escaping, so the hand-written object in encode() stays valid JSON
// whatever a message contains.
QByteArray jsonScalar(const QJsonValue& value)
{
    // A one-element array is the smallest document that holds a bare value.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output has no spaces or line end, so the brackets are exactly the first and last
    // byte: 7 becomes "[7]", and one byte from index 1 gives "7".
    return array.mid(1, array.size() - 2);
}

// Accepts a JSON number only if it is whole and fits an int: 3.0 gives 3, while 3.5, 3000000000
// and the string "3" give nothing.
std::optional<int> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined behaviour.
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

const QSet<QString>& IncidentReport::allowedOutcomes()
{
    // Made on the first call and kept, so callers may hold the reference. Lookups are exact:
    // "Fixed" is not in the set.
    static const QSet<QString> words{QStringLiteral("fixed"),         QStringLiteral("unverified"),
                                     QStringLiteral("not_fixed"),     QStringLiteral("needs_user"),
                                     QStringLiteral("not_attempted"), QStringLiteral("repair_unavailable")};
    return words;
}

const QStringList& IncidentReport::allowedCauses()
{
    static const QStringList words{QStringLiteral("project"),    QStringLiteral("environment"),
                                   QStringLiteral("orvane_state"), QStringLiteral("orvane_bug"),
                                   QStringLiteral("engine_bug"), QStringLiteral("needs_user"),
                                   QStringLiteral("unknown")};
    return words;
}

// Two outcomes of one incident are separate entries, so "x|not_fixed" and "x|fixed" can wait side
// by side, while a second "x|fixed" replaces the first.
QString IncidentReport::key() const { return id + QLatin1Char('|') + outcome; }

QJsonObject IncidentReport::toJson() const
{
    // Empty texts are written as "" rather than left out, because fromJson() takes a missing key
    // as a broken record.
    return QJsonObject{{QStringLiteral("v"), v},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("fingerprint"), fingerprint},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("outcome"), outcome},
                       {QStringLiteral("cause"), cause},
                       {QStringLiteral("agent"), agent},
                       {QStringLiteral("app"), app},
                       {QStringLiteral("engine"), engine},
                       {QStringLiteral("os"), os},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("language"), language},
                       {QStringLiteral("arch"), arch},
                       {QStringLiteral("product_bug"), productBug},
                       {QStringLiteral("duration_s"), durationSeconds}};
}

QByteArray IncidentReport::encode() const
{
    const QJsonObject object = toJson();
    QByteArray out("{");
    for (const char* key : kKeys) {
        // Anything beyond the opening brace means a pair is already there, so the first key gets
        // no comma before it.
        if (out.size() > 1)
            out += ',';
        out += jsonScalar(QString::fromLatin1(key));
        out += ':';
        out += jsonScalar(object.value(QLatin1String(key)));
    }
    out += '}';
    return out;
}

std::optional<IncidentReport> IncidentReport::fromJson(const QJsonValue& value)
{
    // Checks presence and type only: unknown keys are ignored, and the words in outcome and cause
    // are not compared with the allowed ones, which IncidentReports::build() does when a report is
    // made.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // A missing key yields an undefined value, which is not a number, so absence and a wrong type
    // end the same way.
    const auto version = jsonInteger(o.value(QLatin1String("v")));
    const auto duration = jsonInteger(o.value(QLatin1String("duration_s")));
    if (!version || !duration)
        return std::nullopt;
    IncidentReport r;
    r.v = *version;
    r.durationSeconds = *duration;
    // The pointers lead into r, so r has to exist before the table and stay in place until the
    // loop has filled it.
    const std::pair<const char*, QString*> texts[] = {
        {"id", &r.id},           {"code", &r.code},         {"fingerprint", &r.fingerprint},
        {"message", &r.message}, {"outcome", &r.outcome},   {"cause", &r.cause},
        {"agent", &r.agent},     {"app", &r.app},           {"engine", &r.engine},
        {"os", &r.os},           {"channel", &r.channel},   {"language", &r.language},
        {"arch", &r.arch},       {"product_bug", &r.productBug}};
    for (const auto& [key, field] : texts) {
        const QJsonValue text = o.value(QLatin1String(key));
        if (!text.isString())
            return std::nullopt;
        *field = text.toString();
    }
    return r;
}

} // namespace orvane
