/*
 * Checks the two ways a find match is marked: format ranges laid over a text, and an outline
 * painted around a view. The ranges are compared by position and theme colour. The outline is
 * judged by the alpha of single pixels in an image that starts out transparent.
 */
#include "chat/views/conversation/FindHighlight.h"
#include "kit/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QUuid kHighlightEntry = QUuid::fromString(QStringLiteral("{2b6e1d2a-3c4f-4a5b-9c8d-7e6f5a4b3c2d}"));

TEST(FindHighlight, FormatsMarkRangesAndLeaveTheTextAlone)
{
    // The theme is shared, so the appearance is set before any colours are compared.
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    const FindMark mark{QStringLiteral("a"), kHighlightEntry, std::nullopt, 1};
    // The tags count as ordinary characters, which puts the two matches at 3 and 9. The mark's
    // last value, 1, picks the second as the active one.
    const QString text = QStringLiteral("<b>a</b> a");
    const auto formats = FindHighlight::formats(mark, text, kHighlightEntry, std::nullopt);
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].start, 3);
    EXPECT_EQ(formats[0].length, 1);
    EXPECT_EQ(formats[0].format.background().color(), kit::colors::accentWash().now());
    // An inactive match gets a background only and keeps the text's own colour.
    EXPECT_FALSE(formats[0].format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formats[1].start, 9);
    EXPECT_EQ(formats[1].format.background().color(), kit::colors::accent().now());
    EXPECT_EQ(formats[1].format.foreground().color(), kit::colors::onAccent().now());
    EXPECT_TRUE(FindHighlight::formats(FindMark{}, text, kHighlightEntry, std::nullopt).isEmpty());
}

TEST(FindHighlight, OutlineReachesFivePixelsOutside)
{
    auto paint = [](FindHighlightState state) {
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The view's top edge is at y = 10, so 10 - 5 = 5 is the row sampled below.
        FindHighlight::paintOutline(painter, QRectF(10, 10, 40, 20), state);
        return image;
    };
    const QImage none = paint(FindHighlightState::None);
    const QImage active = paint(FindHighlightState::Active);
    const QImage matched = paint(FindHighlightState::Matched);
    // The outline's top edge lies at y = 5, in the middle of the view's width.
    EXPECT_EQ(qAlpha(none.pixel(30, 5)), 0);
    EXPECT_GT(qAlpha(active.pixel(30, 5)), 0);
    EXPECT_GT(qAlpha(matched.pixel(30, 5)), 0);
    EXPECT_LT(qAlpha(matched.pixel(30, 5)), qAlpha(active.pixel(30, 5)));
    // Nothing inside the view.
    EXPECT_EQ(qAlpha(active.pixel(30, 20)), 0);
}

} // namespace
} // namespace orvane
