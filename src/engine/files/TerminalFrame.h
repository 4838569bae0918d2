#pragma once

#include <QString>

namespace orvane {

// Claude Code draws its question boxes with box-drawing characters; the terminal question
// parser keeps the lines that carry text and stops at lines that are only frame.
class TerminalFrame final {
public:
    // True at the first character that is neither one of the box-drawing characters of a
    // frame nor a plain space (a tab or a no-break space counts as text); false for an
    // empty line or a line of frame only.
    [[nodiscard]] static bool hasTextBeyondFrame(QStringView line);
};

} // namespace orvane
