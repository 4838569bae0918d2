/*
 * Walks one VuskSettingsSection through a whole key entry against a FakeJudge: first read, refused
 * blank key, saved key and its check, then replacing and cancelling. The section shows what
 * VuskSettingsState holds, and the state's work finishes later, so the test waits on the state
 * before looking at the widgets.
 */
#include "FakeJudge.h"

#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "settings/views/VuskSettingsSection.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The section reads the engine once it comes on screen; on without a key it opens the key
// row, whose Save key waits for something other than blanks and whose Return always asks.
TEST(VuskSettingsSection, OnWithoutAKeyOpensTheKeyRow)
{
    // Each object is built on the one before it, so this order also makes them go away in the safe
    // reverse order.
    FakeJudge judge(QStringLiteral("on"), false, 0);
    VuskSettingsState state(judge.locator());
    VuskSettingsSection section(state);
    // Until the first read is in, the switch cannot be used, as its position is not yet known.
    EXPECT_FALSE(section.toggle()->isEnabled());
    EXPECT_EQ(section.statusLabel()->text(), QStringLiteral("Reading the engine's setting…"));
    section.show();
    ASSERT_TRUE(waitFor("the first read", [&] { return state.loaded(); }));
    EXPECT_TRUE(section.toggle()->isEnabled());
    EXPECT_TRUE(section.toggle()->isChecked());
    EXPECT_TRUE(section.keyRow()->isVisibleTo(&section));
    // With no key stored there is nothing to check and no earlier state to cancel back to.
    EXPECT_FALSE(section.checkButton()->isVisibleTo(&section));
    EXPECT_FALSE(section.cancelButton()->isVisibleTo(&section));
    EXPECT_EQ(section.keyField()->echoMode(), QLineEdit::Password);

    QTest::keyClicks(section.keyField(), QStringLiteral("   "));
    EXPECT_FALSE(section.saveKeyButton()->isEnabled());
    // Return submits even while the button is disabled. The refusal comes with a message, and the
    // typed blanks stay in the field.
    QTest::keyClick(section.keyField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor("the refusal", [&] { return state.problem().has_value() && !state.busy(); }));
    EXPECT_TRUE(section.problemLabel()->isVisibleTo(&section));
    EXPECT_EQ(section.problemLabel()->text(), QStringLiteral("Paste the key first."));
    EXPECT_EQ(section.keyField()->text(), QStringLiteral("   "));

    // Typed after the three blanks still in the field, which now holds more than blanks, so the
    // button becomes usable.
    QTest::keyClicks(section.keyField(), QStringLiteral("ts-1"));
    EXPECT_TRUE(section.saveKeyButton()->isEnabled());
    QTest::mouseClick(section.saveKeyButton(), Qt::LeftButton);
    // Saving a key also starts a check of it, so the wait is for a finished check rather than for
    // the save alone.
    ASSERT_TRUE(waitFor("the saved key's check", [&] { return state.check().has_value() && !state.checking(); }));
    EXPECT_FALSE(section.keyRow()->isVisibleTo(&section));
    // The key does not linger in the field once it has been saved.
    EXPECT_TRUE(section.keyField()->text().isEmpty());
    EXPECT_TRUE(section.checkButton()->isVisibleTo(&section));
    EXPECT_TRUE(section.checkLabel()->isVisibleTo(&section));

    // Replace key opens the row with Cancel, which closes it again.
    QTest::mouseClick(section.replaceButton(), Qt::LeftButton);
    EXPECT_TRUE(section.keyRow()->isVisibleTo(&section));
    EXPECT_FALSE(section.replaceButton()->isVisibleTo(&section));
    EXPECT_TRUE(section.cancelButton()->isVisibleTo(&section));
    QTest::mouseClick(section.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(section.keyRow()->isVisibleTo(&section));
}

} // namespace
} // namespace orvane::test
