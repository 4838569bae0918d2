#pragma once

namespace orvane {

// The fold state of a view that is closed until opened (consult and unknown blocks, the
// explanation row), which also opens while it holds the active find place. Closing it while
// it is active keeps find from reopening it until the active place leaves and comes back.
struct FoldedByDefault {
    // Whether the view holds the active find place.
    enum class ActivePlace { Elsewhere, Here };

    bool expanded = false;
    bool overruledFind = false;

    [[nodiscard]] bool isOpen(ActivePlace place) const
    {
        return expanded || (place == ActivePlace::Here && !overruledFind);
    }
    // The user's toggle: always flips whether the view shows open.
    void toggle(ActivePlace place);
    // Call when the view becomes the active place again.
    void becameActive() { overruledFind = false; }

    bool operator==(const FoldedByDefault&) const = default;
};

} // namespace orvane
