#pragma once

namespace orvane {

// Whether the conversation keeps to its bottom while an answer grows, or leaves the reader
// where they scrolled. It tells the reader scrolling up apart from the content's height
// changing and from text re-flowing after a width change. A plain value; safe anywhere.
struct TailFollow {
    // One reading of the scroll view's geometry, in logical pixels.
    struct Frame {
        double offsetY = 0;
        double contentHeight = 0;
        double viewportHeight = 0;
        double viewportWidth = 0;
        bool operator==(const Frame&) const = default;
    };
    enum class ByHand { No, Yes };

    bool following = true;
    // The view holds its position itself (a find place, another jump): no decision is made.
    bool pinned = false;
    bool heightJustChanged = false;
    int relayoutReadings = 0;

    // Readings after a width change that still count as re-flowing, besides the changing one.
    static constexpr int kRelayoutReadings = 11;
    // The band at the bottom that counts as being at the bottom.
    static constexpr double kBottomBand = 40;

    // Takes the new reading against the previous one; true when the view should follow the
    // bottom now.
    bool update(const Frame& previous, const Frame& next, ByHand byHand);

    bool operator==(const TailFollow&) const = default;
};

} // namespace orvane
