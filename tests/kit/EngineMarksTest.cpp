/*
 * Checks the engine marks and the brand mark by the geometry of their painter paths, along with
 * the raw strings of Engine and the brand mark's SVG text. Expected sizes are worked out from the
 * short side of the rectangle given or from the brand mark's own proportions. The SVG is also
 * rendered into an image, to show that the text really draws.
 */
#include "kit/EngineMarks.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(EngineType, RawValuesAreExact)
{
    EXPECT_EQ(enumFromRaw<Engine>(u"claude"), Engine::Claude);
    EXPECT_EQ(enumFromRaw<Engine>(u"codex"), Engine::Codex);
    // Raw values match exactly: a capital, an empty string or a trailing space gives no engine.
    for (const char16_t* bad : {u"Claude", u"", u"codex "})
        EXPECT_EQ(enumFromRaw<Engine>(bad), std::nullopt);
    EXPECT_EQ(allCases<Engine>(), (std::array{Engine::Claude, Engine::Codex}));
    EXPECT_EQ(enumRaw(Engine::Codex), QStringLiteral("codex"));
}

TEST(EngineMarks, CodexStrokeHasAFloorOfOnePixel)
{
    // A width of 2.1 at size 20 is 0.105 a unit; at that rate size 8 would give 0.84, so the floor
    // of 1 applies.
    EXPECT_DOUBLE_EQ(kit::codexStrokeWidth(8), 1.0);
    EXPECT_NEAR(kit::codexStrokeWidth(20), 2.1, 1e-9);
}

TEST(EngineMarks, ClaudePetalsPointUpAndStayCentredOnTheShortSide)
{
    const QRectF wide(0, 0, 200, 100);
    const QPainterPath hubOnly = kit::claudeMarkPath(wide, 0);
    // No petals leaves the hub alone. The short side of 100 gives a radius of 50, and the hub's is
    // 0.09 of that: 4.5, so 9 across.
    EXPECT_NEAR(hubOnly.boundingRect().width(), 2 * 0.09 * 50, 1e-6);
    EXPECT_EQ(hubOnly.boundingRect().center(), wide.center());

    const QPainterPath flower = kit::claudeMarkPath(wide, 11);
    // The first petal's tip is straight above the centre, at the top edge.
    EXPECT_NEAR(flower.boundingRect().top(), 0, 1e-6);
    EXPECT_TRUE(flower.contains(QPointF(100, 3)));
    EXPECT_LE(flower.boundingRect().width(), 100 + 1e-6);
    // The second petal, 360/11 degrees on clockwise.
    const double a = 2 * M_PI / 11 - M_PI / 2;
    // Y grows downwards, so a larger angle turns clockwise. The point lies 45 of the 50 units out,
    // at about (124.3, 12.1).
    EXPECT_TRUE(flower.contains(QPointF(100 + 45 * std::cos(a), 50 + 45 * std::sin(a))));
}

TEST(EngineMarks, CodexEllipsesFitTheShortSide)
{
    const QRectF tall(0, 0, 40, 90);
    const QRectF bounds = kit::codexMarkPath(tall).boundingRect();
    EXPECT_NEAR(bounds.center().x(), 20, 1e-6);
    EXPECT_NEAR(bounds.center().y(), 45, 1e-6);
    EXPECT_NEAR(bounds.width(), 40, 1e-6);
    EXPECT_LE(bounds.height(), 40 + 1e-6);
}

TEST(BrandMark, PolygonHas129PointsWithinItsBounds)
{
    const QString data = kit::brandmark::pathData();
    EXPECT_TRUE(data.startsWith(QLatin1Char('M')));
    EXPECT_TRUE(data.endsWith(QStringLiteral(" Z")));
    EXPECT_FALSE(data.contains(QStringLiteral("  ")));
    const QPainterPath path = kit::brandmark::path();
    // 129 points and the closing line.
    EXPECT_EQ(path.elementCount(), 130);
    EXPECT_EQ(path.boundingRect(), kit::brandmark::kBounds);
}

TEST(BrandMark, FittedPathIsCentredAtTheLargestSize)
{
    const QRectF square(0, 0, 24, 24);
    const QRectF fitted = kit::brandmark::fittedPath(square).boundingRect();
    EXPECT_NEAR(fitted.height(), 24, 1e-6);
    // The height fills the square, so the width is 401.5 * 24 / 591, about 16.3, with equal
    // margins of about 3.85 on either side.
    EXPECT_NEAR(fitted.width(), 401.5 * 24 / 591, 1e-6);
    EXPECT_NEAR(fitted.left(), 24 - fitted.right(), 1e-6);
}

TEST(BrandMark, SvgRoundsWidthTruncatesHeightAndEscapesTheColour)
{
    // Height 14 gives a width of about 9.5, written as 10. At 14.9 the width is about 10.1, again
    // 10, while the height is cut to 14.
    const QString svg = kit::brandmark::svg(QStringLiteral("currentColor"), 14);
    EXPECT_TRUE(svg.startsWith(QStringLiteral(R"(<svg width="10" height="14" viewBox="324 216 402 591" fill="currentColor" )"
                                              R"(xmlns="http://www.w3.org/2000/svg" aria-hidden="true"><path d=")")))
        << svg.left(140).toStdString();
    EXPECT_TRUE(svg.endsWith(QStringLiteral("\"/></svg>")));
    EXPECT_TRUE(kit::brandmark::svg(QStringLiteral("red"), 14.9).contains(QStringLiteral("width=\"10\" height=\"14\"")));
    // Quotes and angle brackets are escaped, so a colour cannot close the attribute it stands in.
    EXPECT_TRUE(kit::brandmark::svg(QStringLiteral("\"><script>"), 14).contains(QStringLiteral("fill=\"&quot;&gt;&lt;script&gt;\"")));

    // It is a real picture: rendered, the mark's middle is filled.
    QSvgRenderer renderer(kit::brandmark::svg(QStringLiteral("#C7F183"), 591).toUtf8());
    ASSERT_TRUE(renderer.isValid());
    QImage image(402, 591, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0xC7, 0xF1, 0x83));
    // The corner stays transparent, so only the mark is filled and not its whole box.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace
} // namespace orvane::test
