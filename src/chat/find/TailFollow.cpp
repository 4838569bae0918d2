#include "chat/find/TailFollow.h"

#include <cmath>

namespace orvane {

bool TailFollow::update(const Frame& previous, const Frame& next, ByHand byHand)
{
    if (pinned)
        return false;

    // Every "more than" is strict, and false for a value that is not a number.
    const bool heightChangedNow = std::abs(next.contentHeight - previous.contentHeight) > 0.5;
    const bool heightChangedBefore = heightJustChanged;
    heightJustChanged = heightChangedNow;

    bool settled = true;
    if (std::abs(next.viewportWidth - previous.viewportWidth) > 0.5) {
        relayoutReadings = kRelayoutReadings;
        settled = false;
    } else if (relayoutReadings >= 1) {
        --relayoutReadings;
        settled = false;
    }

    const double distance = next.contentHeight - next.viewportHeight - next.offsetY;
    if (std::isnan(distance) || distance < 0 || distance <= kBottomBand) {
        following = true;
    } else {
        const bool readerWentUp = next.offsetY < previous.offsetY - 1;
        const bool didNotShrink = next.contentHeight >= previous.contentHeight - 0.5;
        const bool deliberate =
            byHand == ByHand::Yes || (settled && (!heightChangedBefore || heightChangedNow));
        if (readerWentUp && didNotShrink && deliberate)
            following = false;
    }
    return following;
}

} // namespace orvane
