#pragma once

#include "automations/web/WebFetch.h"
#include "model/run/WatchState.h"

#include <QString>

#include <optional>

namespace orvane {

// The feed look: a conditional GET with the last full answer's validators as the cursor,
// the entries of the body, and the new validators.
class FeedWatch final {
public:
    // The validators a cursor text holds, or none when it is not their JSON.
    [[nodiscard]] static std::optional<FeedValidators> readValidators(const QString& cursor);
    // "If-None-Match" and "If-Modified-Since" from a stored cursor; none when it does not read.
    [[nodiscard]] static HttpHeaders conditionalHeaders(const std::optional<QString>& cursor);
    // The look's answer: a 304 keeps `cursor`, a 2xx gives the entries and the new cursor
    // (also with the not-a-feed error), a feed that breaks off an error and no cursor, and
    // anything else an error and no cursor.
    [[nodiscard]] static WatchCheck answered(const WebAnswer& answer, const std::optional<QString>& cursor);
};

} // namespace orvane
