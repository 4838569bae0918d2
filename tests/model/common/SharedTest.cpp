/*
 * Checks that fields kept behind shared pointers still behave as plain values. The tests copy a
 * box, write through one copy with ->, emplace() or edit(), and then look at the other copies,
 * which must not have moved. The same is then asked of a whole ConversationEntry, first with two
 * threads copying one entry at once and then through a round trip to JSON.
 */
#include "model/chat/ConversationEntry.h"
#include "model/common/Shared.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(SharedOptional, ReadsAsAnOptionalAndComparesByValue)
{
    SharedOptional<QString> none;
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(none.value_or(QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(none.toOptional(), std::nullopt);
    // The cast discards the result on purpose; only the throw matters, and it has the type
    // std::optional would throw.
    EXPECT_THROW((void)none.value(), std::bad_optional_access);

    const SharedOptional<QString> wall = QStringLiteral("out of quota");
    // Fatal on failure, because the lines below dereference the value.
    ASSERT_TRUE(wall);
    EXPECT_EQ(*wall, QStringLiteral("out of quota"));
    EXPECT_EQ(wall->size(), 12);
    EXPECT_EQ(wall, QStringLiteral("out of quota"));
    EXPECT_EQ(wall, std::optional<QString>(QStringLiteral("out of quota")));
    const std::optional<QString> asOptional = wall;
    EXPECT_EQ(asOptional, QStringLiteral("out of quota"));

    // Equal values in boxes of their own are equal; absent equals only absent.
    EXPECT_EQ(wall, SharedOptional<QString>(QString(QStringLiteral("out of ")) + QStringLiteral("quota")));
    EXPECT_NE(wall, none);
    EXPECT_NE(wall, SharedOptional<QString>(QStringLiteral("other")));
    EXPECT_NE(wall, std::optional<QString>());
    EXPECT_EQ(none, SharedOptional<QString>(std::optional<QString>()));
}

TEST(SharedOptional, AChangedCopyLeavesTheOthersAsTheyWere)
{
    DecisionRecord record;
    record.headline = QStringLiteral("Which layout?");
    SharedOptional<DecisionRecord> original = record;
    SharedOptional<DecisionRecord> copy = original;
    EXPECT_EQ(copy, original);

    // Both boxes hold the same value up to here. Writing through -> on a non-const box has to give
    // it a value of its own first, or the headline of the original would change too.
    copy->headline = QStringLiteral("Changed");
    EXPECT_EQ(original->headline, QStringLiteral("Which layout?"));
    EXPECT_EQ(copy->headline, QStringLiteral("Changed"));
    EXPECT_NE(copy, original);

    SharedOptional<DecisionRecord> third = original;
    // reset() lets go of this box's hold only. emplace() then starts from a fresh DecisionRecord
    // and returns a reference to it, so the new headline cannot reach the original.
    third.reset();
    EXPECT_TRUE(original.has_value());
    third.emplace().headline = QStringLiteral("New");
    EXPECT_EQ(third->headline, QStringLiteral("New"));
    EXPECT_EQ(original->headline, QStringLiteral("Which layout?"));
    original = std::nullopt;
    EXPECT_FALSE(original.has_value());
    EXPECT_EQ(copy->headline, QStringLiteral("Changed"));
}

TEST(SharedValue, HoldsTheDefaultAsNothingAndComparesByValue)
{
    const SharedValue<json::Unread> empty;
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty, json::Unread{});
    EXPECT_EQ(empty, SharedValue<json::Unread>(json::Unread{}));

    json::Unread kept;
    kept.unknown.insert(QStringLiteral("futureKey"), 3);
    SharedValue<json::Unread> original = kept;
    EXPECT_EQ(original, kept);
    EXPECT_NE(original, empty);

    SharedValue<json::Unread> copy = original;
    copy.edit().unknown.insert(QStringLiteral("another"), true);
    EXPECT_EQ(original->unknown.size(), 1);
    EXPECT_EQ(copy->unknown.size(), 2);

    SharedValue<json::Unread> grown;
    // The first edit of a box that holds the default. If edit() handed out a default object common
    // to several boxes, the key would also show up in the empty one checked at the end.
    grown.edit().unknown.insert(QStringLiteral("futureKey"), 3);
    EXPECT_EQ(grown, original);
    EXPECT_TRUE(empty->isEmpty());
}

// Entries are shared between the GUI thread and the writer's: copies made and dropped on
// both sides at once must leave every copy whole.
TEST(SharedOptional, CopiesOnTwoThreadsStayWhole)
{
    ConversationEntry entry;
    entry.codexWall = QStringLiteral("wall");
    DecisionRecord record;
    record.headline = QStringLiteral("headline");
    entry.decision = record;
    const ConversationEntry shared = entry;
    // Each pass makes a copy and drops it again, and every odd pass, 10000 of the 20000, also
    // writes to it, which forces that copy to part from the shared value while the other thread
    // may be copying it.
    const auto churn = [&shared] {
        for (int i = 0; i < 20000; ++i) {
            ConversationEntry copy = shared;
            if (i % 2)
                copy.decision->headline = QStringLiteral("changed");
        }
    };
    std::thread other(churn);
    churn();
    // The join must come before the checks, so that nothing is still copying when they run and the
    // thread object is not destroyed while joinable, which would end the program.
    other.join();
    EXPECT_EQ(shared, entry);
    EXPECT_EQ(shared.decision->headline, QStringLiteral("headline"));
}

// What the entry and block hold behind shared pointers keeps the value meaning of the fields:
// a copy compares equal, a change to a copy shows in it alone, and the JSON is the same.
TEST(ConversationEntryFields, CopiesAreValues)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = QUuid::createUuid();
    // A whole second in UTC, so the comparison after the JSON round trip does not depend on
    // milliseconds or on the local time zone.
    entry.at = QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc());
    entry.taskID = QUuid::createUuid();
    entry.codexWall = QStringLiteral("wall");
    BlockActivity activity;
    activity.toolCallID = QStringLiteral("t1");
    entry.blocks.push_back(ConversationBlock::make(QStringLiteral("t1"), ConversationBlock::Kind::Activity, {}, activity));

    ConversationEntry copy = entry;
    EXPECT_EQ(copy, entry);
    EXPECT_EQ(copy.toJson(), entry.toJson());
    // The status starts as Done, as the check on the untouched entry shows. This write passes
    // through two layers, the list of blocks and the activity inside the block, and must stay in
    // the copy at both.
    copy.blocks.front().activity->status = BlockActivity::Status::Failed;
    copy.codexWall = std::nullopt;
    EXPECT_EQ(entry.blocks.front().activity->status, BlockActivity::Status::Done);
    EXPECT_EQ(entry.codexWall, QStringLiteral("wall"));
    EXPECT_NE(copy, entry);
    EXPECT_EQ(ConversationEntry::fromJson(entry.toJson()).value(), entry);
}

} // namespace
} // namespace orvane
