#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/PaintBands.h"
#include "support/PoolHeld.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace orvane::test {
namespace {

QStyleOptionSlider tallBar(QScrollBar& bar, int height)
{
    bar.resize(14, height);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 100000;
    option.pageStep = height;
    option.sliderPosition = option.sliderValue = 41000;
    option.rect = QRect(0, 0, 14, height);
    return option;
}


// A card's border down a tall view, a faint column, and a tall scroll bar: what a long chat paints.
void paintScene(QPainter& painter, qreal dy, QStyle& style, const QStyleOptionSlider& bar, bool banded)
{
    painter.translate(0, dy);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(12, 9, 500, 851.5);
    const QColor border(20, 40, 60, 45);
    if (banded) {
        kit::strokeInside(painter, card, 10, border);
        kit::paintInBands(painter, QRectF(560, 0, 3, 900), [&] { painter.fillRect(QRectF(560, 0, 3, 900), border); });
    } else {
        painter.save();
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        painter.restore();
        painter.fillRect(QRectF(560, 0, 3, 900), border);
    }
    painter.translate(600, 0);
    // Fusion touches the column left of its bar, which the bar's own widget never shows: as
    // in a widget, what the reference shows of the bar is the bar's rectangle.
    if (!banded)
        painter.setClipRect(bar.rect);
    style.drawComplexControl(QStyle::CC_ScrollBar, &bar, &painter);
}

QImage blank()
{
    QImage image(640, 960, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A paint event's region of several rectangles, as the engine's system clip, for a painter on `image`.
QRegion paintRegion()
{
    return QRegion(0, 0, 640, 960) - QRegion(300, 300, 20, 20) - QRegion(40, 700, 30, 4);
}

void beginOn(QPainter& painter, QImage& image, bool region)
{
    if (region)
        image.paintEngine()->setSystemClip(paintRegion());
    painter.begin(&image);
}

// A card's border as a widget paints it: banded through the kit, or stroked at once.
class BorderWidget final : public QWidget {
public:
    BorderWidget(bool banded, QWidget* parent)
        : QWidget(parent)
        , m_banded(banded)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor border(20, 40, 60, 120);
        if (m_banded) {
            kit::strokeInside(painter, rect(), 10, border);
            return;
        }
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }

private:
    bool m_banded;
};

// A window of cards standing right of its left edge, drawn as the window's backing store or a
// grab draws it: the widget's painter is moved to where the widget stands.
QImage drawnWindow(bool banded, const QRect& card, qreal ratio, const QRegion& region)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1280, 300);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto* border = new BorderWidget(banded, &window);
    border->setGeometry(card);
    QImage image(QSize(1280, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    window.render(&image, QPoint(), region);
    return image;
}

TEST(KitPaintBands, AWideCardsBorderRunsItsWholeWidthWhereverItStands)
{
    struct Case {
        const char* name;
        QRect card;
        qreal ratio;
    };
    const Case cases[] = {
        {"wide, right of the edge", QRect(430, 40, 735, 120), 1},
        {"narrow, far right", QRect(980, 12, 260, 60), 1},
        {"almost the window's width", QRect(6, 20, 1268, 200), 1},
        {"scrolled half out of sight", QRect(250, -90, 900, 240), 1},
        {"at half a row", QRect(331, 77, 610, 95), 1},
        {"scaled by one and a half", QRect(430, 40, 735, 120), 1.5},
        {"scaled twice", QRect(430, 40, 735, 120), 2},
    };
    // The whole window, and a paint event's region of several rectangles.
    const QRegion regions[] = {QRegion(0, 0, 1280, 300),
                               QRegion(0, 0, 1280, 300) - QRegion(700, 100, 30, 30) - QRegion(0, 150, 300, 8)};
    for (const Case& c : cases) {
        for (const QRegion& region : regions) {
            const bool several = region.rectCount() > 1;
            QImage banded;
            if (c.ratio == 1) {
                // Moved, the border is still painted on this thread alone.
                PoolHeld held;
                ASSERT_TRUE(held.holding());
                banded = drawnWindow(true, c.card, c.ratio, region);
                EXPECT_TRUE(held.release()) << c.name << ": the painting waited for the process's pool";
            } else {
                banded = drawnWindow(true, c.card, c.ratio, region);
            }
            const QImage reference = drawnWindow(false, c.card, c.ratio, region);
            ASSERT_EQ(banded.size(), reference.size());
            for (int y = 0; y < banded.height(); ++y) {
                for (int x = 0; x < banded.width(); ++x) {
                    ASSERT_EQ(banded.pixel(x, y), reference.pixel(x, y))
                        << c.name << (several ? " within a region" : "") << ": device pixel " << x << "," << y;
                }
            }
            // Near the right edge the border stands as it does near the left: the top line, and
            // the right side where the card is in sight.
            const QRect seen = c.card.intersected(QRect(0, 0, 1280, 300));
            const int right = int(std::floor((c.card.right() + 0.5) * c.ratio));
            const int middle = int((seen.center().y() + 0.5) * c.ratio);
            EXPECT_NE(banded.pixel(right, middle), qRgb(255, 255, 255)) << c.name << ": the right side";
            EXPECT_EQ(banded.pixel(right, middle), banded.pixel(int(std::floor((c.card.left() + 0.5) * c.ratio)), middle))
                << c.name << ": the right side as the left";
            if (c.card.top() >= 0) {
                const int top = int(std::floor((c.card.top() + 0.5) * c.ratio));
                const int nearRight = int((c.card.right() - 20) * c.ratio);
                EXPECT_NE(banded.pixel(nearRight, top), qRgb(255, 255, 255)) << c.name << ": the top line near the right";
                EXPECT_EQ(banded.pixel(nearRight, top), banded.pixel(int((c.card.left() + 20) * c.ratio), top))
                    << c.name << ": the top line near the right as near the left";
            }
        }
    }
}

TEST(KitPaintBands, AKitCardsBorderReachesItsRightEdgeInAWindow)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1400, 260);
    auto* card = new kit::Card(12, kit::colors::floatingPanel(), kit::colors::line(), kit::Card::Shadow::Yes, &window);
    card->setGeometry(470, 30, 820, 180);
    const QImage drawn = window.grab().toImage();
    const QRect surface = card->surface()->geometry().translated(card->pos());
    const int middle = surface.center().y();
    // The card's left and right sides, and its top line near either end, are drawn alike.
    EXPECT_EQ(drawn.pixel(surface.right(), middle), drawn.pixel(surface.left(), middle));
    EXPECT_NE(drawn.pixel(surface.right(), middle), drawn.pixel(surface.right() - 4, middle));
    EXPECT_EQ(drawn.pixel(surface.right() - 30, surface.top()), drawn.pixel(surface.left() + 30, surface.top()));
    EXPECT_NE(drawn.pixel(surface.right() - 30, surface.top()), drawn.pixel(surface.right() - 30, surface.top() + 4));
}

TEST(KitPaintBands, TallStrokesAndScrollBarsArePaintedOnTheirOwnThreadAsTheyWere)
{
    // Offsets of whole rows and of half a row, unclipped and within a paint event's region.
    const qreal offsets[] = {0, 7, 0.5};
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    kit::BandedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical);
    const QStyleOptionSlider option = tallBar(bar, 900);

    for (const bool region : {false, true}) {
        QList<QImage> painted;
        {
            PoolHeld held;
            ASSERT_TRUE(held.holding());
            for (const qreal dy : offsets) {
                QImage image = blank();
                QPainter painter;
                beginOn(painter, image, region);
                paintScene(painter, dy, banded, option, true);
                painter.end();
                painted.append(image);
            }
            // A wide, low card painted on a device of its own size (a card drawn through its
            // shadow's picture): unclipped, even forty rows of its border went to the pool.
            QImage low(735, 40, QImage::Format_ARGB32_Premultiplied);
            low.fill(Qt::transparent);
            QPainter painter;
            beginOn(painter, low, false);
            painter.setRenderHint(QPainter::Antialiasing);
            kit::strokeInside(painter, QRectF(0, 0, 735, 40), 8, QColor(20, 40, 60, 45));
            painter.end();
            painted.append(low);
            EXPECT_TRUE(held.release()) << "the painting waited for the process's pool" << (region ? " within a region" : "");
        }
        {
            QImage reference(735, 40, QImage::Format_ARGB32_Premultiplied);
            reference.fill(Qt::transparent);
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(20, 40, 60, 45), 1));
            painter.drawRoundedRect(QRectF(0.5, 0.5, 734, 39), 7.5, 7.5);
            painter.end();
            EXPECT_EQ(painted.takeLast(), reference) << "the low card";
        }
        for (qsizetype i = 0; i < painted.size(); ++i) {
            const qreal dy = offsets[i];
            QImage reference = blank();
            QPainter painter;
            beginOn(painter, reference, region);
            paintScene(painter, dy, *fusion, option, false);
            painter.end();
            // Fusion draws the groove's shadow lines a shade darker when a clip cuts them: the bar's
            // pixels may differ on its top and bottom lines and one or two a row, no others.
            int lines = 0;
            for (int y = 0; y < reference.height(); ++y) {
                int differing = 0;
                for (int x = 0; x < reference.width(); ++x) {
                    if (painted[i].pixel(x, y) == reference.pixel(x, y))
                        continue;
                    ASSERT_GE(x, 600) << "offset " << dy << (region ? " within a region: " : ": ") << x << "," << y;
                    ++differing;
                }
                lines += differing > 2;
            }
            EXPECT_LE(lines, 2) << "offset " << dy << (region ? " within a region" : "");
        }
    }
}

TEST(KitPaintBands, BandsCoverTheAreaOnceWithinTheClipAlreadySet)
{
    QImage image(200, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 50, 200, 300));
    int calls = 0;
    kit::paintInBands(painter, QRectF(10, 0, 20, 400), [&] {
        ++calls;
        // Wider and taller than the area: the band's clip, within the one set, keeps it.
        painter.fillRect(QRect(0, 0, 200, 400), QColor(0, 0, 0, 100));
    });
    painter.end();
    EXPECT_GT(calls, 1);
    const QRgb once = image.pixel(15, 200);
    EXPECT_NE(once, qRgb(255, 255, 255));
    // Only rows are banded: columns far from the area are painted as its own are.
    for (const int x : {0, 15, 150, 199}) {
        for (int y = 0; y < 400; ++y) {
            const QRgb expected = (y >= 50 && y < 350) ? once : qRgb(255, 255, 255);
            ASSERT_EQ(image.pixel(x, y), expected) << "column " << x << ", row " << y;
        }
    }

    // A low area is painted once, still clipped to its rows (and the few past its edges); any
    // area under a scale once, as it is.
    QImage other(100, 400, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::white);
    QPainter otherPainter(&other);
    calls = 0;
    kit::paintInBands(otherPainter, QRectF(0, 100, 100, kit::kPaintBandRows - 16), [&] {
        ++calls;
        otherPainter.fillRect(QRect(0, 0, 100, 400), Qt::black);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other.pixel(50, 100), qRgb(0, 0, 0));
    EXPECT_EQ(other.pixel(50, 300), qRgb(255, 255, 255));
    otherPainter.scale(2, 2);
    calls = 0;
    kit::paintInBands(otherPainter, QRectF(0, 0, 50, 200), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace orvane::test
