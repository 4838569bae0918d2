/*
 * Checks the product icon tile and the icon picker against real PNG files in temporary folders.
 * Tiles get their thumbnails from the model's icon service and the picker gets its candidates from
 * a folder scan, and both finish after the widget is built. So the tests look at the state right
 * after construction, wait, and then look again. Choices made in the picker are read back from the
 * products store, which the tests compare with what the tiles show.
 */
#include "AppTestSupport.h"

#include "app/sidebar/ProductIconViews.h"
#include "kit/Buttons.h"
#include "products/IconFiles.h"
#include "products/ProductIcons.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// A picture that does not compress below the smallest usable size.
void writeImage(const QString& path, int side = 40)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so the file size does not vary. 40 × 40
    // pixels of three colour bytes are about 4800 bytes of noise, which PNG can hardly shrink.
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate());
    ASSERT_TRUE(image.save(path, "PNG"));
    // A failed ASSERT leaves just this helper. The calling test is marked as failed but runs on.
    ASSERT_GE(QFileInfo(path).size(), IconFiles::kMinimumBytes);
}

TEST(ProductIcons, ATileGoneBeforeItsThumbnailLeavesNothingStuck)
{
    test::AppModelFixture fixture(QStringLiteral("icon-tile-gone"));
    AppModel& model = *fixture.model;
    const QString root = test::makeTempDir(QStringLiteral("icon-tile-gone-files"));
    writeImage(root + "/logo.png");
    const QUuid id = model.products().createProduct(QStringLiteral("P"), {}, {}).id;
    model.products().setIcon(root + "/logo.png", id);
    auto* tile = new app::ProductIconTile(model, id, 18);
    // No thumbnail yet: the tile is deleted below before it has shown one.
    EXPECT_FALSE(tile->showsThumbnail());
    delete tile;
    // The load belongs to the icon service and outlives the tile. Its result must still land in
    // the service's cache, so that the second tile shows the picture as soon as it is built.
    model.icons().waitForIdle();
    EXPECT_FALSE(model.icons().isLoading(root + "/logo.png"));
    EXPECT_TRUE(model.icons().image(root + "/logo.png").has_value());
    app::ProductIconTile again(model, id, 18);
    EXPECT_TRUE(again.showsThumbnail());
}

// Member order matters: model refers into fixture, and the constructor body uses both to register
// the folder as a project before it creates the product.
struct IconProduct {
    test::AppModelFixture fixture;
    AppModel& model = *fixture.model;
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

TEST(ProductIconPicker, RescansOnOpenChoosesWithoutClosingAndClearsTheIcon)
{
    IconProduct p(QStringLiteral("icon-picker"));
    writeImage(p.folder + "/logo.png");
    writeImage(p.folder + "/brand/icon.png");
    app::ProductIconPicker picker(p.model, p.id);
    EXPECT_EQ(picker.width(), 226);
    // No value means that the scan is still running. An empty list means that it ended without
    // finding an image, which gives the other body text further down.
    EXPECT_FALSE(picker.found().has_value());
    EXPECT_EQ(picker.bodyText(), QStringLiteral("Looking through its folders…"));
    EXPECT_FALSE(picker.noIconButton()->isVisibleTo(&picker));
    ASSERT_TRUE(test::waitFor("the scan", [&] { return picker.found().has_value(); }));
    ASSERT_EQ(picker.tiles().size(), 2);
    // The path may be shortened with ~/, depending on whether the temporary folder lies under the
    // home folder, so either form passes.
    EXPECT_TRUE(picker.tiles()[0]->toolTip().contains(picker.tiles()[0]->path().toHtmlEscaped()) ||
                picker.tiles()[0]->toolTip().contains(QStringLiteral("~/")));

    // The second tile goes first, so the next click has to move the chosen mark back and not just
    // set it.
    picker.tiles()[1]->click();
    EXPECT_EQ(p.product().iconPath, picker.tiles()[1]->path());
    EXPECT_TRUE(picker.tiles()[1]->isChosen());
    EXPECT_FALSE(picker.tiles()[0]->isChosen());
    picker.tiles()[0]->click();
    EXPECT_TRUE(picker.tiles()[0]->isChosen());
    EXPECT_FALSE(picker.tiles()[1]->isChosen());
    EXPECT_TRUE(picker.noIconButton()->isVisibleTo(&picker));
    picker.noIconButton()->click();
    EXPECT_EQ(p.product().iconPath, std::nullopt);
    // A cleared icon leaves iconScanned true with no path, so the missing path does not make the
    // product look unscanned.
    EXPECT_TRUE(p.product().iconScanned);
    EXPECT_FALSE(picker.noIconButton()->isVisibleTo(&picker));

    // A folder without images.
    IconProduct empty(QStringLiteral("icon-picker-empty"));
    app::ProductIconPicker none(empty.model, empty.id);
    ASSERT_TRUE(test::waitFor("the empty scan", [&] { return none.found().has_value(); }));
    EXPECT_EQ(none.bodyText(), QStringLiteral("Nothing in this product's folders looks like an icon."));
}

} // namespace
