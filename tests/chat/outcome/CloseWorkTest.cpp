/*
 * Checks the wording used when a card of work is closed, and the control that asks before closing
 * it. Two tests call the text functions of CloseWork with fixed input and compare whole strings.
 * The last one clicks a real CloseWorkButton, answers its QMessageBox by pressing the buttons
 * found in it, and reads the outcome from the call list of ScriptedOperations. The dialog does not
 * block: the click returns while it is still open, so the same thread can inspect and answer it.
 */
#include "ConversationTestSupport.h"
#include "chat/find/ConversationContext.h"
#include "chat/outcome/CloseWork.h"
#include "chat/views/conversation/CloseWorkButton.h"
#include "kit/Buttons.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Compares the whole visible text, so a button that is worded differently gives nullptr.
QAbstractButton* dialogButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(CloseWork, ShortTitlesCutByWhatTheReaderSees)
{
    const QString ell(QChar(0x2026));
    const QString family = QStringLiteral("👨‍👩‍👧");
    struct Case {
        QString title;
        QString expected;
    };
    // The limit is 44 visible characters, and the ellipsis comes on top of it. In the "Rename"
    // title the 44th character is the space after "every", so the cut falls there and 43
    // characters remain. An emoji family is 8 UTF-16 units, so 44 of them are 352 units and still
    // fit.
    const std::vector<Case> cases = {
        {QString(44, u'a'), QString(44, u'a')},
        {QString(45, u'a'), QString(44, u'a') + ell},
        {QStringLiteral("Rename the settings screen and update every link to it"),
         QStringLiteral("Rename the settings screen and update every") + ell},
        // The last space has only 18 characters before it: all 44 are kept.
        {QString(18, u'b') + u' ' + QString(40, u'c'), QString(18, u'b') + u' ' + QString(25, u'c') + ell},
        {QString(19, u'b') + u' ' + QString(40, u'c'), QString(19, u'b') + ell},
        // Graphemes, not code units: 44 emoji families stay whole; 45 are cut between them.
        {family.repeated(44), family.repeated(44)},
        {family.repeated(45), family.repeated(44) + ell},
        {QStringLiteral("e\u0301").repeated(45), QStringLiteral("e\u0301").repeated(44) + ell},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloseWork::shortTitle(c.title), c.expected) << c.title.toStdString();
}

TEST(CloseWork, MessagesSayWhatHappens)
{
    BacklogTask task;
    task.title = QStringLiteral("Fix the cart");
    WorkItem one;
    one.streams.resize(1);
    WorkItem three;
    three.streams.resize(3);
    const QString last = QStringLiteral("The card leaves this chat. Nothing is merged and nothing is marked approved — it "
                                        "stays in Previous work as closed by you.");
    EXPECT_EQ(CloseWork::message(task, CloseWork::Running::No), last);
    // One stream reads like a plain task: the sentence about steps appears for three streams but
    // not for one.
    EXPECT_EQ(CloseWork::message(one, CloseWork::Running::No), last);
    // The step count comes first, then the worker that stops, then the sentence shared by every
    // card.
    EXPECT_EQ(CloseWork::message(three, CloseWork::Running::Yes),
              QStringLiteral("All 3 steps in this card close together. The worker on it stops. ") + last);
    EXPECT_EQ(CloseWork::confirmationTitle(task), QStringLiteral("Close “Fix the cart”?"));
}

TEST(CloseWork, TheControlConfirmsAndIsOffWhileOnlyReading)
{
    // Declared before the widget, so it is destroyed after it and outlives the control.
    ScriptedOperations operations;
    QWidget conversation;
    auto* context = new ConversationContext(&conversation);
    BacklogTask task;
    // Markup and an ampersand in the title show that the dialog prints it as typed, and that the
    // operation gets the same raw text.
    task.title = QStringLiteral("<b>Fix</b> the cart & checkout");
    auto* control = new CloseWorkButton(operations, context, task, CloseWork::Running::No, &conversation);
    conversation.show();

    QTest::mouseClick(control->button(), Qt::LeftButton);
    QMessageBox* box = control->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("Close “<b>Fix</b> the cart & checkout”?"));
    ASSERT_NE(dialogButton(box, QStringLiteral("Close it")), nullptr);
    EXPECT_EQ(box->buttonRole(dialogButton(box, QStringLiteral("Close it"))), QMessageBox::DestructiveRole);
    dialogButton(box, QStringLiteral("Cancel"))->click();
    // Cancel must leave no trace in the operations.
    EXPECT_TRUE(operations.calls.isEmpty());

    QTest::mouseClick(control->button(), Qt::LeftButton);
    dialogButton(control->confirmation(), QStringLiteral("Close it"))->click();
    EXPECT_EQ(operations.calls, QStringList{QStringLiteral("close task <b>Fix</b> the cart & checkout")});

    // The context switches the existing button off; the control is not built again.
    context->setChatReadOnly(true);
    EXPECT_FALSE(control->button()->isEnabled());
    QTest::mouseClick(control->button(), Qt::LeftButton);
    // A disabled button takes no click. The null also shows that the dialog answered above is no
    // longer reported.
    EXPECT_EQ(control->confirmation(), nullptr);
}

} // namespace
} // namespace orvane::test
