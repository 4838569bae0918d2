/*
 * Checks the window's presentation state: its starting values, its change signals, and the answers
 * it derives together with the app model. The signal tests work on the shell state alone and count
 * emissions with spies, so they catch a signal that is missing as well as one sent for an equal
 * value. The later tests add a model, because whether something covers the conversation depends on
 * the route, the products store and overlays kept in the model as well as in the shell.
 */
#include "AppTestSupport.h"

#include "app/ShellState.h"
#include "persistence/ProductsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace orvane;
using app::ShellState;

namespace {

// The next test relies on starting values like these: its "same" setters pass them again and
// expect silence.
TEST(ShellState, StartsWithNothingShownOverTheWindow)
{
    ShellState shell;
    EXPECT_FALSE(shell.inspectorShown());
    EXPECT_FALSE(shell.searchPresented());
    EXPECT_EQ(shell.productSheet(), std::nullopt);
    EXPECT_EQ(shell.taskDetailID(), std::nullopt);
    EXPECT_EQ(shell.variantGalleryItemID(), std::nullopt);
    EXPECT_EQ(shell.sidebarVisibility(), app::SidebarVisibility::All);
    EXPECT_FALSE(shell.runningOnBattery());
    EXPECT_TRUE(shell.automationPreparing().isEmpty());
}

// Equal values notify nobody, other values do: each value has its own signal.
TEST(ShellState, EqualValuesNotifyNobodyAndOtherValuesDo)
{
    ShellState shell;
    const QUuid id = QUuid::createUuid();
    struct Case {
        const char* name;
        // A pointer to a signal without arguments, so one loop can spy on a different signal for
        // each value.
        void (ShellState::*signal)();
        // Sets the value the shell starts with. It counts as equal only while no earlier case has
        // changed that value, so each case must keep to its own.
        std::function<void()> same;
        std::function<void()> other;
    };
    const std::vector<Case> cases{
        {"inspector", &ShellState::inspectorShownChanged, [&] { shell.setInspectorShown(false); },
         [&] { shell.setInspectorShown(true); }},
        {"search", &ShellState::searchPresentedChanged, [&] { shell.setSearchPresented(false); },
         [&] { shell.setSearchPresented(true); }},
        {"sheet", &ShellState::productSheetChanged, [&] { shell.setProductSheet(std::nullopt); },
         [&] { shell.setProductSheet(ProductSheetMode::addResource(id)); }},
        {"rename product", &ShellState::renamingProductIDChanged, [&] { shell.setRenamingProductID(std::nullopt); },
         [&] { shell.setRenamingProductID(id); }},
        {"remove product", &ShellState::removingProductIDChanged, [&] { shell.setRemovingProductID(std::nullopt); },
         [&] { shell.setRemovingProductID(id); }},
        {"rename chat", &ShellState::renamingChatIDChanged, [&] { shell.setRenamingChatID(std::nullopt); },
         [&] { shell.setRenamingChatID(id); }},
        {"task detail", &ShellState::taskDetailIDChanged, [&] { shell.setTaskDetailID(std::nullopt); },
         [&] { shell.setTaskDetailID(id); }},
        {"gallery", &ShellState::variantGalleryItemIDChanged, [&] { shell.setVariantGalleryItemID(std::nullopt); },
         [&] { shell.setVariantGalleryItemID(id); }},
        {"sidebar", &ShellState::sidebarVisibilityChanged, [&] { shell.setSidebarVisibility(app::SidebarVisibility::All); },
         [&] { shell.setSidebarVisibility(app::SidebarVisibility::DetailOnly); }},
        {"battery", &ShellState::runningOnBatteryChanged, [&] { shell.setRunningOnBattery(false); },
         [&] { shell.setRunningOnBattery(true); }},
    };
    for (const Case& c : cases) {
        // The spy is made anew for each case and counts from 0. The expected totals are 0 after
        // the starting value, 1 after the new value, and still 1 when the new value is set again.
        QSignalSpy spy(&shell, c.signal);
        c.same();
        EXPECT_EQ(spy.count(), 0) << c.name;
        c.other();
        EXPECT_EQ(spy.count(), 1) << c.name;
        c.other();
        EXPECT_EQ(spy.count(), 1) << c.name << ": the same value again";
    }
}

// The signal names the automation whose mark changed, and only a real change is told.
TEST(ShellState, PreparingMarksNameTheirAutomation)
{
    ShellState shell;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    QSignalSpy spy(&shell, &ShellState::automationPreparingChanged);

    shell.markAutomationPreparing(first, ShellState::Preparing::No);
    EXPECT_EQ(spy.count(), 0) << "clearing a mark that is not there";
    shell.markAutomationPreparing(first, ShellState::Preparing::Yes);
    shell.markAutomationPreparing(first, ShellState::Preparing::Yes);
    shell.markAutomationPreparing(second, ShellState::Preparing::Yes);
    // Three calls set a mark, but the second repeats the first, so two signals are expected: one
    // for each automation.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<QUuid>(), first);
    EXPECT_EQ(spy.at(1).at(0).value<QUuid>(), second);
    EXPECT_EQ(shell.automationPreparing(), (QSet<QUuid>{first, second}));

    // Clearing a mark that is there is a change too. The count goes from 2 to 3, the signal
    // carries the cleared id, and the other automation's mark stays.
    shell.markAutomationPreparing(first, ShellState::Preparing::No);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<QUuid>(), first);
    EXPECT_EQ(shell.automationPreparing(), QSet<QUuid>{second});
}

TEST(ShellState, NothingPresentedOnlyOverAnExistingProductsConversation)
{
    test::AppModelFixture fixture(QStringLiteral("shell-presented"));
    AppModel& model = *fixture.model;
    ShellState shell;
    EXPECT_FALSE(shell.nothingPresented(model)); // products grid
    const Product product = model.products().createProduct(QStringLiteral("Shop"), {}, {});
    // The route has the right kind but its id is in no store, so the kind of route alone must not
    // be enough for a true answer.
    model.setRoute(Route::product(QUuid::createUuid()));
    EXPECT_FALSE(shell.nothingPresented(model)); // a removed product
    model.setRoute(Route::product(product.id));
    EXPECT_TRUE(shell.nothingPresented(model));

    // Six of these overlays live in the shell and two, the web preview and the viewer, in the
    // model, so the answer has to look at both. The task detail gets a random id that names no
    // task: the id being set is what counts as covering the conversation.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> overlays{
        {"search", [&](bool on) { shell.setSearchPresented(on); }},
        {"sheet", [&](bool on) { shell.setProductSheet(on ? std::optional(ProductSheetMode::newProduct()) : std::nullopt); }},
        {"task detail", [&](bool on) { shell.setTaskDetailID(on ? std::optional(QUuid::createUuid()) : std::nullopt); }},
        {"rename product", [&](bool on) { shell.setRenamingProductID(on ? std::optional(product.id) : std::nullopt); }},
        {"rename chat", [&](bool on) { shell.setRenamingChatID(on ? std::optional(QUuid::createUuid()) : std::nullopt); }},
        {"web preview", [&](bool on) { model.setWebPreview(on ? std::optional(QUrl(QStringLiteral("https://example.org"))) : std::nullopt); }},
        {"gallery", [&](bool on) { shell.setVariantGalleryItemID(on ? std::optional(QUuid::createUuid()) : std::nullopt); }},
        {"viewer", [&](bool on) { model.setReportViewer(on ? std::optional(ReportViewer{}) : std::nullopt); }},
    };
    // Each overlay is taken away before the next is set, so a false answer can come from that one
    // alone. The true answer afterwards shows that nothing of it lingers into the next round.
    for (const auto& [name, set] : overlays) {
        set(true);
        EXPECT_FALSE(shell.nothingPresented(model)) << name;
        set(false);
        EXPECT_TRUE(shell.nothingPresented(model)) << name;
    }
    // The loop left the viewer unset, so the gallery alone has to be enough here.
    shell.setVariantGalleryItemID(QUuid::createUuid());
    EXPECT_TRUE(shell.viewerOrGalleryPresented(model));
}

TEST(ShellState, TaskDetailNamesOnlyATaskOfTheBacklog)
{
    test::AppModelFixture fixture(QStringLiteral("shell-detail"));
    AppModel& model = *fixture.model;
    ShellState shell;
    EXPECT_EQ(shell.taskDetailTask(model), std::nullopt);
    // The id is set but the backlog holds no such task, so the lookup gives nullopt, just as with
    // no id. A caller cannot tell the two apart from this result.
    shell.setTaskDetailID(QUuid::createUuid());
    EXPECT_EQ(shell.taskDetailTask(model), std::nullopt);
}

} // namespace
