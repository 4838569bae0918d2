#include "chat/views/composer/AttachmentStrip.h"
#include "chat/views/composer/ClosedComposer.h"
#include "chat/views/composer/SlashCommandMenu.h"

#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

std::vector<ClaudeSlashCommand> commands(int count)
{
    std::vector<ClaudeSlashCommand> out;
    for (int i = 0; i < count; ++i)
        out.push_back({QStringLiteral("Cmd%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("<b>does %1</b>").arg(i),
                       i % 2 ? QStringLiteral("[file]") : QString(), ClaudeSlashCommandSource::Project});
    return out;
}

TEST(SlashCommandMenu, RowsReportHoverAndClickByIndexAndNeverTakeFocus)
{
    SlashCommandMenu menu;
    menu.resize(400, 346);
    std::vector<int> highlighted, chosen;
    menu.onHighlight = [&](int i) { highlighted.push_back(i); };
    menu.onChoose = [&](int i) { chosen.push_back(i); };
    menu.setCommands(commands(3), 0);
    menu.show();

    ASSERT_EQ(menu.rowCount(), 3);
    EXPECT_EQ(menu.row(1)->objectName(), QStringLiteral("slash-command-cmd01"));
    EXPECT_EQ(menu.row(1)->accessibleName(), QStringLiteral("/Cmd01"));
    EXPECT_EQ(menu.row(1)->accessibleDescription(), QStringLiteral("<b>does 1</b>"));
    EXPECT_EQ(menu.row(1)->height(), 46);
    EXPECT_TRUE(menu.row(0)->isSelected());
    for (QWidget* w : menu.findChildren<QWidget*>())
        EXPECT_EQ(w->focusPolicy() & Qt::ClickFocus, 0) << w->metaObject()->className();
    // Texts from files are plain text.
    for (QLabel* l : menu.row(1)->findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(menu.row(2), &enter);
    QTest::mouseClick(menu.row(1), Qt::LeftButton);
    EXPECT_EQ(highlighted, std::vector<int>{2});
    EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST(SlashCommandMenu, MovingTheSelectionScrollsItsRowIntoTheMiddle)
{
    SlashCommandMenu menu;
    menu.resize(400, 346);
    menu.setCommands(commands(20), 0);
    menu.show();
    QScrollBar* bar = menu.scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    menu.setCommands(commands(20), 15);
    EXPECT_TRUE(menu.row(15)->isSelected());
    EXPECT_FALSE(menu.row(0)->isSelected());
    const QRect visible(QPoint(0, bar->value()), menu.scrollArea()->viewport()->size());
    EXPECT_TRUE(visible.contains(menu.row(15)->geometry().center()));
    const int before = bar->value();
    menu.setCommands(commands(20), 40); // outside the rows: nothing scrolls
    EXPECT_EQ(bar->value(), before);
}

TEST(AttachmentStrip, DrawsNothingWithoutAttachmentsAndOneChipEach)
{
    AttachmentStrip empty({});
    empty.show();
    EXPECT_FALSE(empty.isVisible());

    Attachment a;
    a.id = QUuid::createUuid();
    a.filename = QStringLiteral("<i>notes</i>.txt");
    Attachment b = a;
    b.id = QUuid::createUuid();
    AttachmentStrip strip({a, b});
    strip.show();
    EXPECT_EQ(strip.findChildren<QWidget*>(QStringLiteral("attachment.thumb")).size(), 2);
}

TEST(ClosedComposer, ShowsTheReasonAndRunNowOnlyWithAnAutomation)
{
    ClosedComposer closed;
    std::vector<QUuid> started;
    closed.onRunNow = [&](const QUuid& id) { started.push_back(id); };
    closed.resize(600, 80);
    closed.show();

    closed.setClosure({QStringLiteral("<b>This run has no copy to work in.</b>"), std::nullopt, false});
    EXPECT_EQ(closed.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(closed.messageLabel()->text(), QStringLiteral("<b>This run has no copy to work in.</b>"));
    EXPECT_FALSE(closed.runNowButton()->isVisible());
    EXPECT_FALSE(closed.showsHourglass());

    const QUuid automation = QUuid::createUuid();
    closed.setClosure({QStringLiteral("Its copy is being merged or cleaned up right now. Send again in a moment."),
                       automation, true});
    EXPECT_TRUE(closed.showsHourglass());
    ASSERT_TRUE(closed.runNowButton()->isVisible());
    EXPECT_EQ(closed.runNowButton()->text(), QStringLiteral("Run now"));
    QTest::mouseClick(closed.runNowButton(), Qt::LeftButton);
    EXPECT_EQ(started, std::vector<QUuid>{automation});
}

} // namespace
} // namespace orvane::test
