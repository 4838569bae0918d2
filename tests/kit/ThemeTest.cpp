/*
 * Checks the colours, fonts, light and dark switching and animation curves that the widgets share.
 * The value tests compare fixed tables with what the accessors return. The switching tests hand a
 * fake desktop source to the shared Theme or Motion object, change the fake through a kept pointer
 * and read the result straight after. Both objects outlive a test, so these tests end by putting
 * them into a known state.
 */
#include "kit/Motion.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using kit::ColorScheme;
using kit::ThemeColor;

struct ThemeColorCase {
    const char* name;
    // A pointer to the accessor, so the colour is fetched when the row is checked and not when the
    // table is built.
    const ThemeColor& (*color)();
    QColor light;
    QColor dark;
};

// Unpacks red, green and blue from the high byte down: 0x4B7510 gives 75, 117 and 16. Opacity goes
// from 0 to 1 and passes through float, as QColor takes it, so that expected and actual colours
// round alike.
QColor rgbaOf(quint32 rgb, double opacity)
{
    QColor c((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    c.setAlphaF(float(opacity));
    return c;
}

TEST(Theme, ColoursResolvePerScheme)
{
    namespace c = kit::colors;
    const ThemeColorCase cases[] = {
        {"textFaint", &c::textFaint, rgbaOf(0x7C7C84, 1), rgbaOf(0x7C7C83, 1)},
        {"terminalField", &c::terminalField, rgbaOf(0x1A1A1C, 1), rgbaOf(0x111112, 1)},
        {"terminalText", &c::terminalText, rgbaOf(0xD5D5DA, 1), rgbaOf(0xD5D5DA, 1)},
        {"brandLime", &c::brandLime, rgbaOf(0xC7F183, 1), rgbaOf(0xC7F183, 1)},
        {"hoverFill", &c::hoverFill, rgbaOf(0, 0.045), rgbaOf(0xFFFFFF, 0.055)},
        {"lineStrong", &c::lineStrong, rgbaOf(0, 0.14), rgbaOf(0xFFFFFF, 0.13)},
        {"accent", &c::accent, rgbaOf(0x4B7510, 1), rgbaOf(0xB4E76D, 1)},
        {"accentSelection", &c::accentSelection, rgbaOf(0x4B7510, 0.13), rgbaOf(0xC7F183, 0.15)},
        {"onAccent", &c::onAccent, rgbaOf(0xFFFFFF, 1), rgbaOf(0x16291C, 1)},
        {"floatingPanel", &c::floatingPanel, rgbaOf(0xFFFFFF, 1), rgbaOf(0x2E2E31, 1)},
        {"problemWash", &c::problemWash, rgbaOf(0xA83B36, 0.09), rgbaOf(0xEF7770, 0.12)},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.color().resolved(ColorScheme::Light), row.light) << row.name;
        EXPECT_EQ(row.color().resolved(ColorScheme::Dark), row.dark) << row.name;
    }
}

TEST(Theme, ShadowTintIsHalfGreyOnLightAndBlackOnDark)
{
    // The given opacity is used whole on dark and halved on light: 0.07 becomes 0.035. Zero must
    // stay fully transparent in both schemes.
    const ThemeColor tint = ThemeColor::shadowTint(0.07);
    EXPECT_EQ(tint.light, rgbaOf(0x2B2B2E, 0.035));
    EXPECT_EQ(tint.dark, rgbaOf(0, 0.07));
    EXPECT_EQ(ThemeColor::shadowTint(0).light.alpha(), 0);
    EXPECT_EQ(ThemeColor::shadowTint(0).dark.alpha(), 0);
}

TEST(Theme, FontsAreLogicalPixelsAndTwinsMatch)
{
    namespace f = kit::fonts;
    EXPECT_EQ(f::bodyText().pixelSize(), 13);
    EXPECT_EQ(f::screenTitle().pixelSize(), 24);
    EXPECT_EQ(f::rowTitle().weight(), QFont::Medium);
    // At 96 dots per inch a pixel is 0.75 points, so 11.5 pixels are 8.625 points. The size is
    // compared in points because QFont holds pixel sizes as whole numbers.
    EXPECT_DOUBLE_EQ(f::chipLabel().pointSizeF(), 11.5 * 0.75);
    EXPECT_EQ(f::editorTitle(), f::cardTitle());
    EXPECT_EQ(f::chipLabel(), f::label());
    EXPECT_EQ(f::badge(), f::eyebrow());
    EXPECT_NE(f::badge(), f::tag());
}

TEST(Theme, EyebrowIsUpperCaseTrackedAndPlain)
{
    kit::Eyebrow eyebrow(QStringLiteral("<b>Recent</b> runs"), kit::colors::textFaint());
    EXPECT_EQ(eyebrow.font().capitalization(), QFont::AllUppercase);
    EXPECT_NEAR(eyebrow.font().letterSpacing(), 0.72, 0.02);
    EXPECT_EQ(eyebrow.font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(eyebrow.textFormat(), Qt::PlainText);
}

class FakeSchemeSource final : public kit::SystemSchemeSource {
public:
    ColorScheme value = ColorScheme::Light;
    [[nodiscard]] ColorScheme scheme() const override { return value; }
    // Emits changed() even when the value stays the same, which lets a test send a notice that
    // brings nothing new.
    void flip(ColorScheme next)
    {
        value = next;
        emit changed();
    }
};

TEST(Theme, SystemAppearanceFollowsTheDesktopAndTheSettingOverrides)
{
    kit::Theme& theme = kit::Theme::shared();
    auto source = std::make_unique<FakeSchemeSource>();
    // Taken before the move: the theme owns the source from then on, and the test keeps this
    // pointer to flip it.
    FakeSchemeSource* desktop = source.get();
    theme.setSystemSource(std::move(source));
    theme.setAppearance(AppAppearance::System);
    theme.applyTo(*qApp);
    ASSERT_EQ(theme.scheme(), ColorScheme::Light);
    // Attached after the setup, so changes made while reaching the Light starting point are not
    // counted.
    QSignalSpy changes(&theme, &kit::Theme::schemeChanged);

    desktop->flip(ColorScheme::Dark);
    EXPECT_EQ(theme.scheme(), ColorScheme::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), kit::colors::field().dark);
    EXPECT_EQ(kit::colors::textPrimary().now(), kit::colors::textPrimary().dark);

    theme.setAppearance(AppAppearance::Light);
    EXPECT_EQ(theme.scheme(), ColorScheme::Light);
    // The fake is already Dark, but it still signals. With the setting on Light the theme has to
    // ignore that.
    desktop->flip(ColorScheme::Dark);
    EXPECT_EQ(theme.scheme(), ColorScheme::Light);
    theme.setAppearance(AppAppearance::Dark);
    EXPECT_EQ(theme.scheme(), ColorScheme::Dark);
    // The three are the desktop going Dark, the setting going Light and the setting going Dark.
    // The flip under the Light setting must not add a fourth.
    EXPECT_EQ(changes.count(), 3);
    theme.setAppearance(AppAppearance::Light);
}

class FakeMotionSource final : public kit::ReduceMotionSource {
public:
    bool reduce = false;
    [[nodiscard]] bool reduceMotion() const override { return reduce; }
    void set(bool value)
    {
        reduce = value;
        emit changed();
    }
};

TEST(Motion, OnByDefaultAndFollowsTheDesktopWhileRunning)
{
    kit::Motion& motion = kit::Motion::shared();
    motion.resolveFrom(nullptr);
    EXPECT_TRUE(motion.enabled());
    auto source = std::make_unique<FakeMotionSource>();
    FakeMotionSource* desktop = source.get();
    // Set directly, with no signal, so the next check passes only if resolveFrom() reads the
    // source's present value. The later set(false) tests the signal path.
    source->reduce = true;
    motion.resolveFrom(std::move(source));
    EXPECT_FALSE(motion.enabled());
    desktop->set(false);
    EXPECT_TRUE(motion.enabled());
    motion.resolveFrom(nullptr);
}

TEST(Motion, SharedCurvesDifferOnlyInLength)
{
    using kit::Animation;
    EXPECT_EQ(Animation::quick().durationMs, 150);
    EXPECT_EQ(Animation::standard().durationMs, 250);
    EXPECT_EQ(Animation::scroll().durationMs, 260);
    EXPECT_EQ(Animation::reveal().durationMs, 280);
    EXPECT_EQ(Animation::slow().durationMs, 340);
    EXPECT_EQ(Animation::pulse().durationMs, 1000);
    for (const Animation& a : {Animation::standard(), Animation::scroll(), Animation::reveal(), Animation::slow()})
        EXPECT_EQ(a.curve, Animation::quick().curve);
    // Ease-out: well past the middle at half time.
    EXPECT_GT(Animation::quick().curve.valueForProgress(0.5), 0.7);
    // Unlike the ease-out curves, the pulse is halfway at half time.
    EXPECT_NEAR(Animation::pulse().curve.valueForProgress(0.5), 0.5, 0.01);
}

TEST(Motion, SettleSpringArrivesWithoutLargeOvershoot)
{
    const kit::Animation settle = kit::Animation::settle();
    EXPECT_DOUBLE_EQ(settle.curve.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(settle.curve.valueForProgress(1), 1);
    double peak = 0;
    // Samples the inside of the curve from 0.01 to 0.99; the ends are checked exactly above. The
    // highest sample may pass the target by less than one percent.
    for (int i = 1; i < 100; ++i)
        peak = std::max(peak, settle.curve.valueForProgress(i / 100.0));
    EXPECT_GT(peak, 0.99);
    EXPECT_LT(peak, 1.01);
    // Close to the target just before the end, so the last step to exactly 1 does not show as a
    // jump.
    EXPECT_GT(settle.curve.valueForProgress(0.99), 0.995);
}

} // namespace
} // namespace orvane::test
