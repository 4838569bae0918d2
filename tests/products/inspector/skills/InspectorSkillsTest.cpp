// The skills section's state over listings and actions the test answers.
#include "SkillsTestSupport.h"

#include "core/Route.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/skills/InspectorSkills.h"

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Scan = EngineSkills::Scan;

class InspectorSkillsTest : public ::testing::Test {
protected:
    InspectorSkillsTest()
        : app(u"skills"_s)
        , model(*app.model)
        , inspector(model, neighbours)
        , skills(model)
        , state(inspector, skills)
    {
        inspector.setReadPause(1000 * 3600);
        root = makeTempDir(u"skills"_s);
        shop = makeFolder(root + u"/shop"_s);
        other = makeFolder(root + u"/other"_s);
        product = model.products().createProduct(u"Shop"_s, {folderResource(model, shop, u"shop"_s)}, {});
        model.setRoute(Route::product(product.id));
    }

    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    ProductInspector inspector;
    ScriptedSkillNeighbours skills;
    InspectorSkills state;
    QString root, shop, other;
    Product product;
};

// Closed at first with no count; the first opening lists quickly, then counts; opening while
// that runs, or again once loaded, reads nothing more. A counting that fails keeps the quick
// listing, whose rows go on saying they are counting.
TEST_F(InspectorSkillsTest, OpeningLoadsOnceQuicklyThenCounted)
{
    EXPECT_FALSE(state.expanded());
    EXPECT_FALSE(state.countText());
    EXPECT_TRUE(skills.listings.empty()) << "nothing is read before the section opens";

    state.toggle();
    EXPECT_TRUE(state.expanded());
    EXPECT_TRUE(state.loading());
    ASSERT_EQ(skills.listings.size(), 1u);
    state.toggle();
    state.toggle();
    EXPECT_EQ(skills.listings.size(), 1u) << "opening while a load runs starts none";

    skills.answerListing(Scan::Fast, inventoryOf({projectSkill(u"deploy"_s, shop), projectSkill(u"lint"_s, other)}, false));
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.productSkills().skills.size(), 1u) << "only the product's own folders count";
    EXPECT_FALSE(state.countText()) << "no count while loading";
    ASSERT_EQ(skills.listings.size(), 1u);
    skills.answerListing(Scan::Full, SkillInventory::empty());
    EXPECT_FALSE(state.loading());
    EXPECT_FALSE(state.inventory().counted) << "a failed counting keeps the quick listing";
    EXPECT_EQ(state.countText(), u"1"_s);

    state.toggle();
    state.toggle();
    EXPECT_TRUE(skills.listings.empty()) << "a loaded inventory is not read again on opening";
}

// Nothing read at all: the section stays without a count, and opening it again retries.
TEST_F(InspectorSkillsTest, NothingReadIsRetriedOnTheNextOpening)
{
    state.toggle();
    skills.answerListing(Scan::Fast, SkillInventory::empty());
    skills.answerListing(Scan::Full, SkillInventory::empty());
    EXPECT_FALSE(state.countText());
    state.toggle();
    state.toggle();
    EXPECT_EQ(skills.listings.size(), 1u);
}

// The count: the product's skills, and the unused ones once counted ("4 · 1 unused"); none
// off a product route, where the list is empty.
TEST_F(InspectorSkillsTest, TheCountTellsTheProductsSkillsAndTheUnusedOnes)
{
    const std::vector<InstalledSkill> four{projectSkill(u"a"_s, shop, 9), projectSkill(u"b"_s, shop, 3),
                                           projectSkill(u"c"_s, shop, 1), projectSkill(u"d"_s, shop, 0),
                                           projectSkill(u"e"_s, other, 0)};
    state.toggle();
    skills.answerListing(Scan::Fast, inventoryOf(four, false));
    skills.answerListing(Scan::Full, SkillInventory::empty());
    EXPECT_EQ(state.countText(), u"4"_s);
    EXPECT_FALSE(state.hasUnused()) << "nothing is unused before counting";

    state.reload();
    skills.answerListing(Scan::Fast, inventoryOf(four, false));
    skills.answerListing(Scan::Full, inventoryOf(four, true));
    EXPECT_EQ(state.countText(), u"4 · 1 unused"_s);
    EXPECT_TRUE(state.hasUnused());

    model.setRoute(Route::of(Route::Kind::Products));
    EXPECT_TRUE(state.productSkills().skills.empty());
    EXPECT_EQ(state.countText(), u"0"_s);
}

// Only the newest load writes: a counting started before a deletion and ending after the
// reload that followed it does not bring the deleted skill back, and the section is loading
// until the last load ends.
TEST_F(InspectorSkillsTest, OnlyTheNewestLoadWritesAndLoadingLastsUntilTheLastEnds)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop);
    const InstalledSkill lint = projectSkill(u"lint"_s, shop);
    state.toggle();
    skills.answerListing(Scan::Fast, inventoryOf({deploy, lint}, false));
    // The first counting is still out when the deletion ends and the reload starts.
    state.askRemoval(deploy);
    state.confirmRemoval();
    ASSERT_TRUE(skills.answerAction(u"deploy"_s, {true, u"removed deploy"_s}));
    ASSERT_EQ(skills.listings.size(), 2u);
    EXPECT_EQ(state.loadsInFlight(), 2);

    // The reload's listings end first; the old counting of both skills ends last.
    skills.answerListing(Scan::Fast, inventoryOf({lint}, false), 1);
    EXPECT_EQ(state.inventory().skills.size(), 1u);
    skills.answerListing(Scan::Full, inventoryOf({lint}, true), 1);
    EXPECT_TRUE(state.loading()) << "the old counting still runs";
    skills.answerListing(Scan::Full, inventoryOf({deploy, lint}, true));
    EXPECT_FALSE(state.loading());
    ASSERT_EQ(state.inventory().skills.size(), 1u);
    EXPECT_EQ(state.inventory().skills[0].name, u"lint"_s);
}

// A load overtaken after its quick step does not count for nothing.
TEST_F(InspectorSkillsTest, ALoadOvertakenBeforeCountingCountsNothing)
{
    state.toggle();
    state.reload();
    skills.answerListing(Scan::Fast, inventoryOf({projectSkill(u"old"_s, shop)}, false));
    EXPECT_TRUE(state.inventory().skills.empty()) << "the older quick listing does not write";
    ASSERT_EQ(skills.listings.size(), 1u) << "and asks for no counting";
    skills.answerListing(Scan::Fast, inventoryOf({projectSkill(u"new"_s, shop)}, false));
    skills.answerListing(Scan::Full, inventoryOf({projectSkill(u"new"_s, shop)}, true));
    EXPECT_EQ(state.loadsInFlight(), 0);
    EXPECT_EQ(state.inventory().skills[0].name, u"new"_s);
}

// Each skill under an action is busy until its own action ends; a second action on a busy
// skill is not started. The product the route shows goes with the action.
TEST_F(InspectorSkillsTest, EachSkillIsBusyUntilItsOwnActionEnds)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop, 0, u"o/r"_s);
    const InstalledSkill lint = projectSkill(u"lint"_s, shop, 0, u"o/r"_s);
    state.toggle();
    skills.answerListing(Scan::Fast, inventoryOf({deploy, lint}, false));
    skills.answerListing(Scan::Full, inventoryOf({deploy, lint}, true));

    state.askRemoval(deploy);
    state.confirmRemoval();
    state.update(lint);
    state.update(lint);
    state.askRemoval(deploy);
    state.confirmRemoval();
    ASSERT_EQ(skills.asked.size(), 2u) << "no second action on a busy skill";
    EXPECT_EQ(skills.asked[0].productID, product.id);
    EXPECT_EQ(state.busySkills(), (QSet<QString>{deploy.id(), lint.id()}));

    ASSERT_TRUE(skills.answerAction(u"lint"_s, {true, u"updated"_s}));
    EXPECT_EQ(state.busySkills(), QSet<QString>{deploy.id()}) << "the skill still being deleted stays busy";
    ASSERT_TRUE(skills.answerAction(u"deploy"_s, {true, u"removed"_s}));
    EXPECT_TRUE(state.busySkills().isEmpty());
}

// A failure stays through the reloads and goes when the next action starts.
TEST_F(InspectorSkillsTest, AFailureStaysUntilTheNextActionStarts)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop);
    state.toggle();
    skills.answerListing(Scan::Fast, inventoryOf({deploy}, false));
    skills.answerListing(Scan::Full, inventoryOf({deploy}, true));
    state.askRemoval(deploy);
    state.confirmRemoval();
    ASSERT_TRUE(skills.answerAction(u"deploy"_s, {false, u"❌ no skill deploy"_s}));
    EXPECT_EQ(state.failure(), u"❌ no skill deploy"_s);
    ASSERT_EQ(skills.listings.size(), 1u) << "a failed action reloads all the same";
    skills.answerListing(Scan::Fast, inventoryOf({deploy}, false));
    skills.answerListing(Scan::Full, inventoryOf({deploy}, true));
    EXPECT_EQ(state.failure(), u"❌ no skill deploy"_s);
    state.update(deploy);
    EXPECT_FALSE(state.failure());
}

// "Keep", or the question dismissed, deletes nothing.
TEST_F(InspectorSkillsTest, KeepingDeletesNothing)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop);
    state.askRemoval(deploy);
    EXPECT_EQ(state.pendingRemoval(), deploy);
    state.keep();
    EXPECT_FALSE(state.pendingRemoval());
    state.confirmRemoval();
    EXPECT_TRUE(skills.asked.empty());
}

// A reset brings the first state back, and what was under way before it writes nothing.
TEST_F(InspectorSkillsTest, AfterAResetNothingEarlierWrites)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop);
    state.toggle();
    skills.answerListing(Scan::Fast, inventoryOf({deploy}, false));
    state.askRemoval(deploy);
    state.confirmRemoval();
    state.reset();
    EXPECT_FALSE(state.expanded());
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.busySkills().isEmpty());
    EXPECT_FALSE(state.inventory().loaded);
    skills.answerListing(Scan::Full, inventoryOf({deploy}, true));
    ASSERT_TRUE(skills.answerAction(u"deploy"_s, {false, u"late"_s}));
    EXPECT_FALSE(state.inventory().loaded);
    EXPECT_FALSE(state.failure());
    EXPECT_EQ(state.loadsInFlight(), 0);
    EXPECT_TRUE(skills.listings.empty()) << "no reload after an action from before";
}

} // namespace
} // namespace orvane::test
