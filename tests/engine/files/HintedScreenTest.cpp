/*
 * Checks how the text of a terminal screen becomes a question with answers to choose from. Nothing
 * is parsed unless a key hint or a yes/no prompt stands near the bottom. With one there, a cursor
 * list of two or more choices becomes options with their numbers, and otherwise the keys named in
 * the hint become the options. The text above the list or hint supplies the question, and a
 * fallback sentence is used when there is none.
 */
#include "engine/files/TerminalQuestionParser.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using Parser = TerminalQuestionParser;
using Keys = std::map<QString, std::vector<QString>>;

// Rows are joined without a final newline, so the last string is the last row of the screen. They
// are decoded as UTF-8 because frames and cursors take several bytes each.
QString screen(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out.join(u'\n');
}

} // namespace

TEST(HintedScreenTest, LineHelpers)
{
    // The frame bars and the spaces at the end go, but the spaces inside the frame stay, because
    // the columns are counted from them.
    EXPECT_EQ(Parser::cleanLine(u"│ ❯ Yes    │   "), QStringLiteral(" ❯ Yes"));
    EXPECT_EQ(Parser::cleanLine(u"  ┃  text"), QStringLiteral("  text"));
    EXPECT_EQ(Parser::cleanLine(u"plain  "), QStringLiteral("plain"));
    EXPECT_EQ(Parser::leadingSpaces(u"   x"), 3);
    // The pair is the column of the cursor and the column of its label: two spaces put the cursor
    // at 2, and two more put the label at 5.
    EXPECT_EQ(Parser::cursorColumns(u"  ❯  Yes"), (std::pair{2, 5}));
    EXPECT_EQ(Parser::cursorColumns(u"> a"), (std::pair{0, 2}));
    // Columns count what the terminal shows: a flag emoji is one column.
    EXPECT_EQ(Parser::cursorColumns(QString::fromUtf8("❯ 🇺🇦 x")), (std::pair{0, 2}));
    // In turn: no space after the cursor, no label, text before the cursor, and an arrow that is
    // no cursor sign.
    for (const char16_t* no : {u"❯Yes", u"❯ ", u"a ❯ b", u"→ "})
        EXPECT_EQ(Parser::cursorColumns(no), std::nullopt) << QString::fromUtf16(no).toStdString();
    EXPECT_EQ(Parser::numberedLabel(u" 2) Keep both "), (std::pair{2, QStringLiteral("Keep both")}));
    EXPECT_EQ(Parser::numberedLabel(u"3. Done"), (std::pair{3, QStringLiteral("Done")}));
    EXPECT_EQ(Parser::numberedLabel(u"x. Done"), std::nullopt);
    EXPECT_EQ(Parser::numberedLabel(u"3)"), std::nullopt);
}

TEST(HintedScreenTest, CursorBlockBeatsKeyChoices)
{
    const auto q = Parser::parse(screen({
        "some output",
        "╭──────────────────────────────╮",
        "│ Select a theme               │",
        "│                              │",
        "│   1. Dark                    │",
        "│      Best at night           │",
        "│ ❯ 2. Light                   │",
        "│   3. ◉ Light                 │",
        "╰──────────────────────────────╯",
        "Enter to select · Esc to cancel",
    }));
    ASSERT_TRUE(q);
    const auto& item = q->questions.at(0);
    EXPECT_EQ(item.question, QStringLiteral("Select a theme"));
    EXPECT_EQ(q->summary, QStringLiteral("Select a theme"));
    // The third row loses its "◉" and would then repeat "Light". Its number is added because the
    // labels are the keys of the index map, where two equal ones would merge.
    EXPECT_EQ(item.options, (std::vector<QString>{"Dark", "Light", "Light (3)"}));
    EXPECT_EQ(q->terminalOptionIndices, (std::map<QString, int>{{"Dark", 1}, {"Light", 2}, {"Light (3)", 3}}));
    EXPECT_EQ(q->terminalSelectedIndex, 2);
    ASSERT_TRUE(item.optionDescriptions);
    // The row indented deeper than the labels describes the option above it and is not a choice of
    // its own.
    EXPECT_EQ(*item.optionDescriptions, (OptionDescriptions{{"Dark", "Best at night"}}));
    // The hint names Enter and Esc, yet they give no options once a list has been found.
    EXPECT_TRUE(q->terminalKeys.empty());
    EXPECT_EQ(q->source, PendingUserQuestion::Source::Terminal);
    EXPECT_EQ(q->terminalCustomOptionIndex, std::nullopt);
}

TEST(HintedScreenTest, UnnumberedBlockWithoutTextAboveUsesFallback)
{
    const auto q = Parser::parse(screen({
        "────────",
        "  › Use this key",
        "    Skip for now",
        "",
        "↑/↓ to move, return to choose",
    }));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Claude Code is asking on its own screen."));
    EXPECT_EQ(q->questions[0].options, (std::vector<QString>{"Use this key", "Skip for now"}));
    // Rows without numbers are counted from 1 in screen order.
    EXPECT_EQ(q->terminalOptionIndices, (std::map<QString, int>{{"Use this key", 1}, {"Skip for now", 2}}));
    EXPECT_EQ(q->terminalSelectedIndex, 1);
}

TEST(HintedScreenTest, KeyChoicesFromTheHint)
{
    struct Case {
        const char* hint;
        std::vector<QString> options;
        Keys keys;
    };
    // The words after "to" become the label with the key in brackets. Without such words the label
    // is "Continue". Esc appears as "Esc" in the label but as "Escape" among the keys.
    const std::vector<Case> cases = {
        {"Enter to confirm · Esc to go back",
         {"Confirm (Enter)", "Go back (Esc)"},
         {{"Confirm (Enter)", {"Enter"}}, {"Go back (Esc)", {"Escape"}}}},
        {"Press Enter", {"Continue (Enter)"}, {{"Continue (Enter)", {"Enter"}}}},
        {"press return to continue…", {"Continue (Enter)"}, {{"Continue (Enter)", {"Enter"}}}},
        {"esc to cancel", {"Cancel (Esc)"}, {{"Cancel (Esc)", {"Escape"}}}},
    };
    for (const Case& c : cases) {
        const auto q = Parser::parse(screen({"Trust this folder?", "", c.hint}));
        ASSERT_TRUE(q) << c.hint;
        EXPECT_EQ(q->questions[0].options, c.options) << c.hint;
        EXPECT_EQ(q->terminalKeys, c.keys) << c.hint;
        EXPECT_EQ(q->questions[0].question, QStringLiteral("Trust this folder?")) << c.hint;
        EXPECT_EQ(q->terminalSelectedIndex, std::nullopt);
    }
}

TEST(HintedScreenTest, YesNoPromptAddsThePromptLine)
{
    const auto q = Parser::parse(screen({"│ Overwrite notes.md │", "│ It has local edits. │", "Continue? (y/n)"}));
    ASSERT_TRUE(q);
    // The prompt row is kept as the last line of the question, while the summary takes just the
    // first line.
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Overwrite notes.md\nIt has local edits.\nContinue? (y/n)"));
    EXPECT_EQ(q->summary, QStringLiteral("Overwrite notes.md"));
    EXPECT_EQ(q->questions[0].options, (std::vector<QString>{"Yes", "No"}));
    // Here keys and option numbers are both filled, unlike a cursor list, which leaves the keys
    // empty.
    EXPECT_EQ(q->terminalKeys, (Keys{{"Yes", {"y", "Enter?"}}, {"No", {"n", "Enter?"}}}));
    EXPECT_EQ(q->terminalOptionIndices, (std::map<QString, int>{{"Yes", 1}, {"No", 2}}));

    // With nothing above it the prompt row is the whole question. Square brackets and a capital
    // letter are accepted too.
    const auto alone = Parser::parse(QStringLiteral("Proceed [Y/n]"));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->questions[0].question, QStringLiteral("Proceed [Y/n]"));
}

TEST(HintedScreenTest, HintOnlyInTheLastSixTextLines)
{
    QStringList lines{QStringLiteral("Go on? (y/n)")};
    // Each round adds one text line, one blank and one rule, and only text counts towards the six.
    // Six text lines below make the prompt the seventh from the bottom, which is out of reach.
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("line %1").arg(i) << QString() << QStringLiteral("──────");
    EXPECT_EQ(Parser::parse(lines.join(u'\n')), std::nullopt);
    lines.removeLast();
    lines.removeLast();
    lines.removeLast();
    EXPECT_TRUE(Parser::parse(lines.join(u'\n')));
}

TEST(HintedScreenTest, SingleChoiceBlockFallsBackToKeys)
{
    // One cursor row alone is not a list, so the answer comes from the hint.
    const auto q = Parser::parse(screen({"Log in again", "❯ Open the browser", "Press Enter to continue"}));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->questions[0].options, (std::vector<QString>{"Continue (Enter)"}));
    // The single choice line is text above the hint, so it is part of the question.
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Log in again\n❯ Open the browser"));
}

TEST(HintedScreenTest, ArrowInsideASentenceStartsNoBlock)
{
    const auto q = Parser::parse(screen({"Moved a→b", "  a → b", "→done", "Enter to confirm"}));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->questions[0].options, (std::vector<QString>{"Confirm (Enter)"}));
}

TEST(HintedScreenTest, QuestionAboveKeepsFourteenLinesAndStopsAtFrameOrTwoBlanks)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("text %1").arg(i);
    lines << QStringLiteral("Enter to confirm");
    const auto many = Parser::parse(lines.join(u'\n'));
    ASSERT_TRUE(many);
    EXPECT_EQ(many->questions[0].question.split(u'\n').size(), 14);
    EXPECT_TRUE(many->questions[0].question.startsWith(QStringLiteral("text 16\n")));

    // Going up from the hint at index 7, single blanks are passed over and left out. The two
    // blanks at 2 and 1 end the search, so "old" is not reached.
    const QStringList cleaned{"old", "", "", "a", "", "b", "", "hint"};
    EXPECT_EQ(Parser::questionAbove(cleaned, 7, std::nullopt), QStringLiteral("a\nb"));
    const QStringList framed{"old", "╰────╯", "a", "hint"};
    EXPECT_EQ(Parser::questionAbove(framed, 3, std::nullopt), QStringLiteral("a"));
    // Index 0 has nothing above it, so the fallback is returned.
    EXPECT_EQ(Parser::questionAbove(framed, 0, QStringLiteral("fb")), QStringLiteral("fb"));
}

TEST(HintedScreenTest, NothingWithoutAHint)
{
    // The list is well formed, but its last row is no hint, so it may be ordinary output.
    EXPECT_EQ(Parser::parse(screen({"❯ 1. a", "  2. b", "working…"})), std::nullopt);
    EXPECT_EQ(Parser::parse(QString()), std::nullopt);
}

TEST(HintedScreenTest, PermissionPromptNumberedFromTwoIsReadAsABlock)
{
    const auto q = Parser::parse(screen({"Do you want to go?", "❯ 2. Yes", "  3. No", "Esc to cancel"}));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Do you want to go?"));
    // The numbers on the screen are used, not the positions. Counting from 1 would choose the
    // wrong row.
    EXPECT_EQ(q->terminalOptionIndices, (std::map<QString, int>{{"Yes", 2}, {"No", 3}}));
    EXPECT_EQ(q->terminalSelectedIndex, 2);
    EXPECT_TRUE(q->terminalKeys.empty());
}
