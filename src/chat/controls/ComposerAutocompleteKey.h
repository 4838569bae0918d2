#pragma once

#include <optional>

namespace orvane {

// The keys the message editor offers the slash-command menu before using them itself.
enum class ComposerAutocompleteKey { Previous, Next, Complete, Dismiss };

// The editor's key rules, without a widget.
class ComposerKeys final {
public:
    // Whether an input method is composing text (its preedit is not empty).
    enum class Composition { None, Composing };
    // Whether Shift or Alt (the line-break modifiers) is held.
    enum class LineBreakModifier { Up, Held };

    // The menu key for a Qt key code; none while an input method composes, for Return or
    // Enter with a line-break modifier, and for every other key.
    [[nodiscard]] static std::optional<ComposerAutocompleteKey> forKey(int qtKey, LineBreakModifier modifier,
                                                                       Composition composition);
    [[nodiscard]] static bool isReturn(int qtKey);
};

// The editor's height: one line high at first, growing with the text up to a cap, then
// scrolling.
class EditorHeight final {
public:
    static constexpr int kMinimum = 24;
    static constexpr int kMaximum = 164;
    static constexpr int kVerticalInset = 2;
    // Changes of at most this size are not applied, so measuring never loops with layout.
    static constexpr double kTolerance = 0.5;

    struct Fit {
        int height = kMinimum;
        bool scrolls = false;
        bool operator==(const Fit&) const = default;
    };
    // From the laid-out text's height: its whole pixels plus the insets, kept in range.
    [[nodiscard]] static Fit fit(double usedHeight);
    [[nodiscard]] static bool moved(double from, double to) { return to - from > kTolerance || from - to > kTolerance; }
};

} // namespace orvane
