#include "chat/find/FindSession.h"

#include <algorithm>

namespace orvane {

void FindSession::setPlaces(std::vector<FindPlace> newPlaces)
{
    places = std::move(newPlaces);
    if (activeID && placeIndex(activeID))
        return;
    activeID = places.empty() ? std::nullopt : std::optional<QString>(places.front().id());
}

std::optional<qsizetype> FindSession::placeIndex(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    const auto it = std::find_if(places.begin(), places.end(), [&](const FindPlace& p) { return p.id() == *id; });
    if (it == places.end())
        return std::nullopt;
    return qsizetype(it - places.begin());
}

std::optional<FindPlace> FindSession::step(int by)
{
    if (places.empty())
        return std::nullopt;
    const qsizetype count = qsizetype(places.size());
    const qsizetype base = placeIndex(activeID).value_or(by >= 0 ? -1 : 0);
    qsizetype index = (base + by) % count;
    if (index < 0)
        index += count;
    const FindPlace& place = places[size_t(index)];
    activeID = place.id();
    return place;
}

const FindPlace* FindSession::activePlace() const
{
    const auto index = placeIndex(activeID);
    return index ? &places[size_t(*index)] : nullptr;
}

int FindSession::mentions() const
{
    int sum = 0;
    for (const FindPlace& p : places)
        sum += p.mentions;
    return sum;
}

} // namespace orvane
