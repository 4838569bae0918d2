// The skill row, the panel body and the inspector's skills section, offscreen.
#include "SkillsTestSupport.h"

#include "core/Route.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/skills/InspectorSkills.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillPalette.h"
#include "products/views/skills/SkillRow.h"
#include "products/views/skills/SkillText.h"
#include "products/inspector/views/skills/SkillsPanelBody.h"
#include "products/inspector/views/skills/SkillsSection.h"

#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Scan = EngineSkills::Scan;

// Takes the skill by value, so the caller's own copy keeps its scope. projectSkill() always fills
// in a folder, and a global or plugin skill must not carry one, so the path is cleared for both.
InstalledSkill withScope(InstalledSkill s, InstalledSkill::Scope scope)
{
    s.scope = scope;
    if (scope != InstalledSkill::Scope::Project)
        s.projectPath.clear();
    return s;
}

// A plugin skill has no button; a global one only the bin; a project one the update too
// when it has a source; a busy row shows its turning mark instead.
TEST(SkillRowTest, ButtonsFollowTheScopeTheSourceAndTheBusyMark)
{
    struct Case {
        const char* what;
        InstalledSkill::Scope scope;
        std::optional<QString> source;
        bool busy;
        bool update;
        bool remove;
    };
    // An empty source is a case of its own: the optional then holds a value, so a row that only
    // asked whether a source is present would wrongly offer the update.
    const Case cases[] = {
        {"project with a source", InstalledSkill::Scope::Project, u"o/r"_s, false, true, true},
        {"project with an empty source", InstalledSkill::Scope::Project, u""_s, false, false, true},
        {"project without a source", InstalledSkill::Scope::Project, std::nullopt, false, false, true},
        {"global with a source", InstalledSkill::Scope::Global, u"o/r"_s, false, false, true},
        {"plugin", InstalledSkill::Scope::Plugin, std::nullopt, false, false, false},
        {"busy project with a source", InstalledSkill::Scope::Project, u"o/r"_s, true, false, false},
    };
    for (const Case& c : cases) {
        InstalledSkill s = withScope(projectSkill(u"deploy"_s, u"/p"_s), c.scope);
        s.source = c.source;
        // After the skill come busy, counted, whether to show the scope, then the removal and the
        // update action. Empty actions are enough here because nothing is clicked.
        SkillRow row(s, c.busy, true, false, {}, {});
        // A button or mark that does not apply is absent, with a null accessor, so presence is
        // what is compared.
        EXPECT_EQ(row.updateButton() != nullptr, c.update) << c.what;
        EXPECT_EQ(row.removeButton() != nullptr, c.remove) << c.what;
        EXPECT_EQ(row.busyMark() != nullptr, c.busy) << c.what;
    }
}

// The buttons report through their actions; the row shows its scope only when asked, and a
// never-used skill of a counted inventory is marked amber.
TEST(SkillRowTest, ButtonsReportAndNeverUsedIsMarked)
{
    // The markup and the ampersand in the name show up in the tooltip check below, which expects
    // them unchanged. Zero uses make the skill a never-used one.
    InstalledSkill s = projectSkill(u"<b>deploy</b> & co"_s, u"/p"_s, 0, u"o/r"_s);
    // The same size is written two ways: shortened in the row, 2400 / 1000 giving "2.4k", and in
    // full in the tooltip.
    s.frontmatterSize = 2400;
    int removed = 0, updated = 0;
    // The counters are captured by reference and declared before the row, so they outlive its
    // buttons.
    SkillRow row(s, false, true, true, [&] { ++removed; }, [&] { ++updated; });
    QTest::mouseClick(row.removeButton(), Qt::LeftButton);
    QTest::mouseClick(row.updateButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(row.scopeText(), u"this product"_s);
    EXPECT_EQ(row.useText(), u"never used · 2.4k"_s);
    EXPECT_EQ(row.toolTip(), u"<b>deploy</b> & co\n2400 chars of context every session\no/r"_s);
    // The mark is amber at three quarters opacity while the use text is full amber, so the
    // expected colour is built on a copy.
    QColor amber = skillpalette::amber().now();
    amber.setAlphaF(0.75f);
    EXPECT_EQ(row.scopeMark()->color(), amber);
    EXPECT_EQ(row.useColor(), skillpalette::amber().now());
    EXPECT_EQ(std::get<kit::Symbol>(row.scopeMark()->symbol()), kit::Symbol::Folder);

    // Until the uses are counted, a zero proves nothing: the same skill says it is counting and
    // its mark stays grey instead of amber.
    SkillRow uncounted(s, false, false, false, {}, {});
    EXPECT_EQ(uncounted.useText(), u"counting uses…"_s);
    EXPECT_EQ(uncounted.scopeText(), QString());
    EXPECT_EQ(uncounted.scopeMark()->color(), skillpalette::quietGrey().now());
    // The symbol is a variant: a folder comes from the kit's symbols, a shipping box from
    // SkillGlyph. std::get throws when the other kind is held, which fails the test too.
    EXPECT_EQ(std::get<SkillGlyph>(SkillRow(withScope(s, InstalledSkill::Scope::Plugin), false, true, false, {}, {})
                                       .scopeMark()
                                       ->symbol()),
              SkillGlyph::ShippingBox);
}

// The row paints its texts: the description keeps to two lines at any width, the second cut
// with an ellipsis, the row's height follows, and markup shows as written. Heights asked at
// widths in turn (as layouts above ask) stay those of each width.
TEST(SkillRowTest, TheDescriptionKeepsToTwoLinesAtEveryWidthAndShowsAsWritten)
{
    InstalledSkill s = projectSkill(u"deploy"_s, u"/p"_s, 3);
    // Long enough to overflow two lines at 220 and 120 yet fit on one at 1400, with markup and an
    // ampersand that must survive as plain text.
    s.description = u"Checks what a <b>change</b> touches before it is merged & says what it found, file by file, "
                    "with the lines that matter and the tests that cover them."_s;
    SkillRow row(s, false, true, false, {}, {});
    struct Case {
        int width;
        int lines;
        bool cut;
    };
    const Case cases[] = {{1400, 1, false}, {220, 2, true}, {120, 2, true}};
    QMap<int, int> heights;
    for (const Case& c : cases) {
        // The height follows from the width, so it is asked first and the row is given exactly
        // that room before its lines are read.
        row.resize(c.width, row.heightForWidth(c.width));
        const QStringList lines = row.descriptionLines();
        ASSERT_EQ(lines.size(), c.lines) << c.width;
        EXPECT_EQ(lines.last().endsWith(u'…'), c.cut) << c.width;
        // Joining with a space puts back the one lost at a line break. In a cut case the last
        // character is the ellipsis, which is not part of the description and is dropped before
        // comparing.
        QString shown = lines.join(u' ');
        if (c.cut)
            shown.chop(1);
        // A word too long for the line breaks inside it: compared without the spaces.
        const auto bare = [](QString t) { return t.remove(u' '); };
        // A cut text can only be a prefix of the description, so this checks that nothing is
        // skipped or altered before the cut.
        EXPECT_TRUE(bare(s.description).startsWith(bare(shown))) << c.width << shown.toStdString();
        // On a single line no word is broken, so here the spaces must match as well.
        if (!c.cut)
            EXPECT_EQ(shown, s.description) << c.width;
        heights.insert(c.width, row.heightForWidth(c.width));
    }
    EXPECT_LT(heights[1400], heights[220]) << "two lines take more room than one";
    EXPECT_EQ(heights[220], heights[120]) << "never more than two lines";
    // Asks again after all widths have been seen. The last one asked was 120, so a row that merely
    // remembered its latest height would answer 1400 with the two-line height.
    for (const Case& c : cases)
        EXPECT_EQ(row.heightForWidth(c.width), heights[c.width]) << c.width;
    // The minimum must not exceed the one-line height, or a wide row would be held at the room two
    // lines need.
    EXPECT_GE(row.minimumSizeHint().height(), 1);
    EXPECT_LE(row.minimumSizeHint().height(), heights[1400]);
    EXPECT_EQ(row.accessibleName(), u"deploy"_s);
    // A screen reader gets the whole description even though the row, last sized to 120, paints it
    // cut.
    EXPECT_TRUE(row.accessibleDescription().contains(s.description));
}

// A wrapped caption answers each width as a fresh one would, in whatever order widths are
// asked, and a new text is measured anew.
TEST(SkillCaptionTest, EachWidthGetsItsOwnHeightInAnyOrder)
{
    const QString text = u"Counted from Claude Code's own transcripts — 8 sessions. Transcripts keep what was kept, so "
                         "“never used” means no record of use, not proof it is useless."_s;
    // Builds a new caption for each question, so no width asked earlier can influence the answer.
    // This is the reference the reused caption is held to.
    const auto fresh = [&](int width) {
        SkillCaption c(skillpalette::kSmall, skillpalette::quietGrey());
        c.setText(text);
        return c.heightForWidth(width);
    };
    SkillCaption caption(skillpalette::kSmall, skillpalette::quietGrey());
    caption.setText(text);
    // Widths go down, up and come back: 900, 160 and 420 each appear twice with other widths
    // between, so a height kept for the wrong width shows as a difference.
    for (const int width : {900, 160, 420, 900, 80, 160, 420})
        EXPECT_EQ(caption.heightForWidth(width), fresh(width)) << width;
    EXPECT_GT(caption.heightForWidth(160), caption.heightForWidth(900));
    caption.setText(u"short"_s);
    // fresh() still measures the long text, so the reused caption must be lower once its text is
    // short. A height kept from before setText() would be equal instead.
    EXPECT_LT(caption.heightForWidth(160), fresh(160));
    // With no text the caption takes no height at all, not that of one blank line.
    caption.setText(QString());
    EXPECT_EQ(caption.heightForWidth(160), 0);
}

// The body: a rule between rows but not above the first, the busy row only busy, and the
// footnote only for a counted inventory read from transcripts with a never-used skill.
TEST(SkillsPanelBodyTest, RowsRulesBusyAndFootnote)
{
    // Only b has no uses, so it alone calls for the footnote, and it is also the one made busy
    // below.
    const InstalledSkill a = projectSkill(u"a"_s, u"/p"_s, 5), b = projectSkill(u"b"_s, u"/p"_s, 0),
                         c = projectSkill(u"c"_s, u"/p"_s, 2);
    std::vector<InstalledSkill> removed;
    // The first action is the removal and the second the update, left empty because no update is
    // clicked.
    SkillsPanelBody body([&](const InstalledSkill& s) { removed.push_back(s); }, {});
    SkillsPanelInputs in;
    in.inventory = inventoryOf({a, b, c}, true, 12);
    // Busy skills are matched by id, so one entry must turn the mark on in b's row and leave its
    // neighbours alone.
    in.busySkills = {b.id()};
    body.setInputs(in);
    const auto rows = body.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(body.hairlinesBetweenRows(), 2);
    EXPECT_EQ(rows[0]->skill().name, u"a"_s) << "the inventory's order";
    EXPECT_TRUE(rows[1]->busyMark());
    EXPECT_FALSE(rows[0]->busyMark());
    EXPECT_TRUE(rows[2]->removeButton());
    // Clicking the last row shows that the action receives that row's own skill, not the first
    // one's.
    QTest::mouseClick(rows[2]->removeButton(), Qt::LeftButton);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].name, u"c"_s);
    // The 12 is the transcript count given to inventoryOf() above, so the sentence is built from
    // the inventory.
    EXPECT_EQ(body.footnote(), u"“Never used” means no record of use in 12 transcripts, not proof it is useless."_s);

    struct Case {
        const char* what;
        SkillInventory inventory;
    };
    // Each case takes away a reason for the footnote. inventoryOf() sets the transcripts to 0 when
    // uncounted, so the second case lacks both the count and the transcripts. The third leaves out
    // b, the never-used skill.
    const Case none[] = {
        {"no transcripts", inventoryOf({a, b}, true, 0)},
        {"not counted", inventoryOf({a, b}, false)},
        {"all used", inventoryOf({a, c}, true, 12)},
    };
    for (const Case& k : none) {
        SkillsPanelInputs other;
        other.inventory = k.inventory;
        // The same body is reused, so a footnote left over from the earlier inputs would be caught
        // here.
        body.setInputs(other);
        EXPECT_FALSE(body.footnote()) << k.what;
    }
}

// Exactly one of the loading line, the empty note and the rows; the banner above them
// without its status mark, and none for an empty message.
TEST(SkillsPanelBodyTest, LoadingEmptyAndTheBanner)
{
    SkillsPanelBody body({}, {});
    SkillsPanelInputs in;
    in.loading = true;
    body.setInputs(in);
    EXPECT_TRUE(body.showsLoadingLine());
    EXPECT_FALSE(body.emptyText());

    // This inventory is loaded but holds no skills, while loading is still true: what has been
    // loaded wins over the loading line.
    in.inventory = inventoryOf({}, false);
    body.setInputs(in);
    EXPECT_FALSE(body.showsLoadingLine()) << "a loaded inventory shows while the next load runs";
    EXPECT_EQ(body.emptyText(), u"Nothing installed for this product yet. Orvane adds one when a project turns out to need it."_s);

    in.loading = false;
    // Unlike inventoryOf({}, false), this inventory does not count as loaded, so the body may not
    // claim that nothing is installed.
    in.inventory = SkillInventory::empty();
    // The mark and both spaces after it must go, leaving the banner to start at the first word.
    in.failure = u"❌  no skill deploy in /p"_s;
    body.setInputs(in);
    EXPECT_EQ(body.bannerText(), u"no skill deploy in /p"_s);
    EXPECT_FALSE(body.emptyText()) << "nothing loaded, nothing loading: the banner alone";
    EXPECT_TRUE(body.rows().empty());
    // A failure that is present but empty counts as no failure.
    in.failure = u""_s;
    body.setInputs(in);
    EXPECT_FALSE(body.bannerText());
}

// Stands in for what surrounds the section. Only the request for all skills is recorded, and
// canShowAll can be flipped during a test to make that button available.
class Views final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
    void showAllSkills() override { ++allSkills; }
    [[nodiscard]] bool canShowAllSkills() const override { return canShowAll; }
    int allSkills = 0;
    bool canShowAll = false;
};

// Runs the real section and its state over scripted listings and actions, so each test decides
// when a load ends. The section refers to the inspector, the views and the skills, so it is
// declared after them: members are built in that order and destroyed in reverse.
class SkillsSectionTest : public ::testing::Test {
protected:
    SkillsSectionTest()
        : app(u"section"_s)
        , model(*app.model)
        , inspector(model, neighbours)
        , skills(model)
        , section(InspectorSectionContext{inspector, views}, skills)
    {
        inspector.setReadPause(1000 * 3600);
        shop = makeFolder(makeTempDir(u"section"_s) + u"/shop"_s);
        product = model.products().createProduct(u"Shop"_s, {folderResource(model, shop, u"shop"_s)}, {});
        // Routing to the product is what gives the section something to list, so the product and
        // its folder have to exist first.
        model.setRoute(Route::product(product.id));
        section.resize(266, 400);
        section.show();
    }
    [[nodiscard]] InspectorSkills& state() const { return section.state(); }
    // Opens a closed section and answers both loads. The click queues the quick listing before the
    // counting one, and answerListing() asserts the kind of the oldest, so the two answers must
    // keep this order. On an open section the click would close it.
    void open(const SkillInventory& quick, const SkillInventory& counted)
    {
        QTest::mouseClick(section.chevron(), Qt::LeftButton);
        skills.answerListing(Scan::Fast, quick);
        skills.answerListing(Scan::Full, counted);
    }

    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    ProductInspector inspector;
    ScriptedSkillNeighbours skills;
    Views views;
    SkillsSection section;
    QString shop;
    Product product;
};

// Closed with no count; open, the header turns while loading, then counts the product's
// skills, amber when some were never used, quiet grey otherwise.
TEST_F(SkillsSectionTest, TheHeaderShowsLoadingThenTheCount)
{
    // isVisibleTo() asks about visibility relative to the section, so the answers do not depend on
    // a window really being on a screen.
    EXPECT_FALSE(section.bodyFrame()->isVisibleTo(&section));
    EXPECT_FALSE(section.countLabel()->isVisibleTo(&section));
    EXPECT_FALSE(section.loadingMark()->isVisibleTo(&section));
    EXPECT_EQ(section.chevron()->toolTip(), u"Show skills"_s);
    EXPECT_FALSE(section.allSkillsButton()->isVisibleTo(&section)) << "no screen of all skills to go to";

    // Only d has no uses, which gives "4 · 1 unused" once the counting is in.
    const std::vector<InstalledSkill> four{projectSkill(u"a"_s, shop, 3), projectSkill(u"b"_s, shop, 2),
                                           projectSkill(u"c"_s, shop, 1), projectSkill(u"d"_s, shop, 0)};
    QTest::mouseClick(section.chevron(), Qt::LeftButton);
    EXPECT_TRUE(section.bodyFrame()->isVisibleTo(&section));
    EXPECT_EQ(section.chevron()->glyph(), kit::Symbol::ChevronDown);
    EXPECT_EQ(section.chevron()->toolTip(), u"Hide skills"_s);
    EXPECT_TRUE(section.loadingMark()->isVisibleTo(&section));
    EXPECT_TRUE(section.body()->showsLoadingLine());
    skills.answerListing(Scan::Fast, inventoryOf(four, false));
    EXPECT_TRUE(section.loadingMark()->isVisibleTo(&section)) << "still counting";
    EXPECT_EQ(section.body()->rows().size(), 4u);
    EXPECT_EQ(section.body()->rows()[3]->useText(), u"counting uses…"_s);
    skills.answerListing(Scan::Full, inventoryOf(four, true));
    EXPECT_FALSE(section.loadingMark()->isVisibleTo(&section));
    ASSERT_TRUE(section.countLabel()->isVisibleTo(&section));
    EXPECT_EQ(section.countLabel()->text(), u"4 · 1 unused"_s);
    EXPECT_EQ(section.countLabel()->palette().color(QPalette::WindowText), skillpalette::amber().now());

    // A reload queues both listings again. Here the counting comes back not loaded, so the quick
    // listing stays: four skills, but no unused number and no amber, because the uses are unknown.
    state().reload();
    skills.answerListing(Scan::Fast, inventoryOf(four, false));
    skills.answerListing(Scan::Full, SkillInventory::empty());
    EXPECT_EQ(section.countLabel()->text(), u"4"_s);
    EXPECT_EQ(section.countLabel()->palette().color(QPalette::WindowText), skillpalette::quietGrey().now());

    // The flag is a plain field that signals nothing, so the inspector's signal is emitted by hand
    // to make the section ask again.
    views.canShowAll = true;
    model.setRoute(Route::product(product.id));
    emit inspector.routedChanged();
    ASSERT_TRUE(section.allSkillsButton()->isVisibleTo(&section));
    EXPECT_EQ(section.allSkillsButton()->toolTip(), u"All skills on this machine"_s);
    QTest::mouseClick(section.allSkillsButton(), Qt::LeftButton);
    EXPECT_EQ(views.allSkills, 1);
}

// A product with no folder lists nothing: the empty note, and the count 0.
TEST_F(SkillsSectionTest, AProductWithoutFoldersListsNothing)
{
    const Product bare = model.products().createProduct(u"Bare"_s, {}, {});
    model.setRoute(Route::product(bare.id));
    // The listing does hold a skill, but it lies in the shop's folder. Bare has no folders for it
    // to match, so it is filtered out and the count is 0, not 1.
    open(inventoryOf({projectSkill(u"a"_s, shop, 3)}, false), inventoryOf({projectSkill(u"a"_s, shop, 3)}, true));
    EXPECT_TRUE(section.body()->emptyText().has_value());
    EXPECT_EQ(section.countLabel()->text(), u"0"_s);
}

// The bin asks first, naming the skill; "Keep" and Escape delete nothing, "Delete" does.
TEST_F(SkillsSectionTest, DeletingAsksFirst)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop, 1);
    open(inventoryOf({deploy}, false), inventoryOf({deploy}, true));
    // Looks the row up anew for every question, since earlier answers may have rebuilt the rows.
    // The box can be returned right after the click because it opens without blocking.
    const auto ask = [&] {
        QTest::mouseClick(section.body()->rows().at(0)->removeButton(), Qt::LeftButton);
        return section.removalQuestion();
    };

    QMessageBox* box = ask();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), u"Delete “deploy”?"_s);
    EXPECT_EQ(box->informativeText(), u"It is deleted from disk. Installing it again goes through the audit like any new skill."_s);
    // The buttons are found by object name, so their wording can change without breaking the test.
    QTest::mouseClick(box->findChild<QPushButton*>(u"skills.keep"_s), Qt::LeftButton);
    EXPECT_FALSE(state().pendingRemoval());
    EXPECT_FALSE(section.removalQuestion());

    box = ask();
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_Escape);
    // Escape may take a turn of the event loop to close the box, so this waits, whereas "Keep" is
    // checked at once.
    ASSERT_TRUE(waitFor("the question to close", [&] { return !section.removalQuestion(); }));
    EXPECT_FALSE(state().pendingRemoval());
    // Checked after both refusals, so neither "Keep" nor Escape has reached the delete action.
    EXPECT_TRUE(skills.asked.empty());

    box = ask();
    ASSERT_TRUE(box);
    QTest::mouseClick(box->findChild<QPushButton*>(u"skills.delete"_s), Qt::LeftButton);
    ASSERT_EQ(skills.asked.size(), 1u);
    EXPECT_EQ(skills.asked[0].kind, u"delete"_s);
    EXPECT_EQ(skills.asked[0].skill, deploy);
    // The deletion was asked for but never answered, so the row has to stay busy.
    EXPECT_TRUE(section.body()->rows().at(0)->busyMark());
}

// A failed action shows its words on the banner, without their mark, until the next starts.
TEST_F(SkillsSectionTest, AFailedActionShowsOnTheBanner)
{
    const InstalledSkill deploy = projectSkill(u"deploy"_s, shop, 1, u"o/r"_s);
    open(inventoryOf({deploy}, false), inventoryOf({deploy}, true));
    QTest::mouseClick(section.body()->rows().at(0)->updateButton(), Qt::LeftButton);
    ASSERT_EQ(skills.asked.size(), 1u);
    EXPECT_EQ(skills.asked[0].kind, u"update"_s) << "an update asks nothing first";
    ASSERT_TRUE(skills.answerAction(u"deploy"_s, {false, u"⚠️ the audit refused the new version"_s}));
    EXPECT_EQ(section.body()->bannerText(), u"the audit refused the new version"_s);
    // A finished action reloads the list even when it failed: without the two queued listings
    // these answers would fail their assertions. The banner must outlast that reload.
    skills.answerListing(Scan::Fast, inventoryOf({deploy}, false));
    skills.answerListing(Scan::Full, inventoryOf({deploy}, true));
    EXPECT_EQ(section.body()->bannerText(), u"the audit refused the new version"_s);
    // The second update is never answered, so it is its start that clears the banner, not its
    // result.
    QTest::mouseClick(section.body()->rows().at(0)->updateButton(), Qt::LeftButton);
    EXPECT_FALSE(section.body()->bannerText());
}

// The panel leaving the screen closes the section and forgets what it read; its window going
// out of sight does not.
TEST(SkillsSectionPanelTest, LeavingTheScreenStartsAfresh)
{
    SheetModel app(u"leaving"_s);
    AppModel& model = *app.model;
    ScriptedInspectorNeighbours neighbours;
    ScriptedSkillNeighbours skills(model);
    Views views;
    // The panel owns the inspector and the section and is declared last, so they are destroyed
    // before the model, neighbours and views they refer to.
    QWidget panel;
    auto* inspector = new ProductInspector(model, neighbours, &panel);
    inspector->setReadPause(1000 * 3600);
    auto* section = new SkillsSection(InspectorSectionContext{*inspector, views}, skills, &panel);
    panel.show();
    // What the inspector's panel tells it of the screen.
    inspector->setOnScreen(true);
    QTest::mouseClick(section->chevron(), Qt::LeftButton);
    // Only the quick listing is answered. The counting one stays queued so that it can arrive
    // after the panel has left.
    skills.answerListing(Scan::Fast, inventoryOf({}, false));
    EXPECT_TRUE(section->state().expanded());
    inspector->setWindowSeen(false);
    inspector->setWindowSeen(true);
    EXPECT_TRUE(section->state().expanded()) << "a minimised window closed the section";
    panel.hide();
    inspector->setOnScreen(false);
    EXPECT_FALSE(section->state().expanded());
    EXPECT_FALSE(section->state().inventory().loaded);
    // Answers the counting asked for before the panel left. The section still exists, so it is up
    // to its state to ignore a load it has given up.
    skills.answerListing(Scan::Full, inventoryOf({}, true));
    EXPECT_FALSE(section->state().inventory().loaded) << "the load from before writes nothing";
}

} // namespace
} // namespace orvane::test
