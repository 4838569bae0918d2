/*
 * Splits a JSON list into its elements and holds helpers for reading store files. ElementStream
 * walks the bytes as a state machine: it finds the end of an element by counting brackets outside
 * strings, lets json::parse judge that slice, and hands the value on before it looks at the next.
 * Its state outlives a call to feed(), so an element may be split at any byte. finish() has to be
 * asked at the end, because feed() also returns true for a list that is cut short.
 */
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
            // The check answers with the reason to refuse, so an empty optional accepts the value.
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
    ElementStream stream(each);
    // The result of feed() is not needed here: a failure stays in the stage, and finish() reports
    // it.
    stream.feed(bytes);
    return stream.finish();
}

ElementStream::ElementStream(std::function<void(const QJsonValue&)> each)
    : m_each(std::move(each))
{
}

// Fed "[1,[2," and then "3]]", the first piece hands on 1 and carries "[2," at depth 1. In the
// second, the first "]" brings the depth back to 0, the next one ends the element, and the joined
// "[2,3]" is parsed.
bool ElementStream::feed(QByteArrayView piece)
{
    const char* const data = piece.data();
    const qsizetype size = piece.size();
    qsizetype at = 0;
    while (at < size) {
        switch (m_stage) {
        case Stage::Failed:
            return false;
        case Stage::Opening:
            if (data[at] != '[' && !isSpace(data[at])) {
                m_stage = Stage::Failed;
                return false;
            }
            if (data[at] == '[')
                m_stage = Stage::First;
            ++at;
            break;
        case Stage::First:
            if (data[at] == ']') {
                m_stage = Stage::Closed;
                ++at;
            } else if (isSpace(data[at])) {
                ++at;
            } else {
                // The byte is not consumed: it already belongs to the element.
                m_stage = Stage::Element;
            }
            break;
        case Stage::Closed:
            if (!isSpace(data[at])) {
                m_stage = Stage::Failed;
                return false;
            }
            ++at;
            break;
        case Stage::Element: {
            // One element: up to the comma or bracket at depth zero, outside strings.
            const qsizetype start = at;
            bool ended = false;
            for (; at < size; ++at) {
                const char c = data[at];
                if (m_escaped) {
                    m_escaped = false;
                } else if (m_inString) {
                    if (c == '\\')
                        m_escaped = true;
                    else if (c == '"')
                        m_inString = false;
                } else if (c == '"') {
                    m_inString = true;
                } else if (c == '{' || c == '[') {
                    // Both kinds of bracket share one count; whether they pair up is left to
                    // json::parse.
                    ++m_depth;
                } else if (c == '}' || c == ']') {
                    if (m_depth == 0) {
                        ended = true;
                        break;
                    }
                    --m_depth;
                } else if (c == ',' && m_depth == 0) {
                    ended = true;
                    break;
                }
            }
            if (!ended) {
                // The piece ran out inside the element; the depth and the string flags stay as
                // they are for the next piece.
                m_carried.append(data + start, at - start);
                break;
            }
            // Any one value parses, a bare number or string too; an element within one piece
            // is not copied first.
            std::expected<QJsonValue, QString> parsed;
            if (m_carried.isEmpty()) {
                parsed = json::parse(QByteArray::fromRawData(data + start, at - start));
            } else {
                m_carried.append(data + start, at - start);
                parsed = json::parse(m_carried);
                m_carried.clear();
            }
            if (!parsed) {
                m_stage = Stage::Failed;
                return false;
            }
            m_each(*parsed);
            // After a comma the stage is Element, not First, so "[1,]" sends an empty slice to
            // json::parse instead of closing as "[]" does.
            m_stage = data[at] == ']' ? Stage::Closed : Stage::Element;
            ++at;
            break;
        }
        }
    }
    return m_stage != Stage::Failed;
}

bool ElementStream::finish() const
{
    // Empty input is still in Opening, and a list without its last bracket in First or Element, so
    // both give false.
    return m_stage == Stage::Closed;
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
        // A missing key gives an undefined value and is skipped here too, so no key is ever added.
        if (!value.isString())
            continue;
        const auto match = fractional.match(value.toString());
        if (!match.hasMatch())
            continue;
        // Joins what stands around the fraction: "10:00:00.999+02:00" ends as "10:00:00+02:00",
        // with the zone kept.
        const QString whole = match.captured(1) + match.captured(2);
        // A text that fits the pattern but that parseDate refuses stays as it was found.
        if (const auto date = json::parseDate(whole))
            object.insert(key, json::dateText(*date));
    }
    return object;
}

} // namespace orvane::storelist
