// The one thumbnail cache: a lookup never changes what the cache drops next.

#include "kit/ThumbnailCache.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

QUrl fileIn(const QString& folder, int n)
{
    return QUrl::fromLocalFile(folder + QStringLiteral("/shot-") + QString::number(n) + QStringLiteral(".png"));
}

QPixmap picture(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Each case under its own folder name: the cache is shared by the whole process.
QString freshFolder()
{
    return QStringLiteral("/thumbs/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(ThumbnailCache, IsOneInstanceOfTwoHundredFortyThatGivesBackTheStoredImage)
{
    kit::ThumbnailCache& cache = kit::ThumbnailCache::shared();
    EXPECT_EQ(&cache, &kit::ThumbnailCache::shared());
    EXPECT_EQ(cache.limit(), 240);
    const QString folder = freshFolder();
    EXPECT_FALSE(cache.cachedImage(fileIn(folder, 1)));

    const QPixmap stored = picture(qRgb(200, 10, 10));
    cache.insert(stored, fileIn(folder, 1));
    const std::optional<QPixmap> found = cache.cachedImage(fileIn(folder, 1));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cacheKey(), stored.cacheKey()) << "the very image stored";
    EXPECT_EQ(cache.cachedImage(fileIn(folder, 1))->cacheKey(), stored.cacheKey());

    // The same file by another spelling of its path is another key.
    EXPECT_FALSE(cache.cachedImage(QUrl::fromLocalFile(folder + QStringLiteral("/./shot-1.png"))));
    EXPECT_FALSE(cache.cachedImage(QUrl::fromLocalFile(folder + QStringLiteral("//shot-1.png"))));
}

TEST(ThumbnailCache, DropsInTheOrderStoredWhateverWasLookedUp)
{
    kit::ThumbnailCache& cache = kit::ThumbnailCache::shared();
    const QString folder = freshFolder();
    const QUrl first = fileIn(folder, 0);
    cache.insert(picture(qRgb(1, 2, 3)), first);
    for (int n = 1; n < 240; ++n) {
        cache.insert(picture(qRgb(n, n, n)), fileIn(folder, n));
        // Looked up after every later store: a cache that counted use would keep it.
        ASSERT_TRUE(cache.cachedImage(first)) << n;
    }
    EXPECT_EQ(cache.order().front(), first);
    EXPECT_EQ(cache.size(), 240);
    cache.insert(picture(qRgb(9, 9, 9)), fileIn(folder, 240));
    EXPECT_FALSE(cache.cachedImage(first)) << "the first of 241 goes when the 241st comes";
    EXPECT_TRUE(cache.cachedImage(fileIn(folder, 1)));
    EXPECT_EQ(cache.size(), 240);
    EXPECT_EQ(cache.order().size(), 240);

    // Stored again, a key moves to the newest place: the next store drops the one after it.
    const QUrl second = fileIn(folder, 1);
    const QPixmap again = picture(qRgb(7, 7, 7));
    cache.insert(again, second);
    EXPECT_EQ(cache.cachedImage(second)->cacheKey(), again.cacheKey()) << "the earlier image was replaced";
    EXPECT_EQ(cache.order().back(), second);
    cache.insert(picture(qRgb(8, 8, 8)), fileIn(folder, 241));
    EXPECT_TRUE(cache.cachedImage(second));
    EXPECT_FALSE(cache.cachedImage(fileIn(folder, 2)));
    EXPECT_EQ(cache.size(), 240);
}

} // namespace
} // namespace orvane::test
