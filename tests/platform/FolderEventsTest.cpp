#include "platform/FolderEvents.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

TEST(FolderEvents, ABurstOfChangesIsOneReport)
{
    const QString dir = makeTempDir(u("folder-events"));
    platform::InotifyFolderEvents events(200);
    int reports = 0;
    auto watch = events.watch(dir, [&] { ++reports; });
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->path(), dir);
    // The burst is written before the event loop reads any of it, so however slow the machine
    // the first read finds it whole; a burst spread over the wait folds in the same way.
    for (int i = 0; i < 50; ++i)
        writeFile(dir + QStringLiteral("/f%1.txt").arg(i), "x");
    ASSERT_TRUE(waitFor("the report of the burst", [&] { return reports > 0; }));
    // A later change is a report of its own, so the burst gave exactly one.
    QFile::remove(dir + u("/f0.txt"));
    ASSERT_TRUE(waitFor("the report of the removal", [&] { return reports > 1; }));
    EXPECT_EQ(reports, 2);
}

TEST(FolderEvents, RewritesAttributesAndMovesInAreChanges)
{
    const QString dir = makeTempDir(u("folder-events-kinds"));
    const QString outside = makeTempDir(u("folder-events-outside"));
    writeFile(dir + u("/a.txt"), "one");
    writeFile(outside + u("/b.txt"), "two");
    platform::InotifyFolderEvents events(10);
    int reports = 0;
    auto watch = events.watch(dir, [&] { ++reports; });
    ASSERT_TRUE(watch);
    const std::vector<std::function<void()>> changes{
        [&] { writeFile(dir + u("/a.txt"), "ONE"); }, // in place, same size
        [&] { QFile::setPermissions(dir + u("/a.txt"), QFileDevice::ReadOwner); },
        [&] { QFile::rename(outside + u("/b.txt"), dir + u("/b.txt")); },
    };
    for (const auto& change : changes) {
        const int before = reports;
        change();
        ASSERT_TRUE(waitFor("a report", [&] { return reports > before; }));
    }
}

TEST(FolderEvents, NoReportAfterTheWatchIsGoneAndNoWatchOfAMissingFolder)
{
    const QString dir = makeTempDir(u("folder-events-gone"));
    platform::InotifyFolderEvents events(10);
    EXPECT_EQ(events.watch(dir + u("/missing"), [] {}), nullptr);
    int stale = 0;
    int live = 0;
    auto first = events.watch(dir, [&] { ++stale; });
    auto second = events.watch(dir, [&] { ++live; });
    ASSERT_TRUE(first && second);
    first.reset();
    writeFile(dir + u("/x"), "x");
    ASSERT_TRUE(waitFor("the live watch's report", [&] { return live > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(stale, 0);
}

} // namespace
