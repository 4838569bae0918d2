/*
 * Checks how the kit animates a widget's height, its visibility and single eased numbers, with
 * motion on and with it switched off. The tests share one Motion object, so the fixture resets it
 * around each of them and a test that wants stillness puts its own source in. With motion on, a
 * test starts a change, checks what must be true before the event loop runs again, then waits for
 * the animation to end and checks that no limit, effect or picture is left behind.
 */
#include "kit/Motion.h"
#include "kit/Transitions.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Answers yes whatever the machine's own setting is, so the test with motion off gives the same
// result on any desktop.
class StillDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

class KitTransitions : public ::testing::Test {
protected:
    // With a null source motion is on, and the tests that expect an animation to be running right
    // after the call rely on that.
    void SetUp() override { kit::Motion::shared().resolveFrom(nullptr); }
    // Runs after a failed ASSERT as well, so a StillDesktop cannot stay behind and make the next
    // test's animations end at once.
    void TearDown() override { kit::Motion::shared().resolveFrom(nullptr); }
    static void stillDesktop() { kit::Motion::shared().resolveFrom(std::make_unique<StillDesktop>()); }
};

// A card with a header and a body that folds, under a column that leaves it its natural height.
struct FoldedCard {
    // Stays the first member: card is built with its address, and members are initialised in the
    // order they are declared. The window owns the other widgets as their Qt ancestor, so the
    // plain pointers need no delete.
    QWidget window;
    QWidget* card = new QWidget(&window);
    QLabel* body = new QLabel(QStringLiteral("one\ntwo\nthree\nfour\nfive"), card);

    FoldedCard()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(card);
        // The stretch takes the spare room of the 400 pixel window. Without it the card would be
        // given that room itself, and its height would not match natural().
        column->addStretch(1);
        auto* inside = new QVBoxLayout(card);
        inside->addWidget(new QLabel(QStringLiteral("header"), card));
        inside->addWidget(body);
        // Hidden before the window shows, so it stays hidden then. A layout leaves hidden widgets
        // out, so the card starts at the height of its header alone.
        body->hide();
        window.resize(300, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The hint follows the content as soon as the body is shown or hidden, while height() changes
    // only when the layout or the animation resizes the card.
    [[nodiscard]] int natural() const { return card->sizeHint().height(); }
    [[nodiscard]] int vanishing() const { return int(window.findChildren<kit::VanishingPicture*>().size()); }
};

TEST_F(KitTransitions, WithMotionOffEveryChangeIsAtOnce)
{
    stillDesktop();
    FoldedCard f;
    ASSERT_TRUE(orvane::test::waitFor("f.card->height() == f.natural()", [&] { return f.card->height() == f.natural(); }, std::chrono::milliseconds(5000)));
    kit::animateHeight(f.card, kit::Animation::reveal(), [&] { f.body->show(); });
    EXPECT_FALSE(kit::heightAnimating(f.card));
    // QWIDGETSIZE_MAX is Qt's value for "no maximum", so the card is left without a limit.
    EXPECT_EQ(f.card->maximumHeight(), QWIDGETSIZE_MAX);

    QLabel* mark = new QLabel(QStringLiteral("3"), &f.window);
    mark->show();
    kit::setVisibleAnimated(mark, false, kit::Animation::standard(), kit::Appearance::ScaleAndFade);
    EXPECT_TRUE(mark->isHidden());
    EXPECT_EQ(f.vanishing(), 0);
    kit::setVisibleAnimated(mark, true, kit::Animation::standard(), kit::Appearance::ScaleAndFade);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->graphicsEffect(), nullptr);

    kit::EasedValue hover(0);
    hover.animateTo(1, kit::Animation::quick());
    EXPECT_EQ(hover.value(), 1.0);
    EXPECT_FALSE(hover.running());
}

TEST_F(KitTransitions, AFoldEasesToTheHeightOfItsContentAndGivesTheLayoutItsSayBack)
{
    FoldedCard f;
    ASSERT_TRUE(orvane::test::waitFor("f.card->height() == f.natural()", [&] { return f.card->height() == f.natural(); }, std::chrono::milliseconds(5000)));
    const int closed = f.card->height();
    kit::animateHeight(f.card, kit::Animation::reveal(), [&] { f.body->show(); });
    // The content is there at once; only the card's height is on its way.
    EXPECT_TRUE(f.body->isVisibleTo(f.card));
    EXPECT_TRUE(kit::heightAnimating(f.card));
    // The limit starts at the old height. Otherwise the layout could give the card its full new
    // height before the first step of the animation.
    EXPECT_EQ(f.card->maximumHeight(), closed);
    const int open = f.natural();
    ASSERT_GT(open, closed);
    ASSERT_TRUE(orvane::test::waitFor("!kit::heightAnimating(f.card)", [&] { return !kit::heightAnimating(f.card); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(f.card->maximumHeight(), QWIDGETSIZE_MAX);
    // The end of the animation only lifts the limit; the layout may resize the card in a later
    // event, hence a second wait.
    ASSERT_TRUE(orvane::test::waitFor("f.card->height() == open", [&] { return (f.card->height()) == (open); }, std::chrono::milliseconds(5000))) << f.card->height();

    // Folding again half-way through starts from where it is and lands closed.
    kit::animateHeight(f.card, kit::Animation::settle(), [&] { f.body->hide(); });
    // No events run between these three calls, so each takes over from the one before, and the
    // last decides the height it lands on.
    kit::animateHeight(f.card, kit::Animation::settle(), [&] { f.body->show(); });
    kit::animateHeight(f.card, kit::Animation::settle(), [&] { f.body->hide(); });
    ASSERT_TRUE(orvane::test::waitFor("!kit::heightAnimating(f.card)", [&] { return !kit::heightAnimating(f.card); }, std::chrono::milliseconds(10000)));
    ASSERT_TRUE(orvane::test::waitFor("f.card->height() == closed", [&] { return (f.card->height()) == (closed); }, std::chrono::milliseconds(5000))) << f.card->height();
    EXPECT_EQ(f.card->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
}

TEST_F(KitTransitions, AMarkComesAndGoesAtOnceWhileItsPictureFades)
{
    FoldedCard f;
    QLabel* mark = new QLabel(QStringLiteral("1"), &f.window);
    mark->hide();
    kit::setVisibleAnimated(mark, true, kit::Animation::standard(), kit::Appearance::ScaleAndFade);
    EXPECT_FALSE(mark->isHidden());
    // The effect sits on the live widget while it fades in and has to go afterwards, or every
    // later paint would still pass through it.
    EXPECT_NE(mark->graphicsEffect(), nullptr);
    ASSERT_TRUE(orvane::test::waitFor("mark->graphicsEffect() == nullptr", [&] { return mark->graphicsEffect() == nullptr; }, std::chrono::milliseconds(10000)));

    kit::setVisibleAnimated(mark, false, kit::Animation::standard(), kit::Appearance::ScaleAndFade);
    EXPECT_TRUE(mark->isHidden());
    // A hidden widget paints nothing, so the fading out is done by a separate picture, which goes
    // away by itself.
    EXPECT_EQ(f.vanishing(), 1);
    ASSERT_TRUE(orvane::test::waitFor("f.vanishing() == 0", [&] { return (f.vanishing()) == (0); }, std::chrono::milliseconds(10000))) << f.vanishing();
    // Hidden again: nothing to fade.
    kit::setVisibleAnimated(mark, false, kit::Animation::standard());
    EXPECT_EQ(f.vanishing(), 0);
}

TEST_F(KitTransitions, AMarkHiddenBeforeItsParentFirstShowsStaysHidden)
{
    QWidget parent;
    auto* mark = new QLabel(QStringLiteral("0"), &parent);
    // The parent is not shown yet, so isVisible() is false for the mark although nobody hid it.
    // The call still has to hide it explicitly, or parent.show() would bring it up.
    kit::setVisibleAnimated(mark, false, kit::Animation::standard(), kit::Appearance::ScaleAndFade);
    parent.show();
    EXPECT_TRUE(mark->isHidden());
}

TEST_F(KitTransitions, AnEasedValueRunsOnTheCurveAndLengthItIsGiven)
{
    kit::EasedValue hover(0);
    hover.animateTo(1, kit::Animation::quick());
    EXPECT_TRUE(hover.running());
    EXPECT_EQ(hover.durationMs(), 150);
    const QList<QPointF> points = hover.curve().toCubicSpline();
    // Qt gives three points for each Bezier segment, two control points and the end, with the
    // start at (0, 0) left out. Three points therefore mean a single segment.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0], QPointF(0.25, 0.46));
    EXPECT_EQ(points[1], QPointF(0.45, 0.94));
    EXPECT_EQ(points[2], QPointF(1, 1));
    ASSERT_TRUE(orvane::test::waitFor("!hover.running()", [&] { return !hover.running(); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(hover.value(), 1.0);

    // The spring lands on its target too.
    hover.animateTo(0, kit::Animation::settle());
    EXPECT_EQ(hover.curve().type(), QEasingCurve::Custom);
    ASSERT_TRUE(orvane::test::waitFor("!hover.running()", [&] { return !hover.running(); }, std::chrono::milliseconds(10000)));
    // Compared exactly: the run has to finish on the target itself, not on a last sample close to
    // it.
    EXPECT_EQ(hover.value(), 0.0);
}

} // namespace
} // namespace orvane::test
