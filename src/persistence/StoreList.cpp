#include "persistence/StoreList.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvane::storelist {

storefile::Reading readArray(CoalescedWrites& writer, const QString& path)
{
    return storefile::read(writer, path, [](const QJsonValue& json) {
        return json.isArray() ? std::optional<QString>() : std::optional<QString>(QStringLiteral("not a list"));
    });
}

void logUnreadable(const QString& path, qsizetype index, const QString& reason)
{
    qCWarning(lcState, "%s: element %lld cannot be read (%s); it is kept as it is",
              qUtf8Printable(QFileInfo(path).fileName()), static_cast<long long>(index), qUtf8Printable(reason));
}

QJsonObject wholeSecondDates(QJsonObject object, const QStringList& keys)
{
    static const QRegularExpression fractional(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})\\.\\d+(Z|[+-]\\d{2}:\\d{2})$"));
    for (const QString& key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isString())
            continue;
        const auto match = fractional.match(value.toString());
        if (!match.hasMatch())
            continue;
        const QString whole = match.captured(1) + match.captured(2);
        if (const auto date = json::parseDate(whole))
            object.insert(key, json::dateText(*date));
    }
    return object;
}

} // namespace orvane::storelist
