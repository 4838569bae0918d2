// Product icons as the phone gets them: a small PNG per icon version, renamed when the icon
// changes, one file per product, and nothing for what is no image.
#include "phonelink/LinkIcons.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

using namespace orvane;
using orvane::test::u;

namespace {

QString iconsImage(const QString& folder, const char* name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

} // namespace

TEST(LinkIcons, DrawnAtMost128OnTheLongerSideNeverEnlarged)
{
    const QString folder = test::makeTempDir(u("icons-sizes"));
    struct Case {
        QSize source;
        QSize drawn;
    };
    const std::vector<Case> cases = {
        {{1024, 512}, {128, 64}}, {{64, 64}, {64, 64}}, {{300, 1}, {128, 1}}, {{512, 2048}, {32, 128}}};
    for (const Case& c : cases) {
        const QString path = iconsImage(folder, "source.png", c.source);
        const std::optional<QByteArray> png = LinkIcons::renderPNG(path);
        ASSERT_TRUE(png);
        const QImage drawn = QImage::fromData(*png, "PNG");
        EXPECT_EQ(drawn.size(), c.drawn) << c.source.width() << "x" << c.source.height();
        EXPECT_TRUE(drawn.hasAlphaChannel());
    }
    // Not an image, a pipe, or nothing at all: no icon (and no wait on the pipe).
    const QString text = QDir(folder).filePath(u("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(LinkIcons::renderPNG(text));
    const QString fifo = QDir(folder).filePath(u("pipe.png"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(LinkIcons::renderPNG(fifo));
    EXPECT_FALSE(LinkIcons::renderPNG(QDir(folder).filePath(u("missing.png"))));
}

TEST(LinkIcons, ANewIconVersionGetsANewNameAndTheOldOneGoes)
{
    const QString folder = test::makeTempDir(u("icons-cache"));
    const QString cache = QDir(folder).filePath(u("phone-icons"));
    const QString path = iconsImage(folder, "icon.png", {256, 256});
    const QUuid product = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();

    // The digest is of the path, the size and the whole seconds of the modification time.
    const QFileInfo info(path);
    const QByteArray text = (path + u("|") + QString::number(info.size()) + u("|") +
                             QString::number(info.lastModified().toSecsSinceEpoch()))
                                .toUtf8();
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).left(5).toHex());
    EXPECT_EQ(LinkIcons::digest(path), expected);
    const QString missing = QDir(folder).filePath(u("gone.png"));
    EXPECT_EQ(LinkIcons::digest(missing),
              QString::fromLatin1(
                  QCryptographicHash::hash((missing + u("|0|0")).toUtf8(), QCryptographicHash::Sha256).left(5).toHex()));

    const std::optional<LinkIcons::Icon> first = LinkIcons::phoneIcon(product, path, cache);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->digest, expected);
    EXPECT_EQ(QFileInfo(first->png).fileName(),
              product.toString(QUuid::WithoutBraces).toLower() + u("-") + expected + u(".png"));
    EXPECT_EQ(QImage(first->png).size(), QSize(128, 128));
    // The same icon again is the same file; another product gets its own with the same digest.
    EXPECT_EQ(LinkIcons::phoneIcon(product, path, cache), first);
    const std::optional<LinkIcons::Icon> theirs = LinkIcons::phoneIcon(other, path, cache);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->digest, first->digest);
    EXPECT_NE(theirs->png, first->png);

    // Touched: a new name, and only the product's own old file is removed.
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(info.lastModified().addSecs(10), QFileDevice::FileModificationTime));
    touched.close();
    const std::optional<LinkIcons::Icon> second = LinkIcons::phoneIcon(product, path, cache);
    ASSERT_TRUE(second);
    EXPECT_NE(second->digest, first->digest);
    EXPECT_FALSE(QFileInfo::exists(first->png));
    EXPECT_TRUE(QFileInfo::exists(second->png));
    EXPECT_TRUE(QFileInfo::exists(theirs->png));
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 2);
}
