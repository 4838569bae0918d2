// The inbox's line rules, the action gate and the reply format.
#include "support/TestSupport.h"
#include "testdrive/InboxLines.h"

#include <gtest/gtest.h>

namespace orvane::test {

TEST(InboxLines, SplitsFinishedLinesAtLineFeedsOrPairsAndLeavesTheUnfinishedTail)
{
    struct Case {
        QByteArray text;
        QList<QByteArray> lines;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"\n\n", {}},
        {"a\nb\n", {"a", "b"}},
        // The last part has no line feed yet: its writer is still at it.
        {"a\n\n\nb", {"a"}},
        {"{\"do\":\"open\"}", {}},
        // A carriage return and line feed end a line as a line feed does.
        {"a\r\nb\r\nc", {"a", "b"}},
        {"\r\n\r\n", {}},
        // A carriage return elsewhere is text.
        {"a\rb\n", {"a\rb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InboxLines::split(c.text), c.lines) << c.text.toStdString();
}

TEST(InboxLines, Utf8IsCheckedLineByLine)
{
    EXPECT_TRUE(InboxLines::validUtf8("{\"do\":\"say\",\"text\":\"Привіт 🇺🇦\"}"));
    EXPECT_FALSE(InboxLines::validUtf8("{\"do\":\"say\",\"text\":\"\xff\"}"));
    EXPECT_FALSE(InboxLines::validUtf8("\xd0"));
}

TEST(InboxLines, OnlyAJsonObjectWithAStringDoIsAnAction)
{
    EXPECT_TRUE(InboxLines::action(R"({"do":"open","product":"Shop"})"));
    EXPECT_TRUE(InboxLines::action(R"(  {"do":""}  )"));
    for (const QByteArray& line : {QByteArray("[]"), QByteArray("{}"), QByteArray(R"({"do":3})"),
                                   QByteArray(R"({"do":null})"), QByteArray("\"do\""), QByteArray("true"),
                                   QByteArray(R"({"do":"open")"), QByteArray("rm -rf /"), QByteArray("$(touch x)"),
                                   QByteArray("{\"do\":\"open\"}\r\n{\"do\":\"snapshot\"}")})
        EXPECT_FALSE(InboxLines::action(line)) << line.toStdString();
}

TEST(InboxLines, TheIgnoredReplyQuotesTheFirstEightyCharacters)
{
    const QByteArray line = QByteArray(200, 'x');
    EXPECT_EQ(InboxLines::ignored(line), u("ignored (not a JSON action): ") + QString(80, QLatin1Char('x')));
    // Characters as the user sees them, not bytes.
    const QByteArray flags = QString(u("🇺🇦")).repeated(90).toUtf8();
    EXPECT_EQ(InboxLines::ignored(flags), u("ignored (not a JSON action): ") + u("🇺🇦").repeated(80));
}

TEST(InboxLines, AReplyIsStampedOnceInUtcToTheSecond)
{
    const QDateTime at = utc("2026-03-04T05:06:07.890Z");
    EXPECT_EQ(InboxLines::replyLine(u("opened Shop"), at), QByteArray("[2026-03-04T05:06:07Z] opened Shop\n"));
    EXPECT_EQ(InboxLines::replyLine(u("PRODUCT A\n  TASK [Ready] x"), at),
              QByteArray("[2026-03-04T05:06:07Z] PRODUCT A\n  TASK [Ready] x\n"));
}

} // namespace orvane::test
