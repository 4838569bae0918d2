#pragma once

#include "model/common/KeptElements.h"
#include "persistence/JSONFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace orvane {

class CoalescedWrites;

// A store file that holds a JSON list, read element by element: what reads is in `items`,
// and every element that does not is logged and kept raw at its place, so writing the
// list back loses nothing. A file that is not a list at all is set aside (Corrupt).
template <class T>
struct StoreList {
    std::vector<T> items;
    KeptElements unreadable;
    LoadStatus status = LoadStatus::Missing;
    // See LoadResult::setAsideUnseen.
    bool setAsideUnseen = false;

    // Start-up repairs may act on what was read (elements kept unreadable still count).
    [[nodiscard]] bool whole() const { return status != LoadStatus::Corrupt && !setAsideUnseen; }
    // Nothing was lost to reading: the file was missing or every element read.
    [[nodiscard]] bool complete() const { return whole() && unreadable.empty(); }
};

namespace storelist {

// Flushes the file's pending write and reads it; a file that is not a list is Corrupt.
// With `parse`, the bytes are parsed by it (see loadStoreListByElement).
[[nodiscard]] storefile::Reading readArray(CoalescedWrites& writer, const QString& path,
                                           const storefile::Parser& parse = {});

// Hands each element of a JSON list in `bytes` to `each`, parsed on its own, in order; false
// (after some elements, maybe) when the bytes are not a list of JSON values.
[[nodiscard]] bool forEachElement(const QByteArray& bytes, const std::function<void(const QJsonValue&)>& each);

// forEachElement over bytes that come a piece at a time (a file read in parts, never held
// whole): the same elements, in order, and the same verdict.
class ElementStream {
public:
    explicit ElementStream(std::function<void(const QJsonValue&)> each);

    // False once the bytes so far cannot begin a list of JSON values: nothing more is handed on.
    bool feed(QByteArrayView piece);
    // Whether all the bytes fed were one list of JSON values.
    [[nodiscard]] bool finish() const;

private:
    enum class Stage { Opening, First, Element, Closed, Failed };
    std::function<void(const QJsonValue&)> m_each;
    Stage m_stage = Stage::Opening;
    // The element so far, when it began in an earlier piece.
    QByteArray m_carried;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

void logUnreadable(const QString& path, qsizetype index, const QString& reason);

// Store dates are whole seconds; some tools write a fraction. "…T10:00:00.123Z" at one of
// `keys` becomes "…T10:00:00Z" (the fraction cut, towards the past), so the element reads
// instead of failing or falling back to a default date. Other values are left alone.
[[nodiscard]] QJsonObject wholeSecondDates(QJsonObject object, const QStringList& keys);

} // namespace storelist

namespace storelist {

template <class T, class Decode>
void decodeInto(StoreList<T>& list, const QString& path, qsizetype index, const QJsonValue& element, Decode& decode)
{
    auto decoded = decode(element);
    if (decoded) {
        list.items.push_back(std::move(*decoded));
        return;
    }
    QString reason = QStringLiteral("it does not decode");
    if constexpr (requires { decoded.error().text(); })
        reason = decoded.error().text();
    logUnreadable(path, index, reason);
    list.unreadable.emplace_back(index, element);
}

} // namespace storelist

// `decode` takes one element and gives an optional or expected T; an error's text() (when
// it has one) goes into the log line.
template <class T, class Decode>
[[nodiscard]] StoreList<T> loadStoreList(CoalescedWrites& writer, const QString& path, Decode&& decode)
{
    StoreList<T> list;
    const storefile::Reading reading = storelist::readArray(writer, path);
    list.status = reading.status;
    list.setAsideUnseen = reading.setAsideUnseen;
    const QJsonArray array = reading.json.toArray();
    list.items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        storelist::decodeInto(list, path, i, array.at(i), decode);
    return list;
}


// As loadStoreList, for a large file: each element is parsed and decoded before the next is
// parsed, so the parse of the whole file is never held (its pieces would outweigh what is
// kept, and stay resident among it). A file that is not a list of JSON values is read as a
// whole, and judged, as loadStoreList does.
template <class T, class Decode>
[[nodiscard]] StoreList<T> loadStoreListByElement(CoalescedWrites& writer, const QString& path, Decode&& decode)
{
    StoreList<T> list;
    bool byElement = false;
    const storefile::Reading reading = storelist::readArray(
        writer, path, [&](const QByteArray& bytes) -> std::expected<QJsonValue, QString> {
            qsizetype index = 0;
            byElement = storelist::forEachElement(
                bytes, [&](const QJsonValue& element) { storelist::decodeInto(list, path, index++, element, decode); });
            if (byElement)
                return QJsonValue(QJsonArray());
            list = {};
            return json::parse(bytes);
        });
    if (!byElement) {
        list = {};
        const QJsonArray array = reading.json.toArray();
        list.items.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            storelist::decodeInto(list, path, i, array.at(i), decode);
    }
    list.status = reading.status;
    list.setAsideUnseen = reading.setAsideUnseen;
    return list;
}

template <class T>
[[nodiscard]] QJsonArray storeListJson(const std::vector<T>& items, const KeptElements& unreadable)
{
    return writeKeeping(items, unreadable, [](const T& item) { return QJsonValue(item.toJson()); });
}

// As above, for any list of items and an encoder of one item (shared entries, QList).
template <class Range, class Encode>
[[nodiscard]] QJsonArray storeListJson(const Range& items, const KeptElements& unreadable, Encode&& encode)
{
    std::vector<QJsonValue> encoded;
    encoded.reserve(static_cast<std::size_t>(std::size(items)));
    for (const auto& item : items)
        encoded.push_back(encode(item));
    return writeKeeping(encoded, unreadable, [](const QJsonValue& value) { return value; });
}

} // namespace orvane
