#include "platform/AppIcon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>

namespace orvane::test {
namespace {

// The mark is the lime leaf on its dark plate at every size the desktop asks for: the plate's
// colour at its edge, the leaf's within it, open corners, and no trace of any other mark.
TEST(AppIcon, IsTheLeafOnItsPlateAtEverySize)
{
    const QColor plate(0x16, 0x29, 0x1c);
    const QColor leaf(0xc7, 0xf1, 0x83);
    for (const int size : {16, 32, 48, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage image = platform::appIconImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a rounded corner is open";
        EXPECT_EQ(QColor(image.pixel(size / 2, size / 20 + 1)), plate);
        int leafPixels = 0;
        int foreign = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() < 255)
                    continue;
                if (c.rgb() == leaf.rgb())
                    ++leafPixels;
                // Anti-aliased edges blend the two colours; anything bluer than both is
                // another drawing.
                if (c.blue() > std::max(plate.blue(), leaf.blue()))
                    ++foreign;
            }
        }
        EXPECT_GT(leafPixels, size * size / 10);
        EXPECT_EQ(foreign, 0);
    }
}

} // namespace
} // namespace orvane::test
