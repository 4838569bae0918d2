/*
 * Feeds single screen lines to hasTextBeyondFrame and expects true only where something besides
 * box-drawing characters and plain spaces remains.
 */
#include "engine/files/TerminalFrame.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TerminalFrame, FrameLinesAndTextLines)
{
    // A tab or a no-break space between two bars counts as text; only the ordinary space is
    // ignored.
    const struct {
        const char* line;
        bool text;
    } cases[] = {
        {"", false},
        {"     ", false},
        {"╭──────────╮", false},
        {"╰━━━═══╌╌┄┄┈┈╯", false},
        {"├┤┌┐└┘│┃║ ", false},
        {"╭─ Question ─╮", true},
        {"│ Yes", true},
        {"│\t│", true},
        {"│\u00a0│", true},
        {"❯ 1. Yes", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalFrame::hasTextBeyondFrame(QString::fromUtf8(c.line)), c.text) << c.line;
}

} // namespace
} // namespace orvane
