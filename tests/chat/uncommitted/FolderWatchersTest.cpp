#include "uncommitted/GatesTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

struct WatchersFixture {
    ChatHolds holds;
    ModelFixture base;
    AppModel* model = nullptr;
    WatchWorld world;
    std::unique_ptr<FolderWatchers> watchers;
    QList<std::chrono::milliseconds> waits;

    explicit WatchersFixture(const QString& name)
        : base(name)
    {
        model = &base.open();
        world.waits = &waits;
        watchers = std::make_unique<FolderWatchers>(holds, world.neighbours());
    }
};

// Unreadable reports are looked at again 3 s later; the watcher ends at the first clean
// report, gone from the model's list, and runs its clean step once.
TEST(FolderWatchers, LooksEveryThreeSecondsUntilClean)
{
    WatchersFixture f(QStringLiteral("watch-clean"));
    f.world.reports = {std::nullopt, std::nullopt, treeOf(false, QStringLiteral("c"))};
    int cleans = 0;
    int changes = 0;
    f.watchers->watchFolderUntilClean(QStringLiteral("task:X"), QStringLiteral("/w"),
                                      [&](const DirtyTree&) { ++changes; }, [&] { ++cleans; });
    EXPECT_TRUE(f.holds.dirtyTreeWatchers().contains(QStringLiteral("task:X")));
    ASSERT_TRUE(waitFor("the clean step", [&] { return cleans == 1; }));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(f.world.looks, 3);
    EXPECT_EQ(f.waits, (QList<std::chrono::milliseconds>(3, std::chrono::milliseconds(3000))));
    EXPECT_TRUE(f.holds.dirtyTreeWatchers().isEmpty());
}

// Four hours without a clean folder: the watcher ends without a step.
TEST(FolderWatchers, GivesUpAfterFourHours)
{
    WatchersFixture f(QStringLiteral("watch-deadline"));
    f.world.reports = {treeOf(true, QStringLiteral("d"))};
    int steps = 0;
    f.watchers->watchFolderUntilClean(QStringLiteral("chat:A"), QStringLiteral("/w"), [&](const DirtyTree&) { ++steps; },
                                      [&] { ++steps; });
    ASSERT_TRUE(waitFor("the first change", [&] { return steps == 1; }));
    // Four hours pass: at most the look already under way, then none.
    f.world.now += FolderWatchers::kLifetime;
    const int looks = f.world.looks;
    ASSERT_TRUE(waitFor("the watcher's end", [&] { return f.holds.dirtyTreeWatchers().isEmpty(); }));
    EXPECT_LE(f.world.looks, looks + 1);
    EXPECT_EQ(steps, 1);
}

// A new watcher under a key ends the old one, which then never runs a step.
TEST(FolderWatchers, ANewWatcherReplacesTheOld)
{
    WatchersFixture f(QStringLiteral("watch-replace"));
    f.world.reports = {treeOf(false, QStringLiteral("c"))};
    QStringList cleaned;
    f.watchers->watchFolderUntilClean(QStringLiteral("chat:A"), QStringLiteral("/old"), {},
                                      [&] { cleaned.append(QStringLiteral("old")); });
    const TaskHandle first = f.holds.dirtyTreeWatchers().value(QStringLiteral("chat:A"));
    f.watchers->watchFolderUntilClean(QStringLiteral("chat:A"), QStringLiteral("/new"), {},
                                      [&] { cleaned.append(QStringLiteral("new")); });
    EXPECT_TRUE(first->cancelled());
    ASSERT_TRUE(waitFor("the clean step", [&] { return !cleaned.isEmpty(); }));
    ASSERT_TRUE(waitFor("both waits", [&] { return f.world.wakes >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cleaned, QStringList{QStringLiteral("new")});
    EXPECT_EQ(f.world.looks, 1);
}

} // namespace
} // namespace orvane::test
