/*
 * Drives the kit's buttons with synthetic mouse, enter and leave events and checks the colours,
 * scale, opacity and clicks that result. The values are mostly read from the buttons' own
 * accessors, with one test rendering to an image. Hover and press ease between 0 and 1, so the
 * tests wait for the end of a change before comparing. Theme and Motion are shared by the whole
 * process, so the fixture sets both before a test and resets the motion source after it.
 */
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "support/TestSupport.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace c = kit::colors;
using kit::ButtonRole;
using kit::OrvaneButton;

// Always asks for reduced motion. Motion takes it by unique_ptr and so owns it from then on.
class ReducedMotion final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

class KitButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Theme::shared().setAppearance(AppAppearance::Light);
        kit::Motion::shared().resolveFrom(nullptr);
    }
    // The shared Motion outlives the test, so a source installed by one test must not stay in
    // place for the next.
    void TearDown() override { kit::Motion::shared().resolveFrom(nullptr); }

    // Sends the event straight to the widget, so the result does not depend on where the real
    // cursor is. Delivery is synchronous, which lets the event live on the stack.
    static void hover(QWidget& w, bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(&w, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&w, &leave);
        }
    }
};

TEST_F(KitButtons, RoleTableAtRestAndUnderThePointer)
{
    // The border has a single column because it is expected to stay the same under the pointer.
    struct Row {
        ButtonRole role;
        QColor restFill, hoverFill, restText, hoverText, border;
    };
    // The values are compared with rgba, so a fill that matches this has zero in its colour
    // channels as well as in its alpha.
    const QColor clear(0, 0, 0, 0);
    const auto L = [](const kit::ThemeColor& t) { return t.light; };
    const Row rows[] = {
        {ButtonRole::Primary, L(c::accent()), L(c::accentStrong()), L(c::onAccent()), L(c::onAccent()), clear},
        {ButtonRole::Secondary, L(c::neutralWash()), L(c::control()), L(c::textSecondary()), L(c::textPrimary()), L(c::lineStrong())},
        {ButtonRole::Quiet, clear, L(c::hoverFill()), L(c::textSecondary()), L(c::textPrimary()), L(c::line())},
        {ButtonRole::Danger, clear, L(c::hoverFill()), L(c::problem()), L(c::problem()), L(c::line())},
    };
    for (const Row& row : rows) {
        OrvaneButton button(QStringLiteral("Merge"), row.role);
        button.show();
        EXPECT_EQ(button.sizeHint().height(), 29);
        EXPECT_EQ(button.look().fill.rgba(), row.restFill.rgba()) << int(row.role);
        EXPECT_EQ(button.look().foreground, row.restText) << int(row.role);
        EXPECT_EQ(button.look().border.rgba(), row.border.rgba()) << int(row.role);
        hover(button, true);
        // The colours ease over the quick animation.
        EXPECT_TRUE(waitFor("hover eased in", [&] { return button.feedback().hover() == 1.0; }));
        // Compared as rgba, with eight bits a channel, because comparing QColor objects also takes
        // in how the colour is stored, and a blended colour may differ there.
        EXPECT_EQ(button.look().fill.rgba(), row.hoverFill.rgba()) << int(row.role);
        EXPECT_EQ(button.look().foreground.rgba(), row.hoverText.rgba()) << int(row.role);
        EXPECT_EQ(button.look().border.rgba(), row.border.rgba()) << int(row.role);
        hover(button, false);
        EXPECT_TRUE(waitFor("hover eased out", [&] { return button.feedback().hover() == 0.0; }));
        EXPECT_EQ(button.look().fill.rgba(), row.restFill.rgba()) << int(row.role);
    }
}

TEST_F(KitButtons, PressShrinksOnlyWithMotionAndQuietGetsNoPressFill)
{
    OrvaneButton primary(QStringLiteral("Go"), ButtonRole::Primary);
    primary.show();
    // The button is held down until the release below, so the press can ease all the way to 1.
    QTest::mousePress(&primary, Qt::LeftButton);
    EXPECT_TRUE(waitFor("pressed", [&] { return primary.feedback().press() == 1.0; }));
    EXPECT_NEAR(primary.look().scale, 0.97, 1e-9);
    EXPECT_EQ(primary.look().fill.rgba(), c::accentStrong().light.rgba());
    QTest::mouseRelease(&primary, Qt::LeftButton);
    EXPECT_TRUE(waitFor("released", [&] { return primary.feedback().press() == 0.0; }));
    EXPECT_EQ(primary.look().scale, 1.0);

    // Pressed but not under the pointer: a quiet button shows no fill.
    OrvaneButton quiet(QStringLiteral("Later"), ButtonRole::Quiet);
    quiet.move(primary.geometry().bottomRight() + QPoint(400, 400));
    quiet.show();
    // Sent explicitly in case the real cursor happens to lie over the place where the window
    // opened.
    hover(quiet, false);
    EXPECT_TRUE(waitFor("quiet not hovered", [&] { return quiet.feedback().hover() == 0.0; }));
    // Emitting the signal alone starts the press feedback without a mouse event, which would bring
    // the pointer along with it.
    emit quiet.pressed();
    EXPECT_TRUE(waitFor("quiet pressed", [&] { return quiet.feedback().press() == 1.0; }));
    EXPECT_EQ(quiet.look().fill.alpha(), 0);

    // Swapped while the primary button already exists, so a live button has to take up the new
    // setting. Only the shrinking stops: the fill still changes to the strong accent.
    kit::Motion::shared().resolveFrom(std::make_unique<ReducedMotion>());
    QTest::mousePress(&primary, Qt::LeftButton);
    EXPECT_TRUE(waitFor("pressed without motion", [&] { return primary.feedback().press() == 1.0; }));
    EXPECT_EQ(primary.look().fill.rgba(), c::accentStrong().light.rgba());
    EXPECT_EQ(primary.look().scale, 1.0);
    QTest::mouseRelease(&primary, Qt::LeftButton);
}

TEST_F(KitButtons, DisabledKeepsItsColoursAtFortyPercent)
{
    OrvaneButton button(QStringLiteral("Merge"), ButtonRole::Primary);
    button.setEnabled(false);
    EXPECT_EQ(button.look().fill, c::accent().light);
    EXPECT_EQ(button.look().foreground, c::onAccent().light);
    EXPECT_DOUBLE_EQ(button.look().opacity, 0.4);
    // The button is never shown, so it has to be given its size by hand.
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32);
    // Starting from transparent, with no render flags to paint the window background, leaves the
    // button's own alpha in the image.
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor middle = image.pixelColor(3, image.height() / 2);
    // An opaque fill at 0.4 opacity gives 255 * 0.4 = 102, and the tolerance allows for rounding.
    EXPECT_NEAR(middle.alpha(), 102, 3);
}

TEST_F(KitButtons, IconButtonTakesClicksAnywhereInItsSquare)
{
    kit::IconButton button(kit::Symbol::XMark, 20, 10, c::textFaint());
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    // In a square of 20 the last pixel is 19, so the two clicks land at opposite corners, far from
    // the glyph in the middle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(19, 19));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(button.foreground(), c::textFaint().light);
    hover(button, true);
    EXPECT_TRUE(waitFor("icon hover", [&] { return button.foreground().rgba() == c::textPrimary().light.rgba(); }));
    EXPECT_EQ(button.fill().rgba(), c::hoverFill().light.rgba());
}

TEST_F(KitButtons, SelectedRowKeepsItsFillUnderThePointer)
{
    kit::RowButton selected(true, 8);
    kit::RowButton plain(false, 8);
    auto* row = new QHBoxLayout(&plain);
    row->addWidget(new QLabel(QStringLiteral("Product")));
    selected.show();
    plain.show();
    EXPECT_EQ(selected.fill().rgba(), c::accentSelection().light.rgba());
    EXPECT_EQ(selected.border().rgba(), c::accentLine().light.rgba());
    hover(selected, true);
    hover(plain, true);
    // Both rows were entered together, so once the plain one has reached its hover fill the
    // selected one has had the same time to change.
    EXPECT_TRUE(waitFor("row hover", [&] { return plain.fill().rgba() == c::hoverFill().light.rgba(); }));
    EXPECT_EQ(selected.fill().rgba(), c::accentSelection().light.rgba());
    EXPECT_EQ(plain.border().alpha(), 0);
    QSignalSpy clicks(&plain, &QAbstractButton::clicked);
    // The last pixel of the row, at the corner opposite its origin.
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(plain.width() - 1, plain.height() - 1));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace orvane::test
