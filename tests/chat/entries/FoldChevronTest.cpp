#include "chat/views/entries/CardParts.h"

#include "kit/Motion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace orvane {
namespace {

// A widget that is nothing but its chevron, in its middle.
class ChevronOwner final : public QWidget {
public:
    ChevronOwner() { resize(20, 20); }
    cards::FoldChevron chevron{this};

    [[nodiscard]] QImage picture()
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        chevron.paint(p, QPointF(10, 10));
    }
};

bool inked(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) != QColor(Qt::white);
}

TEST(FoldChevron, PointsRightClosedAndDownOpen)
{
    ChevronOwner owner;
    EXPECT_FALSE(owner.chevron.isOpen());
    const QImage closed = owner.picture();
    // Closed, its arms start up and down left of the centre; open, left and right above it.
    EXPECT_TRUE(inked(closed, 8, 6));
    EXPECT_FALSE(inked(closed, 13, 8));

    // Not shown: it takes its place at once.
    owner.chevron.turnTo(true, kit::Animation::quick());
    EXPECT_TRUE(owner.chevron.isOpen());
    const QImage open = owner.picture();
    EXPECT_TRUE(inked(open, 13, 8));
    EXPECT_FALSE(inked(open, 8, 6));

    owner.chevron.turnTo(false, kit::Animation::quick());
    EXPECT_EQ(owner.picture(), closed);
}

TEST(FoldChevron, TurnsWhileShown)
{
    kit::Motion::shared().resolveFrom(nullptr);
    ChevronOwner owner;
    const QImage closed = owner.picture();
    owner.chevron.turnTo(true, kit::Animation::reveal());
    const QImage open = owner.picture();
    owner.chevron.turnTo(false, kit::Animation::reveal());
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    owner.chevron.turnTo(true, kit::Animation::reveal());
    EXPECT_TRUE(owner.chevron.isOpen());
    EXPECT_NE(owner.picture(), open);
    QTRY_VERIFY_WITH_TIMEOUT(owner.picture() == open, 10000);
    // Asked for the side it is on, it stays.
    owner.chevron.turnTo(true, kit::Animation::reveal());
    EXPECT_EQ(owner.picture(), open);
    EXPECT_NE(open, closed);
}

} // namespace
} // namespace orvane
