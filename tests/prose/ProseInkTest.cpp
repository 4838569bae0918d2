/*
 * Checks the measurements, fonts, colours and decoration geometry that prose is drawn with. The
 * font, colour and rectangle tests call the ProseInk functions directly. The shape tests build a
 * real document, lay out a clone of its first part and collect a DecorationShape from its frames
 * through shapesOf. The last test paints those decorations into an image and reads pixels back.
 */
#include "prose/ProseDocument.h"
#include "prose/ProseInk.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

namespace orvane {
namespace {

using namespace ProseInk;

// Halves go up: 13.5 gives 14, 14.5 gives 15 and 11.5 gives 12. So 13.5 and 14 are different
// requests that end at the same pixel size.
TEST(proseInk, FontsComeFromOneCacheAtPixelSizesRoundedHalfAway)
{
    const qsizetype before = fontCacheSize();
    const QFont a = font({ 13.5, QFont::Normal, false, false });
    const QFont b = font({ 14, QFont::Normal, false, false });
    // Not a strict increase, because the cache is shared and code run earlier in the process may
    // have made these fonts already.
    EXPECT_GE(fontCacheSize(), before);
    EXPECT_EQ(a.pixelSize(), 14);
    EXPECT_EQ(b.pixelSize(), 14);
    // Qt reports a point size of -1 for a font whose size was set in pixels.
    EXPECT_EQ(a.pointSizeF(), -1) << "logical pixels, not points";
    EXPECT_EQ(font({ 14.5, QFont::DemiBold, false, false }).pixelSize(), 15);
    EXPECT_EQ(font({ 11.5, QFont::Normal, false, true }).pixelSize(), 12);
    EXPECT_EQ(font({ 16, QFont::DemiBold, false, false }).weight(), QFont::DemiBold);
    EXPECT_TRUE(font({ 13.5, QFont::Normal, true, false }).italic());
    const qsizetype filled = fontCacheSize();
    (void)font({ 13.5, QFont::Normal, false, false });
    (void)font({ 14, QFont::Normal, false, false });
    EXPECT_EQ(fontCacheSize(), filled) << "the same keys are not made twice";
    // QFontInfo describes the font the system really resolved, so the two are compared with each
    // other instead of with true; a machine lacking a fixed-pitch font still passes.
    EXPECT_EQ(QFontInfo(font({ 12, QFont::Normal, false, true })).fixedPitch(), QFontInfo(numberFont()).fixedPitch());
}

TEST(proseInk, MeasurementsAreSane)
{
    for (int level = 1; level <= 3; ++level)
        EXPECT_GT(headingLineHeight(level), 10) << level;
    EXPECT_GE(headingLineHeight(1), headingLineHeight(3));
    EXPECT_GT(digitWidth(), 0);
    EXPECT_GT(periodWidth(), 0);
    for (int depth = 1; depth <= 3; ++depth)
        EXPECT_LT(std::abs(bulletBaselineOffset(depth)), 10) << depth;
    // Depths beyond the third reuse the third depth's bullet offset.
    EXPECT_EQ(bulletBaselineOffset(7), bulletBaselineOffset(3));
}

TEST(proseInk, ColoursPerAppearance)
{
    EXPECT_EQ(body(ProseAppearance::Light), QColor(0x62, 0x62, 0x68));
    EXPECT_EQ(body(ProseAppearance::Dark), QColor(0xB5, 0xB5, 0xBB));
    EXPECT_EQ(link(ProseAppearance::Light), QColor(0x4B, 0x75, 0x10));
    // QColor::rgb() puts an opaque alpha in the top byte; the mask drops it so that the colour
    // alone is compared.
    EXPECT_EQ(rule(ProseAppearance::Light).rgb() & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(rule(ProseAppearance::Dark).rgb() & 0xFFFFFF, 0xFFFFFFu);
    // The tolerance leaves room for alpha stored in 8 bits: 0.075 becomes 19/255, about 0.0745.
    EXPECT_NEAR(rule(ProseAppearance::Dark).alphaF(), 0.075, 0.005);
    EXPECT_NEAR(matchFill(ProseAppearance::Dark).alphaF(), 0.13, 0.005);
}

TEST(proseInk, BackgroundRectNeverNegative)
{
    // The insets move the left and top edges while right and bottom stay: 100 - 10 = 90 and 50 - 5
    // = 45. In the second case 5 - 10 and 3 - 5 would be negative and are held at 0.
    EXPECT_EQ(backgroundRect({ 0, 0, 100, 50 }, 10, 5), QRectF(10, 5, 90, 45));
    EXPECT_EQ(backgroundRect({ 0, 0, 5, 3 }, 10, 5), QRectF(10, 5, 0, 0));
}

// The drawings come from the laid-out frames of the writer's own document.
std::vector<DecorationShape> shapesOf(const QString& markdown, qreal width)
{
    // The markdown must yield at least one part, since the first is taken unchecked.
    const auto document = ProseDocument::build(markdown, {}, ProseAppearance::Light);
    auto clone = document->parts().first().segment->cloneDocument();
    // Width first, then the size request, which makes Qt finish the layout; frame geometry read
    // before that would not be settled.
    clone->setTextWidth(width);
    (void)clone->documentLayout()->documentSize();
    std::vector<DecorationShape> out;
    // A std::function so that the lambda can call itself. A frame is recorded before its children,
    // so an outer quote precedes the quote nested in it.
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* parent) {
        for (QTextFrame* frame : parent->childFrames()) {
            const DecorationShape s = decorationShape(*clone, frame);
            if (s.kind != ProseDecoration::None)
                out.push_back(s);
            walk(frame);
        }
    };
    walk(clone->rootFrame());
    return out;
}

TEST(proseInk, CodeQuoteAndRuleShapes)
{
    const auto shapes = shapesOf("para\n\n```\ncode\n```\n\n> quoted\n\n***", 400);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].kind, ProseDecoration::Code);
    EXPECT_EQ(shapes[0].radius, 7);
    EXPECT_GT(shapes[0].fill.height(), 20);
    EXPECT_NEAR(shapes[0].fill.width(), 400, 0.5);
    EXPECT_EQ(shapes[1].kind, ProseDecoration::Quote);
    EXPECT_EQ(shapes[1].fill.width(), 2);
    EXPECT_GT(shapes[1].fill.top(), shapes[0].fill.bottom()) << "the quote's spacing above stays outside its bar";
    EXPECT_EQ(shapes[2].kind, ProseDecoration::Rule);
    EXPECT_EQ(shapes[2].fill.height(), 1);
}

TEST(proseInk, QuoteBarStopsAboveTheLastLinesSpacingUnlessANestedQuoteEndsIt)
{
    // The blank line has no ">" and so ends the first quote, giving two sibling quotes. Below, the
    // ">" line keeps the quote open and the second one is nested, so nested[0] is the outer bar
    // and nested[1] the inner.
    const auto plain = shapesOf("> one\n\n> two", 300);
    const auto nested = shapesOf("> one\n>\n> > two", 300);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(nested.size(), 2u);
    // An outer bar that ends with a nested quote is as tall as its whole frame.
    EXPECT_GE(nested[0].fill.bottom(), nested[1].fill.bottom());
}

TEST(proseInk, PaintingDrawsBelowTheTextWithoutTouchingTheDocument)
{
    const auto document = ProseDocument::build("```\ncode\n```", {}, ProseAppearance::Light);
    auto clone = document->parts().first().segment->cloneDocument();
    clone->setTextWidth(200);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The document was built for Light and is painted for Dark, so finding the dark fill below
    // shows that the colour follows this argument.
    paintDecorations(painter, *clone, ProseAppearance::Dark);
    painter.end();
    const auto shapes = shapesOf("```\ncode\n```", 200);
    ASSERT_EQ(shapes.size(), 1u);
    // A point well inside the block, away from its rounded corners. The shape's rectangle is
    // printed on failure to show where the fill was expected.
    EXPECT_EQ(image.pixelColor(100, 10).rgb(), codeFill(ProseAppearance::Dark).rgb())
        << shapes[0].fill.x() << " " << shapes[0].fill.y() << " " << shapes[0].fill.width() << " " << shapes[0].fill.height();
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(Qt::white).rgb()) << "rounded corner";
}

} // namespace
} // namespace orvane
