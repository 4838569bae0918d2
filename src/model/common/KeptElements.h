#pragma once

#include <QJsonArray>
#include <QJsonValue>

#include <utility>
#include <vector>

namespace orvane {

// Raw JSON of list elements that could not be read, with their positions in the list. A
// record or a store keeps them so that writing the list back does not destroy them.
using KeptElements = std::vector<std::pair<qsizetype, QJsonValue>>;

// Puts each kept element back at its old position among `written` (or at the end when the
// list has become shorter).
[[nodiscard]] inline QJsonArray withKeptElements(QJsonArray written, const KeptElements& kept)
{
    for (const auto& [position, raw] : kept) {
        if (position <= written.size())
            written.insert(position, raw);
        else
            written.append(raw);
    }
    return written;
}

// Reads a list element by element with `decode` (returning an optional or expected);
// elements that do not decode go to `kept`. A value that is not an array reads as empty.
template <class T, class Decode>
[[nodiscard]] std::vector<T> readKeeping(const QJsonValue& list, KeptElements& kept, Decode&& decode)
{
    std::vector<T> items;
    kept.clear();
    if (!list.isArray())
        return items;
    const QJsonArray array = list.toArray();
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto decoded = decode(array.at(i));
        if (decoded)
            items.push_back(std::move(*decoded));
        else
            kept.emplace_back(i, array.at(i));
    }
    return items;
}

// Writes the items, then puts the kept elements back at their old positions.
template <class T, class Encode>
[[nodiscard]] QJsonArray writeKeeping(const std::vector<T>& items, const KeptElements& kept, Encode&& encode)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(encode(item));
    return withKeptElements(std::move(array), kept);
}

} // namespace orvane
