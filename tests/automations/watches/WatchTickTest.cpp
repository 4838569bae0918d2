/*
 * Drives the tick that looks at watched sources and starts runs, with fakes for the network, the
 * run starts and the folder events. The tests store automations, tick at chosen times, let an
 * answer or a folder change arrive, and read the outcome from the store, the recorded starts and
 * the tick's own sets. Two clocks are at work: the time passed to the tick decides what is due,
 * while the fixture's now is what the tick reads when an answer or a change comes in, so a test
 * has to move each of them itself.
 */
#include "automations/sources/NetworkWatchChecks.h"
#include "automations/sources/WatchSources.h"
#include "automations/watches/WatchTick.h"

#include "FakeFolderEvents.h"
#include "FakeRunStarts.h"
#include "WatchTestSupport.h"

#include <QSignalSpy>

using namespace orvane;
using namespace orvane::test;

namespace {

// Feeds answered when the test says; the other looks never come.
class HeldNetwork final : public NetworkWatchChecks {
public:
    // Callbacks in the order the looks were asked. Calling an entry answers that look, and the
    // size tells how many feed looks have gone out.
    std::vector<Done> feeds;
    void checkFeed(const AutomationWatch::Feed&, const std::optional<QString>&, QObject*, Done done) override
    {
        feeds.push_back(std::move(done));
    }
    void checkModelHub(const AutomationWatch::HuggingFace&, QObject*, Done) override {}
    void checkWebPage(const AutomationWatch::WebPage&, const std::optional<QString>&, QObject*, Done) override {}
    void checkMail(const AutomationEvent::Mail&, const std::optional<QDateTime>&, const QDateTime&, bool, QObject*,
                   Done) override
    {
    }
};

struct TickFixture : StoreFixture {
    // Without a network the sources answer a feed look themselves, with an error that it is not
    // available.
    explicit TickFixture(const char* name, NetworkWatchChecks* network = nullptr)
        : StoreFixture(name)
        , sources(WatchSources::Options{.network = network})
        , tick(*store, sources, starts, &folders, [this] { return now; })
    {
    }
    // These three stand before tick because its constructor receives them; they also outlive it,
    // since members are destroyed in reverse order.
    WatchSources sources;
    FakeRunStarts starts;
    FakeFolderEvents folders;
    WatchTick tick;
};

TEST(WatchTick, OneLookAtATimeAndNoRunWhileItIsInFlight)
{
    HeldNetwork network;
    TickFixture f("tick-inflight", &network);
    Automation a = automationWith(feedTrigger());
    // A watch that has looked before: one id is known and one item still waits for its run. No
    // last look is set, so the first tick is due at once.
    a.watch->baselined = true;
    a.watch->seen = {u("old")};
    a.watch->pending = {watchItem(u("waiting"))};
    a.watch->pendingSince = kNow.addSecs(-60);
    f.add(a);

    f.tick.tick(kNow);
    ASSERT_EQ(network.feeds.size(), 1u) << "never looked: due";
    EXPECT_TRUE(f.tick.checking().contains(a.id));
    f.tick.tick(kNow.addSecs(4));
    EXPECT_EQ(network.feeds.size(), 1u) << "one look per automation";
    EXPECT_TRUE(f.starts.starts.empty()) << "no run from the pending items while the look is out";

    WatchCheck answer;
    // The known id is skipped and the new one joins the pending list behind the waiting item,
    // which gives the order checked below.
    answer.items = watchItems({u("old"), u("new")});
    // Moved apart from the tick's time so the two stamps can be told apart: the look counts from
    // kNow, the run from ten seconds later.
    f.now = kNow.addSecs(10);
    network.feeds[0](answer);
    EXPECT_FALSE(f.tick.checking().contains(a.id));
    const WatchState state = f.state(a.id);
    EXPECT_EQ(state.lastCheckedAt, kNow) << "the look's start";
    ASSERT_EQ(f.starts.starts.size(), 1u) << "a watch run starts right after its look";
    EXPECT_EQ(idsOf(f.starts.starts[0].items), (QStringList{u("waiting"), u("new")}));
    EXPECT_EQ(f.starts.starts[0].at, kNow.addSecs(10)) << "at the time the answer came";

    // Not due again before a full hour.
    f.tick.tick(kNow.addSecs(3599));
    EXPECT_EQ(network.feeds.size(), 1u);
    // The hour runs from the start of the look. Counted from the answer, the watch would be due
    // only at 3610.
    f.tick.tick(kNow.addSecs(3600));
    EXPECT_EQ(network.feeds.size(), 2u);
}

TEST(WatchTick, AnAnswerForAnEditedTriggerIsDropped)
{
    HeldNetwork network;
    TickFixture f("tick-edited", &network);
    const Automation a = f.add(automationWith(feedTrigger(u("https://old"))));
    f.tick.tick(kNow);
    ASSERT_EQ(network.feeds.size(), 1u);
    // The trigger changes and the state is reset while the look at the old address is still out.
    // If its answer were kept, ids of the old feed would be recorded for the new one.
    f.store->updateAutomation(a.id, [](Automation& stored) {
        stored.trigger = feedTrigger(u("https://new"));
        stored.watch = WatchState{};
    });
    WatchCheck answer;
    answer.items = watchItems({u("1")});
    network.feeds[0](answer);
    EXPECT_EQ(f.state(a.id), WatchState{}) << "not even lastCheckedAt";
}

TEST(WatchTick, LooksWithoutAWayOutAreNotAvailable)
{
    TickFixture f("tick-unavailable");
    const Automation a = f.add(automationWith(feedTrigger()));
    Automation off = automationWith(feedTrigger(), false);
    f.add(off);
    f.tick.tick(kNow);
    ASSERT_TRUE(waitFor("the look's answer", [&] { return f.state(a.id).lastCheckedAt.has_value(); }));
    EXPECT_EQ(f.state(a.id).lastError, WatchSources::notAvailable().error);
    // The failed look still counts as a look, but nothing was read, so there is no baseline yet.
    EXPECT_FALSE(f.state(a.id).baselined);
    EXPECT_EQ(f.state(off.id).lastCheckedAt, std::nullopt) << "switched off: never looked at";
}

// In seconds from kNow: first look at 0, a change at 100, too early at 115, the early look at 121,
// still waiting at 240, the run at 241.
TEST(WatchTick, AFolderWatchFromItsFirstLookToARun)
{
    TickFixture f("tick-folder");
    const QString dir = makeTempDir(u("tick-watched"));
    // Already there at the first look, so it goes to seen as the baseline and no run reports it.
    writeFile(dir + u("/before.txt"), "x");
    const Automation a = f.add(automationWith(folderTrigger(dir)));

    f.tick.tick(kNow);
    EXPECT_EQ(f.folders.livePaths(), QStringList{dir}) << "armed at the end of the tick";
    ASSERT_TRUE(waitFor("the first look", [&] { return f.state(a.id).baselined; }));
    EXPECT_EQ(f.state(a.id).seen.size(), 1);
    EXPECT_TRUE(f.state(a.id).pending.empty());

    writeFile(dir + u("/after.txt"), "y");
    // The change is stamped with this clock, not with the time of the last tick; 15 s later is too
    // soon for a look, 21 s is enough.
    f.now = kNow.addSecs(100);
    f.folders.change(dir);
    EXPECT_EQ(f.tick.folderChangedAt().value(a.id), kNow.addSecs(100));
    f.tick.tick(kNow.addSecs(115));
    EXPECT_FALSE(f.tick.checking().contains(a.id)) << "the change has not settled";
    f.tick.tick(kNow.addSecs(121));
    EXPECT_TRUE(f.tick.checking().contains(a.id));
    EXPECT_FALSE(f.tick.folderChangedAt().contains(a.id)) << "taken when the look starts";
    ASSERT_TRUE(waitFor("the early look", [&] { return !f.tick.checking().contains(a.id); }));
    EXPECT_EQ(idsOf(f.state(a.id).pending).size(), 1);
    EXPECT_TRUE(f.starts.starts.empty()) << "folder items wait 120 s of quiet";

    // The quiet time counts from the look that found the file, at 121: 119 s later nothing starts,
    // at 120 s the run does.
    f.tick.tick(kNow.addSecs(121 + 119));
    EXPECT_TRUE(f.starts.starts.empty());
    f.tick.tick(kNow.addSecs(121 + 120));
    ASSERT_EQ(f.starts.starts.size(), 1u);
    EXPECT_EQ(f.starts.starts[0].items.at(0).title, u("after.txt"));
    EXPECT_TRUE(f.state(a.id).pending.empty());
}

TEST(WatchTick, FolderWatchersFollowTheAutomations)
{
    TickFixture f("tick-watchers");
    const QString one = makeTempDir(u("tick-one"));
    const QString two = makeTempDir(u("tick-two"));
    const Automation a = f.add(automationWith(folderTrigger(one)));
    const Automation same = f.add(automationWith(folderTrigger(one)));
    f.add(automationWith(mailTrigger()));
    f.add(automationWith(meetingTrigger()));
    f.tick.armFolderWatchers();
    EXPECT_EQ(f.folders.livePaths(), (QStringList{one, one})) << "one watcher each; none for mail or meetings";

    // Two automations on one folder have a watcher each, so a single change marks both.
    f.folders.change(one);
    EXPECT_TRUE(f.tick.folderChangedAt().contains(a.id));
    EXPECT_TRUE(f.tick.folderChangedAt().contains(same.id));

    f.store->setEnabled(same.id, false);
    // Both edits are made before one arming, which has to drop the watcher of the disabled
    // automation and move the other to its new path.
    f.store->updateAutomation(a.id, [&](Automation& stored) { stored.trigger = folderTrigger(two); });
    f.tick.armFolderWatchers();
    EXPECT_EQ(f.folders.livePaths(), QStringList{two}) << "switched off: gone; a new path: replaced";
    f.store->setEnabled(same.id, true);
    f.tick.armFolderWatchers();
    EXPECT_EQ(f.folders.livePaths().size(), 2);

    // A folder that cannot be watched is tried again on every tick.
    f.folders.refused = QStringList{two};
    // The added slash makes the path text differ from the armed one, so the old watcher is given
    // up. The new path is refused as well, which leaves the automation with none.
    f.store->updateAutomation(a.id, [&](Automation& stored) { stored.trigger = folderTrigger(two + u("/")); });
    f.folders.refused.append(two + u("/"));
    f.tick.armFolderWatchers();
    EXPECT_FALSE(f.tick.hasFolderWatcher(a.id));
    // Nothing in the store changes here: a refusal is not remembered, so the next arming alone
    // brings the watcher.
    f.folders.refused.clear();
    f.tick.armFolderWatchers();
    EXPECT_TRUE(f.tick.hasFolderWatcher(a.id));
}

} // namespace
