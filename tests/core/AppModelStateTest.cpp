#include "CoreTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {

TEST(AppModelState, FreshModelStartsOnProductsWithEmptyHistoryAndSnapshot)
{
    ModelFixture fixture(QStringLiteral("fresh"));
    AppModel& model = fixture.open();
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Products));
    EXPECT_TRUE(model.backStack().isEmpty());
    EXPECT_TRUE(model.forwardStack().isEmpty());
    EXPECT_EQ(model.composerIntent(), ComposerIntent::newTask());
    EXPECT_TRUE(model.snapshot().instances.empty());
    EXPECT_EQ(model.snapshot().takenAt, kNow);
    EXPECT_EQ(model.modelCataloguesReadAt(), kNow);
    EXPECT_FALSE(model.started());
    EXPECT_FALSE(model.loadedOnce());
    EXPECT_EQ(model.tick(), 0);
    EXPECT_EQ(model.sidebarVisibility(), SidebarVisibility::All);
    EXPECT_FALSE(model.composerFocusRequest().isNull());
    EXPECT_NE(model.findOpenRequest(), model.findNextRequest());
    EXPECT_EQ(model.screenshots(), nullptr);
    EXPECT_EQ(model.uiControl(), nullptr);
}

} // namespace orvane::test
