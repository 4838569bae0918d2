#include "chat/folders/ChatFolderMove.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test::folders {

ConversationEntry message(ConversationEntry::Kind kind, const QString& text)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = kind;
    entry.text = text;
    return entry;
}

QList<ConversationEntry> userMessages(int count, qsizetype length)
{
    QList<ConversationEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(message(ConversationEntry::Kind::User, QString(length, QChar(u'a' + i % 26))));
    return entries;
}

struct LimitCase {
    const char* name;
    int count;
    qsizetype length;
    std::size_t lines;
    char firstLetter;
};

TEST(ChatFolderMove, LinesKeepTheLastTwelveWithinEightThousandCharacters)
{
    const LimitCase cases[] = {
        {"thirteen of 100 give twelve", 13, 100, 12, 'b'},
        {"twelve of 800 (9600) give the last ten", 12, 800, 10, 'c'},
        {"ten of 800 is exactly 8000 and stays", 10, 800, 10, 'a'},
        {"eleven of 800 drops one", 11, 800, 10, 'b'},
        {"one huge message stays as one line", 1, 20000, 1, 'a'},
    };
    for (const LimitCase& c : cases) {
        const auto lines = ChatFolderMove::lines(userMessages(c.count, c.length));
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(lines.front().text.front(), QLatin1Char(c.firstLetter)) << c.name;
    }
}

TEST(ChatFolderMove, ALongTextIsCutAtEightHundredCharactersAsTheUserSeesThem)
{
    const auto plain = ChatFolderMove::lines(userMessages(1, 20000));
    EXPECT_EQ(plain.front().text, QString(800, QLatin1Char('a')) + u("…"));

    // "e" with a combining accent is one character on screen but two code units.
    QString accented;
    for (int i = 0; i < 800; ++i)
        accented += u("e\u0301");
    const auto exact = ChatFolderMove::lines({message(ConversationEntry::Kind::User, accented)});
    EXPECT_EQ(exact.front().text, accented) << "800 characters are not cut";
    const auto cut = ChatFolderMove::lines({message(ConversationEntry::Kind::User, accented + u("x"))});
    EXPECT_EQ(cut.front().text, accented + u("…"));
}

TEST(ChatFolderMove, LinesTakeMessagesOnlyAndAnswersFromTheirMarkdown)
{
    using Kind = ConversationEntry::Kind;
    ConversationEntry hidden = message(Kind::User, u("hidden"));
    hidden.hiddenNotice = true;
    ConversationEntry blocksOnly = message(Kind::Codex, u("  "));
    ConversationBlock first;
    first.kind = ConversationBlock::Kind::Markdown;
    first.text = u("First part");
    ConversationBlock activity;
    activity.kind = ConversationBlock::Kind::Activity;
    activity.text = u("ran ls");
    ConversationBlock second;
    second.kind = ConversationBlock::Kind::Markdown;
    second.text = u("Second part\n");
    blocksOnly.blocks = {first, activity, second};
    ConversationEntry emptyAnswer = message(Kind::Foreman, QString());
    emptyAnswer.blocks = {activity};
    ConversationEntry userWithBlocks = message(Kind::User, QString());
    userWithBlocks.blocks = {first};

    const auto lines = ChatFolderMove::lines({
        message(Kind::User, u("  Please fix the header \n")),
        message(Kind::Event, u("Now working in Shop.")),
        message(Kind::Report, u("report")),
        hidden,
        blocksOnly,
        emptyAnswer,
        userWithBlocks,
        message(Kind::Foreman, u("Done.")),
    });
    const std::vector<ChatFolderMove::Line> expected{
        {true, u("Please fix the header")},
        {false, u("First part\n\nSecond part")},
        {false, u("Done.")},
    };
    EXPECT_EQ(lines, expected);
}

TEST(ChatFolderMove, HandoffTextIsExact)
{
    const std::vector<ChatFolderMove::Line> lines{{true, u("Fix it\n\nplease")}, {false, u("Done.")}};
    EXPECT_EQ(ChatFolderMove::handoffText(u("/old"), u("/new"), lines),
              u("This chat was moved from the folder `/old` to `/new`, so you are starting a new session here.\n\n"
                "The last messages of this chat, so you know what we were working on:\n\n"
                "**Me:**\n> Fix it\n> \n> please\n\n**You:**\n> Done.\n\n"
                "My new message:"));
    EXPECT_EQ(ChatFolderMove::handoffText(u("/old"), u("/new"), {}),
              u("This chat was moved from the folder `/old` to `/new`, so you are starting a new session here.\n\n"
                "My new message:"));
}

TEST(ChatFolderMove, PlanAndRefusalTexts)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    using Plan = ChatFolderMove::Plan;
    using Conversation = ChatFolderMove::Conversation;
    EXPECT_EQ(ChatFolderMove::plan(a, a, Conversation::Started), Plan::Unchanged);
    EXPECT_EQ(ChatFolderMove::plan(std::nullopt, std::nullopt, Conversation::Started), Plan::Unchanged);
    EXPECT_EQ(ChatFolderMove::plan(a, b, Conversation::Empty), Plan::Rebind);
    EXPECT_EQ(ChatFolderMove::plan(std::nullopt, b, Conversation::Started), Plan::Move);
    EXPECT_EQ(ChatFolderMove::message(ChatFolderMove::Refusal::SeparateCopy),
              u("This chat works in a separate copy of its folder, so its folder cannot be changed."));
}

} // namespace orvane::test::folders
