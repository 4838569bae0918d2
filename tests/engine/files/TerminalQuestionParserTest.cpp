/*
 * Feeds drawn terminal screens to a parser that turns them into a pending question with options,
 * their on-screen numbers and the cursor position. The cases also fix how its readers share the
 * work. A form above the footer goes before the review page, and a form or review page that is
 * recognised but incomplete ends the search with nothing. A refused permission prompt is
 * different: it is passed on to the hint-line reader. Expected option numbers are those drawn on
 * the screen, not positions in the list.
 */
#include "engine/files/TerminalQuestionParser.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using Parser = TerminalQuestionParser;

// Joins the lines with single line breaks and none at the end. Decoding as UTF-8 keeps the frame,
// cursor and check mark characters intact.
QString parserScreen(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out.join(u'\n');
}

// A form is the part between two of these rules with the footer right below the second, so most
// form cases use both constants.
const char* kParserRule = "────────────────────────────────────────";
const char* kParserFooter = "Enter to select · Tab/Arrow keys to navigate · Esc to cancel";

} // namespace

TEST(TerminalQuestionParserTest, NumberedLines)
{
    // The three fields are the number, the label and whether the cursor stands on the line.
    EXPECT_EQ(Parser::numberedOption(u"  ❯ 2. Yes, and don't ask"), (Parser::Numbered{2, "Yes, and don't ask", true}));
    // No space is needed after the dot, so "1.5 metres" reads as number 1 with the label "5
    // metres". The refused lines below show the limits: the label may not be empty, the dot must
    // follow the number directly, and ">" is no cursor.
    EXPECT_EQ(Parser::numberedOption(u"1.5 metres"), (Parser::Numbered{1, "5 metres", false}));
    EXPECT_EQ(Parser::numberedOption(u"-3. minus"), (Parser::Numbered{-3, "minus", false}));
    for (const char16_t* bad : {u"main", u"1.", u". x", u"1 . x", u"> 1. x", u"a1. x", u"1) x"})
        EXPECT_EQ(Parser::numberedOption(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(TerminalQuestionParserTest, QuestionFormWithDescriptionsFreeTextAndChat)
{
    // The line with check marks is not part of the question. The two question lines are joined by
    // a space, with the bar before the second one dropped, and the indented lines under option 1
    // are joined into its description.
    const auto q = Parser::parse(parserScreen({
        "some earlier output",
        kParserRule,
        " ☐ Branch  ✔ Tests  →",
        "",
        " Which branch should I",
        " │ use for the fix?",
        "",
        " ❯ 1. main",
        "      The default branch",
        "      that releases come from",
        "   2. dev",
        "   3. Type something.",
        "   4. Chat about this",
        kParserRule,
        kParserFooter,
    }));
    ASSERT_TRUE(q);
    ASSERT_EQ(q->questions.size(), 1u);
    const auto& item = q->questions[0];
    EXPECT_EQ(item.question, QStringLiteral("Which branch should I use for the fix?"));
    EXPECT_EQ(q->summary, item.question);
    EXPECT_EQ(item.options, (std::vector<QString>{"main", "dev"}));
    EXPECT_EQ(item.header, std::nullopt);
    ASSERT_TRUE(item.optionDescriptions);
    // Only options with a description get an entry, so "dev" is absent here rather than mapped to
    // an empty text.
    EXPECT_EQ(*item.optionDescriptions, (OptionDescriptions{{"main", "The default branch that releases come from"}}));
    EXPECT_EQ(q->terminalSelectedIndex, 1);
    EXPECT_EQ(q->terminalCustomOptionIndex, 3);
    EXPECT_EQ(q->terminalOptionIndices, (std::map<QString, int>{{"main", 1}, {"dev", 2}}));
    EXPECT_EQ(q->source, PendingUserQuestion::Source::Terminal);
    EXPECT_FALSE(q->terminalReview);
    EXPECT_TRUE(q->terminalKeys.empty());
    EXPECT_EQ(q->askedAt, std::nullopt);
}

TEST(TerminalQuestionParserTest, FormEdgeCases)
{
    // Only the free-text and chat lines: a question with no options.
    const auto freeText = Parser::parse(parserScreen({kParserRule, "What now?", "❯ 1. Type something", "  2. Chat about this", kParserRule, kParserFooter}));
    ASSERT_TRUE(freeText);
    EXPECT_TRUE(freeText->questions[0].options.empty());
    // The free-text line is number 1 on this screen, so the index follows the screen and is not a
    // fixed value.
    EXPECT_EQ(freeText->terminalCustomOptionIndex, 1);
    EXPECT_EQ(freeText->questions[0].optionDescriptions, std::nullopt);

    // Repeated labels stay answerable.
    const auto twice = Parser::parse(parserScreen({kParserRule, "Pick", "❯ 1. Yes", "  2. Yes", kParserRule, kParserFooter}));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->questions[0].options, (std::vector<QString>{"Yes", "Yes (2)"}));
    EXPECT_EQ(twice->terminalOptionIndices.at("Yes (2)"), 2);

    // No choice, or no question text: nothing, and no other reader is asked.
    EXPECT_EQ(Parser::parse(parserScreen({kParserRule, "Pick", "nothing numbered", kParserRule, kParserFooter})), std::nullopt);
    // The only line above the option is the one with check marks, which is no question text.
    EXPECT_EQ(Parser::parse(parserScreen({kParserRule, " ☐ Tab ✔", "❯ 1. Yes", kParserRule, kParserFooter})), std::nullopt);
    // One separator only.
    // Without the upper separator it is no form; the hint-line reader has the last word.
    const QString noUpper = parserScreen({"Pick", "❯ 1. Yes", kParserRule, kParserFooter});
    // Comparing with the hint-line reader's own result, rather than a fixed value, ties this case
    // to who answers and not to what that reader makes of the screen.
    EXPECT_EQ(Parser::permissionScreen(Parser::splitLines(noUpper)), std::nullopt);
    EXPECT_EQ(Parser::parse(noUpper), Parser::hintedScreen(Parser::splitLines(noUpper)));
}

TEST(TerminalQuestionParserTest, ReviewPage)
{
    // The text after each arrow is trimmed and joined with a bullet: "main" and " yes " become
    // "main • yes", the description of the submitting option.
    const auto q = Parser::parse(parserScreen({
        "Review your answers",
        "",
        " ● Which branch?",
        "   → main",
        " ● Run the tests?",
        "   →  yes ",
        "",
        "Ready to submit your answers?",
        "",
        "❯ 1. Submit answers",
        "  2. Cancel",
    }));
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->terminalReview);
    // The question and labels are fixed Ukrainian texts, not the words on the screen. The numbers
    // 1 and 2 tie them back to "Submit answers" and "Cancel".
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Підтвердити вибрані відповіді?"));
    EXPECT_EQ(q->questions[0].options, (std::vector<QString>{"Надіслати відповіді", "Повернутися до питань"}));
    EXPECT_EQ(q->questions[0].optionDescriptions,
              (OptionDescriptions{{"Надіслати відповіді", QString::fromUtf8("main • yes")}}));
    EXPECT_EQ(q->terminalSelectedIndex, 1);
    EXPECT_EQ(q->terminalOptionIndices,
              (std::map<QString, int>{{"Надіслати відповіді", 1}, {"Повернутися до питань", 2}}));

    // Without "Cancel" or without a cursor the page gives nothing, and the other readers are not tried.
    EXPECT_EQ(Parser::parse(parserScreen({"Review your answers", "Ready to submit your answers?", "❯ 1. Submit answers", "  2. Back",
                                    "Do you want to go?", "❯ 1. Yes", "  2. No", "Esc to cancel"})),
              std::nullopt);
    EXPECT_EQ(Parser::parse(parserScreen({"Review your answers", "Ready to submit your answers?", "  1. Submit answers", "  2. Cancel"})),
              std::nullopt);
}

TEST(TerminalQuestionParserTest, ReviewLineAboveTheFooterIsAForm)
{
    // The review heading stands above the upper rule, outside the form, so it must neither turn
    // this into a review page nor enter the question.
    const auto q = Parser::parse(parserScreen({"Review your answers", kParserRule, "Which one?", "❯ 1. A", "  2. B", kParserRule, kParserFooter}));
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->terminalReview);
    EXPECT_EQ(q->questions[0].question, QStringLiteral("Which one?"));
}

TEST(TerminalQuestionParserTest, PermissionPromptWithItsContext)
{
    // Everything above the rule is old output and is cut off. The title becomes the summary and
    // the first line of the question; the command below the blank line goes into neither.
    const auto plain = Parser::parse(parserScreen({
        "old output",
        kParserRule,
        " Bash command",
        "",
        "   rm -rf build",
        " Do you want to proceed?",
        " ❯ 1. Yes",
        "   2. Yes, and don't ask again",
        "   3. No",
        " Esc to cancel",
    }));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->questions[0].question, QStringLiteral("Bash command\nDo you want to proceed?"));
    EXPECT_EQ(plain->summary, QStringLiteral("Bash command"));
    EXPECT_EQ(plain->questions[0].options.size(), 3u);
    EXPECT_EQ(plain->questions[0].optionDescriptions, std::nullopt);
    EXPECT_EQ(plain->terminalSelectedIndex, 1);

    // Here dashed lines enclose details. Their non-blank lines are joined by spaces and put after
    // the title with a dash, so "src/main.cpp" and "+3 -1" give "Edit file — src/main.cpp +3 -1".
    const auto boxed = Parser::parse(parserScreen({
        kParserRule,
        " Edit file",
        "╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌",
        " src/main.cpp",
        "",
        " +3 -1",
        "╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌╌",
        " Do you want to make this edit to main.cpp?",
        "   1. Yes",
        " ❯ 2. No",
        " Esc to cancel",
    }));
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->questions[0].question,
              QString::fromUtf8("Edit file — src/main.cpp +3 -1\nDo you want to make this edit to main.cpp?"));
    EXPECT_EQ(boxed->summary, QString::fromUtf8("Edit file — src/main.cpp +3 -1"));
    EXPECT_EQ(boxed->terminalSelectedIndex, 2);

    // No separator: the context starts at the top; a prompt on the first line has none.
    const auto top = Parser::parse(parserScreen({" Fetch", "Do you want to fetch?", "❯ 1. Yes", "  2. No", "Esc to cancel"}));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->summary, QStringLiteral("Fetch"));
    const auto first = Parser::parse(parserScreen({"Do you want to fetch?", "❯ 1. Yes", "  2. No", "Esc to cancel"}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->questions[0].question, QStringLiteral("Do you want to fetch?"));
}

TEST(TerminalQuestionParserTest, PermissionPromptsThatAreNotRead)
{
    // Each screen breaks one condition of a permission prompt: numbering that starts at 1, at
    // least two options, a cursor, a question mark, and the cancel hint.
    for (const QString& text : {parserScreen({"Do you want to go?", "❯ 2. Yes", "  3. No", "Esc to cancel"}),
                                parserScreen({"Do you want to go?", "❯ 1. Yes", "Esc to cancel"}),
                                parserScreen({"Do you want to go?", "  1. Yes", "  2. No", "Esc to cancel"}),
                                parserScreen({"Do you want to go", "❯ 1. Yes", "  2. No", "Esc to cancel"}),
                                parserScreen({"Do you want to go?", "❯ 1. Yes", "  2. No"})})
    {
        // The permission reader refuses them; what remains is the hint-line reader's.
        EXPECT_EQ(Parser::permissionScreen(Parser::splitLines(text)), std::nullopt) << text.toStdString();
        EXPECT_EQ(Parser::parse(text), Parser::hintedScreen(Parser::splitLines(text))) << text.toStdString();
    }
}

TEST(TerminalQuestionParserTest, CountdownsAreMaskedSoOneScreenReadsTheSame)
{
    auto prompt = [](const char* countdown) {
        return parserScreen({"Do you want to proceed?", "❯ 1. Yes", "  2. No", countdown});
    };
    // "0:30" and "12s" are both replaced by "a moment", which makes the two screens equal. The
    // capital in "Deny" is kept although lower case matches as well.
    const QString a = Parser::maskCountdowns(prompt("Esc to cancel · Deny this request in 0:30"));
    const QString b = Parser::maskCountdowns(prompt("Esc to cancel · Deny this request in 12s"));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.contains(QStringLiteral("Deny this request in a moment")));
    // Frame bars and extra spaces may fall between the words. They stay in place; only the time
    // itself is replaced.
    EXPECT_EQ(Parser::maskCountdowns(QString::fromUtf8("deny│this │request│ in 7 s")), QString::fromUtf8("deny│this │request│ in a moment"));
    // The parsed questions must agree too, so that a running clock does not make one prompt look
    // like a new one.
    EXPECT_EQ(Parser::parse(prompt("Esc to cancel · deny this request in 0:30")),
              Parser::parse(prompt("Esc to cancel · deny this request in 0:12")));
}

TEST(TerminalQuestionParserTest, LinesAtEveryNewlineCharacter)
{
    // A carriage return and a line feed count as two breaks, hence the empty second entry. The
    // literal is split after \x0b because the following "c" would otherwise be read as part of the
    // hex escape.
    EXPECT_EQ(Parser::splitLines(QString::fromUtf8("a\r\nb\x0b" "c\u2028d")), (QStringList{"a", "", "b", "c", "d"}));
    EXPECT_EQ(Parser::parse(QString()), std::nullopt);
    EXPECT_EQ(Parser::parse(QStringLiteral("$ make\nall done\n")), std::nullopt);
}
