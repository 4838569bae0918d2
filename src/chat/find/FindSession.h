#pragma once

#include "chat/find/FindPlace.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The state of one search in a conversation: what the user typed, every place in
// conversation order and the active place. Main thread (a value of the conversation view).
struct FindSession {
    QString query;
    std::vector<FindPlace> places;
    std::optional<QString> activeID;

    // The active place stays when it is still among the new places; otherwise the first
    // place becomes active, or none.
    void setPlaces(std::vector<FindPlace> newPlaces);
    // The index of the first place with that id.
    [[nodiscard]] std::optional<qsizetype> placeIndex(const std::optional<QString>& id) const;
    // +1 next, -1 previous, wrapping at both ends; with no active place, next gives the first
    // place and previous the last. Nothing happens without places.
    std::optional<FindPlace> step(int by);
    [[nodiscard]] const FindPlace* activePlace() const;
    // The sum of the places' mentions.
    [[nodiscard]] int mentions() const;

    bool operator==(const FindSession&) const = default;
};

} // namespace orvane
