#include "model/run/OneKeyCase.h"

namespace orvane::json {

std::expected<OneKeyCase, DecodeError> readOneKeyCase(const QJsonValue& value, std::initializer_list<const char*> cases)
{
    if (!value.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("not an object")});
    const QJsonObject object = value.toObject();
    QString found;
    int count = 0;
    for (const char* name : cases) {
        const QString key = QString::fromLatin1(name);
        if (object.contains(key)) {
            found = key;
            ++count;
        }
    }
    if (count != 1)
        return std::unexpected(DecodeError{{}, kOneKeyError});
    const QJsonValue inner = object.value(found);
    if (!inner.isObject())
        return std::unexpected(DecodeError{found, QStringLiteral("not an object")});
    return OneKeyCase{found, inner.toObject()};
}

QJsonObject writeOneKeyCase(const QString& name, const QJsonObject& payload)
{
    return QJsonObject{{name, payload}};
}

} // namespace orvane::json
