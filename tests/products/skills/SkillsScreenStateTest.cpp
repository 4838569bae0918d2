// The skills screen's state over fake neighbours: its focus, its loads, the focus's uses and
// suggestions off the main thread, and deleting and updating.
#include "SkillsScreenFakes.h"

#include "products/skills/SkillsScreenState.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <atomic>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Scope = InstalledSkill::Scope;
using Force = SkillsScreenState::Force;

// Each case isolates one rule of the choice, with a stronger rule set against the weaker ones: a
// routed product wins over one opened later, and a later opening wins over the name.
TEST(SkillsScreenStateTest, TheFirstLoadFocusesTheRoutedThenTheLastOpenedThenTheFirstByName)
{
    const QDateTime earlier = kNow.addDays(-2);
    struct Case {
        const char* name;
        std::vector<Product> products;
        int routed; // index into products, or -1
        int focus;  // index into products, or -1 for none
    };
    // In the second case a case-sensitive order would choose "Beta" at index 0, so index 1 shows
    // that case is ignored. In the last, alpha was opened just now and still gives way to the
    // routed Beta.
    const std::vector<Case> cases = {
        {"no products", {}, -1, -1},
        {"first by name ignoring case",
         {skillsProduct(u"Beta"_s, {}), skillsProduct(u"alpha"_s, {}), skillsProduct(u"Gamma"_s, {})},
         -1,
         1},
        {"the latest opened",
         {skillsProduct(u"alpha"_s, {}, earlier), skillsProduct(u"Beta"_s, {}, kNow), skillsProduct(u"Gamma"_s, {}, earlier)},
         -1,
         1},
        {"the routed one", {skillsProduct(u"alpha"_s, {}, kNow), skillsProduct(u"Beta"_s, {})}, 1, 1},
    };
    for (const Case& c : cases) {
        // The neighbours are declared before the state, here and in the other tests, because the
        // state keeps reading them. Destruction runs in reverse, so the state goes first.
        FakeSkillsNeighbours n;
        n.productList = c.products;
        if (c.routed >= 0)
            n.routed = c.products.at(size_t(c.routed)).id;
        SkillsScreenState state(n);
        state.show();
        const std::optional<QUuid> expected = c.focus >= 0 ? std::optional(c.products.at(size_t(c.focus)).id) : std::nullopt;
        EXPECT_EQ(state.focusID(), expected) << c.name;
        // No listing has been answered, so the load begun by show() is still open, with or without
        // a product.
        EXPECT_TRUE(state.loading()) << c.name;
    }
    // The picker's order is by name, equal names in stored order.
    FakeSkillsNeighbours n;
    // "A" and "a" are equal once case is ignored and must keep their stored order, while "b" moves
    // to the end: stored indices 1, 2, 0.
    n.productList = {skillsProduct(u"b"_s, {}), skillsProduct(u"A"_s, {}), skillsProduct(u"a"_s, {})};
    SkillsScreenState state(n);
    const std::vector<Product> sorted = state.products();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].id, n.productList[1].id);
    EXPECT_EQ(sorted[1].id, n.productList[2].id);
    EXPECT_EQ(sorted[2].id, n.productList[0].id);
}

// Walks one load through its stages. The quick answer is shown at once, while the counted answer
// is held back until the uses of the product in focus have arrived, so the two change together.
TEST(SkillsScreenStateTest, TheQuickListingShowsFirstAndTheCountedOneOnceTheFocusUsesAreIn)
{
    FakeSkillsNeighbours n;
    const QString folder = makeTempDir(u"screen-load"_s);
    n.productList = {skillsProduct(u"alpha"_s, n.addProject(folder))};
    // Blocks the count for this folder until release(), so the test decides when the uses arrive
    // instead of racing a worker thread.
    n.counts->hold(folder);
    SkillsScreenState state(n);
    state.show();
    // One listing waits at a time: the counted one is asked for after the quick one has been
    // answered.
    ASSERT_EQ(n.listings.size(), 1u);
    const SkillInventory quick = inventoryOf({installedSkill(u"deploy"_s, Scope::Global)}, false);
    n.answer(EngineSkills::Scan::Fast, quick);
    EXPECT_EQ(state.inventory(), quick);
    EXPECT_TRUE(state.loading());
    // While loading, another load (the refresh button's) returns at once.
    state.load(Force::Yes);
    ASSERT_EQ(n.listings.size(), 1u) << "only the counted listing waits";

    const SkillInventory full = inventoryOf({installedSkill(u"deploy"_s, Scope::Global, 4)});
    n.answer(EngineSkills::Scan::Full, full);
    EXPECT_EQ(state.inventory(), quick) << "the counted inventory waits for the focus's uses";
    EXPECT_TRUE(state.loading());
    n.counts->release(folder);
    // The uses are counted off the main thread, so their result needs a running event loop to
    // arrive. Checking at once would still find the load open.
    ASSERT_TRUE(waitFor("the load's end", [&] { return !state.loading(); }));
    EXPECT_EQ(state.inventory(), full);
    EXPECT_TRUE(state.useHere().counted);

    // A counted answer that cannot be read keeps the quick one.
    state.load(Force::Yes);
    n.answer(EngineSkills::Scan::Fast, quick);
    // The empty inventory stands for an answer that could not be read. It must end the load
    // without wiping what the quick answer just showed.
    n.answer(EngineSkills::Scan::Full, SkillInventory::empty());
    ASSERT_TRUE(waitFor("the second load's end", [&] { return !state.loading(); }));
    EXPECT_EQ(state.inventory(), quick);
    // An unforced load of a read inventory does nothing.
    state.load(Force::No);
    // The inventory has been read, so an unforced load asks the engine nothing and does not raise
    // the loading flag.
    EXPECT_TRUE(n.listings.empty());
    EXPECT_FALSE(state.loading());
}

// A count may end after the focus has moved. Its result belongs to a folder rather than to a
// product, so it is dropped when the new focus has another folder and accepted when the folder is
// the same.
TEST(SkillsScreenStateTest, UsesCountedForAnEarlierFocusNeverLandOnTheNextUnlessTheFolderIsTheSame)
{
    FakeSkillsNeighbours n;
    const QString first = makeTempDir(u"focus-first"_s);
    const QString second = makeTempDir(u"focus-second"_s);
    const QUuid firstProject = n.addProject(first);
    // alpha and gamma share one project and so one folder, while beta has its own. Moving from
    // alpha to beta tests the drop, and from alpha to gamma the sharing.
    n.productList = {skillsProduct(u"alpha"_s, firstProject), skillsProduct(u"beta"_s, n.addProject(second)),
                     skillsProduct(u"gamma"_s, firstProject)};
    n.counts->set(first, {{{u"deploy"_s, 7}}, {}, 2, true});
    n.counts->set(second, {{{u"review"_s, 1}}, {}, 1, true});
    n.counts->hold(first);
    SkillsScreenState state(n);
    state.setFocus(n.productList[0].id);
    // The focus may move only once the first count is really running; otherwise that count might
    // not exist yet and nothing would be tested.
    ASSERT_TRUE(waitFor("the count to start", [&] { return n.counts->asked(first) >= 1; }));
    state.setFocus(n.productList[1].id);
    n.counts->release(first);
    ASSERT_TRUE(waitFor("the second focus's count", [&] { return state.useHere().counted; }));
    EXPECT_EQ(state.useHere().uses, (std::map<QString, qint64>{{u"review"_s, 1}}));
    // Let whatever of the first count is left run out: it never lands.
    ASSERT_TRUE(waitFor("the first count's end", [&] { return n.counts->asked(first) == 1; }));
    // Delivers results that are already queued for the main thread, so a late one would show up in
    // the check that follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.useHere().uses, (std::map<QString, qint64>{{u"review"_s, 1}}));

    // Another product on the same main folder takes the earlier product's count.
    n.counts->hold(first);
    state.setFocus(n.productList[0].id);
    // The folder was asked for once in the first half, so the second request is the sign that a
    // new count has begun.
    ASSERT_TRUE(waitFor([&] { return n.counts->asked(first) >= 2; }));
    state.setFocus(n.productList[2].id);
    n.counts->release(first);
    // The uses shown before were those of beta, which hold no "deploy". Its appearance means the
    // count started for alpha was taken over by gamma.
    ASSERT_TRUE(waitFor("the shared folder's count", [&] { return state.useHere().uses.contains(u"deploy"_s); }));

    // Every project empties the uses and the suggestions.
    state.setFocus(std::nullopt);
    // Checked without waiting, because clearing the focus empties both values inside the call.
    EXPECT_EQ(state.useHere(), SkillUseInProject{});
    EXPECT_TRUE(state.fits().empty());
}

// Suggestions join three sources: the files in the focus's folder, the skills that load there, and
// the uses counted there.
TEST(SkillsScreenStateTest, SuggestionsComeFromTheFocusRepositoryAndItsOwnUses)
{
    FakeSkillsNeighbours n;
    const QString repo = makeTempDir(u"focus-repo"_s);
    writeFile(repo + u"/web/index.html"_s, "<p>");
    writeFile(repo + u"/README.md"_s, "# x");
    const QString other = makeTempDir(u"other-repo"_s);
    n.productList = {skillsProduct(u"alpha"_s, n.addProject(repo))};
    // These uses decide between the looks. With three uses of minimalist-ui the product counts as
    // already wearing it, so industrial-brutalist-ui is not suggested although it is installed in
    // the same way.
    n.counts->set(repo, {{{u"minimalist-ui"_s, 3}}, {}, 1, true});
    SkillsScreenState state(n);
    state.show();
    // The suggestions have to appear from the quick listing alone; the counted one is still
    // unanswered when they are awaited.
    n.answer(EngineSkills::Scan::Fast,
             inventoryOf({installedSkill(u"humanizer"_s, Scope::Global), installedSkill(u"minimalist-ui"_s, Scope::Global),
                          installedSkill(u"industrial-brutalist-ui"_s, Scope::Global),
                          // Installed for another folder: it does not load here, so it is not suggested.
                          installedSkill(u"impeccable"_s, Scope::Project, 0, other)}));
    ASSERT_TRUE(waitFor("the suggestions", [&] { return !state.fits().empty(); }));
    EXPECT_EQ(state.fits(), (std::vector<SkillFit>{{u"humanizer"_s, u"there is prose a person reads"_s, false},
                                                   {u"minimalist-ui"_s, u"the look this product already wears"_s, false}}));
    // Finishes the open load before the test ends. The unreadable answer leaves the quick
    // inventory in place.
    n.answer(EngineSkills::Scan::Full, SkillInventory::empty());
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));
}

// Follows one failure through its life: set by a refused delete, still there after the reload,
// cleared by the start of the next action. The state is not shown at first, so the routed product
// stands in for a missing focus.
TEST(SkillsScreenStateTest, DeletingAsksFirstAndAFailureStaysUntilClosedOrTheNextAction)
{
    FakeSkillsNeighbours n;
    n.productList = {skillsProduct(u"alpha"_s, {})};
    n.routed = n.productList[0].id;
    SkillsScreenState state(n);
    const InstalledSkill skill = installedSkill(u"deploy"_s, Scope::Global);

    // Asking only records the skill as pending. Nothing reaches the engine until confirmRemoval(),
    // and keep() drops the record.
    state.askRemoval(skill);
    state.keep();
    EXPECT_FALSE(state.pendingRemoval());
    EXPECT_TRUE(n.actions.empty()) << "Keep deletes nothing";

    state.askRemoval(skill);
    state.confirmRemoval();
    EXPECT_FALSE(state.pendingRemoval()) << "the question closes before the delete starts";
    ASSERT_EQ(n.actions.size(), 1u);
    EXPECT_EQ(n.actions.front().kind, u"delete"_s);
    EXPECT_EQ(n.actions.front().productID, n.productList[0].id) << "no focus yet: the routed product";
    // The skill stays busy from the start of the action until its answer, whether that answer is a
    // success or a refusal.
    EXPECT_EQ(state.busySkill(), skill.id());
    n.answerAction({false, u"✗ resolver: not allowed"_s});
    EXPECT_FALSE(state.busySkill());
    EXPECT_EQ(state.failure(), u"✗ resolver: not allowed"_s);
    // A refused action may still have changed something on disk, so the list is not taken as
    // unchanged.
    ASSERT_EQ(n.listings.size(), 1u) << "the inventory is read again after a failure too";
    // Completes the reload, which as the first load of this state also sets the focus to the
    // routed product. The checks below need that focus.
    n.answer(EngineSkills::Scan::Fast, inventoryOf({skill}));
    n.answer(EngineSkills::Scan::Full, inventoryOf({skill}));
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));

    // An update clears the failure as it starts and acts for the product in focus.
    ASSERT_EQ(state.focusID(), n.productList[0].id);
    // Unlike a delete, an update starts at once with no question in between.
    state.updateSkill(skill);
    EXPECT_FALSE(state.failure());
    ASSERT_EQ(n.actions.size(), 1u);
    EXPECT_EQ(n.actions.front().kind, u"update"_s);
    EXPECT_EQ(n.actions.front().productID, n.productList[0].id);
    n.answerAction({true, u"updated"_s});
    EXPECT_FALSE(state.failure()) << "a success's message is dropped";
    // A success reads the inventory again as well, so one listing is waiting.
    EXPECT_EQ(n.listings.size(), 1u);

    // With every project in view and no product routed, no product is named.
    n.routed.reset();
    state.setFocus(std::nullopt);
    state.updateSkill(skill);
    EXPECT_EQ(n.actions.back().productID, std::nullopt);
    state.clearFailure();
    EXPECT_FALSE(state.failure());
}

// A listing asked for before a change may still contain what the change removed. The running load
// is therefore let to its end with its answers ignored, and one new load follows it.
TEST(SkillsScreenStateTest, AChangeEndingWhileALoadRunsDropsThatLoadsAnswersAndReadsAgain)
{
    const InstalledSkill deploy = installedSkill(u"deploy"_s, Scope::Global, 4);
    const InstalledSkill review = installedSkill(u"review"_s, Scope::Global, 1);
    // Marked as not counted, so it differs from `before` although both hold the same skills. That
    // difference lets the checks tell which of the two answers is being shown.
    const SkillInventory quickBefore = inventoryOf({deploy, review}, false);
    const SkillInventory before = inventoryOf({deploy, review});
    const SkillInventory after = inventoryOf({review});
    struct Case {
        const char* name;
        const char* kind;
        // The change ends before the quick listing is answered, else between the two.
        bool beforeQuick;
    };
    // The moment of the change matters: after the quick answer there is one stale answer left to
    // drop, before it there are two. An update has to invalidate a load just as a delete does.
    for (const Case& c : {Case{"delete after the quick listing", "delete", false},
                          Case{"update after the quick listing", "update", false},
                          Case{"delete before the quick listing", "delete", true}}) {
        FakeSkillsNeighbours n;
        SkillsScreenState state(n);
        state.show();
        const bool deleting = QString::fromLatin1(c.kind) == u"delete"_s;
        // Starts the change and ends it in one step, while a listing is still waiting for its
        // answer.
        const auto act = [&] {
            if (deleting)
                state.removeSkill(deploy);
            else
                state.updateSkill(deploy);
            n.answerAction({true, u"done"_s});
        };
        if (c.beforeQuick) {
            act();
            n.answer(EngineSkills::Scan::Fast, quickBefore);
            // The dropped quick answer leaves the state as it began, with nothing read, instead of
            // showing the deleted skill for a moment.
            EXPECT_FALSE(state.inventory().loaded) << c.name << ": the quick listing was asked before the change";
        } else {
            n.answer(EngineSkills::Scan::Fast, quickBefore);
            act();
        }
        EXPECT_TRUE(state.loading()) << c.name;
        // The waiting listing is the counted one of the old load. A second load started beside it
        // would make two listings here.
        ASSERT_EQ(n.listings.size(), 1u) << c.name << ": the reload waits for the running load";
        n.answer(EngineSkills::Scan::Full, before);
        EXPECT_NE(state.inventory(), before) << c.name << ": the counted answer was read before the change";
        // The new load starts inside the call that ends the old one, so no event loop has to run
        // in between. There is no product in focus, hence no uses to wait for.
        ASSERT_EQ(n.listings.size(), 1u) << c.name << ": the pending reload starts as the load ends";
        EXPECT_EQ(n.listings.front().scan, EngineSkills::Scan::Fast) << c.name;
        EXPECT_TRUE(state.loading()) << c.name;
        n.answer(EngineSkills::Scan::Fast, after);
        n.answer(EngineSkills::Scan::Full, after);
        ASSERT_TRUE(waitFor([&] { return !state.loading(); })) << c.name;
        EXPECT_EQ(state.inventory(), after) << c.name;
        // Both answers of the old load were stale in the third case, and still they add up to a
        // single reload.
        EXPECT_TRUE(n.listings.empty()) << c.name << ": one reload, not one per answer";
        EXPECT_FALSE(state.loadFailed()) << c.name;
    }
}

// The screen may go from one readable inventory to another but not back to nothing. The failure
// flag goes up only when neither answer of a load could be read.
TEST(SkillsScreenStateTest, AnUnreadableAnswerNeverReplacesAReadableInventory)
{
    const SkillInventory good = inventoryOf({installedSkill(u"deploy"_s, Scope::Global, 2)});
    const SkillInventory quick = inventoryOf({installedSkill(u"deploy"_s, Scope::Global), installedSkill(u"new"_s, Scope::Global)},
                                             false);
    // Differs from `good` in uses and skills and from `quick` in being counted, so each comparison
    // below accepts exactly one of the three.
    const SkillInventory full = inventoryOf({installedSkill(u"deploy"_s, Scope::Global, 3), installedSkill(u"new"_s, Scope::Global)});
    const SkillInventory bad = SkillInventory::empty();
    struct Case {
        const char* name;
        SkillInventory quick;
        SkillInventory full;
        SkillInventory shown;
        bool failed;
    };
    // In the second case the counted answer repairs an unreadable quick one, and in the third the
    // quick one replaces the older inventory although it carries no counts.
    const std::vector<Case> cases = {
        {"neither readable", bad, bad, good, true},
        {"only the counted one", bad, full, full, false},
        {"only the quick one", quick, bad, quick, false},
        {"both", quick, full, full, false},
    };
    for (const Case& c : cases) {
        FakeSkillsNeighbours n;
        SkillsScreenState state(n);
        state.show();
        // A complete first load gives the state something to lose before the forced one begins.
        n.answer(EngineSkills::Scan::Fast, good);
        n.answer(EngineSkills::Scan::Full, good);
        ASSERT_TRUE(waitFor([&] { return !state.loading(); })) << c.name;

        state.load(Force::Yes);
        n.answer(EngineSkills::Scan::Fast, c.quick);
        // Checked between the two answers, where an unreadable quick answer could have emptied the
        // inventory for a while.
        EXPECT_TRUE(state.inventory().loaded) << c.name << ": the screen never goes back to reading";
        n.answer(EngineSkills::Scan::Full, c.full);
        ASSERT_TRUE(waitFor([&] { return !state.loading(); })) << c.name;
        EXPECT_EQ(state.inventory(), c.shown) << c.name;
        EXPECT_EQ(state.loadFailed(), c.failed) << c.name;
    }

    // Nothing read yet: the failure is told, and a retry that reads clears it.
    FakeSkillsNeighbours n;
    SkillsScreenState state(n);
    state.show();
    // Without an earlier inventory to fall back on, the state stays unread and the failure flag
    // alone tells a finished load from one still running.
    n.answer(EngineSkills::Scan::Fast, bad);
    n.answer(EngineSkills::Scan::Full, bad);
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));
    EXPECT_FALSE(state.inventory().loaded);
    EXPECT_TRUE(state.loadFailed());
    state.load(Force::Yes);
    // The flag drops as the retry starts, before it has an answer.
    EXPECT_FALSE(state.loadFailed()) << "a retry is under way";
    n.answer(EngineSkills::Scan::Fast, quick);
    n.answer(EngineSkills::Scan::Full, bad);
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));
    EXPECT_EQ(state.inventory(), quick);
    EXPECT_FALSE(state.loadFailed());
}

// Destroys the state while a count, a listing and a delete are all still open, then lets each of
// them finish.
TEST(SkillsScreenStateTest, WorkStillRunningWhenTheStateGoesWritesNothing)
{
    FakeSkillsNeighbours n;
    const QString folder = makeTempDir(u"state-gone"_s);
    writeFile(folder + u"/README.md"_s, "# x");
    n.productList = {skillsProduct(u"alpha"_s, n.addProject(folder))};
    n.counts->hold(folder);
    // Raised on the thread that counts and read by the test, hence atomic. It goes up after the
    // count returns, so it tells finished counts from started ones.
    std::atomic<int> counted = 0;
    // The pointer to the counts is copied into the function, but `counted` is captured by
    // reference. The test must therefore not end before the last count has, which the wait after
    // release() ensures.
    n.counter = [counts = n.counts, &counted](const QString& f) {
        SkillUseInProject use = counts->count(f);
        ++counted;
        return use;
    };
    auto state = std::make_unique<SkillsScreenState>(n);
    state->show();
    n.answer(EngineSkills::Scan::Fast, inventoryOf({installedSkill(u"deploy"_s, Scope::Global)}));
    state->removeSkill(installedSkill(u"deploy"_s, Scope::Global));
    // Destroying the state before a worker has entered the count would leave nothing in flight to
    // test.
    ASSERT_TRUE(waitFor("the counts to start", [&] { return n.counts->asked(folder) >= 1; }));
    state.reset();
    // Under the sanitizers a count, a suggestion or an answer reaching the gone state fails here.
    n.counts->release(folder);
    // Compares ends with starts instead of a fixed number, as more than one count may have been
    // asked for.
    ASSERT_TRUE(waitFor("the counts to end", [&] { return counted >= n.counts->asked(folder); }));
    // The answers the engine still gives find no one to tell.
    n.answerAction({false, u"refused"_s});
    // Answering a listing removes it from the list, so the loop ends once none is left.
    while (!n.listings.empty())
        n.answer(n.listings.front().scan, SkillInventory::empty());
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deletions requested by deleteLater() outside a
    // running event loop, so they are sent explicitly. An object that touches the gone state while
    // being destroyed would show here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace orvane::test
