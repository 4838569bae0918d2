/*
 * Turns one paired phone's record into JSON and back, refusing a damaged record as a whole instead
 * of filling its gaps. Reading takes the required fields first and the optional ones after them;
 * wrong types gather in one flag that is tested before the record is handed out. Both directions
 * share one text form for dates, so a date kept in whole seconds comes back equal.
 */
#include "phonelink/PairedDevice.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvane {

namespace {

// Absent and null both read as no value and leave ok alone. Any other value that is no text clears
// ok but still returns a present, empty text, so the caller must test ok before it uses the
// record.
std::optional<QString> deviceText(const QJsonObject& o, const char* key, bool& ok)
{
    const QJsonValue v = o.value(QLatin1StringView(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        ok = false;
    return v.toString();
}

} // namespace

QString PairedDevice::dateText(const QDateTime& date)
{
    // The shift to UTC has to come first, because the Z is only a quoted literal here. Fractions
    // are cut, not rounded: 10:00:00.900 is written as 10:00:00Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> PairedDevice::dateFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The first 19 characters are the date and time without the Z. The pattern checks only digits
    // and separators, so a month 13 gets past it and is caught by isValid.
    QDateTime date = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    // Text without a zone parses as local time. Setting the zone relabels the clock reading
    // instead of converting it: 10:00:00 stays 10:00:00, now in UTC.
    date.setTimeZone(QTimeZone::utc());
    return date;
}

std::optional<PairedDevice> PairedDevice::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    bool ok = true;
    PairedDevice d;
    // A missing key and a wrong type fail alike; an empty text passes.
    const auto required = [&](const char* key, QString& field) {
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (!v.isString())
            ok = false;
        field = v.toString();
    };
    required("id", d.id);
    required("name", d.name);
    required("platform", d.platform);
    required("appVersion", d.appVersion);
    required("secretHash", d.secretHash);
    QString paired;
    required("pairedAt", paired);
    if (!ok)
        return std::nullopt;
    const auto pairedAt = dateFromText(paired);
    if (!pairedAt)
        return std::nullopt;
    d.pairedAt = *pairedAt;
    if (const auto seen = deviceText(o, "lastSeenAt", ok)) {
        d.lastSeenAt = dateFromText(*seen);
        // An unreadable date refuses the record instead of passing for a phone that was never
        // seen.
        if (!d.lastSeenAt)
            return std::nullopt;
    }
    d.pushToken = deviceText(o, "pushToken", ok);
    d.pushEnvironment = deviceText(o, "pushEnvironment", ok);
    d.activityStartToken = deviceText(o, "activityStartToken", ok);
    d.activityToken = deviceText(o, "activityToken", ok);
    d.sealKey = deviceText(o, "sealKey", ok);
    const QJsonValue kinds = o.value(QStringLiteral("pushKinds"));
    // No list and an empty list stay distinct: [] gives a present, empty list that toJson writes
    // back as [], while null or no key leaves pushKinds unset and toJson then omits it.
    if (!kinds.isUndefined() && !kinds.isNull()) {
        if (!kinds.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue& kind : kinds.toArray()) {
            if (!kind.isString())
                return std::nullopt;
            list.append(kind.toString());
        }
        d.pushKinds = list;
    }
    if (!ok)
        return std::nullopt;
    return d;
}

QJsonObject PairedDevice::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("platform"), platform},
                  {QStringLiteral("appVersion"), appVersion},
                  {QStringLiteral("secretHash"), secretHash},
                  {QStringLiteral("pairedAt"), dateText(pairedAt)}};
    if (lastSeenAt)
        o.insert(QStringLiteral("lastSeenAt"), dateText(*lastSeenAt));
    const auto optional = [&o](const char* key, const std::optional<QString>& v) {
        if (v)
            o.insert(QLatin1StringView(key), *v);
    };
    optional("pushToken", pushToken);
    optional("pushEnvironment", pushEnvironment);
    optional("activityStartToken", activityStartToken);
    optional("activityToken", activityToken);
    optional("sealKey", sealKey);
    if (pushKinds)
        o.insert(QStringLiteral("pushKinds"), QJsonArray::fromStringList(*pushKinds));
    return o;
}

} // namespace orvane
