/*
 * Checks the watch rules as plain calculations on an Automation and a fixed clock, without a store
 * or real sources. lookDue() decides when a source is looked at, and applyWatchCheck() folds the
 * answer into the watch state. That state carries over between looks, so several tests apply
 * checks in sequence and compare seen, pending and the timestamps after each.
 */
#include "automations/watches/WatchRules.h"

#include "WatchTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::watches;

namespace {

// Feed minutes become seconds with a floor of 300: 7 gives 420, while 1, 0 and -3 all give 300.
// The largest int times 60 needs 64 bits; wrapped to 32 bits it would be -60 and end at the floor,
// which is why the last check asks for more than 300.
TEST(WatchRules, LooksAreDueByTheTriggersInterval)
{
    struct Row {
        AutomationTrigger trigger;
        qint64 interval;
    };
    const std::vector<Row> rows{
        {feedTrigger(u("u"), 1), 300}, {feedTrigger(u("u"), 0), 300}, {feedTrigger(u("u"), -3), 300},
        {feedTrigger(u("u"), 7), 420},  {mailTrigger(), 300},         {folderTrigger(u("/x")), 600},
        {meetingTrigger(), 60},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lookIntervalSeconds(row.trigger), row.interval);
        WatchState state;
        EXPECT_TRUE(lookDue(row.trigger, state, kNow, std::nullopt)) << "never looked: due at once";
        state.lastCheckedAt = kNow;
        EXPECT_FALSE(lookDue(row.trigger, state, kNow.addSecs(row.interval - 1), std::nullopt));
        EXPECT_TRUE(lookDue(row.trigger, state, kNow.addSecs(row.interval), std::nullopt)) << "equality is due";
    }
    // A huge everyMinutes neither overflows nor makes the watch look often.
    EXPECT_GT(lookIntervalSeconds(feedTrigger(u("u"), std::numeric_limits<int>::max())), 300);
}

// The folder's own interval of 600 s is far off, so only the change can make a look due. It comes
// at 85 s: 105 is exactly 20 s later and still too early, 106 is enough. The settling time is thus
// strict, while the interval counts equality as due.
TEST(WatchRules, AFolderChangeMakesALookDueOnceItSettled)
{
    WatchState state;
    state.lastCheckedAt = kNow;
    const QDateTime changed = kNow.addSecs(85);
    const AutomationTrigger folder = folderTrigger(u("/x"));
    EXPECT_FALSE(lookDue(folder, state, kNow.addSecs(100), changed)) << "15 s after the change";
    EXPECT_FALSE(lookDue(folder, state, kNow.addSecs(105), changed)) << "exactly 20 s";
    EXPECT_TRUE(lookDue(folder, state, kNow.addSecs(106), changed));
}

TEST(WatchRules, TheFirstUsableLookOnlyTakesStock)
{
    Automation a = automationWith(feedTrigger());
    WatchCheck three;
    three.items = watchItems({u("1"), u("2"), u("3")});
    // What exists at the first look goes to seen and not to pending, so a new watch does not start
    // a run for old entries.
    applyWatchCheck(a, a.trigger, kNow, three);
    EXPECT_TRUE(a.watch->baselined);
    EXPECT_EQ(a.watch->seen, (QStringList{u("1"), u("2"), u("3")}));
    EXPECT_TRUE(a.watch->pending.empty());
    EXPECT_EQ(a.watch->lastSucceededAt, kNow);

    // An error without a cursor takes no stock: the next look tries again.
    Automation b = automationWith(commitsTrigger(u("/x")));
    WatchCheck failed;
    failed.error = u("The folder is not a git repository.");
    applyWatchCheck(b, b.trigger, kNow, failed);
    EXPECT_FALSE(b.watch->baselined);
    EXPECT_EQ(b.watch->lastError, failed.error);
    EXPECT_EQ(b.watch->lastCheckedAt, kNow);
    EXPECT_EQ(b.watch->lastSucceededAt, std::nullopt);
    // With a cursor it does.
    failed.cursor = u("abc");
    // The error is still set here; the cursor alone makes the look usable as a baseline.
    applyWatchCheck(b, b.trigger, kNow, failed);
    EXPECT_TRUE(b.watch->baselined);
    EXPECT_EQ(b.watch->cursor, u("abc"));
}

TEST(WatchRules, LaterLooksKeepWhatIsNewAsPending)
{
    Automation a = automationWith(commitsTrigger(u("/x")));
    a.watch->baselined = true;
    a.watch->seen = {u("a")};
    a.watch->cursor = u("k");
    WatchCheck look;
    // One id is already in seen and one is not, so just "b" may become pending, while seen ends up
    // with both.
    look.items = watchItems({u("a"), u("b")});
    look.warning = u("Could not fetch from the remote; read what is on this computer.");
    applyWatchCheck(a, a.trigger, kNow, look);
    EXPECT_EQ(idsOf(a.watch->pending), QStringList{u("b")});
    EXPECT_EQ(a.watch->seen, (QStringList{u("a"), u("b")}));
    EXPECT_EQ(a.watch->pendingSince, kNow);
    EXPECT_EQ(a.watch->lastFoundAt, kNow);
    EXPECT_EQ(a.watch->lastError, look.warning) << "a warning shows, the look still counts";
    EXPECT_EQ(a.watch->lastSucceededAt, kNow);
    EXPECT_EQ(a.watch->cursor, u("k")) << "no cursor in the answer keeps the stored one";

    // pendingSince stays; lastFoundAt moves.
    WatchCheck more;
    // "b" has been waiting since kNow, so a later find must not restart that wait. This look has
    // no warning, which clears the stored one.
    more.items = watchItems({u("c")});
    applyWatchCheck(a, a.trigger, kNow.addSecs(60), more);
    EXPECT_EQ(a.watch->pendingSince, kNow);
    EXPECT_EQ(a.watch->lastFoundAt, kNow.addSecs(60));
    EXPECT_EQ(a.watch->lastError, std::nullopt);
}

TEST(WatchRules, ANewStateOfAFileReplacesItsPendingItem)
{
    Automation a = automationWith(folderTrigger(u("/d")));
    a.watch->baselined = true;
    // Both ids of /d/x start with "file:" and share a link but differ at the end. The old pending
    // item is dropped and the new one appended, which puts it after "other".
    a.watch->pending = {watchItem(u("file:/d/x|1|1"), u("/d/x")), watchItem(u("other"), u("/d/y"))};
    a.watch->seen = {u("file:/d/x|1|1")};
    WatchCheck look;
    look.items = {watchItem(u("file:/d/x|2|5"), u("/d/x"))};
    applyWatchCheck(a, a.trigger, kNow, look);
    EXPECT_EQ(idsOf(a.watch->pending), (QStringList{u("other"), u("file:/d/x|2|5")}));

    // An id that is no file's goes beside an item of the same link.
    Automation b = automationWith(feedTrigger());
    b.watch->baselined = true;
    b.watch->pending = {watchItem(u("feed:1"), u("https://e/1"))};
    WatchCheck entry;
    entry.items = {watchItem(u("feed:2"), u("https://e/1"))};
    applyWatchCheck(b, b.trigger, kNow, entry);
    EXPECT_EQ(idsOf(b.watch->pending), (QStringList{u("feed:1"), u("feed:2")}));
}

TEST(WatchRules, AnAnswerForAChangedTriggerChangesNothing)
{
    Automation a = automationWith(feedTrigger(u("https://old")));
    // Keeps the trigger the look was started with; the automation has moved to another address by
    // the time the answer is applied.
    const AutomationTrigger started = a.trigger;
    a.trigger = feedTrigger(u("https://new"));
    const Automation before = a;
    WatchCheck look;
    look.items = watchItems({u("1")});
    applyWatchCheck(a, started, kNow, look);
    EXPECT_EQ(a, before) << "not even lastCheckedAt";
}

// A folder of more than 400 files: the seen list keeps every file it still shows. Capped at
// the newest 400, the oldest 50 came back as new on every look.
// Folders, feeds and the model hub answer with everything they show now: ids they still show
// stay seen however many there are, so a long listing never comes back as new.
TEST(WatchRules, AListingLargerThanTheSeenLimitIsNotFoundNewAgain)
{
    AutomationWatch hub;
    hub.source = AutomationWatch::HuggingFace{u("acme"), std::nullopt};
    const struct {
        const char* kind;
        AutomationTrigger trigger;
        QString prefix;
    } sources[] = {
        {"folder", folderTrigger(u("/big")), u("file:/big/f")},
        {"feed", feedTrigger(), u("https://example.com/entry/")},
        {"hub", AutomationTrigger(hub), u("acme/model-")},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.kind);
        Automation a = automationWith(source.trigger);
        const auto id = [&](int i) { return source.prefix + QString::number(i); };
        // Lists 450 items, 50 above the limit of 400, and the same answer is applied again in each
        // round.
        WatchCheck look;
        for (int i = 0; i < 450; ++i)
            look.items.push_back(watchItem(id(i), id(i)));
        applyWatchCheck(a, a.trigger, kNow, look);
        ASSERT_TRUE(a.watch->baselined);
        for (int round = 1; round <= 3; ++round) {
            applyWatchCheck(a, a.trigger, kNow.addSecs(600 * round), look);
            EXPECT_TRUE(a.watch->pending.empty()) << "round " << round;
        }
        EXPECT_EQ(a.watch->seen.size(), 450);

        // An id that is gone is let go; one that comes is pending.
        look.items.erase(look.items.begin());
        // One id leaves and one comes, so seen stays at 450 - 1 + 1 = 450.
        look.items.push_back(watchItem(id(9999), id(9999)));
        applyWatchCheck(a, a.trigger, kNow.addSecs(9000), look);
        EXPECT_EQ(idsOf(a.watch->pending), QStringList{id(9999)});
        EXPECT_EQ(a.watch->seen.size(), 450);
        EXPECT_FALSE(a.watch->seen.contains(id(0)));

        // A listing that failed forgets nothing.
        WatchCheck failed;
        // A failed check carries no items. Read as an empty listing it would clear seen, and the
        // next good look would report all 450 as new.
        failed.error = u("The source cannot be read.");
        applyWatchCheck(a, a.trigger, kNow.addSecs(9600), failed);
        EXPECT_EQ(a.watch->seen.size(), 450);
    }
}

TEST(WatchRules, TheOccurrenceKeyIsTheSameForTheSameItemsInAnyOrder)
{
    // The ids are sorted and joined with a comma before hashing, and the key keeps 16 hex digits,
    // so the order in which items were found does not matter.
    const QString ab = watchOccurrenceKey(watchItems({u("a"), u("b")}));
    EXPECT_EQ(ab, u("watch:5d8b1241b0484dd2")); // SHA-1 of "a,b"
    EXPECT_EQ(watchOccurrenceKey(watchItems({u("b"), u("a")})), ab);
    std::vector<WatchItem> retried = watchItems({u("b"), u("a")});
    // Marks "a", which stands second here. The mark enters the hashed text, so a retry gets a key
    // different from that of the first run with the same items.
    retried[1].retried = true;
    EXPECT_EQ(watchOccurrenceKey(retried), u("watch:291639b9e25ab31d")); // SHA-1 of "a#retry,b"
}

} // namespace
