/*
 * Checks a read-only text widget that computes its height from its width and draws marks as
 * selections. Heights are compared with a fresh clone of the document, while layoutCopies() counts
 * how often the widget had to lay out anew. The other tests cover its width hints, its treatment
 * of markup, and the look applied over the whole text. In each of them setMarkedText() comes first
 * and the state is read afterwards.
 */
#include "chat/views/entries/MarkedText.h"

#include "kit/Theme.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace orvane {
namespace {

constexpr int kWidth = 640;

QFont plainFont()
{
    return kit::fonts::themeFont(11, QFont::Normal);
}

// QTextCursor::charFormat() describes the character before the cursor, so position 2 reads the
// second character of the text.
QTextCharFormat formatAt(const MarkedText& text, int position)
{
    QTextCursor cursor(text.document());
    cursor.setPosition(position);
    return cursor.charFormat();
}

// What a fresh copy of the document measures at `width`, as every measure once did.
int freshHeight(const MarkedText& text, int width)
{
    // A clone made without a parent belongs to the caller. Measuring on it leaves the widget's own
    // document and its text width untouched.
    std::unique_ptr<QTextDocument> probe(text.document()->clone());
    probe->setTextWidth(width);
    // Layout heights are fractional. Rounding up keeps the last line from being cut.
    return int(std::ceil(probe->documentLayout()->documentSize().height()));
}

// Each row is measured at each width again and again while a page steps: the layout is made
// once per change of its text, font or palette, and the heights stay those of a fresh layout.
TEST(MarkedText, MeasuresAreLaidOutOncePerChangeAndStayTheSame)
{
    MarkedText text(plainFont(), kWidth, MarkedText::Fill::Text);
    text.setMarkedText(QString("many words ").repeated(60), {});
    const int widths[] = {120, 300, kWidth};
    // Goes through the widths three times, so a layout that was made again for each width or each
    // pass would show in the count checked after it.
    const auto measuresAgree = [&] {
        for (int pass = 0; pass < 3; ++pass) {
            for (const int width : widths)
                EXPECT_EQ(text.heightForWidth(width), freshHeight(text, width)) << width;
            EXPECT_EQ(text.sizeHint().height(), text.heightForWidth(text.sizeHint().width()));
        }
    };
    measuresAgree();
    EXPECT_EQ(text.layoutCopies(), 1);

    const int narrowBefore = text.heightForWidth(120);
    text.setMarkedText(QString("many words ").repeated(120), {});
    measuresAgree();
    EXPECT_GT(text.heightForWidth(120), narrowBefore);
    // The new text costs one more copy, however many widths were measured since.
    EXPECT_EQ(text.layoutCopies(), 2);

    // Marks lie over the text as selections: they leave the layout alone.
    QTextLayout::FormatRange mark;
    mark.start = 0;
    mark.length = 4;
    mark.format.setBackground(Qt::yellow);
    // Only the marks differ from the call before, so the count has to stay at two.
    text.setMarkedText(QString("many words ").repeated(120), {mark});
    measuresAgree();
    EXPECT_EQ(text.layoutCopies(), 2);

    const int before = text.heightForWidth(300);
    // The text stays and the font doubles in size, so heights remembered for the old font would
    // now be too small.
    text.setFont(kit::fonts::themeFont(22, QFont::Normal));
    measuresAgree();
    EXPECT_GT(text.heightForWidth(300), before);
    EXPECT_EQ(text.layoutCopies(), 3);

    // Same text and same font, but the gap between lines changes the height, so this counts as a
    // change of the layout too.
    text.setMarkedText(QString("many words ").repeated(120), {}, TextLook{.lineGap = 8});
    measuresAgree();
    EXPECT_EQ(text.layoutCopies(), 4);
}

TEST(MarkedText, AsksForAllOfItsWidthOrOnlyItsTextsOwn)
{
    const QString longText = QString("many words ").repeated(40);
    struct Case {
        const char* name;
        MarkedText::Fill fill;
        QString text;
        int atLeast;
        int atMost;
        QSizePolicy::Policy horizontal;
    };
    // With a width of 640, a short text of its own width may ask for 160 at most, and a long one
    // for 480 to 640, because wrapping at words leaves some room at the end of lines.
    const Case cases[] = {
        {"filling, short", MarkedText::Fill::Width, "ok", kWidth, kWidth, QSizePolicy::Expanding},
        {"filling, long", MarkedText::Fill::Width, longText, kWidth, kWidth, QSizePolicy::Expanding},
        {"own width, short", MarkedText::Fill::Text, "ok", 1, kWidth / 4, QSizePolicy::Preferred},
        // As wide as its widest wrapped line.
        {"own width, long", MarkedText::Fill::Text, longText, kWidth * 3 / 4, kWidth, QSizePolicy::Preferred},
    };
    for (const Case& c : cases) {
        MarkedText text(plainFont(), kWidth, c.fill);
        text.setMarkedText(c.text, {});
        const QSize hint = text.sizeHint();
        EXPECT_GE(hint.width(), c.atLeast) << c.name;
        EXPECT_LE(hint.width(), c.atMost) << c.name;
        // The hint has to agree with itself: its height is the one for its own width, not for the
        // full 640.
        EXPECT_EQ(hint.height(), text.heightForWidth(hint.width())) << c.name;
        EXPECT_EQ(text.sizePolicy().horizontalPolicy(), c.horizontal) << c.name;
        EXPECT_TRUE(text.sizePolicy().hasHeightForWidth()) << c.name;
    }
    MarkedText text(plainFont(), kWidth, MarkedText::Fill::Width);
    text.setMarkedText(longText, {});
    // Narrower is taller: the text wraps, never scrolls.
    EXPECT_GT(text.heightForWidth(200), text.heightForWidth(kWidth));
}

TEST(MarkedText, TextIsPlainAndMarksLieOverItAsSelections)
{
    MarkedText text(plainFont(), kWidth, MarkedText::Fill::Width);
    QTextLayout::FormatRange mark;
    // Positions count the tags as ordinary characters. "<b>" takes 0 to 2, so three characters
    // from 3 give "bol".
    mark.start = 3;
    mark.length = 3;
    mark.format.setBackground(Qt::yellow);
    text.setMarkedText("<b>bold</b> & %1", {mark});
    EXPECT_EQ(text.toPlainText(), QString("<b>bold</b> & %1"));
    EXPECT_TRUE(text.isReadOnly());
    ASSERT_EQ(text.extraSelections().size(), 1);
    EXPECT_EQ(text.extraSelections()[0].cursor.selectedText(), QString("bol"));
    EXPECT_EQ(text.extraSelections()[0].format.background().color(), QColor(Qt::yellow));
    text.setMarkedText("<b>bold</b> & %1", {});
    EXPECT_TRUE(text.extraSelections().isEmpty());
}

TEST(MarkedText, ALookLiesOverTheWholeTextAndOnlyAChangeSetsItAgain)
{
    MarkedText text(plainFont(), kWidth, MarkedText::Fill::Text);
    text.setMarkedText("first line\nsecond line", {});
    EXPECT_FALSE(formatAt(text, 2).fontStrikeOut());
    // Without a look no colour is set in the text itself, which leaves it to the widget's palette.
    EXPECT_FALSE(formatAt(text, 2).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(text.document()->lastBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));

    const TextLook struck{.lineGap = 5, .color = kit::colors::textFaint(), .strike = TextLook::Strike::Yes};
    text.setMarkedText("first line\nsecond line", {}, struck);
    // One position in each line: "first line" takes 0 to 9 and the break is at 10, so 15 falls in
    // the second line.
    for (const int position : {2, 15}) {
        EXPECT_TRUE(formatAt(text, position).fontStrikeOut()) << position;
        EXPECT_EQ(formatAt(text, position).foreground().color(), kit::colors::textFaint().now()) << position;
    }
    const QTextBlockFormat second = text.document()->lastBlock().blockFormat();
    EXPECT_EQ(second.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    EXPECT_EQ(second.lineHeight(), 5);

    // The same text in the same look keeps what the user selected in it.
    QTextCursor selected(text.document());
    selected.setPosition(0);
    selected.setPosition(5, QTextCursor::KeepAnchor);
    // Putting the text in again would clear this selection, which makes it a probe for whether the
    // next call touched the document.
    text.setTextCursor(selected);
    text.setMarkedText("first line\nsecond line", {}, struck);
    EXPECT_EQ(text.textCursor().selectedText(), QString("first"));

    const TextLook plain{.lineGap = 5, .color = kit::colors::textPrimary()};
    // The text is the same but the colour and the strike differ, so the document is set again. The
    // selection is lost, and the old strike must not linger.
    text.setMarkedText("first line\nsecond line", {}, plain);
    EXPECT_FALSE(text.textCursor().hasSelection());
    EXPECT_FALSE(formatAt(text, 2).fontStrikeOut());
    EXPECT_EQ(formatAt(text, 2).foreground().color(), kit::colors::textPrimary().now());
}

} // namespace
} // namespace orvane
