/*
 * Drives a real AutomationsScreen over a fixture store and reads its waiting panel back through
 * widgets, transitions and recorded calls. Tests add or update runs in the store and check the
 * panel straight after, so it has to take a change up at once. Button clicks end in a recorder
 * whose answers the test gives by hand. Helpers read duration and curve from a transition at its
 * start, while the resting state is waited for.
 */
#include "ListTestSupport.h"

#include "../detail/DetailTestSupport.h"

#include "automations/views/detail/AutomationRunRow.h"
#include "automations/views/list/AutomationsScreen.h"
#include "automations/views/list/WaitingRunRow.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/Transitions.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

// The "Waiting for you" panel: each waiting run as a run row with its own buttons, kept by the
// run's id, and the panel easing as its runs change.

using namespace Qt::StringLiterals;

namespace orvane::test::automationslist {
namespace waitingpanel {

using State = AutomationRun::State;
using Result = AutomationRun::Result;
using Action = RunRowRules::Action;

// Reports reduced motion whatever the desktop says; once handed to Motion::resolveFrom, later
// panel changes must come without easing.
class WaitingStillDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

struct WaitingEase {
    int durationMs = 0;
    QEasingCurve curve;
};

// The search by object name stops at direct children, so a transition of a widget deeper in the
// panel is not taken for the panel's own. Whether the animation still runs is not looked at.
std::optional<WaitingEase> waitingHeightEase(const QWidget* container)
{
    QObject* transition = container->findChild<QObject*>(u"kit.heightTransition"_s, Qt::FindDirectChildrenOnly);
    auto* run = transition ? transition->findChild<QVariantAnimation*>() : nullptr;
    if (!run)
        return std::nullopt;
    return WaitingEase{run->duration(), run->easingCurve()};
}

// A fade in lives in the widget's graphics effect. Its value must also be running, so an effect
// that outlasts its fade reads as no fade.
std::optional<WaitingEase> waitingFadeIn(const QWidget* widget)
{
    QGraphicsEffect* effect = widget->graphicsEffect();
    auto* value = effect ? effect->findChild<kit::EasedValue*>() : nullptr;
    if (!value || !value->running())
        return std::nullopt;
    return WaitingEase{value->durationMs(), value->curve()};
}

// Expects the panel's parent: the panel itself is hidden at once, and what fades is a picture of
// it placed among the parent's direct children.
std::optional<WaitingEase> waitingFadeOut(const QWidget* parent)
{
    auto* picture = parent->findChild<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly);
    auto* value = picture ? picture->findChild<kit::EasedValue*>() : nullptr;
    if (!value)
        return std::nullopt;
    return WaitingEase{value->durationMs(), value->curve()};
}

// The fatal check on an empty ease leaves this helper before the optional is read, but the calling
// test goes on.
void expectWaitingEase(const char* what, const std::optional<WaitingEase>& ease, int durationMs)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(ease.has_value()) << "nothing moves";
    EXPECT_EQ(ease->durationMs, durationMs);
    EXPECT_EQ(ease->curve.type(), QEasingCurve::BezierSpline);
    EXPECT_EQ(ease->curve.toCubicSpline(), (QList<QPointF>{QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1)}));
}

// Wrapped text makes a layout's height depend on its width, and then the plain size hint is not
// the height the panel settles at.
int waitingNaturalHeight(const QWidget* container)
{
    QLayout* layout = container->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(container->width())
                                       : layout->totalSizeHint().height();
}

// Null for a row of another kind, such as a WaitingRunRow, so callers first make sure they hold an
// AutomationRunRow.
QAbstractButton* waitingAction(QWidget* row, Action action)
{
    auto* runRow = qobject_cast<AutomationRunRow*>(row);
    return runRow ? qobject_cast<QAbstractButton*>(runRow->actionButton(action)) : nullptr;
}

// Holds one project, product and automation, and the tests add the runs. The automation's name
// contains markup that a row must show literally.
class WaitingPanelTest : public ::testing::Test {
protected:
    WaitingPanelTest()
        : folder(f.project(u"app"_s))
        , product(f.product(u"App"_s, folder))
        , automation(f.automation(product, folder, u"<b>Digest</b> & more"_s))
    {
        kit::Motion::shared().resolveFrom(nullptr);
    }
    ~WaitingPanelTest() override
    {
        // The screen goes before the shared motion setting is reset, so none of its widgets is
        // alive to see that change.
        screen.reset();
        kit::Motion::shared().resolveFrom(nullptr);
    }
    // Called by each test instead of the constructor, so runs can be stored before or after the
    // screen is built. With false, runOperations stays unset and rows are WaitingRunRow instead of
    // AutomationRunRow.
    void show(bool withRunOperations = true)
    {
        AutomationsScreenNeighbours n;
        n.developmentChannel = false;
        if (withRunOperations)
            n.runOperations = operations;
        screen = std::make_unique<AutomationsScreen>(automationScreenSources(*f.model), std::move(n));
        screen->resize(900, 900);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    [[nodiscard]] QWidget* panel() const { return screen->waitingPanel(); }
    // An ended height animation is not enough: the graphics effect must be gone too, and a visible
    // panel must have the height its layout asks for. A hidden panel is exempt from the height
    // check.
    [[nodiscard]] bool panelAtRest() const
    {
        return waitFor("the panel at rest", [this] {
            return !kit::heightAnimating(panel()) && panel()->graphicsEffect() == nullptr
                   && (panel()->isHidden() || panel()->height() == waitingNaturalHeight(panel()));
        });
    }
    [[nodiscard]] bool faded() const
    {
        return waitFor("the panel's picture gone", [this] { return !screen->findChild<kit::VanishingPicture*>(); });
    }

    // The declaration order matters: folder, product and automation are made from f, and the
    // screen, declared last, is destroyed before the model it shows.
    ListFixture f{u"waitingpanel"_s};
    Project folder;
    Product product;
    Automation automation;
    std::shared_ptr<detailtest::RecordingNeighbours> operations = std::make_shared<detailtest::RecordingNeighbours>();
    std::unique_ptr<AutomationsScreen> screen;
};

TEST_F(WaitingPanelTest, EachWaitingRunIsARunRowWithItsNameAndItsOwnButtons)
{
    const AutomationRun waiting = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-600));
    const AutomationRun changes = f.run(automation, State::Finished, Result::Changes, f.clockNow.addSecs(-60));
    show();

    auto* row = qobject_cast<AutomationRunRow*>(screen->waitingRow(waiting.id));
    ASSERT_NE(row, nullptr);
    auto* name = row->findChild<QLabel*>(u"automationRunRow.name"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isHidden()) << "the row names its automation";
    EXPECT_EQ(name->text(), u"<b>Digest</b> & more"_s);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->shownActions(), (std::vector{Action::Start, Action::Skip}));
    auto* start = qobject_cast<kit::OrvaneButton*>(row->actionButton(Action::Start));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), u"Start now"_s);
    EXPECT_EQ(start->role(), kit::ButtonRole::Primary);
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(waitingAction(row, Action::Skip), Qt::LeftButton);
    const QString id = waiting.id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(operations->calls, (QStringList{u"approve "_s + id, u"skip "_s + id}));
    EXPECT_NE(f.model->route(), Route::automation(automation.id)) << "the row acts, it does not open the automation";

    // Changes whose copy is gone: "Done", the conversation and "Discard changes".
    auto* changed = qobject_cast<AutomationRunRow*>(screen->waitingRow(changes.id));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->shownActions(), (std::vector{Action::MarkHandled, Action::Open, Action::Discard}));
    QTest::mouseClick(waitingAction(changed, Action::Open), Qt::LeftButton);
    EXPECT_EQ(operations->calls.last(), u"open "_s + changes.id.toString(QUuid::WithoutBraces));
}

TEST_F(WaitingPanelTest, RowsAreKeptByRunSoWorkingAndTheProblemSurviveARefresh)
{
    const AutomationRun changes = f.run(automation, State::Finished, Result::Changes, f.clockNow.addSecs(-60));
    show();
    auto* row = qobject_cast<AutomationRunRow*>(screen->waitingRow(changes.id));
    ASSERT_NE(row, nullptr);

    QTest::mouseClick(waitingAction(row, Action::MarkHandled), Qt::LeftButton);
    // The recorder holds its answer back until answer() is called, which keeps the row working
    // through the refreshes below.
    EXPECT_EQ(operations->calls.last(), u"handled"_s);
    ASSERT_TRUE(row->working());
    // Another run comes to wait, and this one changes in the store: the same row, still working.
    const AutomationRun newer = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-5));
    f.store().updateRun(changes.id, [](AutomationRun& r) { r.summary = u"Tidied three files"_s; });
    // Comparing pointers shows that the widget itself was kept; a rebuilt row with the same
    // content would fail here.
    EXPECT_EQ(screen->waitingRow(changes.id), row);
    EXPECT_TRUE(row->working());
    EXPECT_FALSE(row->actionButton(Action::MarkHandled)->isEnabled());
    EXPECT_EQ(row->findChild<QLabel*>(u"automationRunRow.detail"_s)->text(), u"Tidied three files"_s);

    operations->answer(u"Something else is being done with this copy right now."_s);
    EXPECT_FALSE(row->working());
    f.store().updateRun(newer.id, [](AutomationRun& r) { r.state = State::Skipped; });
    EXPECT_EQ(screen->waitingRow(changes.id), row);
    EXPECT_EQ(row->problem(), std::optional(u"Something else is being done with this copy right now."_s));

    // A row gone before its answer: the answer does nothing.
    QTest::mouseClick(waitingAction(row, Action::MarkHandled), Qt::LeftButton);
    f.store().markRunDiscarded(changes.id);
    EXPECT_EQ(screen->waitingRow(changes.id), nullptr);
    // Runs the deletions Qt has queued, so a row released with deleteLater() is really destroyed
    // before the late answer comes in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    operations->answer(u"late"_s);
    EXPECT_TRUE(panel()->isHidden());
}

TEST_F(WaitingPanelTest, WithoutRunOperationsARowOnlyOpensItsAutomation)
{
    const AutomationRun waiting = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-60));
    show(false);
    auto* row = qobject_cast<WaitingRunRow*>(screen->waitingRow(waiting.id));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(f.model->route(), Route::automation(automation.id));
}

TEST_F(WaitingPanelTest, ThePanelEasesAsItsRunsChangeAndFadesOutWithTheLast)
{
    show();
    ASSERT_TRUE(panel()->isHidden());

    const AutomationRun first = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-600));
    EXPECT_FALSE(panel()->isHidden()) << "the panel is there at once";
    ASSERT_NE(screen->waitingRow(first.id), nullptr);
    expectWaitingEase("coming: growing", waitingHeightEase(panel()), 250);
    expectWaitingEase("coming: fading in", waitingFadeIn(panel()), 250);
    ASSERT_TRUE(panelAtRest());
    // The settled height of one row is the measure for both later steps: greater with two rows,
    // and exactly this again after one leaves.
    const int one = panel()->height();

    const AutomationRun second = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-60));
    expectWaitingEase("another run", waitingHeightEase(panel()), 250);
    ASSERT_TRUE(panelAtRest());
    EXPECT_GT(panel()->height(), one);

    // The same runs again: nothing moves.
    f.store().updateRun(second.id, [](AutomationRun& r) { r.note = u"noted"_s; });
    // A changed note leaves the set of waiting runs as it was, so this refresh must not start an
    // easing.
    EXPECT_FALSE(kit::heightAnimating(panel()));

    f.store().updateRun(second.id, [](AutomationRun& r) { r.state = State::Skipped; });
    expectWaitingEase("a run gone", waitingHeightEase(panel()), 250);
    ASSERT_TRUE(panelAtRest());
    EXPECT_EQ(panel()->height(), one);

    f.store().updateRun(first.id, [](AutomationRun& r) { r.state = State::Skipped; });
    EXPECT_TRUE(panel()->isHidden()) << "the panel is gone at once";
    expectWaitingEase("going", waitingFadeOut(panel()->parentWidget()), 250);
    ASSERT_TRUE(faded());

    // Coming and going again before the coming ends: gone.
    const AutomationRun third = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-30));
    // Makes sure the growth is still under way; skipping the run after its end would only repeat
    // the case above.
    ASSERT_TRUE(kit::heightAnimating(panel()));
    f.store().updateRun(third.id, [](AutomationRun& r) { r.state = State::Skipped; });
    EXPECT_TRUE(panel()->isHidden());
    ASSERT_TRUE(faded());
    // The interrupted growth must not bring the panel back or leave an effect on it once its time
    // is up, hence the second look at isHidden().
    ASSERT_TRUE(panelAtRest());
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(screen->waitingRow(third.id), nullptr);
}

TEST_F(WaitingPanelTest, WithMotionReducedThePanelChangesAtOnce)
{
    show();
    // Installed after the screen is shown, so the setting has to be honoured at each later change
    // and not just when the panel is built.
    kit::Motion::shared().resolveFrom(std::make_unique<WaitingStillDesktop>());
    const AutomationRun first = f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-600));
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_FALSE(kit::heightAnimating(panel()));
    EXPECT_EQ(panel()->graphicsEffect(), nullptr);
    f.run(automation, State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-60));
    EXPECT_FALSE(kit::heightAnimating(panel()));
    // The first skip leaves one row and the second empties the panel, so it shrinks and vanishes
    // within this loop, without leaving a fading picture.
    for (const AutomationRun& run : f.store().runs(automation.id))
        f.store().updateRun(run.id, [](AutomationRun& r) { r.state = State::Skipped; });
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(screen->findChild<kit::VanishingPicture*>(), nullptr);
    EXPECT_EQ(screen->waitingRow(first.id), nullptr);
}

} // namespace waitingpanel
} // namespace orvane::test::automationslist
