#include "persistence/StoreList.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvane::storelist {

storefile::Reading readArray(CoalescedWrites& writer, const QString& path, const storefile::Parser& parse)
{
    return storefile::read(
        writer, path,
        [](const QJsonValue& json) {
            return json.isArray() ? std::optional<QString>() : std::optional<QString>(QStringLiteral("not a list"));
        },
        parse);
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

bool forEachElement(const QByteArray& bytes, const std::function<void(const QJsonValue&)>& each)
{
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < size && isSpace(data[at]))
            ++at;
    };
    skipSpace();
    if (at >= size || data[at] != '[')
        return false;
    ++at;
    skipSpace();
    if (at < size && data[at] == ']') {
        ++at;
        skipSpace();
        return at == size;
    }
    for (;;) {
        // One element: up to the comma or bracket at depth zero, outside strings.
        const qsizetype start = at;
        int depth = 0;
        bool inString = false;
        for (; at < size; ++at) {
            const char c = data[at];
            if (inString) {
                if (c == '\\')
                    ++at;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (at >= size || depth != 0 || inString)
            return false;
        // Any one value parses, a bare number or string too; the element is not copied first.
        const auto parsed = json::parse(QByteArray::fromRawData(data + start, at - start));
        if (!parsed)
            return false;
        each(*parsed);
        if (data[at] == ']') {
            ++at;
            skipSpace();
            return at == size;
        }
        ++at; // the comma
    }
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
