// The skills section's state over the model's skill actions and the engine's own resolver,
// behind a gate that holds or fails its calls.
#include "SkillsTestSupport.h"
#include "skills/SkillEngine.h"

#include "core/Route.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/skills/InspectorSkills.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

class SkillsResolverTest : public ::testing::Test {
protected:
    SkillsResolverTest()
        : app(u"resolver"_s)
        , model(*app.model)
        , inspector(model, neighbours)
        , skills(model)
        , state(inspector, skills)
    {
        inspector.setReadPause(1000 * 3600);
        shop = makeFolder(makeTempDir(u"resolver"_s) + u"/shop"_s);
        product = model.products().createProduct(u"Shop"_s, {folderResource(model, shop, u"shop"_s)}, {});
        model.setRoute(Route::product(product.id));
        installSkill(shop + u"/.claude/skills"_s, u"deploy"_s, u"Deploys"_s);
        installSkill(shop + u"/.claude/skills"_s, u"lint"_s, u"Lints"_s);
    }
    QStringList names() const
    {
        QStringList out;
        for (const InstalledSkill& s : state.productSkills().skills)
            out.append(s.name);
        return out;
    }
    const InstalledSkill* skill(const QString& name) const
    {
        for (const InstalledSkill& s : state.inventory().skills)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    SkillEngine engine;
    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    ProductInspector inspector;
    ModelInspectorSkillNeighbours skills;
    InspectorSkills state;
    QString shop;
    Product product;
};

// A slow counting that read the disk before a deletion ends after the counting of the reload
// that followed: the deleted skill stays gone, and the section loads until both have ended.
TEST_F(SkillsResolverTest, ASlowCountingFromBeforeADeletionDoesNotBringTheSkillBack)
{
    engine.hold(u"counted"_s, 1);
    engine.hold(u"counted"_s, 2);
    state.toggle();
    ASSERT_TRUE(waitFor("the quick listing", [&] { return state.inventory().loaded; }));
    EXPECT_EQ(names(), (QStringList{u"deploy"_s, u"lint"_s}));
    EXPECT_FALSE(state.inventory().counted);
    ASSERT_TRUE(waitFor("the first counting to read the disk", [&] { return engine.reads(u"counted"_s) == 1; }));

    state.askRemoval(*skill(u"deploy"_s));
    state.confirmRemoval();
    ASSERT_TRUE(waitFor("the deletion and the reload's counting",
                        [&] { return state.busySkills().isEmpty() && engine.calls(u"counted"_s) == 2; }));
    EXPECT_FALSE(QFileInfo::exists(shop + u"/.claude/skills/deploy"_s));
    EXPECT_FALSE(state.failure());
    ASSERT_TRUE(waitFor("the reload's quick listing", [&] { return names() == QStringList{u"lint"_s}; }));

    engine.release(u"counted"_s, 2);
    ASSERT_TRUE(waitFor("the reload's counting", [&] { return state.inventory().counted; }));
    EXPECT_TRUE(state.loading()) << "the first counting is still out";
    engine.release(u"counted"_s, 1);
    ASSERT_TRUE(waitFor("every load to end", [&] { return !state.loading(); }));
    EXPECT_EQ(names(), QStringList{u"lint"_s});
    EXPECT_EQ(state.countText(), u"1 · 1 unused"_s);
}

// A counting that fails keeps the quick listing, which goes on saying it counts; a deletion
// that fails shows the resolver's words without their mark, and the list is read again.
TEST_F(SkillsResolverTest, FailuresKeepTheQuickListingAndShowTheResolversWords)
{
    engine.fail(u"counted"_s, "Traceback: broken\n");
    state.toggle();
    ASSERT_TRUE(waitFor("the loads to end", [&] { return state.inventory().loaded && !state.loading(); }));
    EXPECT_EQ(engine.calls(u"counted"_s), 1);
    EXPECT_FALSE(state.inventory().counted);
    EXPECT_EQ(names(), (QStringList{u"deploy"_s, u"lint"_s}));

    engine.fail(u"remove"_s, "❌ the skill is in use\n");
    state.askRemoval(*skill(u"lint"_s));
    state.confirmRemoval();
    ASSERT_TRUE(waitFor("the failed deletion", [&] { return state.failure().has_value(); }));
    EXPECT_EQ(state.failure(), u"❌ the skill is in use"_s);
    EXPECT_EQ(model.toasts().back().text, u"❌ the skill is in use"_s);
    EXPECT_EQ(model.events().events().back().severity, AppEvent::Severity::Problem);
    ASSERT_TRUE(waitFor("the reload", [&] { return engine.calls(u"quick"_s) == 2 && !state.loading(); }));
    EXPECT_TRUE(QFileInfo::exists(shop + u"/.claude/skills/lint/SKILL.md"_s));
    EXPECT_EQ(state.failure(), u"❌ the skill is in use"_s) << "a reload keeps the failure";
}

} // namespace
} // namespace orvane::test
