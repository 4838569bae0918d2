// Thumbnails made off the GUI thread: images stretched to one tile shape, misses not kept.

#include "kit/ThumbnailCache.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The flag is separate from the picture because an empty picture is a valid answer: without it,
// "nothing to show" would look the same as "not answered yet".
struct PreviewAnswer {
    bool answered = false;
    std::optional<QPixmap> picture;
};

// Turns the callback into a return value. It works both when the callback runs inside preview(),
// as for a kept image, and when it comes later while waitFor() is waiting.
PreviewAnswer previewOf(const QUrl& url, QSize size = {40, 30})
{
    PreviewAnswer answer;
    kit::ThumbnailCache::shared().preview(url, size, [&answer](std::optional<QPixmap> p) {
        answer.picture = std::move(p);
        answer.answered = true;
    });
    EXPECT_TRUE(waitFor("a preview", [&] { return answer.answered; }));
    return answer;
}

TEST(ThumbnailPreview, ImagesOfAnyProportionComeBackAsTheTileShapeAndAreKept)
{
    const QString folder = makeTempDir(QStringLiteral("thumbs"));
    struct Case {
        const char* file;
        QSize size;
        const char* format;
    };
    // Very tall, very wide and a single pixel: all three must come back as 208 by 156, although
    // 500 by 500 is asked for.
    for (const Case& c : QList<Case>{{"tall.png", {10, 300}, "PNG"}, {"wide.jpg", {900, 12}, "JPEG"}, {"dot.png", {1, 1}, "PNG"}}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.file));
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(qRgb(10, 120, 200));
        ASSERT_TRUE(image.save(path, c.format));
        const QUrl url = QUrl::fromLocalFile(path);
        const PreviewAnswer answer = previewOf(url, {500, 500});
        ASSERT_TRUE(answer.picture) << c.file;
        EXPECT_EQ(answer.picture->size(), QSize(208, 156)) << c.file;
        // JPEG is lossy: the colour comes back within a few steps.
        const QRgb middle = answer.picture->toImage().pixel(104, 78);
        // The limit covers the three channel differences added together, so being off by 4 in each
        // one just passes.
        EXPECT_LE(std::abs(qRed(middle) - 10) + std::abs(qGreen(middle) - 120) + std::abs(qBlue(middle) - 200), 12)
            << c.file;
        ASSERT_TRUE(kit::ThumbnailCache::shared().cachedImage(url)) << c.file;

        // Kept: the answer comes at once, for any size, even with the file gone.
        QFile::remove(path);
        // Read right after the call with no wait, so it is true only if the callback ran inside
        // preview().
        bool atOnce = false;
        kit::ThumbnailCache::shared().preview(url, {10, 10}, [&](std::optional<QPixmap> p) {
            atOnce = p && p->size() == QSize(208, 156);
        });
        EXPECT_TRUE(atOnce) << c.file;
    }
}

TEST(ThumbnailPreview, MissingFilesAndFilesWithNothingToShowAreNotKept)
{
    const QString folder = makeTempDir(QStringLiteral("thumbs"));
    const QString notImage = QDir(folder).filePath(QStringLiteral("broken.png"));
    // The name promises a PNG but the content cannot be decoded, so the suffix alone must not be
    // enough to yield a thumbnail.
    writeFile(notImage, "not a png at all");
    // A header that claims a canvas far beyond the reading limit.
    const QString giant = QDir(folder).filePath(QStringLiteral("giant.ppm"));
    // The header announces 30000 by 30000 pixels, about 2.7 billion bytes at three per pixel,
    // while only 64 bytes follow.
    writeFile(giant, "P6\n30000 30000\n255\n" + QByteArray(64, '\x7f'));
    for (const QString& path : {QDir(folder).filePath(QStringLiteral("gone.png")), notImage, giant}) {
        EXPECT_FALSE(kit::ThumbnailCache::imageFileThumbnail(QUrl::fromLocalFile(path))) << qPrintable(path);
        const PreviewAnswer answer = previewOf(QUrl::fromLocalFile(path));
        // Two outcomes are accepted: no picture, in which case nothing may be in the cache, or a
        // picture of another size than the decoded tile.
        if (!answer.picture)
            EXPECT_FALSE(kit::ThumbnailCache::shared().cachedImage(QUrl::fromLocalFile(path))) << qPrintable(path);
        else
            EXPECT_NE(answer.picture->size(), QSize(208, 156)) << "a type icon, never a decoded picture";
    }
    // For a file that does not exist the answer is stricter: no picture at all, even on this
    // second request.
    EXPECT_FALSE(previewOf(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("gone.png")))).picture);
}

} // namespace
} // namespace orvane::test
