#include "ProductsTestSupport.h"

#include "products/IconFiles.h"
#include "products/ProductIcons.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// A picture that does not compress below the smallest usable size.
void writeImage(const QString& path, int side = 40)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate());
    ASSERT_TRUE(image.save(path, "PNG"));
    ASSERT_GE(QFileInfo(path).size(), IconFiles::kMinimumBytes);
}

void writeBytes(const QString& path, qint64 size, char fill = 'x')
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, QByteArray(size, fill));
}

TEST(IconFiles, ScoresFollowTheNameTheExtensionAndTheDepth)
{
    const QString root = test::makeTempDir(QStringLiteral("icon-scores"));
    struct Case {
        const char* name;
        qint64 size;
        int depth;
        std::optional<int> score;
    };
    const Case cases[] = {
        {"AppIcon.icns", 1'000'000, 1, 92}, {"favicon.ico", 1000, 0, 40},   {"logo.png", 200, 0, std::nullopt},
        {"logo.png", 1000, 2, 74},          {"brand-mark.svg", 900, 0, 65}, {"photo.png", 900, 0, std::nullopt},
        {"icon.txt", 900, 0, std::nullopt}, {"big-logo.png", 7 * 1024 * 1024, 0, std::nullopt},
        {"app-icon.webp", 6 * 1024 * 1024, 0, 80},
    };
    for (const Case& c : cases) {
        const QString path = root + QLatin1Char('/') + QString::number(c.depth) + QLatin1Char('/') + QLatin1String(c.name);
        writeBytes(path, c.size);
        EXPECT_EQ(IconFiles::iconScore(QFileInfo(path), c.depth), c.score) << c.name;
    }
}

TEST(IconFiles, TheWalkStaysInsideItsBoundsAndFollowsNoLink)
{
    const QString root = test::makeTempDir(QStringLiteral("icon-walk"));
    const QString outside = test::makeTempDir(QStringLiteral("icon-walk-outside"));
    writeBytes(root + "/a/b/AppIcon.appiconset/small.png", 400);
    writeBytes(root + "/a/b/AppIcon.appiconset/large.png", 4000);
    writeBytes(root + "/logo.png", 1000);
    writeBytes(root + "/node_modules/pkg/logo.png", 1000);
    writeBytes(root + "/.hidden/logo.png", 1000);
    writeBytes(root + "/1/2/3/4/5/icon.png", 1000);
    writeBytes(outside + "/logo.png", 1000);
    ASSERT_TRUE(QFile::link(outside, root + "/linked"));
    ASSERT_TRUE(QFile::link(root, root + "/a/loop"));

    const QStringList found = IconFiles::iconCandidates({root, root, root + "/missing"}, 12);
    // The set at depth 3 gives its largest file only (97); then the logo at depth 0 (80).
    EXPECT_EQ(found, (QStringList{root + "/a/b/AppIcon.appiconset/large.png", root + "/logo.png"}));
    EXPECT_EQ(IconFiles::iconCandidates({root}, 1).size(), 1);
}

TEST(IconFiles, EqualScoresComeInPathOrder)
{
    const QString root = test::makeTempDir(QStringLiteral("icon-order"));
    writeBytes(root + "/logo-b.png", 1000);
    writeBytes(root + "/logo-a.png", 1000);
    EXPECT_EQ(IconFiles::iconCandidates({root}, 12), (QStringList{root + "/logo-a.png", root + "/logo-b.png"}));
}

TEST(IconFiles, ThumbnailsOfBadFilesAreNone)
{
    const QString root = test::makeTempDir(QStringLiteral("icon-thumbs"));
    writeImage(root + "/logo.png", 300);
    const QImage good = IconFiles::iconThumbnail(root + "/logo.png", 128);
    ASSERT_FALSE(good.isNull());
    EXPECT_EQ(good.size(), QSize(128, 128));
    EXPECT_EQ(good.devicePixelRatio(), 2);

    writeBytes(root + "/corrupt.png", 3000, '\x89');
    writeBytes(root + "/huge.png", 7 * 1024 * 1024);
    // A header that claims an enormous picture must not make the reader allocate it.
    QByteArray bomb = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray::fromHex("0000ffff0000ffff0806000000");
    bomb.append(QByteArray(2000, '\0'));
    test::writeFile(root + "/bomb.png", bomb);
    ASSERT_TRUE(QFile::link(root + "/logo.png", root + "/link.png"));
    for (const char* name : {"corrupt.png", "huge.png", "bomb.png", "link.png", "missing.png"})
        EXPECT_TRUE(IconFiles::iconThumbnail(root + QLatin1Char('/') + QLatin1String(name), 128).isNull()) << name;
    EXPECT_TRUE(IconFiles::iconThumbnail(root, 128).isNull());
}

TEST(ProductIcons, EachPathIsReadOnceOffTheGuiThreadFailuresIncluded)
{
    ProductIcons icons;
    std::atomic<int> reads = 0;
    std::atomic<bool> onGui = false;
    QThread* gui = QThread::currentThread();
    icons.setThumbnailMaker([&](const QString& path, int size) {
        ++reads;
        if (QThread::currentThread() == gui)
            onGui = true;
        return IconFiles::iconThumbnail(path, size);
    });
    const QString root = test::makeTempDir(QStringLiteral("icon-cache"));
    writeImage(root + "/logo.png");
    writeBytes(root + "/bad.png", 1000);
    QStringList ready;
    QObject::connect(&icons, &ProductIcons::thumbnailReady, [&](const QString& path) { ready.append(path); });
    for (int i = 0; i < 3; ++i) {
        icons.loadThumbnail(root + "/logo.png");
        icons.loadThumbnail(root + "/bad.png");
    }
    EXPECT_TRUE(icons.isLoading(root + "/logo.png"));
    icons.waitForIdle();
    icons.loadThumbnail(root + "/logo.png");
    icons.loadThumbnail(root + "/bad.png");
    icons.waitForIdle();
    EXPECT_EQ(reads.load(), 2);
    EXPECT_FALSE(onGui.load());
    EXPECT_TRUE(icons.image(root + "/logo.png").has_value());
    EXPECT_FALSE(icons.image(root + "/bad.png").has_value());
    EXPECT_TRUE(icons.isUnreadable(root + "/bad.png"));
    EXPECT_FALSE(icons.isLoading(root + "/bad.png"));
    EXPECT_EQ(ready.size(), 2);
}

// A product over a fresh project folder (none when `withFolder` is false), and the products
// area's icon cache over the model's stores.
struct IconProduct {
    test::ProductsFixture fixture;
    AppModel& model = *fixture.model;
    ProductIcons icons;
    QString folder;
    QUuid id;

    explicit IconProduct(const QString& name, bool withFolder = true)
        : fixture(name)
        , folder(test::makeTempDir(name + QStringLiteral("-project")))
    {
        std::vector<ProductResource> resources;
        if (withFolder) {
            ProductResource resource;
            resource.id = QUuid::createUuid();
            resource.name = QStringLiteral("app");
            resource.projectID = model.projects().addProject(folder).id;
            resources.push_back(resource);
        }
        id = model.products().createProduct(QStringLiteral("P"), resources, {}).id;
    }
    [[nodiscard]] Product product() const { return *model.products().product(id); }
};

TEST(ProductIcons, TheFirstIconIsPickedOnceAndNoIconStaysChosen)
{
    IconProduct p(QStringLiteral("icon-pick"));
    writeImage(p.folder + "/logo.png");
    writeBytes(p.folder + "/AppIcon.icns", 5000);
    int scans = 0;
    p.icons.setCandidateFinder([&](const QStringList& folders, int limit) {
        ++scans;
        return IconFiles::iconCandidates(folders, limit);
    });
    p.icons.autoPick(p.id, p.model.products(), p.model.projects());
    p.icons.waitForIdle();
    EXPECT_EQ(p.product().iconPath, p.folder + "/AppIcon.icns");
    EXPECT_TRUE(p.product().iconScanned);
    p.icons.autoPick(p.id, p.model.products(), p.model.projects());
    p.icons.waitForIdle();
    EXPECT_EQ(scans, 1);

    p.model.products().setIcon(std::nullopt, p.id);
    p.icons.autoPick(p.id, p.model.products(), p.model.projects());
    p.icons.waitForIdle();
    EXPECT_EQ(p.product().iconPath, std::nullopt);
    EXPECT_EQ(scans, 1);
}

TEST(ProductIcons, AProductWithoutFoldersIsScannedWithoutAnIcon)
{
    IconProduct p(QStringLiteral("icon-none"), false);
    p.icons.autoPick(p.id, p.model.products(), p.model.projects());
    p.icons.waitForIdle();
    EXPECT_TRUE(p.product().iconScanned);
    EXPECT_EQ(p.product().iconPath, std::nullopt);
    EXPECT_EQ(p.icons.cachedCandidates(p.id), QStringList());
}

} // namespace
