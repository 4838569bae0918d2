/*
 * Drives the detail screen in a real window and reads the easing off the objects that the kit
 * hangs on its widgets. A test fills the store with runs, calls show(), which ends with the runs
 * block at its resting height, then changes the store or clicks. Straight after that it copies
 * duration and curve into a DetailEase, compares them, and checks that the new state already
 * stands. Waiting for the end comes after these checks, because a finished fade takes its helper
 * objects away. The motion setting is shared by the whole process, so the fixture sets it both
 * before and after a test.
 */
#include "DetailTestSupport.h"

#include "automations/views/detail/AutomationDetailScreen.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "kit/Motion.h"
#include "kit/Transitions.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLayout>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <optional>

// How the detail screen and its run rows move: the runs list eases when its runs change, a
// fold opens and closes over 0.28 s, a row's problem line fades in and out. The new state is
// there at once; with motion reduced nothing eases.

using namespace Qt::StringLiterals;

namespace orvane::detailtest {
namespace {

using State = AutomationRun::State;
using Result = AutomationRun::Result;

// Answers that motion is reduced, whatever the desktop says. The last test hands it to the shared
// kit::Motion.
class DetailStillDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

// Duration and curve are copied out as values, so they can still be compared after the animation
// object they came from has gone.
struct DetailEase {
    int durationMs = 0;
    QEasingCurve curve;
};

// Looks for the transition among direct children only, so one that belongs to a nested container
// is not taken for this one. It reads the animation that is there without asking whether it runs;
// kit::heightAnimating answers that.
std::optional<DetailEase> detailHeightEase(const QWidget* container)
{
    QObject* transition = container->findChild<QObject*>(u"kit.heightTransition"_s, Qt::FindDirectChildrenOnly);
    auto* run = transition ? transition->findChild<QVariantAnimation*>() : nullptr;
    if (!run)
        return std::nullopt;
    return DetailEase{run->duration(), run->easingCurve()};
}

// The fading in of a widget that has just come.
std::optional<DetailEase> detailFadeIn(const QWidget* widget)
{
    QGraphicsEffect* effect = widget->graphicsEffect();
    auto* value = effect ? effect->findChild<kit::EasedValue*>() : nullptr;
    // A value that has stopped counts as no fade, so this has to be asked while the widget is
    // still coming in.
    if (!value || !value->running())
        return std::nullopt;
    return DetailEase{value->durationMs(), value->curve()};
}

// The fading out of the picture a widget left in `parent`.
std::optional<DetailEase> detailFadeOut(const QWidget* parent)
{
    // The widget itself is hidden at once, so the fade is looked for on a picture that is a direct
    // child of the parent.
    auto* picture = parent->findChild<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly);
    auto* value = picture ? picture->findChild<kit::EasedValue*>() : nullptr;
    if (!value)
        return std::nullopt;
    return DetailEase{value->durationMs(), value->curve()};
}

void expectDetailEase(const char* what, const std::optional<DetailEase>& ease, int durationMs)
{
    SCOPED_TRACE(what);
    // Stops before the optional is read below when nothing eased. An ASSERT leaves this helper
    // only; the calling test goes on with its next line.
    ASSERT_TRUE(ease.has_value()) << "nothing moves";
    EXPECT_EQ(ease->durationMs, durationMs);
    EXPECT_EQ(ease->curve.type(), QEasingCurve::BezierSpline);
    // One cubic segment: two control points and the end point. The start at (0, 0) is implied and
    // is not part of the list.
    EXPECT_EQ(ease->curve.toCubicSpline(), (QList<QPointF>{QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1)}));
}

int detailNaturalHeight(const QWidget* container)
{
    // The height the layout asks for at the container's present width, or its size hint when
    // height does not depend on width. The container must have a layout, as it is used without a
    // check.
    QLayout* layout = container->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(container->width())
                                       : layout->totalSizeHint().height();
}

class DetailMotionTest : public ::testing::Test {
protected:
    DetailMotionTest()
        : f(u"detail-motion"_s)
        , automation(f.automation())
    {
        // The shared object outlives a test, so the source is set here as well as in the
        // destructor; a test then does not depend on what ran before it.
        kit::Motion::shared().resolveFrom(nullptr);
    }
    ~DetailMotionTest() override
    {
        // The screen goes first, while the model and the words of f that it was built with are
        // still alive.
        screen.reset();
        kit::Motion::shared().resolveFrom(nullptr);
    }
    // Runs that should be there from the start are added before this call. It ends at rest so that
    // any easing seen later, and any height read, comes from the test's own change and not from
    // the first layout.
    void show()
    {
        auto n = std::make_unique<RecordingNeighbours>();
        // The screen takes ownership on the next lines; this pointer is kept to answer its
        // requests and is good only while the screen lives.
        neighbours = n.get();
        AutomationDetailScreen::Options options;
        options.words = &f.words;
        screen = std::make_unique<AutomationDetailScreen>(automationScreenSources(*f.model), automation.id, std::move(n), options);
        screen->resize(900, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(atRest());
    }
    [[nodiscard]] QWidget* runsBlock() const { return screen->findChild<QWidget*>(u"automationDetail.runsBlock"_s); }
    // Both halves are needed: a block that is not animating may still have an old height, and one
    // at the right height may be passing through it.
    [[nodiscard]] bool atRest() const
    {
        return test::waitFor("the runs block at rest", [this] {
            return !kit::heightAnimating(runsBlock()) && runsBlock()->height() == detailNaturalHeight(runsBlock());
        });
    }
    // Finds the button by object name, so it suits a screen with one fold, which is what the tests
    // that call it set up.
    void clickFold() const
    {
        QTest::mouseClick(screen->findChild<QAbstractButton*>(u"automationDetail.foldRow"_s), Qt::LeftButton);
    }

    DetailFixture f;
    Automation automation;
    RecordingNeighbours* neighbours = nullptr;
    std::unique_ptr<AutomationDetailScreen> screen;
};

TEST_F(DetailMotionTest, TheRunsListEasesWhenItsRunsChangeAndNotWhenARunOnlyChangesState)
{
    const AutomationRun first = f.run(automation, State::Finished, Result::Done, 30);
    show();
    const int one = runsBlock()->height();

    // The change is made with the screen already shown. The easing is read on the next line,
    // before the test waits for anything.
    const AutomationRun second = f.run(automation, State::Running, {}, 5);
    expectDetailEase("a new run", detailHeightEase(runsBlock()), 250);
    ASSERT_NE(screen->rowOf(second.id), nullptr) << "the new row is there at once";
    EXPECT_TRUE(screen->rowOf(second.id)->isVisibleTo(screen.get()));
    ASSERT_TRUE(atRest());
    EXPECT_GT(runsBlock()->height(), one);

    // The same runs in another state: nothing eases, the row is the same one.
    AutomationRunRow* row = screen->rowOf(second.id);
    f.store().updateRun(second.id, [](AutomationRun& r) { r.state = State::Failed; });
    EXPECT_FALSE(kit::heightAnimating(runsBlock()));
    // The same pointer means the row was updated in place and not built anew.
    EXPECT_EQ(screen->rowOf(second.id), row);

    EXPECT_NE(screen->rowOf(first.id), nullptr);
}

TEST_F(DetailMotionTest, AFoldOpensAndClosesOverItsOwnTimeAndAQuickOpenThenCloseEndsClosed)
{
    f.run(automation, State::Finished, Result::NoChange, 50);
    f.run(automation, State::Skipped, {}, 40);
    f.run(automation, State::Finished, Result::Done, 30);
    show();
    const QUuid fold = screen->lines().at(1).identity();
    const int closed = runsBlock()->height();

    clickFold();
    expectDetailEase("opening", detailHeightEase(runsBlock()), 280);
    EXPECT_TRUE(screen->foldIsOpen(fold)) << "the fold is open at once";
    ASSERT_TRUE(atRest());
    const int open = runsBlock()->height();
    EXPECT_GT(open, closed);

    clickFold();
    expectDetailEase("closing", detailHeightEase(runsBlock()), 280);
    EXPECT_FALSE(screen->foldIsOpen(fold));
    ASSERT_TRUE(atRest());
    EXPECT_EQ(runsBlock()->height(), closed);

    clickFold();
    ASSERT_TRUE(kit::heightAnimating(runsBlock()));
    // The second click lands while the opening still runs. The block must turn back and come to
    // rest at the closed height, not stay at the open one or somewhere between.
    clickFold();
    EXPECT_FALSE(screen->foldIsOpen(fold));
    ASSERT_TRUE(atRest());
    EXPECT_EQ(runsBlock()->height(), closed);
}

TEST_F(DetailMotionTest, TheProblemLineFadesInAndOut)
{
    // A waiting run with changes and no work copy offers MarkHandled, the button this test
    // presses.
    AutomationRun run = f.run(automation, State::Finished, Result::Changes);
    f.store().updateRun(run.id, [](AutomationRun& r) { r.handoff = AutomationRun::Handoff::Waiting; });
    show();
    AutomationRunRow* row = screen->rowOf(run.id);
    ASSERT_NE(row, nullptr);
    auto* line = row->findChild<QWidget*>(u"automationRunRow.problem"_s);
    ASSERT_NE(line, nullptr);

    QTest::mouseClick(qobject_cast<QAbstractButton*>(row->actionButton(RunRowRules::Action::MarkHandled)), Qt::LeftButton);
    // The click leaves a request with the recording neighbours; the text given here is the refusal
    // that the row shows as its problem.
    neighbours->answer(u"It is still working. Wait for it to finish."_s);
    EXPECT_TRUE(line->isVisibleTo(row)) << "the line is there at once";
    expectDetailEase("coming", detailFadeIn(line), 250);
    // The end of the fade is seen by the effect having been taken off the line.
    ASSERT_TRUE(test::waitFor("the line faded in", [&] { return line->graphicsEffect() == nullptr; }));

    QTest::mouseClick(row->findChild<QAbstractButton*>(u"automationRunRow.dismiss"_s), Qt::LeftButton);
    EXPECT_FALSE(line->isVisibleTo(row)) << "the line is gone at once";
    expectDetailEase("going", detailFadeOut(row), 250);
    ASSERT_TRUE(test::waitFor("the picture gone", [&] { return !row->findChild<kit::VanishingPicture*>(); }));
}

TEST_F(DetailMotionTest, WithMotionReducedEveryChangeLandsAtOnce)
{
    f.run(automation, State::Finished, Result::NoChange, 50);
    f.run(automation, State::Skipped, {}, 40);
    AutomationRun run = f.run(automation, State::Finished, Result::Changes, 30);
    f.store().updateRun(run.id, [](AutomationRun& r) { r.handoff = AutomationRun::Handoff::Waiting; });
    show();
    // Switched after show(), so the widgets already on the screen have to follow the new setting
    // too.
    kit::Motion::shared().resolveFrom(std::make_unique<DetailStillDesktop>());

    const AutomationRun newer = f.run(automation, State::Running, {}, 5);
    // Nothing is waited for here: with motion reduced the change must be complete as soon as the
    // call returns.
    EXPECT_FALSE(kit::heightAnimating(runsBlock()));
    EXPECT_NE(screen->rowOf(newer.id), nullptr);
    clickFold();
    EXPECT_FALSE(kit::heightAnimating(runsBlock()));

    AutomationRunRow* row = screen->rowOf(run.id);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(row->actionButton(RunRowRules::Action::MarkHandled)), Qt::LeftButton);
    neighbours->answer(u"It is still working. Wait for it to finish."_s);
    auto* line = row->findChild<QWidget*>(u"automationRunRow.problem"_s);
    EXPECT_TRUE(line->isVisibleTo(row));
    // No effect here and no picture below: the line comes and goes without the helpers that a fade
    // would use.
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    QTest::mouseClick(row->findChild<QAbstractButton*>(u"automationRunRow.dismiss"_s), Qt::LeftButton);
    EXPECT_FALSE(line->isVisibleTo(row));
    EXPECT_EQ(row->findChild<kit::VanishingPicture*>(), nullptr);
}

} // namespace
} // namespace orvane::detailtest
