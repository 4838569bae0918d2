/*
 * Holds the message editor's key and height rules as plain functions of their arguments, with no
 * state between calls.
 */
#include "chat/controls/ComposerAutocompleteKey.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cmath>

namespace orvane {

bool ComposerKeys::isReturn(int qtKey)
{
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

std::optional<ComposerAutocompleteKey> ComposerKeys::forKey(int qtKey, LineBreakModifier modifier,
                                                            Composition composition)
{
    // Tested before any key, because Return, the arrows and Escape belong to the input method
    // while it composes.
    if (composition == Composition::Composing)
        return std::nullopt;
    if (isReturn(qtKey))
        return modifier == LineBreakModifier::Held ? std::nullopt : std::optional(ComposerAutocompleteKey::Complete);
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab arrives as its own key
        return ComposerAutocompleteKey::Complete;
    case Qt::Key_Escape:
        return ComposerAutocompleteKey::Dismiss;
    case Qt::Key_Down:
        return ComposerAutocompleteKey::Next;
    case Qt::Key_Up:
        return ComposerAutocompleteKey::Previous;
    default:
        return std::nullopt;
    }
}

EditorHeight::Fit EditorHeight::fit(double usedHeight)
{
    // A height of 20.3 gives 24.3, rounded up to 25. A height of 160 gives exactly 164 and does
    // not scroll; 160.5 gives 165, which is cut to 164 and scrolls.
    const double natural = std::ceil(std::max(0.0, usedHeight) + 2 * kVerticalInset);
    return {static_cast<int>(std::clamp(natural, double(kMinimum), double(kMaximum))), natural > kMaximum};
}

} // namespace orvane
