/*
 * Puts inspector widgets into a known state, triggers one change and checks both the animation
 * that starts and the state it ends in. Three fixtures build the column, the skills section and
 * the run section on scripted neighbours, so data arrives when a test supplies it. The tests read
 * the running animation straight after the trigger, through fading() or heightRun(), and pass it
 * to expectRun(); after that they wait for rest and compare heights and visibility. The fixtures
 * share the process-wide kit::Motion, which is why each resets its source on the way in and out.
 */
#include "InspectorTestSupport.h"
#include "run/RunTestSupport.h"
#include "skills/SkillsTestSupport.h"

#include "core/Route.h"
#include "engine/client/SupervisorClient.h"
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/Transitions.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/run/ChatRunFollower.h"
#include "products/inspector/skills/InspectorSkills.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/changes/ChangesSection.h"
#include "products/inspector/views/run/RunSection.h"
#include "products/inspector/views/skills/SkillsPanelBody.h"
#include "products/inspector/views/skills/SkillsSection.h"

#include <QAbstractButton>
#include <QLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>

// How the inspector's column and sections move between their states: each change runs its
// own curve for its own time, lands where it would have landed at once, and a second change
// mid-way lands on the latest state.

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using MotionSection = ProductInspector::Section;

// Handed to kit::Motion in the reduced-motion test; the fixture's destructor puts the null source
// back afterwards.
class StillMotionDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

// Does nothing on purpose: the panel and the skills section need view neighbours to be built, but
// no test here follows a folder, editor or resource action.
class MotionViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
};

// What a running height transition on `container` runs with; null without one.
QVariantAnimation* heightRun(const QWidget* container)
{
    // The search stays with direct children because the sections inside the column can run height
    // transitions of their own; a recursive search on the column could return one of those
    // instead.
    QObject* transition = container->findChild<QObject*>(u"kit.heightTransition"_s, Qt::FindDirectChildrenOnly);
    return transition ? transition->findChild<QVariantAnimation*>() : nullptr;
}

// Polls until no height transition runs on the container. It says nothing about which height was
// reached, so callers compare that separately.
bool settledHeight(QWidget* container)
{
    return waitFor("the height to settle", [container] { return !kit::heightAnimating(container); });
}

// The height the container's content asks for at its width, as the layout gives it at rest.
int naturalHeightOf(const QWidget* container)
{
    // The container must already have a layout, as the pointer is used unchecked. Where content
    // wraps, its height depends on the width, so the plain size hint could give a height meant for
    // another width.
    QLayout* layout = container->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(container->width())
                                       : layout->totalSizeHint().height();
}

// Selects which set of checks expectRun() applies.
enum class CurveKind { EaseOut, Spring };

// Holds copies of the animation's values, so a result stays usable after the animation itself has
// ended and been deleted.
struct MotionRun {
    int durationMs = 0;
    QEasingCurve curve;
};

// The inspector's column: the diff and the changed-file total.
class InspectorColumnMotionTest : public ::testing::Test {
protected:
    InspectorColumnMotionTest()
        : app(u"motion"_s)
        , model(*app.model)
    {
        // The motion source is shared by the whole process, so it is reset before any widget
        // exists; otherwise a source set by an earlier test could decide how this one animates.
        kit::Motion::shared().resolveFrom(nullptr);
        auto scripted = std::make_unique<ScriptedInspectorNeighbours>();
        // Taken before the move, since the panel owns the object from then on. The raw pointer is
        // valid only while the panel lives.
        neighbours = scripted.get();
        panel = std::make_unique<InspectorPanel>(model, std::move(scripted), std::make_unique<MotionViews>());
        // A pause this long keeps a follow-up read from arriving in the middle of a test. Tests
        // that want another read set the pause to 0 themselves.
        panel->inspector().setReadPause(1000 * 3600);
        panel->resize(292, 900);
        const Product p = model.products().createProduct(u"P"_s, {}, {});
        model.setRoute(Route::product(p.id));
        panel->show();
    }
    ~InspectorColumnMotionTest() override
    {
        // The panel goes first, so no widget is alive when the shared motion source changes and
        // none outlives the model it was built on.
        panel.reset();
        kit::Motion::shared().resolveFrom(nullptr);
    }
    [[nodiscard]] QWidget* column() const { return panel->section(MotionSection::Changes)->parentWidget(); }
    [[nodiscard]] DiffViewer& viewer() const { return *panel->findChild<DiffViewer*>(); }
    [[nodiscard]] ProductInspector::SelectedChange selection(size_t file) const
    {
        // Needs an answered inspection with at least one project, because front() on an empty list
        // is undefined. An index past the last change throws from at().
        const ChatProjectInspection& project = panel->inspector().snapshot().projects.front();
        return {project, project.changes.at(file)};
    }
    // Two changed files in, and the column at rest.
    void withChanges()
    {
        // A failed ASSERT here leaves only this helper, not the calling test, which carries on
        // with the failure recorded.
        ASSERT_EQ(neighbours->inspections.size(), 1u);
        neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s, u"b.txt"_s}));
        ASSERT_TRUE(settledHeight(column()));
    }
    // What the old look's fading runs with.
    [[nodiscard]] std::optional<MotionRun> fading() const
    {
        // The fading picture is looked up as a direct child of the panel; finding none means no
        // cross-fade is running, which expectRun() reports as a failure.
        auto* picture = panel->findChild<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly);
        if (!picture)
            return std::nullopt;
        auto* value = picture->findChild<kit::EasedValue*>();
        return MotionRun{value->durationMs(), value->curve()};
    }
    bool faded() const
    {
        return waitFor("the old look to fade out", [this] { return !panel->diffFading(); });
    }
    [[nodiscard]] bool diffShown() const
    {
        // Visibility is asked relative to the panel, so the answer does not depend on whether the
        // panel's own window is showing.
        return viewer().isVisibleTo(panel.get()) && panel->shownSections().empty();
    }
    [[nodiscard]] bool sectionsShown() const
    {
        // Not simply the opposite of diffShown(): if the viewer and some sections were visible
        // together, both would be false, so a half-made change fails either check.
        return !viewer().isVisibleTo(panel.get()) && !panel->shownSections().empty();
    }

    // Declaration order matters: model refers into app, and the panel, declared last, is built on
    // both.
    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours* neighbours = nullptr;
    std::unique_ptr<InspectorPanel> panel;
};

// The skills section on its own, in a column that gives it the height it asks for.
class SkillsMotionTest : public ::testing::Test {
protected:
    SkillsMotionTest()
        : app(u"skillsmotion"_s)
        , model(*app.model)
        , inspector(model, neighbours)
        , skills(model)
    {
        // Reset before the section is created, for the same reason as in the column's fixture.
        kit::Motion::shared().resolveFrom(nullptr);
        inspector.setReadPause(1000 * 3600);
        const QString shop = makeFolder(makeTempDir(u"skillsmotion"_s) + u"/shop"_s);
        const Product product = model.products().createProduct(u"Shop"_s, {folderResource(model, shop, u"shop"_s)}, {});
        model.setRoute(Route::product(product.id));
        auto* layout = new QVBoxLayout(&host);
        // The host owns the section through Qt's parent link. Since host is declared after the
        // inspector, skills and views, it is destroyed before them and the section's references
        // stay valid.
        section = new SkillsSection(InspectorSectionContext{inspector, views}, skills, &host);
        layout->addWidget(section);
        // The stretch takes up the rest of the 600-pixel host. Without it the layout would hand
        // the spare height to the section, and atFullHeight() could not hold.
        layout->addStretch(1);
        host.resize(266, 600);
        host.show();
        rows = {projectSkill(u"a"_s, shop, 3), projectSkill(u"b"_s, shop, 0)};
    }
    ~SkillsMotionTest() override { kit::Motion::shared().resolveFrom(nullptr); }
    void clickChevron() const { QTest::mouseClick(section->chevron(), Qt::LeftButton); }
    // Open, with the product's skills read.
    void open()
    {
        // Nothing here waits for the animation, so a caller can still inspect the opening run when
        // this returns.
        clickChevron();
        skills.answerListing(EngineSkills::Scan::Fast, inventoryOf(rows, false));
        skills.answerListing(EngineSkills::Scan::Full, inventoryOf(rows, true));
    }
    // At rest at the height its content asks for.
    [[nodiscard]] bool atFullHeight() const
    {
        // Holds for a closed section too: with the body hidden, the natural height is that of what
        // remains. Checking the height as well as the animation catches a run that stops short of
        // the content.
        return !kit::heightAnimating(section) && section->height() == naturalHeightOf(section);
    }

    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    ProductInspector inspector;
    ScriptedSkillNeighbours skills;
    MotionViews views;
    QWidget host;
    SkillsSection* section = nullptr;
    std::vector<InstalledSkill> rows;
};

// The run section of a chat whose pipeline runs.
class RunMotionTest : public ::testing::Test {
protected:
    RunMotionTest()
        : app(u"runmotion"_s)
        , model(*app.model)
        , fixture(model, model.client().paths().stateDir, u"alpha"_s)
    {
        kit::Motion::shared().resolveFrom(nullptr);
        // The start events are on disk before the panel exists, so the follower finds a run as
        // soon as it looks.
        fixture.writeEvents(fixture.started());
        panel = std::make_unique<InspectorPanel>(model, std::make_unique<RunInspectorNeighbours>(),
                                                 std::make_unique<MotionViews>());
        panel->inspector().setReadPause(1000 * 3600);
        // Scales the follower's pauses to a hundredth, which keeps the waits for the steps short.
        panel->inspector().runFollower()->setPauseScale(0.01);
        // The cast is valid because the panel was given a RunInspectorNeighbours just above. The
        // chat is marked as working before the route selects its product.
        static_cast<RunInspectorNeighbours&>(panel->inspector().neighbours()).port.setWorking(fixture.chat.id, true);
        model.setRoute(Route::product(fixture.product.id));
        panel->resize(292, 900);
        panel->show();
    }
    ~RunMotionTest() override
    {
        // Destroyed ahead of the fixture and model it reads from.
        panel.reset();
        kit::Motion::shared().resolveFrom(nullptr);
    }
    [[nodiscard]] RunSection* section() const
    {
        return static_cast<RunSection*>(panel->section(MotionSection::PipelineRun));
    }
    // Counts row widgets whether visible or not, so a folded section passes the negative check
    // only if its rows are gone from the widget tree, not merely hidden.
    [[nodiscard]] bool stepsShown() const { return !section()->findChildren<QWidget*>(u"runNodeRow"_s).isEmpty(); }
    // The steps' rows laid out inside the section (a slow machine lays them out later).
    [[nodiscard]] bool stepsLaidOut() const
    {
        const QList<QWidget*> rows = section()->findChildren<QWidget*>(u"runNodeRow"_s);
        // The empty check is needed because all_of is true for an empty list. Each row's bottom
        // edge must lie within the section: in a section 200 high, a row at y 180 with height 24
        // ends at 204 and fails.
        return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [this](QWidget* row) {
            return row->isVisibleTo(section()) && row->height() > 0
                && row->mapTo(section(), QPoint(0, row->height())).y() <= section()->height();
        });
    }
    void clickChevron() const
    {
        QTest::mouseClick(section()->findChild<QAbstractButton*>(u"runStepsToggle"_s), Qt::LeftButton);
    }
    [[nodiscard]] bool atRest() const
    {
        // Both conditions are needed: before a transition has started, nothing animates although
        // the height may not match the content yet.
        return !kit::heightAnimating(section()) && section()->height() == naturalHeightOf(section());
    }

    SheetModel app;
    AppModel& model;
    RunFixture fixture;
    std::unique_ptr<InspectorPanel> panel;
};

// What each change runs: the kit's ease-out curve (0.25, 0.46)-(0.45, 0.94) or the spring of
// response 0.28 s and damping fraction 0.9, for its time.
void expectRun(const char* what, const std::optional<MotionRun>& run, CurveKind kind, int durationMs)
{
    SCOPED_TRACE(what);
    // Returns from this function when there is no run, which protects the dereferences below.
    ASSERT_TRUE(run.has_value()) << "nothing moves";
    EXPECT_EQ(run->durationMs, durationMs);
    if (kind == CurveKind::EaseOut) {
        EXPECT_EQ(run->curve.type(), QEasingCurve::BezierSpline);
        // Qt lists one cubic segment as its two control points followed by the end point, hence
        // the trailing (1, 1).
        EXPECT_EQ(run->curve.toCubicSpline(),
                  (QList<QPointF>{QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1)}));
        return;
    }
    // A custom curve's type says only that a function computes it, so the samples below are what
    // tie it to the kit's spring.
    EXPECT_EQ(run->curve.type(), QEasingCurve::Custom);
    for (const qreal t : {0.1, 0.25, 0.5, 0.75, 0.9})
        EXPECT_DOUBLE_EQ(run->curve.valueForProgress(t), kit::Animation::springProgress(t)) << t;
    // The spring rises past its halfway point within a third of its run and ends at rest.
    EXPECT_GT(run->curve.valueForProgress(0.33), 0.5);
    // Ending exactly at 1 means the last frame is the target height, with no jump when the
    // animation is removed.
    EXPECT_DOUBLE_EQ(run->curve.valueForProgress(1.0), 1.0);
}

std::optional<MotionRun> runOf(const QVariantAnimation* animation)
{
    // Turns a missing animation into an empty result, so expectRun() fails with a message instead
    // of a null pointer being read.
    if (!animation)
        return std::nullopt;
    return MotionRun{animation->duration(), animation->easingCurve()};
}

TEST_F(InspectorColumnMotionTest, EachChangeOfTheDiffCrossFadesTheColumnAndLandsOnTheLatestState)
{
    withChanges();
    struct Step {
        const char* what;
        // Empty stands for clearing the selection.
        std::optional<size_t> file;
        bool diff;
    };
    // The steps build on one another: the first starts with no diff, the second replaces file 0 by
    // file 1, and the third closes what the second left open.
    const Step steps[] = {{"opening", 0, true}, {"switching", 1, true}, {"closing", std::nullopt, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        panel->inspector().setSelectedChange(step.file ? std::optional(selection(*step.file)) : std::nullopt);
        // Read before anything waits, while the picture of the old look is still there.
        expectRun(step.what, fading(), CurveKind::EaseOut, 250);
        EXPECT_EQ(diffShown(), step.diff) << "the new state is there at once";
        ASSERT_TRUE(faded());
        EXPECT_EQ(diffShown(), step.diff);
        EXPECT_EQ(sectionsShown(), !step.diff);
        if (step.diff)
            EXPECT_EQ(viewer().pathText(), selection(*step.file).change.path);
    }

    // Opened and closed again before the first fading ends: closed, with one fading left.
    panel->inspector().setSelectedChange(selection(0));
    // No wait separates the two changes, so the second arrives during the first fade. A count of 1
    // shows that pictures do not pile up.
    panel->inspector().setSelectedChange(std::nullopt);
    EXPECT_EQ(panel->findChildren<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    ASSERT_TRUE(faded());
    EXPECT_TRUE(sectionsShown());

    // A selection that leaves the diff key as it is moves nothing.
    panel->inspector().setSelectedChange(selection(0));
    ASSERT_TRUE(faded());
    ProductInspector::SelectedChange same = selection(0);
    // Only the branch differs; the file is the same, so the viewer has nothing new to show and no
    // fade may start.
    same.project.branch = u"other"_s;
    panel->inspector().setSelectedChange(same);
    EXPECT_FALSE(panel->diffFading());
    EXPECT_TRUE(diffShown());
}

TEST_F(InspectorColumnMotionTest, AChangeOfTheChangedFileTotalSpringsTheColumnToItsNewHeight)
{
    // The answer is given here rather than through withChanges(), which would wait until the
    // spring was already over.
    ASSERT_EQ(neighbours->inspections.size(), 1u);
    const int before = column()->height();
    neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s, u"b.txt"_s}));
    // The duration comes from the kit's settle animation, so a change to it there does not break
    // this test.
    expectRun("the total", runOf(heightRun(column())), CurveKind::Spring, kit::Animation::settle().durationMs);
    EXPECT_TRUE(panel->section(MotionSection::Changes)->isVisibleTo(panel.get())) << "the new state is there at once";
    EXPECT_FALSE(panel->diffFading()) << "the diff key did not change";
    ASSERT_TRUE(settledHeight(column()));
    EXPECT_GT(column()->height(), before);
    EXPECT_EQ(column()->height(), naturalHeightOf(column()));

    // The same total from a later read moves nothing; a smaller one springs back, and a
    // third total mid-way is where the column lands.
    panel->inspector().setReadPause(0);
    ASSERT_TRUE(waitFor("the next read", [&] { return !neighbours->inspections.empty(); }));
    // Still two files, although b.txt has given way to c.txt: the movement depends on the total,
    // not on which files make it up.
    neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s, u"c.txt"_s}));
    EXPECT_FALSE(kit::heightAnimating(column()));
    ASSERT_TRUE(waitFor("the next read", [&] { return !neighbours->inspections.empty(); }));
    // The total drops from two to one, so this time the column must move.
    neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s}));
    EXPECT_TRUE(kit::heightAnimating(column()));
    ASSERT_TRUE(waitFor("the next read", [&] { return !neighbours->inspections.empty(); }));
    // Restored before the last answer, so that no further read comes in while the column settles.
    panel->inspector().setReadPause(1000 * 3600);
    neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s}));
    ASSERT_TRUE(settledHeight(column()));
    EXPECT_EQ(static_cast<ChangesSection*>(panel->section(MotionSection::Changes))->rowButtons().size(), 4u);
    EXPECT_EQ(column()->height(), naturalHeightOf(column()));
}

TEST_F(InspectorColumnMotionTest, WithMotionReducedTheColumnChangesAtOnce)
{
    withChanges();
    // Set once the column has its two files and is at rest, so the changes that follow are the
    // ones made under reduced motion.
    kit::Motion::shared().resolveFrom(std::make_unique<StillMotionDesktop>());
    panel->inspector().setSelectedChange(selection(0));
    EXPECT_FALSE(panel->diffFading());
    EXPECT_TRUE(diffShown());
    panel->inspector().setSelectedChange(std::nullopt);
    panel->inspector().setReadPause(0);
    ASSERT_TRUE(waitFor("the next read", [&] { return !neighbours->inspections.empty(); }));
    // Going from two files to one would start a spring under normal motion; here the new height
    // must apply immediately.
    neighbours->answerInspection(snapshotOf(u"/w/app"_s, {u"a.txt"_s}));
    EXPECT_FALSE(kit::heightAnimating(column()));
    EXPECT_TRUE(sectionsShown());
}

TEST_F(SkillsMotionTest, OpeningAndClosingEaseTheSectionToItsFullHeight)
{
    // Measured before the first click and used as the reference for both later closings.
    const int closed = section->height();
    open();
    expectRun("opening", runOf(heightRun(section)), CurveKind::EaseOut, 250);
    EXPECT_TRUE(section->bodyFrame()->isVisibleTo(section)) << "the new state is there at once";
    ASSERT_TRUE(waitFor("the section open at full height", [&] { return atFullHeight(); }));
    // A loose lower bound that proves the body takes up real space: with 40 closed and a body hint
    // of 200, the open section must exceed 140. The exact height was already compared in
    // atFullHeight().
    EXPECT_GT(section->height(), closed + section->bodyFrame()->sizeHint().height() / 2);
    EXPECT_EQ(section->body()->rows().size(), 2u);

    clickChevron();
    expectRun("closing", runOf(heightRun(section)), CurveKind::EaseOut, 250);
    // The body is hidden at the start of closing, while the section's height is still on its way
    // down.
    EXPECT_FALSE(section->bodyFrame()->isVisibleTo(section));
    ASSERT_TRUE(waitFor("the section closed", [&] { return atFullHeight(); }));
    EXPECT_EQ(section->height(), closed);

    // Opened and closed again before the opening ends: closed, at the header's height.
    clickChevron();
    // Confirms that the opening is under way; otherwise the next click would test an ordinary
    // close and not an interrupted one.
    ASSERT_TRUE(kit::heightAnimating(section));
    clickChevron();
    EXPECT_FALSE(section->state().expanded());
    ASSERT_TRUE(waitFor("the section closed", [&] { return atFullHeight(); }));
    EXPECT_EQ(section->height(), closed);
    EXPECT_FALSE(section->bodyFrame()->isVisibleTo(section));

    // Whatever flips it moves it, not only the chevron.
    section->state().toggle();
    EXPECT_TRUE(kit::heightAnimating(section));
    ASSERT_TRUE(waitFor("the section open at full height", [&] { return atFullHeight(); }));
    EXPECT_TRUE(section->bodyFrame()->isVisibleTo(section));
}

TEST_F(RunMotionTest, FoldingTheStepsEasesTheSectionAndLandsOnTheLatestState)
{
    ASSERT_TRUE(waitFor("the run's steps", [&] { return section()->isVisibleTo(panel.get()) && stepsShown(); }));
    // The steps can exist before they have their final geometry. Recording the height too early
    // would give a value that the comparison after unfolding could not match.
    ASSERT_TRUE(waitFor("the section at rest with its steps laid out", [&] { return atRest() && stepsLaidOut(); }));
    const int expanded = section()->height();

    clickChevron();
    expectRun("folding", runOf(heightRun(section())), CurveKind::EaseOut, 250);
    EXPECT_FALSE(section()->expanded());
    EXPECT_FALSE(stepsShown()) << "the new state is there at once";
    ASSERT_TRUE(waitFor("the section folded", [&] { return atRest(); }));
    EXPECT_LT(section()->height(), expanded);

    // Unfolded and folded again before the first ends: folded.
    clickChevron();
    // As in the skills test, the second click counts as an interruption only if the first is still
    // moving.
    ASSERT_TRUE(kit::heightAnimating(section()));
    clickChevron();
    ASSERT_TRUE(waitFor("the section folded", [&] { return atRest(); }));
    EXPECT_FALSE(section()->expanded());
    EXPECT_FALSE(stepsShown());

    clickChevron();
    expectRun("unfolding", runOf(heightRun(section())), CurveKind::EaseOut, 250);
    ASSERT_TRUE(waitFor("the section unfolded", [&] { return atRest(); }));
    EXPECT_TRUE(stepsShown());
    // Unfolding must restore the height recorded at the start, so a fold and unfold leaves no
    // difference behind.
    EXPECT_EQ(section()->height(), expanded);
}

} // namespace
} // namespace orvane::test
