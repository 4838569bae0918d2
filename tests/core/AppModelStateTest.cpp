/*
 * Checks the application model's state rules: which setters notify, how the shell's narrower view
 * mirrors the model, how routes move through the history, and a few small records such as toasts
 * and launch failures. Each test opens its own model through a fixture with a named state folder
 * and a clock that stands at kNow until the test moves it. Signal spies count notifications, since
 * whether a change is announced matters as much as the value itself. Navigation works on the same
 * route and stacks that the model exposes, so results are read back from the model.
 */
#include "CoreTestSupport.h"

#include "core/Navigation.h"
#include "core/ShellModel.h"
#include "platform/PowerKeeper.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QSignalSpy>

#include <array>
#include <map>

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
    EXPECT_FALSE(model.started());
    EXPECT_EQ(model.tick(), 0);
    EXPECT_FALSE(model.composerFocusRequest().isNull());
    // A request is told by its id changing, so the ids exist from the start, and those of
    // different kinds must not be equal.
    EXPECT_NE(model.findOpenRequest(), model.findNextRequest());
}

TEST(AppModelState, EqualValuesNotifyNobodyAndOtherValuesDo)
{
    ModelFixture fixture(QStringLiteral("change-rule"));
    AppModel& model = fixture.open();
    const QUuid task = QUuid::createUuid();

    QSignalSpy intent(&model, &AppModel::composerIntentChanged);
    // A fresh model already holds this intent, so setting it again is no change.
    model.setComposerIntent(ComposerIntent::newTask());
    EXPECT_EQ(intent.count(), 0);
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Answer, task));
    EXPECT_EQ(intent.count(), 1);
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Answer, task));
    EXPECT_EQ(intent.count(), 1);
    // The same kind for another task is a different value, because the task's id takes part in the
    // comparison.
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Answer, QUuid::createUuid()));
    EXPECT_EQ(intent.count(), 2);

    // A task property compares by identity.
    QSignalSpy loop(&model, &AppModel::loopChanged);
    model.setLoop(nullptr);
    EXPECT_EQ(loop.count(), 0);
    const TaskHandle running = makeTaskHandle();
    model.setLoop(running);
    model.setLoop(running);
    EXPECT_EQ(loop.count(), 1);
    // A second handle made in the same way is still another task, so this counts as a change.
    model.setLoop(makeTaskHandle());
    EXPECT_EQ(loop.count(), 2);

    // In place: always, even when nothing changes.
    QSignalSpy back(&model, &AppModel::backStackChanged);
    model.editBackStack([](QList<Route>& stack) { stack.append(Route::of(Route::Kind::Skills)); });
    // The last entry is replaced by an equal one, and the signal still comes: an edit in place is
    // announced without comparing before and after.
    model.editBackStack([](QList<Route>& stack) { stack.last() = Route::of(Route::Kind::Skills); });
    EXPECT_EQ(back.count(), 2);

    // The snapshot has no equality: every refresh tells its readers.
    QSignalSpy snapshot(&model, &AppModel::snapshotChanged);
    // The model gets its own snapshot back and still has to announce it.
    model.setSnapshot(model.snapshot());
    EXPECT_EQ(snapshot.count(), 1);
}

TEST(AppModelState, EqualSettingsStillSaveAndRunTheReaction)
{
    ModelFixture fixture(QStringLiteral("settings-equal"));
    AppModel& model = fixture.open();
    QSignalSpy changed(&model, &AppModel::settingsChanged);
    // The file is removed first, so its return proves that setSettings() ran its reaction even
    // though the equal value sent no settingsChanged.
    QFile::remove(fixture.engineState + QStringLiteral("/ask-user-wait"));
    model.setSettings(model.settings());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(waitFor("ask-user-wait rewritten", [&] { return QFile::exists(fixture.engineState + QStringLiteral("/ask-user-wait")); }));
    EXPECT_EQ(model.settingsStore().load().pollSeconds, model.settings().pollSeconds);
}

// ---- navigation ----------------------------------------------------------------------

namespace {

// Gives each number a route of its own. The added 1 keeps number 0 from producing the null id.
Route automationRoute(int n)
{
    return Route::automation(QUuid(static_cast<uint>(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

} // namespace

// The shell's view tells each change it names, and only that one, and reads the model's own.
TEST(AppModelState, TheShellsViewFollowsEachChangeItNamesAndReadsTheModelsOwn)
{
    ModelFixture fixture(QStringLiteral("shell-view"));
    AppModel& model = fixture.open();
    ShellModel& shell = shellModelOf(model);
    using Change = ShellModel::ShellChange;
    // One listener is set for each of these changes, so every case below also proves that the
    // other six stay silent.
    const QList<Change> all{Change::BackRoutes,    Change::ForwardRoutes, Change::ViewedReport, Change::PreviewedPage,
                            Change::FindBarShown, Change::StartingChats, Change::ChatErrors};
    QObject context;
    std::map<Change, int> told;
    for (Change change : all)
        shell.whenShellChanged(change, &context, [&told, change] { ++told[change]; });

    // Each case gives the model something other than its starting value, since a setter stays
    // silent on an equal one. The last two edit in place, which always notifies.
    const struct {
        Change change;
        std::function<void()> make;
    } cases[] = {
        {Change::BackRoutes, [&] { model.setBackStack({Route::of(Route::Kind::Skills)}); }},
        {Change::ForwardRoutes, [&] { model.setForwardStack({Route::of(Route::Kind::Pipelines)}); }},
        {Change::ViewedReport, [&] { model.setReportViewer(ReportViewer{}); }},
        {Change::PreviewedPage, [&] { model.setWebPreview(QUrl(QStringLiteral("http://127.0.0.1:1/"))); }},
        {Change::FindBarShown, [&] { model.setFindBarOpen(true); }},
        {Change::StartingChats, [&] { model.editStartingChats([](QHash<QUuid, QString>& chats) { chats.insert(QUuid::createUuid(), {}); }); }},
        {Change::ChatErrors, [&] { model.editChatErrors([](QHash<QUuid, QString>& errors) { errors.insert(QUuid::createUuid(), {}); }); }},
    };
    for (const auto& c : cases) {
        // The counts start over for each case, so the expected value is exactly 1 for the change
        // made and 0 for the rest.
        told.clear();
        c.make();
        for (Change change : all)
            EXPECT_EQ(told[change], change == c.change ? 1 : 0) << int(c.change) << " told " << int(change);
    }

    // Addresses are compared here, because the shell must hand out the model's own objects and not
    // others that merely look the same.
    EXPECT_EQ(&shell.shellChats(), &chatModelOf(model));
    EXPECT_EQ(&shell.powerKeeper(), &model.power());
    EXPECT_EQ(shell.backRoutes(), model.backStack());
    EXPECT_EQ(shell.forwardRoutes(), model.forwardStack());
    EXPECT_EQ(shell.viewedReport(), model.reportViewer());
    EXPECT_EQ(shell.previewedPage(), model.webPreview());
    EXPECT_TRUE(shell.findBarShown());

    // Each request is a fresh value of its own kind only.
    using Find = ShellModel::FindRequest;
    const std::array<Find, 3> kinds{Find::Open, Find::Next, Find::Previous};
    const auto value = [&model](Find kind) -> QUuid {
        switch (kind) {
        case Find::Open: return model.findOpenRequest();
        case Find::Next: return model.findNextRequest();
        case Find::Previous: return model.findPreviousRequest();
        }
        return {};
    };
    // For each kind asked, the three ids are read before and after the request. Only the one asked
    // for may differ, which gives nine checks in all.
    for (const Find asked : kinds) {
        QHash<int, QUuid> before;
        for (const Find kind : kinds)
            before.insert(int(kind), value(kind));
        shell.requestFind(asked);
        for (const Find kind : kinds)
            EXPECT_EQ(value(kind) != before.value(int(kind)), kind == asked) << int(asked) << " changed " << int(kind);
    }
}

TEST(AppModelNavigation, HistoryKeepsTheTwentyMostRecentRoutes)
{
    ModelFixture fixture(QStringLiteral("nav-limit"));
    AppModel& model = fixture.open();
    Navigation& nav = model.navigation();
    // Starting on Products, the 21 moves push Products and routes 0 to 19, which is 21 entries.
    // The limit of 20 drops the oldest, Products, and route 20 is the current one.
    for (int i = 0; i < 21; ++i)
        nav.navigate(automationRoute(i));
    ASSERT_EQ(model.backStack().size(), 20);
    EXPECT_EQ(model.backStack().first(), automationRoute(0)); // "products" fell off
    EXPECT_EQ(model.backStack().last(), automationRoute(19));
    EXPECT_EQ(model.route(), automationRoute(20));

    QSignalSpy back(&model, &AppModel::backStackChanged);
    // Going to the route already shown must not push it, or going back would seem to do nothing.
    nav.navigate(automationRoute(20));
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(model.backStack().size(), 20);
}

TEST(AppModelNavigation, BackForwardAndANewRouteEmptyingForward)
{
    ModelFixture fixture(QStringLiteral("nav-back"));
    AppModel& model = fixture.open();
    Navigation& nav = model.navigation();
    // With both stacks empty, going back and going forward leave the route as it is.
    nav.goBack();
    nav.goForward();
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Products));

    nav.navigate(Route::of(Route::Kind::Skills));
    nav.navigate(Route::of(Route::Kind::Browser));
    // Here the back stack is Products, Skills and the route is Browser. Going back makes Skills
    // current and puts Browser on the forward stack; going forward must restore exactly this
    // stack.
    const auto backBefore = model.backStack();
    nav.goBack();
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Skills));
    EXPECT_EQ(model.forwardStack(), QList<Route>{Route::of(Route::Kind::Browser)});
    nav.goForward();
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Browser));
    EXPECT_EQ(model.backStack(), backBefore);
    EXPECT_TRUE(model.forwardStack().isEmpty());

    // This puts Browser on the forward stack again, so that the next navigation has something to
    // clear.
    nav.goBack();
    nav.navigate(Route::of(Route::Kind::Preflight));
    EXPECT_TRUE(model.forwardStack().isEmpty());
}

TEST(AppModelNavigation, RouteChangeMarksTheProductOpenedAndResetsTheComposer)
{
    ModelFixture fixture(QStringLiteral("nav-route"));
    AppModel& model = fixture.open();
    const Product product = model.products().createProduct(QStringLiteral("Shop"), {}, {});
    // The composer is first tied to a task, so that its return to a new task shows that the route
    // change did it.
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Changes, QUuid::createUuid()));
    model.navigation().navigate(Route::product(product.id));
    EXPECT_EQ(model.products().product(product.id)->lastOpenedAt, kNow);
    EXPECT_EQ(model.composerIntent(), ComposerIntent::newTask());

    // Assigning the same route again leaves the composer alone.
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Changes, QUuid::createUuid()));
    // Setting the route directly follows the same rule as navigating: an equal route triggers
    // nothing, while the different one below resets the composer.
    model.setRoute(Route::product(product.id));
    EXPECT_NE(model.composerIntent(), ComposerIntent::newTask());
    model.setRoute(Route::of(Route::Kind::Skills));
    EXPECT_EQ(model.composerIntent(), ComposerIntent::newTask());
}

TEST(AppModelNavigation, StandardCurvePassesThroughItsEnds)
{
    const QEasingCurve curve = Navigation::standardCurve();
    EXPECT_NEAR(curve.valueForProgress(0.0), 0.0, 1e-6);
    EXPECT_NEAR(curve.valueForProgress(1.0), 1.0, 1e-6);
    EXPECT_GT(curve.valueForProgress(0.5), 0.5); // eases out
}

// ---- small operations ----------------------------------------------------------------

TEST(AppModelBookkeeping, LaunchFailureCountsAsRecentForTenMinutes)
{
    ModelFixture fixture(QStringLiteral("launch-failed"));
    AppModel& model = fixture.open();
    const QUuid task = QUuid::createUuid();
    EXPECT_FALSE(model.launchFailedRecently(task));
    model.editLaunchFailures([&](QHash<QUuid, QDateTime>& failures) { failures.insert(task, kNow); });
    // The age must be under 600 seconds, so 599 still counts and 600 does not. At -5 the clock
    // stands before the recorded failure, and that counts as recent too.
    const std::vector<std::pair<int, bool>> cases{{-5, true}, {0, true}, {599, true}, {600, false}, {3600, false}};
    for (const auto& [after, recent] : cases) {
        fixture.clockNow = kNow.addSecs(after);
        EXPECT_EQ(model.launchFailedRecently(task), recent) << after;
    }
}

TEST(AppModelBookkeeping, ProductOwningFolderIsTheFirstInStoreOrder)
{
    ModelFixture fixture(QStringLiteral("owning"));
    AppModel& model = fixture.open();
    const QString folder = makeTempDir(QStringLiteral("owning-project"));
    const Project project = model.projects().addProject(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("app");
    resource.projectID = project.id;
    const Product first = model.products().createProduct(QStringLiteral("First"), {resource}, {});
    // The same project goes into a second product under a new resource id, so both products own
    // the folder and the order in the store has to decide.
    resource.id = QUuid::createUuid();
    model.products().createProduct(QStringLiteral("Second"), {resource}, {});

    // The trailing slash must not matter: the project was added without it.
    const auto owner = AppModel::productOwningFolder(folder + QStringLiteral("/"), model.projects(), model.products());
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->first, first.id);
    // The pair holds the product's id and the name of the project, not the name of the product.
    EXPECT_EQ(owner->second, project.name);
    EXPECT_EQ(AppModel::productOwningFolder(makeTempDir(QStringLiteral("owning-other")), model.projects(), model.products()),
              std::nullopt);
}

TEST(AppModelBookkeeping, ToastsMergeByKeyOrByKindTitleAndText)
{
    ModelFixture fixture(QStringLiteral("toasts"));
    AppModel& model = fixture.open();
    ToastMessage a;
    a.text = QStringLiteral("Saved");
    model.postToast(a);
    ToastMessage again;
    again.text = QStringLiteral("Saved");
    // Neither toast has a key, but kind, title and text are equal, so the second only raises the
    // count to 2. The first toast keeps its id and its place.
    model.postToast(again);
    ASSERT_EQ(model.toasts().size(), 1);
    EXPECT_EQ(model.toasts().first().count, 2);
    EXPECT_EQ(model.toasts().first().id, a.id);

    ToastMessage keyed;
    keyed.key = QStringLiteral("queue");
    keyed.text = QStringLiteral("Started");
    model.postToast(keyed);
    ToastMessage keyedLater;
    keyedLater.key = QStringLiteral("queue");
    keyedLater.text = QStringLiteral("Stopped");
    // A shared key merges toasts even though their texts differ. The newer text replaces the older
    // one, the count stays 1 and the first id remains, so the list holds "Saved" and one "queue"
    // toast.
    model.postToast(keyedLater);
    ASSERT_EQ(model.toasts().size(), 2);
    EXPECT_EQ(model.toasts().last().text, QStringLiteral("Stopped"));
    EXPECT_EQ(model.toasts().last().count, 1);
    EXPECT_EQ(model.toasts().last().id, keyed.id);
}

} // namespace orvane::test
