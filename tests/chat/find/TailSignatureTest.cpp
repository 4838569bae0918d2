#include "FindTestSupport.h"
#include "chat/find/TailSignature.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using findtest::entry;

TEST(TailSignature, ChangesWithTheEndOfTheChatAndItsState)
{
    const std::vector<ConversationEntry> entries = {entry(ConversationEntry::Kind::User, QStringLiteral("hi")),
                                                    entry(ConversationEntry::Kind::Foreman, QStringLiteral("hello"))};
    const NowLine now{QStringLiteral("Editing %@"), std::nullopt, std::nullopt, QStringLiteral("Cart.cpp")};
    const DirectChatPhase working = DirectChatPhase::of(DirectChatPhase::Kind::Working);
    const QString base = TailSignature::of(entries, now, working, 0);
    EXPECT_EQ(base, QStringLiteral("2|%1:5:0:0|Editing %@|Cart.cpp||%2|0")
                        .arg(entries.back().id.toString(QUuid::WithoutBraces).toUpper(), TailSignature::describe(working)));
    EXPECT_EQ(TailSignature::of({}, std::nullopt, working, 0), QStringLiteral("0||||%1|0").arg(TailSignature::describe(working)));

    struct Change {
        const char* name;
        std::function<QString()> signature;
    };
    auto grown = entries;
    grown.back().text += QStringLiteral("!");
    auto withBlock = entries;
    withBlock.back().blocks.push_back(findtest::block(QStringLiteral("b"), ConversationBlock::Kind::Markdown, {}));
    NowLine detailed = now;
    detailed.detail = QStringLiteral("line 40");
    const std::vector<Change> changes = {
        {"text grew", [&] { return TailSignature::of(grown, now, working, 0); }},
        {"a block", [&] { return TailSignature::of(withBlock, now, working, 0); }},
        {"now line detail", [&] { return TailSignature::of(entries, detailed, working, 0); }},
        {"phase value", [&] {
             return TailSignature::of(entries, now, DirectChatPhase::failed(QStringLiteral("boom")), 0);
         }},
        {"limit time", [&] {
             return TailSignature::of(entries, now, DirectChatPhase::waitingForLimit(QDateTime::fromSecsSinceEpoch(9)), 0);
         }},
        {"queue", [&] { return TailSignature::of(entries, now, working, 2); }},
    };
    for (const Change& change : changes)
        EXPECT_NE(change.signature(), base) << change.name;
}

} // namespace
} // namespace orvane::test
