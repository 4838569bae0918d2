/*
 * Tests the sidebar's rules as plain functions, with no widgets or model behind them. One half
 * turns usage numbers into levels, bar positions, pace and status words. The other half decides
 * which chats and runs a product group lists, in what order, and which runs wait for the user. The
 * time is passed in, so limits can be tested to the second.
 */
#include "app/InterfaceLanguage.h"
#include "app/sidebar/LimitReadings.h"
#include "app/sidebar/ProductGroupLists.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;
using app::LimitLevel;
using app::LimitReading;
using app::LimitReadings;
using app::ProductGroupLists;
using app::RunEntry;

namespace {

const QDateTime kNow = test::kNow;

TEST(LimitReadings, LevelsStaleAndBarGeometry)
{
    // Each level is tested on both sides of its border: High starts at exactly 75 and Critical at
    // exactly 90.
    const struct {
        int percent;
        LimitLevel level;
    } levels[] = {{0, LimitLevel::Calm}, {74, LimitLevel::Calm}, {75, LimitLevel::High}, {89, LimitLevel::High}, {90, LimitLevel::Critical}, {100, LimitLevel::Critical}};
    for (const auto& c : levels)
        EXPECT_EQ(LimitReadings::level(c.percent), c.level) << c.percent;

    // A missing reading is stale. One of exactly 1800 seconds, half an hour, is still fresh, and
    // one second more makes it stale.
    EXPECT_TRUE(LimitReadings::isStale(std::nullopt, kNow));
    EXPECT_FALSE(LimitReadings::isStale(kNow.addSecs(-1800), kNow));
    EXPECT_TRUE(LimitReadings::isStale(kNow.addSecs(-1801), kNow));
    EXPECT_TRUE(LimitReadings::isStale(kNow.addSecs(-31 * 60), kNow));

    // An empty bar still shows 2 units. The tick moves over the width less 2, so that it stays
    // inside the bar at 100 percent: 200 - 2 = 198, and half of that is 99.
    EXPECT_DOUBLE_EQ(LimitReadings::fillWidth(0, 200), 2);
    EXPECT_DOUBLE_EQ(LimitReadings::fillWidth(50, 200), 100);
    EXPECT_DOUBLE_EQ(LimitReadings::tickOffset(100, 200), 198);
    EXPECT_DOUBLE_EQ(LimitReadings::tickOffset(0, 200), 0);
    EXPECT_DOUBLE_EQ(LimitReadings::tickOffset(50, 200), 99);
}

TEST(LimitReadings, ReadingPaceAndReset)
{
    const QLocale english(QLocale::English);
    const QDateTime halfway = kNow.addSecs(150 * 60); // 2.5 of 5 hours left
    const struct {
        double used;
        std::optional<QDateTime> resets;
        std::optional<int> percent;
        QString pace;
    } cases[] = {
        {50, halfway, 50, QStringLiteral("even")},
        {55, halfway, 55, QStringLiteral("ahead")},
        {46, halfway, 46, QStringLiteral("behind")},
        {47, halfway, 47, QStringLiteral("even")},
        {30, kNow.addSecs(-60), std::nullopt, {}}, // a passed reset: unknown, not zero
        {0, std::nullopt, std::nullopt, {}},
        {120, std::nullopt, 100, {}},
    };
    for (const auto& c : cases) {
        const auto reading = LimitReading::of(UsageWindow{c.used, c.resets}, kFiveHourWindowMinutes, kNow, english);
        // Must be fatal: the lines below dereference both values, and the skip for a missing
        // reading relies on the two agreeing.
        ASSERT_EQ(reading.has_value(), c.percent.has_value()) << c.used;
        if (!reading)
            continue;
        EXPECT_EQ(reading->percent, *c.percent);
        EXPECT_EQ(reading->pace ? reading->pace->key : QString(), c.pace) << c.used;
        EXPECT_EQ(reading->resetText.has_value(), c.resets.has_value());
    }
    EXPECT_FALSE(LimitReading::of(std::nullopt, kSevenDayWindowMinutes, kNow, english));
}

TEST(LimitReadings, StatusLineWords)
{
    EXPECT_EQ(LimitReadings::statusTitle(0), QStringLiteral("Corvathane is idle"));
    EXPECT_EQ(LimitReadings::statusDetail(0), QStringLiteral("Nothing in flight"));
    EXPECT_EQ(LimitReadings::statusTitle(2), QStringLiteral("Corvathane is working"));
    EXPECT_EQ(LimitReadings::statusDetail(2), QStringLiteral("2 running"));
}

// Counts take the plural form of the interface language.
TEST(LimitReadings, CountsInUkrainianPluralForms)
{
    // The language holds for the whole process, so the test has to switch back to English, which
    // the other tests expect. Its checks do not end the test when they fail, so the switch back is
    // still reached.
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    EXPECT_EQ(LimitReadings::statusDetail(1), QStringLiteral("1 виконується"));
    EXPECT_EQ(LimitReadings::statusDetail(3), QStringLiteral("3 виконуються"));
    EXPECT_EQ(LimitReadings::statusTitle(0), QStringLiteral("Corvathane простоює"));
    app::InterfaceLanguage::activate(AppLanguage::En);
    EXPECT_EQ(LimitReadings::statusDetail(3), QStringLiteral("3 running"));
}

// Titles count from 1 and indexes from 0, so the entry at index 6 is "chat 7".
QList<Chat> chats(int count)
{
    QList<Chat> list;
    for (int i = 0; i < count; ++i) {
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.title = QStringLiteral("chat %1").arg(i + 1);
        list.append(chat);
    }
    return list;
}

QStringList titles(const QList<Chat>& list)
{
    QStringList out;
    for (const Chat& c : list)
        out.append(c.title);
    return out;
}

TEST(ProductGroupLists, VisibleAndFoldedChats)
{
    const QList<Chat> five = chats(5);
    EXPECT_EQ(ProductGroupLists::visibleChats(five, std::nullopt, false).size(), 5);
    // Five chats fit without folding. With six, five stay visible and one is folded.
    const QList<Chat> six = chats(6);
    EXPECT_EQ(ProductGroupLists::foldedChats(six, ProductGroupLists::visibleChats(six, std::nullopt, false)).size(), 1);

    const QList<Chat> nine = chats(9);
    // An open chat beyond the first five takes the fifth place, so chat 7 pushes chat 5 into the
    // fold and the list stays five long.
    const QList<Chat> visible = ProductGroupLists::visibleChats(nine, nine[6].id, false);
    EXPECT_EQ(titles(visible), (QStringList{"chat 1", "chat 2", "chat 3", "chat 4", "chat 7"}));
    EXPECT_EQ(titles(ProductGroupLists::foldedChats(nine, visible)), (QStringList{"chat 5", "chat 6", "chat 8", "chat 9"}));
    // An open chat that is not among them (an automation chat) changes nothing.
    EXPECT_EQ(titles(ProductGroupLists::visibleChats(nine, QUuid::createUuid(), false)),
              (QStringList{"chat 1", "chat 2", "chat 3", "chat 4", "chat 5"}));
    EXPECT_EQ(ProductGroupLists::visibleChats(nine, std::nullopt, true).size(), 9);
}

TEST(ProductGroupLists, RunOrderWaitingFirstAndSelectionPulledToEight)
{
    QList<RunEntry> entries;
    for (const Chat& chat : chats(12)) {
        RunEntry e;
        e.chat = chat;
        entries.append(e);
    }
    entries[3].waiting = true;
    entries[11].waiting = true;
    const QUuid tenth = entries[9].chat.id;
    // Moving chats 4 and 12 to the front gives 4, 12, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11. Chat 10 is
    // then eleventh and is pulled up to index 7; the others move down and none is dropped.
    const QList<RunEntry> ordered = ProductGroupLists::orderRuns(entries, tenth, false);
    QStringList order;
    for (const RunEntry& e : ordered)
        order.append(e.chat.title);
    // Waiting first, stable; the selected one (now ninth... tenth before) moves to place eight.
    EXPECT_EQ(order.mid(0, 2), (QStringList{"chat 4", "chat 12"}));
    EXPECT_EQ(ordered[7].chat.id, tenth);
    EXPECT_EQ(ordered.size(), 12);
    // All runs shown: nothing moves.
    EXPECT_NE(ProductGroupLists::orderRuns(entries, tenth, true)[7].chat.id, tenth);
    // A selection within the first eight stays where it is.
    const QUuid second = entries[1].chat.id;
    // Chat 2 lands at index 3, behind the two waiting chats and chat 1.
    EXPECT_EQ(ProductGroupLists::orderRuns(entries, second, false)[3].chat.id, second);
}

TEST(ProductGroupLists, RunNeedsUser)
{
    AutomationRun run;
    run.state = AutomationRun::State::Running;
    // The flag counts while the run is running. Once it is finished the result decides, so Done
    // with the flag set still needs nobody. A failure needs the user until it has been seen.
    EXPECT_FALSE(ProductGroupLists::runNeedsUser(run, false));
    EXPECT_TRUE(ProductGroupLists::runNeedsUser(run, true));
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::NeedsYou;
    EXPECT_TRUE(ProductGroupLists::runNeedsUser(run, false));
    run.result = AutomationRun::Result::Done;
    EXPECT_FALSE(ProductGroupLists::runNeedsUser(run, true));
    run.state = AutomationRun::State::AwaitingApproval;
    EXPECT_TRUE(ProductGroupLists::runNeedsUser(run, false));
    run.state = AutomationRun::State::Failed;
    run.seen = false;
    EXPECT_TRUE(ProductGroupLists::runNeedsUser(run, false));
    run.seen = true;
    EXPECT_FALSE(ProductGroupLists::runNeedsUser(run, false));
}

} // namespace
