/*
 * Lists temporary folders with checkFolder and checks which files become items, in what order and
 * under which id. The id is built from path, size and modification second, so the tests set file
 * times by hand to get known ids. Some tests pass the listing on to applyWatchCheck, which
 * compares the ids with the watch's seen list, since a folder has no cursor. The variants with a
 * time limit answer through a callback, so those tests wait with waitFor.
 */
#include "automations/sources/local/FolderCheck.h"
#include "automations/watches/WatchRules.h"

#include "WatchTestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <future>

#include <sys/stat.h>
#include <utime.h>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::watches;

namespace {

// Sets access and modification time to the same whole second. The assertion leaves only this
// helper when it fails; the calling test goes on.
void setModified(const QString& path, qint64 seconds)
{
    utimbuf times{time_t(seconds), time_t(seconds)};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST(FolderCheck, OnlyVisibleRegularFilesOldestFirst)
{
    const QString dir = makeTempDir(u("folder-check"));
    writeFile(dir + u("/new.txt"), "12345");
    writeFile(dir + u("/old.txt"), "1");
    writeFile(dir + u("/.hidden"), "x");
    QDir(dir).mkdir(u("sub"));
    writeFile(dir + u("/sub/inside.txt"), "x");
    ASSERT_TRUE(QFile::link(dir + u("/old.txt"), dir + u("/link.txt")));
    // The times run against both the order of writing and the order of names: new.txt was written
    // first and sorts first by name, yet has to come second.
    setModified(dir + u("/new.txt"), 1'740'000'200);
    setModified(dir + u("/old.txt"), 1'740'000'100);

    const WatchCheck check = checkFolder(dir);
    EXPECT_EQ(check.error, std::nullopt);
    ASSERT_EQ(check.items.size(), 2u) << "hidden files, folders and links give nothing";
    // Path, size in bytes and modification second, joined by bars: old.txt holds one byte, hence
    // |1|1740000100.
    EXPECT_EQ(check.items[0].id, u("file:") + dir + u("/old.txt|1|1740000100"));
    EXPECT_EQ(check.items[0].title, u("old.txt"));
    EXPECT_EQ(check.items[0].link, dir + u("/old.txt"));
    EXPECT_EQ(check.items[1].id, u("file:") + dir + u("/new.txt|5|1740000200"));
    EXPECT_EQ(check.cursor, std::nullopt);
}

// A folder holding more files than the watch's seen list once kept: looking again and again
// finds nothing new until a file comes, and then only that one.
TEST(FolderCheck, AFolderOfMoreFilesThanTheSeenLimitRunsOnlyForWhatComes)
{
    const QString dir = makeTempDir(u("folder-many"));
    for (int i = 0; i < 450; ++i) {
        writeFile(dir + u("/f%1.txt").arg(i), "x");
        setModified(dir + u("/f%1.txt").arg(i), 1'740'000'000 + i);
    }
    writeFile(dir + u("/.hidden"), "x");
    Automation a = automationWith(folderTrigger(dir));
    const QDateTime start = kNow;
    // The first look only takes stock: all 450 ids go to seen. The hidden file isn't among them,
    // or the count would be 451.
    applyWatchCheck(a, a.trigger, start, checkFolder(dir));
    ASSERT_TRUE(a.watch->baselined);
    ASSERT_EQ(a.watch->seen.size(), 450);
    for (int look = 1; look <= 3; ++look) {
        // Each look lists the same 450 ids again. If seen had dropped some of them to stay short,
        // those files would turn up as pending here.
        applyWatchCheck(a, a.trigger, start.addSecs(600 * look), checkFolder(dir));
        EXPECT_TRUE(a.watch->pending.empty()) << "look " << look;
    }
    writeFile(dir + u("/arrived.txt"), "new");
    applyWatchCheck(a, a.trigger, start.addSecs(2400), checkFolder(dir));
    ASSERT_EQ(a.watch->pending.size(), 1u);
    EXPECT_EQ(a.watch->pending.front().link, dir + u("/arrived.txt"));
    // The arrived file is in seen as soon as it is pending, so the next look would not report it
    // again.
    EXPECT_EQ(a.watch->seen.size(), 451);
}

TEST(FolderCheck, ARewriteIsNewUnlessItKeepsSizeAndSecond)
{
    const QString dir = makeTempDir(u("folder-rewrite"));
    const QString file = dir + u("/a.txt");
    writeFile(file, "abc");
    setModified(file, 1'740'000'000);
    const QString first = checkFolder(dir).items.at(0).id;
    writeFile(file, "xyz");
    setModified(file, 1'740'000'000);
    // The content isn't read: "abc" and "xyz" are both three bytes with the same second, so the id
    // stays and the change goes unnoticed. A fourth byte, or the old size one second later, gives
    // a new id.
    EXPECT_EQ(checkFolder(dir).items.at(0).id, first) << "same size, same second";
    writeFile(file, "abcd");
    setModified(file, 1'740'000'000);
    EXPECT_NE(checkFolder(dir).items.at(0).id, first);
    writeFile(file, "abc");
    setModified(file, 1'740'000'001);
    EXPECT_NE(checkFolder(dir).items.at(0).id, first);
}

TEST(FolderCheck, AMissingOrUnreadableFolderSaysSo)
{
    const QString dir = makeTempDir(u("folder-errors"));
    writeFile(dir + u("/file"), "x");
    // A path that leads to a file gets the same message as one that leads nowhere. An empty
    // folder, further down, is no error, just a listing without items.
    EXPECT_EQ(checkFolder(dir + u("/file")).error, u("The folder %1 is not there.").arg(dir + u("/file")));
    EXPECT_EQ(checkFolder(dir + u("/none")).error, u("The folder %1 is not there.").arg(dir + u("/none")));
    const QString empty = makeTempDir(u("folder-empty"));
    const WatchCheck nothing = checkFolder(empty);
    EXPECT_TRUE(nothing.items.empty());
    EXPECT_EQ(nothing.error, std::nullopt);
}

TEST(FolderCheck, AListingThatTakesTooLongAnswersWithAnError)
{
    QObject context;
    std::optional<WatchCheck> answer;
    int answers = 0;
    // Holds the listing back until the test lets it go. The lambda has its own copy of the shared
    // future, so it doesn't depend on this test's locals. Should the test end early, the destroyed
    // promise also ends the wait.
    std::promise<void> release;
    auto released = release.get_future().share();
    // A listing that hangs as one on a dead mount would.
    checkOffMain(
        [released] {
            released.wait();
            return WatchCheck{};
        },
        u("too late"), 0.05, &context, [&](WatchCheck check) {
            answer = std::move(check);
            ++answers;
        });
    ASSERT_TRUE(waitFor("the time limit", [&] { return answer.has_value(); }));
    EXPECT_EQ(answer->error, u("too late"));
    // Lets the blocked worker finish, which makes its late result arrive after the time limit has
    // already answered.
    release.set_value();
    // The late listing is dropped: a second, real answer shows the pool still works.
    std::optional<WatchCheck> real;
    const QString dir = makeTempDir(u("folder-in-time"));
    writeFile(dir + u("/a"), "1");
    checkFolderInTime(dir, 30, &context, [&](WatchCheck check) { real = std::move(check); });
    ASSERT_TRUE(waitFor("the listing", [&] { return real.has_value(); }));
    EXPECT_EQ(real->items.size(), 1u);
    // Gives a late answer still in the event queue its chance to be delivered; without this the
    // count of one could be true just because nobody had looked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
}

TEST(FolderCheck, ItemsWithoutADateComeFirstAndEqualDatesKeepTheirOrder)
{
    std::vector<WatchItem> items = watchItems({u("late"), u("none"), u("early1"), u("early2")});
    items[0].at = kNow.addSecs(10);
    items[2].at = kNow;
    items[3].at = kNow;
    // none has no date and moves to the front. early1 and early2 share a date, so the sort has to
    // be stable to keep them in this order.
    sortByDate(items);
    EXPECT_EQ(idsOf(items), (QStringList{u("none"), u("early1"), u("early2"), u("late")}));
}

} // namespace
