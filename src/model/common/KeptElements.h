#pragma once

#include <QJsonArray>
#include <QJsonValue>

#include <utility>
#include <vector>

namespace orvane {

// Raw JSON of list elements a record could not read, with their positions in the list.
// A record keeps them so that writing it back does not destroy what it could not read.
using KeptElements = std::vector<std::pair<qsizetype, QJsonValue>>;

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

// Writes the items, then puts each kept element back at its old position (or at the end
// when the list has become shorter).
template <class T, class Encode>
[[nodiscard]] QJsonArray writeKeeping(const std::vector<T>& items, const KeptElements& kept, Encode&& encode)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(encode(item));
    for (const auto& [position, raw] : kept) {
        if (position <= array.size())
            array.insert(position, raw);
        else
            array.append(raw);
    }
    return array;
}

} // namespace orvane
