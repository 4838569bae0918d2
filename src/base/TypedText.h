#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace orvane {

// Text that goes into an agent's terminal, typed or pasted: a control character in it (C0 but
// the line feed and the tab, DEL, C1) would act as a key there, an end-of-paste sequence
// (ESC [ 201 ~) inside a bracketed paste turning the rest into keystrokes. An invisible
// character shows the user other words than the agent reads: the tag block (a hidden copy of
// ASCII text), bidirectional overrides, embeddings, isolates and marks, zero-width characters
// but the two joiners real scripts need (U+200C, U+200D), the other format characters that draw
// nothing, private-use characters, and a variation selector right after another (one picks a
// glyph; a run carries bytes). The engine holds the same table (lib/invisible_text.py); both
// are tested on one table of cases. Any thread.
class TypedText final {
public:
    [[nodiscard]] static bool isControl(QChar c);
    [[nodiscard]] static bool holdsControl(QStringView text);
    // Whether the code point is invisible wherever it stands (variation selectors aside).
    [[nodiscard]] static bool isInvisible(char32_t c);
    // The first invisible character of the text; none when it holds none.
    [[nodiscard]] static std::optional<char32_t> firstInvisible(QStringView text);
    // The text with every control and invisible character dropped: what is typed into an agent.
    [[nodiscard]] static QString withoutHidden(QStringView text);
    // "U+202E".
    [[nodiscard]] static QString codeName(char32_t c);
};

} // namespace orvane
