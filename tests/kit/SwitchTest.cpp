/*
 * Drives a real switch widget through clicks, quiet value changes and a text label, then reads
 * back its checked state, size hint and knob position, which runs from 0.0 at off to 1.0 at on.
 * The fixture returns the process-wide motion setting to its default around every case, because
 * the last case replaces it with a source that asks for reduced motion.
 */
#include "kit/Motion.h"
#include "kit/Switch.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class StillSwitchDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

class KitSwitch : public ::testing::Test {
protected:
    void SetUp() override { kit::Motion::shared().resolveFrom(nullptr); }
    // Also drops the source a case has installed, so reduced motion does not leak into later tests
    // of the same process.
    void TearDown() override { kit::Motion::shared().resolveFrom(nullptr); }
};

TEST_F(KitSwitch, AClickTurnsItAndTheKnobEasesAcross)
{
    kit::Switch toggle;
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    ASSERT_EQ(toggled.size(), 1);
    ASSERT_TRUE(waitFor("the knob to reach on", [&] { return toggle.knob() == 1.0; }, std::chrono::seconds(5)));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());
    ASSERT_TRUE(waitFor("the knob back at off", [&] { return toggle.knob() == 0.0; }, std::chrono::seconds(5)));
}

TEST_F(KitSwitch, AValueShownOrSetQuietlyMovesTheKnobAndTellsNobody)
{
    kit::Switch toggle;
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    toggle.showValue(true);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggle.knob(), 1.0) << "a shown value is drawn at rest";
    {
        // Signals stay blocked only to the end of this scope. The knob must still travel back, so
        // its movement cannot depend on toggled being delivered.
        const QSignalBlocker quiet(&toggle);
        toggle.setChecked(false);
    }
    ASSERT_TRUE(waitFor("the knob to follow a quiet change", [&] { return toggle.knob() == 0.0; }, std::chrono::seconds(5)));
    EXPECT_TRUE(toggled.isEmpty());
}

TEST_F(KitSwitch, ItsTextStandsAfterTheTrackAndWidensIt)
{
    kit::Switch bare;
    EXPECT_EQ(bare.sizeHint(), QSize(kit::Switch::kTrackWidth, kit::Switch::kTrackHeight));
    kit::Switch labelled;
    labelled.setText(QStringLiteral("<b>On</b>"));
    EXPECT_GT(labelled.sizeHint().width(), kit::Switch::kTrackWidth + QFontMetrics(labelled.font()).horizontalAdvance(QStringLiteral("On")));
    EXPECT_EQ(labelled.text(), QStringLiteral("<b>On</b>")) << "drawn as written";
}

TEST_F(KitSwitch, WithMotionReducedItLandsAtOnce)
{
    kit::Motion::shared().resolveFrom(std::make_unique<StillSwitchDesktop>());
    kit::Switch toggle;
    toggle.click();
    // There is no wait here: with motion reduced, the knob must be at 1.0 by the time click()
    // returns.
    EXPECT_EQ(toggle.knob(), 1.0);
}

} // namespace
} // namespace orvane::test
