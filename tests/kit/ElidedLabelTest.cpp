/*
 * Checks how ElidedLabel keeps the text it holds apart from the text it shows: text() and the
 * accessible name stay whole while shownText() is cut to the label's width. The cases about
 * cutting put a label in a shown window, resize the window and activate its layout, so the new
 * width reaches the label before anything is read. Size hints, fixed tooltips and colours are read
 * from a bare label, which needs no layout.
 */
#include "kit/ElidedLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using kit::ElidedLabel;

const QString kLong = QStringLiteral("Release notes draft · 28 грудня 2026 р., 15:39");
// A single QChar, so chopped(1) takes off the whole ellipsis.
const QChar kDots(0x2026);

// A label alone in a window of a given width, laid out.
struct LabelInWindow {
    // Owns the label and the layout as its children, so the label pointer is valid as long as this
    // struct lives.
    QWidget window;
    ElidedLabel* label;
    LabelInWindow(Qt::TextElideMode mode, const QString& text, int width)
    {
        auto* row = new QHBoxLayout(&window);
        // Without margins the label is as wide as the window, so a test sets the label's width
        // through the window.
        row->setContentsMargins(0, 0, 0, 0);
        label = new ElidedLabel(text, mode, &window);
        row->addWidget(label, 1);
        window.resize(width, 30);
        window.show();
        // Lays out at once instead of on a later event, so the label has its width when the
        // constructor returns.
        row->activate();
    }
};

TEST(ElidedLabel, NarrowEndsInEllipsisAndTextStaysWhole)
{
    LabelInWindow w(Qt::ElideRight, kLong, 90);
    const QString shown = w.label->shownText();
    EXPECT_TRUE(shown.endsWith(kDots)) << shown.toStdString();
    // What stands before the ellipsis must be a beginning of the text, trimmed because a cut may
    // fall after a space. The size check rules out a bare ellipsis, whose empty rest would count
    // as a beginning.
    EXPECT_TRUE(shown.size() > 1 && kLong.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
    EXPECT_LE(w.label->fontMetrics().horizontalAdvance(shown), w.label->width());
    EXPECT_TRUE(w.label->isCut());
    EXPECT_EQ(w.label->text(), kLong);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), kLong);

    // Widening shows it all; narrowing cuts again: the cut follows every resize.
    w.window.resize(w.label->sizeHint().width() + 20, 30);
    w.window.layout()->activate();
    EXPECT_EQ(w.label->shownText(), kLong);
    EXPECT_FALSE(w.label->isCut());
    w.window.resize(60, 30);
    w.window.layout()->activate();
    EXPECT_TRUE(w.label->shownText().endsWith(kDots));
    EXPECT_EQ(w.label->text(), kLong);
}

TEST(ElidedLabel, ModesKeepTheirEnds)
{
    const QString path = QStringLiteral("/home/user/projects/orvane/src/app/sidebar/ChatRows.cpp");
    struct Case {
        Qt::TextElideMode mode;
        bool keepsStart;
        bool keepsEnd;
    };
    for (const Case c : {Case{Qt::ElideRight, true, false}, Case{Qt::ElideMiddle, true, true}, Case{Qt::ElideLeft, false, true}}) {
        LabelInWindow w(c.mode, path, 140);
        const QString shown = w.label->shownText();
        ASSERT_TRUE(shown.contains(kDots)) << int(c.mode) << shown.toStdString();
        // The parts before and after the first ellipsis. Cut on the right, "/home/us…" gives the
        // head "/home/us" and an empty tail; an empty part matches any start or end, hence the
        // isEmpty() checks below.
        const QString head = shown.section(kDots, 0, 0);
        const QString tail = shown.section(kDots, 1);
        EXPECT_EQ(!head.isEmpty() && path.startsWith(head), c.keepsStart) << int(c.mode) << shown.toStdString();
        EXPECT_EQ(!tail.isEmpty() && path.endsWith(tail), c.keepsEnd) << int(c.mode) << shown.toStdString();
        EXPECT_EQ(w.label->text(), path);
    }
}

TEST(ElidedLabel, MarkupAndLineBreaksShowLiterally)
{
    LabelInWindow w(Qt::ElideRight, QStringLiteral("<b>bold</b> &amp;\nnext"), 400);
    EXPECT_EQ(w.label->textFormat(), Qt::PlainText);
    // The tags and the entity stay as typed and the line break becomes a space; text() still holds
    // the break.
    EXPECT_EQ(w.label->shownText(), QStringLiteral("<b>bold</b> &amp; next"));
    EXPECT_EQ(w.label->text(), QStringLiteral("<b>bold</b> &amp;\nnext"));
    // One line tall however many breaks the text holds.
    EXPECT_EQ(w.label->sizeHint().height(), w.label->fontMetrics().height());
}

TEST(ElidedLabel, LayoutsMayShrinkItBelowItsText)
{
    ElidedLabel label(kLong, Qt::ElideRight);
    EXPECT_GT(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(kLong));
    // Less than three letters wide, so a layout can squeeze the label far below its size hint.
    EXPECT_LT(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance(QStringLiteral("Rel")));
    // Unelided, it is an ordinary label that keeps its whole width.
    label.setElideMode(Qt::ElideNone);
    EXPECT_GE(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance(kLong));
    EXPECT_EQ(label.shownText(), kLong);
}

TEST(ElidedLabel, FontChangeRecuts)
{
    const QString text = QStringLiteral("Twelve words of a title that fits at first");
    LabelInWindow w(Qt::ElideRight, text, 10);
    // Exactly the width the label asks for, so the text fits with little to spare and a larger
    // font must overflow it.
    w.window.resize(w.label->sizeHint().width(), 30);
    w.window.layout()->activate();
    ASSERT_EQ(w.label->shownText(), text);
    const int width = w.label->width();
    QFont bigger = w.label->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    w.label->setFont(bigger);
    // Holds the old width, since the layout could otherwise give the label more room for its
    // larger size hint.
    w.label->setFixedWidth(width);
    EXPECT_TRUE(w.label->shownText().endsWith(kDots));
    EXPECT_GT(w.label->sizeHint().width(), width);
}

TEST(ElidedLabel, TooltipsHoldTheWholeText)
{
    ElidedLabel always(QStringLiteral("<b>x</b> & y"), Qt::ElideRight);
    always.setFullTextTip(ElidedLabel::FullTextTip::Always);
    // Text that Qt would take for rich text is escaped and wrapped in qt tags, so the tip shows
    // the markup literally. Plain text, as below, is passed on as it is, with its ampersand
    // unescaped.
    EXPECT_EQ(always.toolTip(), QStringLiteral("<qt>&lt;b&gt;x&lt;/b&gt; &amp; y</qt>"));
    // The tip follows a later setText() without the mode being set again.
    always.setText(QStringLiteral("plain & simple"));
    EXPECT_EQ(always.toolTip(), QStringLiteral("plain & simple"));
    always.setFullTextTip(ElidedLabel::FullTextTip::Never);
    EXPECT_TRUE(always.toolTip().isEmpty());

    // While cut, a label that fits nothing else shows its whole text on hover.
    LabelInWindow w(Qt::ElideRight, kLong, 80);
    ASSERT_TRUE(w.label->isCut());
    EXPECT_TRUE(w.label->toolTip().isEmpty());
    // Sent straight to the label, as no pointer hovers in the test. The toolTip property is empty,
    // so the tip comes from the label's own handling of the event.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.label, &help);
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), kLong);
    // The tip belongs to the whole application, so it is taken down before other tests run.
    QToolTip::hideText();
}

TEST(ElidedLabel, ColourFollowsTheScheme)
{
    kit::Theme& theme = kit::Theme::shared();
    theme.setAppearance(AppAppearance::Light);
    ElidedLabel label(QStringLiteral("t"), Qt::ElideRight);
    const kit::ThemeColor color = kit::ThemeColor::adaptive(0x112233, 0xDDEEFF);
    label.setColor(color);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color.light);
    // The colour is not set again: the label itself has to follow the shared theme from 0x112233
    // to 0xDDEEFF and back.
    theme.setAppearance(AppAppearance::Dark);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color.dark);
    // Also leaves the shared theme light for the tests that follow.
    theme.setAppearance(AppAppearance::Light);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), color.light);
}

} // namespace
} // namespace orvane::test
