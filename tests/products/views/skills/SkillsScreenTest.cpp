// The skills screen's widgets, driven as a user drives them, over fake neighbours.
#include "skills/SkillsScreenFakes.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/LazyColumn.h"
#include "kit/Spinner.h"
#include "products/skills/SkillsScreenState.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillRow.h"
#include "products/views/skills/SkillsScreen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Scope = InstalledSkill::Scope;
using Kind = skillsscreen::Section::Kind;

// Holds a screen together with its fake neighbours. The neighbours come first so that they are
// destroyed last, after the screen that uses them.
struct Screen {
    FakeSkillsNeighbours n;
    std::unique_ptr<SkillsScreen> screen;

    // Opening is a separate step so that a test can set products, uses and files first: the first
    // load starts here and reads them.
    void open()
    {
        screen = std::make_unique<SkillsScreen>(n);
        // A fixed size keeps the number of rows near the visible part stable, which the test of
        // the long list depends on.
        screen->resize(760, 900);
        screen->show();
    }
    // Answers the quick listing and then the counted one, in the order in which the state asks for
    // them. A load must already be open. The wait at the end also covers the uses of a product in
    // focus, which are counted on another thread.
    void loadBoth(const SkillInventory& quick, const SkillInventory& full)
    {
        n.answer(EngineSkills::Scan::Fast, quick);
        n.answer(EngineSkills::Scan::Full, full);
        ASSERT_TRUE(waitFor("the load's end", [&] { return !screen->state().loading(); }));
    }
};

TEST(SkillsScreenTest, WithNoProductsEveryProjectIsShownAndThePickerIsOff)
{
    Screen s;
    s.open();
    EXPECT_TRUE(s.screen->showsLoadingLine());
    // Visibility is asked relative to the screen, so the result does not depend on whether the
    // test window itself is exposed.
    EXPECT_TRUE(s.screen->loadingMark()->isVisibleTo(s.screen.get()));
    EXPECT_FALSE(s.screen->refreshButton()->isEnabled());
    const QString a = makeTempDir(u"screen-a"_s);
    // The quick answer is empty and the counted one holds both skills, so what is checked below
    // can only come from the second.
    s.loadBoth(inventoryOf({}), inventoryOf({installedSkill(u"deploy"_s, Scope::Project, 2, a),
                                             installedSkill(u"review"_s, Scope::Global, 0)},
                                            true, 5));
    EXPECT_FALSE(s.screen->picker()->isEnabled());
    EXPECT_EQ(s.screen->picker()->currentText(), u"Every project"_s);
    // Later entries are cut off because the titles also include the counting note at the end of
    // the column.
    EXPECT_EQ(s.screen->sectionTitles().mid(0, 2), (QStringList{u"Installed in a project folder"_s, u"Loaded everywhere"_s}));
    // With no product in focus the line names the sessions of the whole inventory. Review, with 0
    // uses, is the one never used.
    EXPECT_EQ(s.screen->countTexts(), (QStringList{u"2 installed"_s, u"read from 5 sessions"_s, u"1 never used anywhere"_s}));
    EXPECT_FALSE(s.screen->loadingMark()->isVisibleTo(s.screen.get()));
    EXPECT_TRUE(s.screen->refreshButton()->isEnabled());
    // Rows of the scope sections do not name their scope.
    ASSERT_EQ(s.screen->rows(Kind::Project).size(), 1u);
    EXPECT_TRUE(s.screen->rows(Kind::Project).front()->scopeText().isEmpty());
}

TEST(SkillsScreenTest, TheQuickListShowsWhileTheCountedOneRunsAndAnUnreadableAnswerKeepsReading)
{
    Screen s;
    s.open();
    // The list is marked as not counted, so rows can be drawn but their uses are not known yet.
    s.n.answer(EngineSkills::Scan::Fast, inventoryOf({installedSkill(u"deploy"_s, Scope::Global)}, false));
    EXPECT_FALSE(s.screen->showsLoadingLine());
    EXPECT_EQ(s.screen->sectionTitles(), (QStringList{u"Loaded everywhere"_s}));
    // Rows and the loading mark show together at this stage: the loading line gives way to the
    // list, while the mark stays and refresh stays off until the counted answer is in.
    EXPECT_TRUE(s.screen->loadingMark()->isVisibleTo(s.screen.get()));
    EXPECT_FALSE(s.screen->refreshButton()->isEnabled());
    // An uncounted skill must not read as unused, so the row says that counting is still going on.
    EXPECT_EQ(s.screen->rows(Kind::Global).front()->useText(), u"counting uses…"_s);
    s.n.answer(EngineSkills::Scan::Full, SkillInventory::empty());
    ASSERT_TRUE(waitFor([&] { return !s.screen->state().loading(); }));

    // A second screen whose answers could not be read says so instead of reading for good.
    Screen t;
    t.open();
    EXPECT_FALSE(t.screen->showsReadFailure());
    // Neither answer can be read. That ends the load, so the screen has to change from reading to
    // the failure notice and enable refresh again.
    t.loadBoth(SkillInventory::empty(), SkillInventory::empty());
    EXPECT_FALSE(t.screen->showsLoadingLine());
    EXPECT_TRUE(t.screen->showsReadFailure());
    EXPECT_FALSE(t.screen->loadingMark()->isVisibleTo(t.screen.get()));
    EXPECT_TRUE(t.screen->refreshButton()->isEnabled());
    QTest::mouseClick(t.screen->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(t.n.listings.size(), 1u) << "refresh reads again";
    // With no inventory to show, the loading line comes back and the failure notice leaves as soon
    // as the retry starts.
    EXPECT_TRUE(t.screen->showsLoadingLine()) << "reading again";
    EXPECT_FALSE(t.screen->showsReadFailure());
    // An inventory that was read and holds no skills is a valid result. It leads to the empty
    // state, not to the failure notice.
    t.loadBoth(inventoryOf({}), inventoryOf({}));
    ASSERT_NE(t.screen->emptyState(), nullptr);
}

// Compare the screen that has read nothing: here there are rows to keep, so the failure notice
// appears beside the list instead of in its place.
TEST(SkillsScreenTest, AForcedRefreshThatReadsNothingKeepsTheSkillsShownAndOffersARetry)
{
    Screen s;
    s.open();
    const SkillInventory good = inventoryOf({installedSkill(u"deploy"_s, Scope::Global, 2)});
    s.loadBoth(good, good);
    QTest::mouseClick(s.screen->refreshButton(), Qt::LeftButton);
    // After the first unreadable answer the counted one may still succeed, so the list stays as it
    // is and no loading line covers it.
    s.n.answer(EngineSkills::Scan::Fast, SkillInventory::empty());
    EXPECT_FALSE(s.screen->showsLoadingLine());
    EXPECT_EQ(s.screen->sectionTitles().front(), u"Loaded everywhere"_s);
    s.n.answer(EngineSkills::Scan::Full, SkillInventory::empty());
    ASSERT_TRUE(waitFor([&] { return !s.screen->state().loading(); }));
    EXPECT_TRUE(s.screen->showsReadFailure());
    EXPECT_FALSE(s.screen->showsLoadingLine());
    EXPECT_EQ(s.screen->rows(Kind::Global).size(), 1u) << "the last inventory read stays";
    EXPECT_EQ(s.screen->countTexts().front(), u"1 installed"_s);

    // The retry button of the notice starts the same kind of load as refresh and takes the notice
    // down at once.
    QTest::mouseClick(s.screen->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(s.screen->showsReadFailure());
    // The second skill is just in the counted answer, so two rows show that the retry's result
    // replaced the kept inventory.
    s.loadBoth(good, inventoryOf({installedSkill(u"deploy"_s, Scope::Global, 2), installedSkill(u"new"_s, Scope::Global)}));
    EXPECT_FALSE(s.screen->showsReadFailure());
    EXPECT_EQ(s.screen->rows(Kind::Global).size(), 2u);
}

TEST(SkillsScreenTest, AProductInFocusShowsItsSuggestionsAndUsesAndThePickerMovesTheFocus)
{
    Screen s;
    const QString repo = makeTempDir(u"screen-repo"_s);
    writeFile(repo + u"/site/app.tsx"_s, "x");
    const QString other = makeTempDir(u"screen-other"_s);
    // Atlas comes first by name, but Shop has an opening time and so gets the focus. That keeps
    // the two rules apart.
    s.n.productList = {skillsProduct(u"Shop"_s, s.n.addProject(repo), kNow), skillsProduct(u"Atlas"_s, s.n.addProject(other))};
    // Five uses of deploy in this folder against 9 in the whole inventory below: the two numbers
    // show which one a row takes. Only deploy has a date.
    s.n.counts->set(repo, {{{u"minimalist-ui"_s, 2}, {u"deploy"_s, 5}}, {{u"deploy"_s, u"2026-12-20"_s}}, 3, true});
    s.open();
    const SkillInventory inv = inventoryOf({installedSkill(u"deploy"_s, Scope::Project, 9, repo),
                                            installedSkill(u"minimalist-ui"_s, Scope::Global, 2),
                                            installedSkill(u"high-end-visual-design"_s, Scope::Global, 0),
                                            installedSkill(u"atlas-only"_s, Scope::Project, 1, other)},
                                           true, 8);
    s.loadBoth(inv, inv);
    // Suggestions are worked out off the main thread and may arrive after the load has ended, so
    // they need their own wait.
    ASSERT_TRUE(waitFor("the suggestions", [&] { return !s.screen->state().fits().empty(); }));
    EXPECT_EQ(s.screen->picker()->currentText(), u"Shop"_s);
    // Two products and the entry for every project, which stands at index 0. The products follow
    // by name, so Atlas is at 1.
    EXPECT_EQ(s.screen->picker()->count(), 3);
    EXPECT_EQ(s.screen->picker()->itemText(1), u"Atlas"_s);
    // The counting note is part of this list as its last entry. It names the 8 sessions of the
    // inventory, while the counts line below names the 3 of the product.
    EXPECT_EQ(s.screen->sectionTitles(),
              (QStringList{u"Applies to this product"_s, u"Used by this product"_s, u"Installed in a project folder"_s,
                           u"Loaded everywhere"_s,
                           u"Counted from Claude Code's own transcripts — 8 sessions. Transcripts keep what was kept, so “never "
                           "used” means no record of use, not proof it is useless."_s}));
    // Three of the four skills are installed here, as atlas-only belongs to the other folder. The
    // one never used is high-end-visual-design.
    EXPECT_EQ(s.screen->countTexts(), (QStringList{u"3 installed"_s, u"2 used here"_s, u"read from 3 sessions of this product"_s,
                                                   u"1 never used anywhere"_s}));
    const std::vector<SkillRow*> used = s.screen->rows(Kind::UsedHere);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->skill().name, u"deploy"_s);
    // Rows in this section name their scope because skills of several scopes are mixed in it. The
    // sections for a single scope leave it out.
    EXPECT_EQ(used[0]->scopeText(), u"this product"_s);
    // The row shows the 5 uses in this product, not the 9 of the whole inventory.
    EXPECT_EQ(used[0]->useText(), u"5 uses here · 2026-12-20"_s);

    // "Every project" drops the product's sections at once.
    s.screen->picker()->setCurrentIndex(0);
    emit s.screen->picker()->activated(0);
    EXPECT_EQ(s.screen->state().focusID(), std::nullopt);
    EXPECT_FALSE(s.screen->sectionTitles().contains(u"Used by this product"_s));
    EXPECT_FALSE(s.screen->sectionTitles().contains(u"Applies to this product"_s));
    // Without a focus the folder filter is off, so atlas-only joins deploy.
    ASSERT_EQ(s.screen->rows(Kind::Project).size(), 2u) << "every folder's project skills";
    s.screen->picker()->setCurrentIndex(1);
    emit s.screen->picker()->activated(1);
    // Index 1 in the picker and index 1 in the stored list happen to be the same product, Atlas.
    // The picker counts by name after its first entry, the list in stored order.
    EXPECT_EQ(s.screen->state().focusID(), s.n.productList[1].id);
    // Lets the count for the new focus finish before the screen is destroyed.
    ASSERT_TRUE(waitFor([&] { return s.screen->state().useHere().counted; }));
}

TEST(SkillsScreenTest, TheSearchFiltersRowsButNeverTheCounts)
{
    Screen s;
    s.open();
    SkillInventory inv = inventoryOf({installedSkill(u"review"_s, Scope::Global, 1), installedSkill(u"deploy"_s, Scope::Global, 1)});
    inv.missing = {{u"simplify"_s, 2, std::nullopt}};
    s.loadBoth(inv, inv);
    // Taken before typing, to be compared with the line while the search is active.
    const QStringList counts = s.screen->countTexts();
    EXPECT_FALSE(s.screen->clearSearchButton()->isVisibleTo(s.screen.get()));
    // Real key events go through the field, so its connection to the state is tested as well.
    QTest::keyClicks(s.screen->searchField(), u"REV"_s);
    ASSERT_EQ(s.screen->rows(Kind::Global).size(), 1u);
    EXPECT_EQ(s.screen->rows(Kind::Global).front()->skill().name, u"review"_s);
    // The missing skill "simplify" does not contain "rev", and a section left without rows loses
    // its title too.
    EXPECT_FALSE(s.screen->sectionTitles().contains(u"Called, but not in a skills folder"_s));
    EXPECT_EQ(s.screen->countTexts(), counts);
    EXPECT_TRUE(s.screen->clearSearchButton()->isVisibleTo(s.screen.get()));
    // Clearing must empty the field itself as well as the filter; otherwise the text would no
    // longer match the list.
    QTest::mouseClick(s.screen->clearSearchButton(), Qt::LeftButton);
    EXPECT_EQ(s.screen->searchField()->text(), QString());
    EXPECT_EQ(s.screen->rows(Kind::Global).size(), 2u);
    EXPECT_TRUE(s.screen->sectionTitles().contains(u"Called, but not in a skills folder"_s));
}

// A long inventory: rows are made only near the visible part, come as they scroll in, and a
// search finds rows out of view and, cleared, brings every row back.
TEST(SkillsScreenTest, RowsAreMadeAsTheyComeIntoViewAndTheSearchFindsAndClears)
{
    // The list is built from a column that knows the number of all its rows but creates widgets
    // just for those near the view. count() gives the first number, rows() the second.
    Screen s;
    s.open();
    std::vector<InstalledSkill> skills;
    // Uses fall from 300 to 1 as the number in the name rises, so ordering by uses and by name
    // agree: skill-000 is first and skill-299 last. The three padded digits keep the names
    // sortable.
    for (int i = 0; i < 300; ++i)
        skills.push_back(installedSkill(u"skill-%1"_s.arg(i, 3, 10, QLatin1Char('0')), Scope::Global, 300 - i));
    const SkillInventory inv = inventoryOf(skills, true, 5);
    s.loadBoth(inv, inv);
    kit::LazyColumn* column = s.screen->rowColumn(Kind::Global);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->count(), 300);
    const size_t made = s.screen->rows(Kind::Global).size();
    EXPECT_GT(made, 0u);
    // A loose upper bound, so the test does not depend on the exact row height or margin. It has
    // to stay well under 300 to mean anything.
    EXPECT_LT(made, 60u) << "only the rows near the view";
    // Reads the rows afresh on each call, since scrolling and searching change which ones exist.
    const auto madeNames = [&] {
        QStringList names;
        for (SkillRow* row : s.screen->rows(Kind::Global))
            names.append(row->skill().name);
        return names;
    };
    EXPECT_FALSE(madeNames().contains(u"skill-299"_s));

    QScrollBar* bar = s.screen->listScroll()->verticalScrollBar();
    // The bar is moved to its end on each try, because its maximum can change while rows are being
    // laid out. A single jump could stop short of the last row.
    ASSERT_TRUE(waitFor("the last row", [&] {
        bar->setValue(bar->maximum());
        return madeNames().contains(u"skill-299"_s);
    }));
    // The jump went straight from the top to the bottom, so the middle was not near the view at
    // any time.
    EXPECT_FALSE(madeNames().contains(u"skill-150"_s)) << "rows passed over are not made";

    // The text fits skill-150 to skill-159 and no other name: skill-015, for one, has a 0 after
    // the dash.
    QTest::keyClicks(s.screen->searchField(), u"skill-15"_s);
    // Read through the screen: the list is redrawn once the keystrokes' turn ends.
    EXPECT_EQ(s.screen->rowColumn(Kind::Global), column) << "the column stays";
    EXPECT_EQ(column->count(), 10) << "skill-150 to skill-159";
    EXPECT_TRUE(waitFor("the rows found", [&] { return madeNames().contains(u"skill-150"_s); }));
    QTest::mouseClick(s.screen->clearSearchButton(), Qt::LeftButton);
    EXPECT_EQ(s.screen->rowColumn(Kind::Global)->count(), 300);
    EXPECT_EQ(s.screen->sectionTitles().front(), u"Loaded everywhere"_s);
    // Back to the top, where skill-000 has to be made again if it was dropped during the search.
    bar->setValue(0);
    ASSERT_TRUE(waitFor("the first row again", [&] { return madeNames().contains(u"skill-000"_s); }));
    EXPECT_LT(s.screen->rows(Kind::Global).size(), 120u) << "clearing makes only the rows near the view";
}

// Changes that come together are drawn once, from the last of them: a search typed and
// cleared in one turn leaves the rows made before it, and the counts follow the latest
// inventory without ever showing one in between.
TEST(SkillsScreenTest, SeveralChangesInOneTurnAreDrawnOnceInTheirLatestState)
{
    Screen s;
    s.open();
    const InstalledSkill deploy = installedSkill(u"deploy"_s, Scope::Global, 3);
    const InstalledSkill review = installedSkill(u"review"_s, Scope::Global, 1);
    s.loadBoth(inventoryOf({deploy, review}), inventoryOf({deploy, review}));
    const std::vector<SkillRow*> before = s.screen->rows(Kind::Global);
    ASSERT_EQ(before.size(), 2u);
    // A QPointer turns null when its object is destroyed, so it tells a row that was kept from a
    // new one with the same skill. A plain pointer could not.
    const QPointer<SkillRow> deployRow = before.front();
    ASSERT_EQ(deployRow->skill(), deploy);

    const QPointer<SkillRow> reviewRow = before.back();
    // The three changes come without a return to the event loop in between. The middle state would
    // hide deploy, whose name has no "re", and the last one equals the state before the first.
    s.screen->state().setQuery(u"rev"_s);
    s.screen->state().setQuery(u"re"_s);
    s.screen->state().setQuery(QString());
    // Gives the postponed redraw its turn; a second pass covers work that the first one posts.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(deployRow.isNull()) << "a row the search would have dropped for a moment stays";
    const std::vector<SkillRow*> after = s.screen->rows(Kind::Global);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front(), deployRow.data());
    EXPECT_EQ(after.back(), reviewRow.data());
    // Looks through all child widgets rather than the rows in the list, so a leftover row outside
    // the column would be counted too.
    EXPECT_EQ(s.screen->findChildren<SkillRow*>().size(), 2) << "no row was made for a query in between";

    // A refresh whose two answers land in one turn: the counts show the second.
    QTest::mouseClick(s.screen->refreshButton(), Qt::LeftButton);
    const InstalledSkill added = installedSkill(u"added"_s, Scope::Global, 0);
    // The quick answer lacks review on purpose. Drawing it would destroy the review row, and the
    // pointer checked at the end would be null.
    s.n.answer(EngineSkills::Scan::Fast, inventoryOf({deploy}));
    s.n.answer(EngineSkills::Scan::Full, inventoryOf({deploy, review, added}));
    ASSERT_TRUE(waitFor([&] { return !s.screen->state().loading(); }));
    // Both answers were in before the redraw, so the line goes straight to 3 and skips the 1 of
    // the quick list.
    EXPECT_EQ(s.screen->countTexts().front(), u"3 installed"_s);
    EXPECT_EQ(s.screen->rows(Kind::Global).size(), 3u);
    EXPECT_FALSE(deployRow.isNull());
    EXPECT_FALSE(reviewRow.isNull()) << "the quick list without it was never drawn";
}

// Takes the delete through its two ends. Keep closes the question and sends nothing; Delete sends
// one action, whose refusal goes to the banner while the row gets its buttons back.
TEST(SkillsScreenTest, DeletingAsksAndAFailureShowsOnTheBannerWithoutItsMark)
{
    Screen s;
    s.open();
    const InstalledSkill deploy = installedSkill(u"deploy"_s, Scope::Global, 3);
    const InstalledSkill review = installedSkill(u"review"_s, Scope::Global, 1);
    s.loadBoth(inventoryOf({deploy, review}), inventoryOf({deploy, review}));
    // Deploy is the first row because it has 3 uses against 1 for review.
    SkillRow* row = s.screen->rows(Kind::Global).front();
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    QMessageBox* box = s.screen->removalQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Delete “deploy”?"_s);
    // The buttons are found by object name, so the test does not depend on their labels or their
    // order in the box.
    QTest::mouseClick(box->findChild<QPushButton*>(u"skills.screen.keep"_s), Qt::LeftButton);
    EXPECT_FALSE(s.screen->state().pendingRemoval());
    EXPECT_TRUE(s.n.actions.empty());

    // The row is fetched again instead of reusing `row`, as a redraw may have replaced the widget.
    QTest::mouseClick(s.screen->rows(Kind::Global).front()->removeButton(), Qt::LeftButton);
    box = s.screen->removalQuestion();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->findChild<QPushButton*>(u"skills.screen.delete"_s), Qt::LeftButton);
    ASSERT_EQ(s.n.actions.size(), 1u);
    EXPECT_EQ(s.n.actions.front().skill, deploy);
    // The busy row turns its mark in place of its buttons; the other keeps its own.
    ASSERT_EQ(s.screen->rows(Kind::Global).size(), 2u);
    EXPECT_EQ(s.screen->rows(Kind::Global).front()->skill(), deploy);
    EXPECT_NE(s.screen->rows(Kind::Global).front()->busyMark(), nullptr);
    EXPECT_EQ(s.screen->rows(Kind::Global).back()->skill(), review);
    EXPECT_EQ(s.screen->rows(Kind::Global).back()->busyMark(), nullptr);
    EXPECT_NE(s.screen->rows(Kind::Global).back()->removeButton(), nullptr);
    // The message starts with a mark of its own. The banner shows the text after it, so the mark
    // and the blank behind it have to be stripped.
    s.n.answerAction({false, u"\u274C the resolver refused: in use"_s});
    EXPECT_EQ(s.screen->bannerText(), u"the resolver refused: in use"_s);
    EXPECT_EQ(s.screen->rows(Kind::Global).front()->skill(), deploy);
    EXPECT_EQ(s.screen->rows(Kind::Global).front()->busyMark(), nullptr);
    EXPECT_NE(s.screen->rows(Kind::Global).front()->removeButton(), nullptr);
    // The refused delete started a reload like a successful one would. It is answered here to show
    // that new inventories do not touch the banner.
    s.loadBoth(inventoryOf({deploy}), inventoryOf({deploy}));
    EXPECT_EQ(s.screen->bannerText(), u"the resolver refused: in use"_s) << "the failure outlives the reload";
    QTest::mouseClick(s.screen->closeBannerButton(), Qt::LeftButton);
    // No banner is reported as no value, which differs from a banner with an empty text.
    EXPECT_EQ(s.screen->bannerText(), std::nullopt);
}

TEST(SkillsScreenTest, SuggestionAndMissingRowsShowTheirMarks)
{
    Screen s;
    const QString repo = makeTempDir(u"screen-marks"_s);
    // A page in the folder is what makes skills for design apply to this product. Without a
    // matching file the wait for two suggestions would run out.
    writeFile(repo + u"/index.html"_s, "x");
    s.n.productList = {skillsProduct(u"Shop"_s, s.n.addProject(repo))};
    s.open();
    SkillInventory inv = inventoryOf({installedSkill(u"minimalist-ui"_s, Scope::Global), installedSkill(u"impeccable"_s, Scope::Global)});
    inv.missing = {{u"simplify"_s, 2, u"2026-12-01"_s}};
    s.loadBoth(inv, inv);
    // Neither skill has been used in this folder, so no look is settled and both are suggested.
    ASSERT_TRUE(waitFor([&] { return s.screen->state().fits().size() == 2; }));
    // Read through the screen first: the list is redrawn once the suggestions' turn ends.
    ASSERT_TRUE(s.screen->sectionTitles().contains(u"Applies to this product"_s));
    QStringList marks;
    for (const SkillMark* mark : s.screen->findChildren<SkillMark*>()) {
        // A mark's symbol can hold other kinds than a glyph; get_if returns null for those and
        // they are skipped.
        if (const auto* glyph = std::get_if<SkillGlyph>(&mark->symbol()))
            marks.append(QString::number(int(*glyph)));
    }
    // Glyphs are compared as numbers in a string list. The checks ask that each kind is present
    // somewhere on the screen, not on which row or how often.
    EXPECT_TRUE(marks.contains(QString::number(int(SkillGlyph::QuestionCircle))));
    EXPECT_TRUE(marks.contains(QString::number(int(SkillGlyph::CheckCircle))));
    EXPECT_TRUE(marks.contains(QString::number(int(SkillGlyph::QuestionFolder))));
    const auto missing = std::find_if(s.screen->sections().begin(), s.screen->sections().end(),
                                      [](const auto& sec) { return sec.kind == Kind::Missing; });
    ASSERT_NE(missing, s.screen->sections().end());
    EXPECT_EQ(skillsscreen::callsLine(missing->missing.front()), u"2 calls · 2026-12-01"_s);
}

// The screen in Ukrainian: every fixed text comes from the tables.
TEST(SkillsScreenTest, TheScreenSpeaksUkrainian)
{
    // Each translator is held by pointer so that its address stays the same as the vector grows.
    // The application keeps that address for as long as the table is installed.
    std::vector<std::unique_ptr<QTranslator>> tables;
    // The screen draws its texts from several tables, and each has to load for the expectations
    // below to hold.
    for (const char* table : {"products_views_skills_uk", "products_views_skills_reading_uk", "products_skills_uk", "products_inspector_skills_uk"}) {
        auto t = std::make_unique<QTranslator>();
        ASSERT_TRUE(t->load(u":/i18n/%1.qm"_s.arg(QString::fromLatin1(table))));
        QCoreApplication::installTranslator(t.get());
        tables.push_back(std::move(t));
    }
    // A default-constructed QLocale copies the current default, which is put back at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    {
        // The inner block destroys the screen before the locale and the tables are restored, so no
        // widget is alive to redraw its texts during that change.
        Screen s;
        s.open();
        s.loadBoth(inventoryOf({installedSkill(u"review"_s, Scope::Global, 0)}, true, 5),
                   inventoryOf({installedSkill(u"review"_s, Scope::Global, 0)}, true, 5));
        EXPECT_EQ(s.screen->picker()->currentText(), u"Усі проєкти"_s);
        EXPECT_EQ(s.screen->sectionTitles().front(), u"Завантажуються всюди"_s);
        // A count of 1 takes the singular form, so the plural rule of the language is tested along
        // with the text.
        EXPECT_EQ(s.screen->countTexts().front(), u"1 встановлена"_s);
        EXPECT_EQ(s.screen->searchField()->placeholderText(), u"Фільтр за назвою"_s);
        // The retry button exists and has its text even while no failure is shown, so it can be
        // checked without causing one.
        EXPECT_EQ(s.screen->retryButton()->text(), u"Спробувати ще раз"_s);
    }
    QLocale::setDefault(before);
    // Tables left installed would turn the English texts expected by later tests in this process
    // into Ukrainian.
    for (auto& t : tables)
        QCoreApplication::removeTranslator(t.get());
}

} // namespace
} // namespace orvane::test
