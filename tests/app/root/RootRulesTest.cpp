/*
 * Checks the rules that decide what the main window shows, without building a window: the title
 * and subtitle, whether a viewer covers the screen, whether the inspector is visible, which detail
 * screen a route leads to, and how key names are written in texts. The root rules read the model
 * and the shell state, so those tests set a route or a flag and ask again on the same objects. The
 * choice of detail screen and the key texts need no model; they work from their arguments and, for
 * key names, from the installed translators.
 */
#include "AppTestSupport.h"

#include "app/InterfaceLanguage.h"
#include "app/ShellState.h"
#include "app/root/DetailChoice.h"
#include "app/root/KeyWords.h"
#include "app/root/RootRules.h"
#include "model/run/Automation.h"
#include "model/work/WorkItem.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvane;
using app::DetailChoice;
using app::DetailScreen;
using app::RootRules;

namespace {

// A model and a shell state with no window. The reference follows the fixture because it is bound
// to the fixture's model.
struct Shell {
    test::AppModelFixture fixture{QStringLiteral("root-rules")};
    AppModel& model = *fixture.model;
    app::ShellState state;

    // Adds an automation under the given product and returns its id. The project id is random and
    // belongs to no stored project; the title rule tested here needs only the name.
    QUuid automation(const QUuid& productID, const QString& name)
    {
        Automation a;
        a.id = QUuid::createUuid();
        a.productID = productID;
        a.projectID = QUuid::createUuid();
        a.createdAt = test::kNow;
        a.updatedAt = test::kNow;
        a.name = name;
        model.automations().add(a);
        return a.id;
    }
};

TEST(RootRules, TitlePerRouteWithFallbacks)
{
    Shell shell;
    AppModel& model = shell.model;
    // The name holds markup characters on purpose: the title must give them back unchanged,
    // neither escaped nor stripped.
    const QUuid product = model.products().createProduct(QStringLiteral("Ledger <b>& co</b>"), {}, {}).id;
    const QUuid automation = shell.automation(product, QStringLiteral("Nightly tidy"));
    PipelineSummary pipeline;
    pipeline.id = QStringLiteral("review-loop");
    pipeline.kind = QStringLiteral("own");
    pipeline.name = QStringLiteral("Review loop");
    model.setPipelineLibrary({pipeline});

    // The fallbacks differ by kind. An unknown product gives the application's name, an unknown
    // automation gives the title of the list, and an unknown pipeline gives its own id, as
    // "gone-one" shows.
    const struct {
        Route route;
        QString title;
    } cases[] = {
        {Route::product(product), QStringLiteral("Ledger <b>& co</b>")},
        {Route::product(QUuid::createUuid()), QStringLiteral("Orvane")},
        {Route::automation(automation), QStringLiteral("Nightly tidy")},
        {Route::automation(QUuid::createUuid()), QStringLiteral("Automations")},
        {Route::pipelineRoute(QStringLiteral("review-loop")), QStringLiteral("Review loop")},
        {Route::pipelineRoute(QStringLiteral("gone-one")), QStringLiteral("gone-one")},
        {Route::of(Route::Kind::Products), QStringLiteral("Products")},
        {Route::of(Route::Kind::Skills), QStringLiteral("Skills")},
        {Route::of(Route::Kind::Automations), QStringLiteral("Automations")},
        {Route::of(Route::Kind::Pipelines), QStringLiteral("Pipelines")},
        {Route::of(Route::Kind::Browser), QStringLiteral("Orvane's browser")},
        {Route::of(Route::Kind::Preflight), uiText("Ready to work")},
    };
    // One model serves all cases, so a title remembered from the route before would show up here
    // as a mismatch.
    for (const auto& c : cases) {
        model.setRoute(c.route);
        EXPECT_EQ(RootRules::windowTitle(model, shell.state), c.title) << c.title.toStdString();
    }
}

// The readiness screen's title names the screen: it stands over "A few things are missing"
// as over a ready machine, so in no language does it claim that all is ready.
TEST(RootRules, TheReadinessScreensTitleNamesTheScreenInEveryLanguage)
{
    Shell shell;
    shell.model.setRoute(Route::of(Route::Kind::Preflight));
    const struct {
        AppLanguage language;
        const char* title;
    } cases[] = {
        {AppLanguage::En, "Readiness"},
        {AppLanguage::Uk, "Готовність до роботи"},
        {AppLanguage::Ru, "Готовность к работе"},
    };
    // The route stays the same while the language changes, so the title has to be worked out on
    // each call and not kept from the first.
    for (const auto& c : cases) {
        app::InterfaceLanguage::activate(c.language);
        EXPECT_EQ(RootRules::windowTitle(shell.model, shell.state).toStdString(), c.title);
    }
    // The language outlasts this test, and other tests here compare English texts.
    app::InterfaceLanguage::activate(AppLanguage::En);
}

TEST(RootRules, SubtitleOnlyOnProductRoutesEvenForARemovedProduct)
{
    Shell shell;
    AppModel& model = shell.model;
    const QUuid product = model.products().createProduct(QStringLiteral("P"), {}, {}).id;
    model.setRoute(Route::product(product));
    const QString subtitle = RootRules::windowSubtitle(model, shell.state);
    // Without this check the later comparison would also hold for two empty subtitles.
    EXPECT_FALSE(subtitle.isEmpty());
    // The route still points at the removed product. The title falls back, while the subtitle and
    // the answer to onProductRoute depend on the kind of route and stay as they were.
    model.products().removeProduct(product, test::kNow);
    EXPECT_EQ(RootRules::windowTitle(model, shell.state), QStringLiteral("Orvane"));
    EXPECT_EQ(RootRules::windowSubtitle(model, shell.state), subtitle);
    EXPECT_TRUE(RootRules::onProductRoute(model));
    model.setRoute(Route::of(Route::Kind::Skills));
    EXPECT_EQ(RootRules::windowSubtitle(model, shell.state), QString());
}

// A gallery id whose work item is gone covers nothing: the toolbar and the title stay.
TEST(RootRules, GalleryCountsOnlyWhileItsItemExists)
{
    Shell shell;
    AppModel& model = shell.model;
    model.setRoute(Route::of(Route::Kind::Skills));
    // A random id that no stored item has, so a value is set but there is nothing to show.
    shell.state.setVariantGalleryItemID(QUuid::createUuid());
    EXPECT_FALSE(RootRules::galleryShown(model, shell.state));
    EXPECT_FALSE(RootRules::coveredByViewer(model, shell.state));
    EXPECT_EQ(RootRules::windowTitle(model, shell.state), QStringLiteral("Skills"));

    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = QUuid::createUuid();
    item.kind = WorkItem::Kind::Variants;
    item.createdAt = test::kNow;
    const WorkItem added = model.workItems().add(item);
    // Uses the id of the item the store returned, which is the one the rule will look for.
    shell.state.setVariantGalleryItemID(added.id);
    EXPECT_TRUE(RootRules::galleryShown(model, shell.state));
    EXPECT_TRUE(RootRules::coveredByViewer(model, shell.state));
    // A covered window has an empty title, although the route is still the skills screen.
    EXPECT_EQ(RootRules::windowTitle(model, shell.state), QString());

    // The gallery is cleared first, so that the report viewer alone accounts for the cover.
    shell.state.setVariantGalleryItemID(std::nullopt);
    model.setReportViewer(ReportViewer{});
    EXPECT_TRUE(RootRules::coveredByViewer(model, shell.state));
    EXPECT_EQ(RootRules::windowTitle(model, shell.state), QString());
}

// Two conditions have to hold together: the user's switch is on and the route is a product's. The
// product need not exist, as the random id below shows.
TEST(RootRules, InspectorOnlyOnProductRoutes)
{
    Shell shell;
    AppModel& model = shell.model;
    shell.state.setInspectorShown(true);
    model.setRoute(Route::of(Route::Kind::Products));
    EXPECT_FALSE(RootRules::inspectorVisible(model, shell.state));
    model.setRoute(Route::product(QUuid::createUuid()));
    EXPECT_TRUE(RootRules::inspectorVisible(model, shell.state));
    shell.state.setInspectorShown(false);
    EXPECT_FALSE(RootRules::inspectorVisible(model, shell.state));
}

// Whether the target exists is passed in by the caller, so the choice can be tested as a table
// without any store.
TEST(DetailChoice, EveryRouteAndItsFallback)
{
    const QUuid id = QUuid::createUuid();
    const QString idText = id.toString(QUuid::WithoutBraces);
    // A missing product leads to all products and a missing automation to the list of automations.
    // A pipeline keeps its editor and its id even when it does not exist. Screens that are not
    // about one thing carry an empty id, and the others carry it without braces.
    const struct {
        Route route;
        bool exists;
        DetailChoice choice;
    } cases[] = {
        {Route::product(id), true, {DetailScreen::Conversation, idText}},
        {Route::product(id), false, {DetailScreen::AllProducts, {}}},
        {Route::automation(id), true, {DetailScreen::AutomationDetail, idText}},
        {Route::automation(id), false, {DetailScreen::Automations, {}}},
        {Route::pipelineRoute(QStringLiteral("x")), false, {DetailScreen::PipelineEditor, QStringLiteral("x")}},
        {Route::of(Route::Kind::Products), true, {DetailScreen::AllProducts, {}}},
        {Route::of(Route::Kind::Skills), true, {DetailScreen::Skills, {}}},
        {Route::of(Route::Kind::Automations), true, {DetailScreen::Automations, {}}},
        {Route::of(Route::Kind::Pipelines), true, {DetailScreen::PipelineLibrary, {}}},
        {Route::of(Route::Kind::Browser), true, {DetailScreen::Browser, {}}},
        {Route::of(Route::Kind::Preflight), true, {DetailScreen::Preflight, {}}},
    };
    // The kind and the flag are printed on a mismatch, because the same kind appears twice in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(DetailChoice::forRoute(c.route, c.exists), c.choice) << int(c.route.kind) << c.exists;
}

TEST(KeyWords, MacKeysReadAsThisDesktopWritesThem)
{
    // Only the key signs change; the words and the brackets around them stay.
    EXPECT_EQ(app::withNativeKeys(QStringLiteral("Go to a product, chat or report (⌘K)")),
              QStringLiteral("Go to a product, chat or report (Ctrl+K)"));
    // The order changes too: the sign for Shift stands first in the source text, but Ctrl comes
    // first in the result.
    EXPECT_EQ(app::withNativeKeys(QStringLiteral("Add a product (⇧⌘N)")), QStringLiteral("Add a product (Ctrl+Shift+N)"));
    // The comma is the key itself here and not punctuation, so it must survive after the plus
    // sign.
    EXPECT_EQ(app::withNativeKeys(QStringLiteral("Settings (⌘,)")), QStringLiteral("Settings (Ctrl+,)"));
    EXPECT_EQ(app::withNativeKeys(QStringLiteral("No keys here")), QStringLiteral("No keys here"));
}

// The keys' native names follow Qt's own translation: a text asked for before a language
// change is not answered with the old names after it.
TEST(KeyWords, KeysFollowAChangeOfQtsLanguage)
{
    class ControlWord final : public QTranslator {
    public:
        // A translator with nothing loaded counts as empty, and installTranslator returns false
        // for an empty one. This override makes the installation succeed.
        [[nodiscard]] bool isEmpty() const override { return false; }
        [[nodiscard]] QString translate(const char* context, const char* source, const char*, int) const override
        {
            // Answers for a single word in Qt's own shortcut context. A null string means no
            // translation, so Qt falls back to other translators or the source text for everything
            // else.
            return qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Ctrl") == 0 ? QStringLiteral("Strg") : QString();
        }
    };
    const QString tip = QStringLiteral("New chat (⌘N)");
    // Asked once before the change, so that an answer stored at this point would be caught by the
    // next check.
    EXPECT_EQ(app::withNativeKeys(tip), QStringLiteral("New chat (Ctrl+N)"));
    ControlWord german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(app::withNativeKeys(tip), QStringLiteral("New chat (Strg+N)"));
    // Taken out again so that the last check sees the plain names return, and so that later tests
    // are not given the replaced word.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(app::withNativeKeys(tip), QStringLiteral("New chat (Ctrl+N)"));
}

} // namespace
