#include "pipelines/views/library/PipelineNameSheet.h"

#include "kit/Buttons.h"
#include "library/FakeLibraryNeighbours.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// A new pipeline: an empty, focused name, the wish editor, Create off until a name is typed.
TEST(PipelineNameSheetTest, ANewPipelineStartsEmptyAndFocused)
{
    PipelineNameSheet sheet(NamingRequest::newPipeline());
    sheet.show();
    sheet.activateWindow();
    EXPECT_EQ(sheet.nameField()->text(), u""_s);
    ASSERT_NE(sheet.wishField(), nullptr);
    EXPECT_EQ(sheet.confirmButton()->text(), u"Create"_s);
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    EXPECT_TRUE(waitFor("the name field's focus", [&] { return sheet.nameField()->hasFocus(); }));
    QTest::keyClicks(sheet.nameField(), u"  "_s);
    EXPECT_FALSE(sheet.confirmButton()->isEnabled()) << "spaces are no name";
    QTest::keyClicks(sheet.nameField(), u"x"_s);
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
}

// A copy: its name is the row's and " — copy", no wish editor, Duplicate on at once.
TEST(PipelineNameSheetTest, ACopyStartsFromTheRowsName)
{
    PipelineSummary builtIn = row(u"plain"_s, u"builtin"_s);
    builtIn.name = u"Plain"_s;
    PipelineNameSheet sheet(NamingRequest::duplicate(builtIn));
    EXPECT_EQ(sheet.nameField()->text(), u"Plain — copy"_s);
    EXPECT_EQ(sheet.wishField(), nullptr);
    EXPECT_EQ(sheet.confirmButton()->text(), u"Duplicate"_s);
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
}

// Return submits the trimmed texts, inner spaces and line breaks kept; a blank name hands
// nothing on.
TEST(PipelineNameSheetTest, ReturnHandsOnTheTrimmedTextsAndNeverABlankName)
{
    PipelineNameSheet sheet(NamingRequest::newPipeline());
    sheet.show();
    QSignalSpy done(&sheet, &PipelineNameSheet::done);
    sheet.nameField()->setText(u" \t "_s);
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    sheet.confirmButton()->click();
    EXPECT_EQ(done.count(), 0);
    sheet.nameField()->setText(u"  Review  twice "_s);
    sheet.wishField()->setPlainText(u"\n  read it\n  then ship \n\n"_s);
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), u"Review  twice"_s);
    EXPECT_EQ(done.at(0).at(1).toString(), u"read it\n  then ship"_s);
}

TEST(PipelineNameSheetTest, EscapeAndCancelCallCancelOnly)
{
    PipelineNameSheet sheet(NamingRequest::newPipeline());
    sheet.show();
    sheet.activateWindow();
    QSignalSpy cancelled(&sheet, &PipelineNameSheet::cancelled);
    QSignalSpy done(&sheet, &PipelineNameSheet::done);
    sheet.nameField()->setText(u"Kept"_s);
    ASSERT_TRUE(waitFor("the name field's focus", [&] { return sheet.nameField()->hasFocus(); }));
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    sheet.cancelButton()->click();
    EXPECT_EQ(cancelled.count(), 2);
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(sheet.isVisible()) << "the sheet never closes itself";
}

} // namespace
} // namespace orvane::test
