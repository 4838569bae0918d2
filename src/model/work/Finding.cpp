#include "model/work/Finding.h"

#include "model/common/Json.h"

#include <QCryptographicHash>

namespace orvane {

QString Finding::id() const
{
    const QString joined = cls + QChar(0x0001) + text;
    const QByteArray digest = QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

std::optional<Finding> Finding::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const json::ObjectReader r(value.toObject());
    Finding finding;
    finding.text = r.lenient<QString>(QStringLiteral("text"));
    if (finding.text.isEmpty())
        return std::nullopt;
    finding.cls = r.lenient<QString>(QStringLiteral("class"), QStringLiteral("finding"));
    finding.cwd = r.lenientOptional<QString>(QStringLiteral("cwd"));
    finding.timestamp = r.lenientOptional<QString>(QStringLiteral("ts"));
    return finding;
}

QJsonObject Finding::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("class"), cls)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("cwd"), cwd)
        .set(QStringLiteral("ts"), timestamp);
}

} // namespace orvane
