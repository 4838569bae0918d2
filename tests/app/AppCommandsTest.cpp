/*
 * Checks when application commands are enabled and what triggering them changes. Each test builds
 * a Commands fixture, which joins a real model, shell state and update controller to the command
 * object and serves as its neighbour for actions such as quitting. A test brings the model to some
 * route, triggers commands, then reads the model, the shell or the fixture's counters. The last
 * test empties the shared surface factory and registers one maker at a time, to show that a
 * command also depends on its surface being there.
 */
#include "AppTestSupport.h"

#include "app/AppCommands.h"
#include "app/ShellState.h"
#include "app/UpdateController.h"
#include "core/ComposerIntent.h"
#include "core/Navigation.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using app::AppCommand;

namespace {

// Counts the requests and reports no result, so a check stays under way until the test itself ends
// it through the controller.
struct CountingUpdater final : app::Updater {
    int checks = 0;
    void checkForUpdates() override { ++checks; }
};

// The commands' application counts what it was asked to do; the inspector is the model's flag.
struct Commands : app::AppCommandsNeighbours {
    // The rows and buttons under test open these places.
    test::StandInSurfaces surfaces;
    // Members are initialised in the order they are declared: model refers into fixture, and
    // updates takes idle, so neither pair can be swapped.
    test::AppModelFixture fixture{QStringLiteral("commands")};
    AppModel& model = *fixture.model;
    app::ShellState shell;
    test::NoWorkInFlight idle;
    app::UpdateController updates{idle};
    int refreshes = 0;
    int settingsOpened = 0;
    int quits = 0;
    int closes = 0;
    int abouts = 0;
    // Must stay after the model, shell, updates and counters, because it is handed references to
    // them and to this object while the fixture is still being built.
    app::AppCommands commands{model, shell, &updates, *this};

    // These overrides only count, so triggering Quit or CloseWindow does not end the test process
    // or need a window.
    void refresh() override { ++refreshes; }
    void openSettings() override { ++settingsOpened; }
    void quit() override { ++quits; }
    void closeWindow() override { ++closes; }
    void showAbout() override { ++abouts; }

    // Only creates the product and returns its id; the route stays where it was until a test
    // navigates.
    QUuid addProduct() { return model.products().createProduct(QStringLiteral("Lantern"), {}, {}).id; }
};

TEST(AppCommands, EnablingFollowsRouteHistoryAndExistingProduct)
{
    Commands c;
    // Right after launch: all products, empty histories.
    for (AppCommand command : {AppCommand::NewChat, AppCommand::ProductDetails, AppCommand::Back, AppCommand::Forward,
                               AppCommand::Find, AppCommand::FindNext, AppCommand::FindPrevious})
        EXPECT_FALSE(c.commands.enabled(command)) << int(command);
    // These need neither a product in the route nor any history, so they are enabled from the
    // start.
    for (AppCommand command : {AppCommand::NewProduct, AppCommand::GoTo, AppCommand::Refresh, AppCommand::SwitchAppearance,
                               AppCommand::AllProducts, AppCommand::Skills, AppCommand::Automations,
                               AppCommand::CheckReadiness, AppCommand::Settings, AppCommand::Quit, AppCommand::CloseWindow,
                               AppCommand::About})
        EXPECT_TRUE(c.commands.enabled(command)) << int(command);

    const QUuid product = c.addProduct();
    // The spy is made after the product is added, so what it counts comes from the navigation
    // alone.
    QSignalSpy changed(&c.commands, &app::AppCommands::enablingChanged);
    // Leaving all products puts that route in the back history, which enables Back; nothing has
    // been undone yet, so Forward stays off.
    c.model.navigation().navigate(Route::product(product));
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(c.commands.enabled(AppCommand::NewChat));
    EXPECT_TRUE(c.commands.enabled(AppCommand::ProductDetails));
    EXPECT_TRUE(c.commands.enabled(AppCommand::Find));
    // Find needs only a product's conversation, while the next and previous steps also need the
    // find bar to be open.
    EXPECT_FALSE(c.commands.enabled(AppCommand::FindNext));
    EXPECT_TRUE(c.commands.enabled(AppCommand::Back));
    EXPECT_FALSE(c.commands.enabled(AppCommand::Forward));
    c.model.setFindBarOpen(true);
    EXPECT_TRUE(c.commands.enabled(AppCommand::FindNext));
    EXPECT_TRUE(c.commands.enabled(AppCommand::FindPrevious));
    // An overlay over the conversation: nothing to find in.
    c.shell.setSearchPresented(true);
    // The find bar's flag is still set here, so it is the overlay alone that turns both commands
    // off.
    EXPECT_FALSE(c.commands.enabled(AppCommand::Find));
    EXPECT_FALSE(c.commands.enabled(AppCommand::FindNext));
    c.shell.setSearchPresented(false);

    // Going back moves the product's route into the forward history, and Forward then returns to
    // that same route.
    EXPECT_TRUE(c.commands.trigger(AppCommand::Back));
    EXPECT_TRUE(c.commands.enabled(AppCommand::Forward));
    EXPECT_TRUE(c.commands.trigger(AppCommand::Forward));
    EXPECT_EQ(c.model.route(), Route::product(product));

    // The product goes while its route stays (Back could reach it too): no chat can be
    // made in it and its details cannot open.
    c.model.products().removeProduct(product, test::kNow);
    EXPECT_EQ(c.model.route(), Route::product(product));
    EXPECT_FALSE(c.commands.enabled(AppCommand::NewChat));
    EXPECT_FALSE(c.commands.enabled(AppCommand::ProductDetails));
    // The count is taken before the refused trigger, to show that a refusal returns false and also
    // leaves no chat behind.
    const auto chatsBefore = c.model.conversations().chats().size();
    EXPECT_FALSE(c.commands.trigger(AppCommand::NewChat));
    EXPECT_EQ(c.model.conversations().chats().size(), chatsBefore);
}

TEST(AppCommands, NewChatMakesAndOpensAChatInTheRoutesProduct)
{
    Commands c;
    const QUuid product = c.addProduct();
    c.model.navigation().navigate(Route::product(product));
    ASSERT_TRUE(c.commands.trigger(AppCommand::NewChat));
    // Chats made by automations are left out, so the single entry must be the one the command
    // made.
    const auto chats = c.model.conversations().chatsOfProduct(product, ConversationStore::IncludeAutomation::No);
    ASSERT_EQ(chats.size(), 1);
    // Opening a chat is recorded per product. The route names the product and not the chat, so it
    // does not change.
    EXPECT_EQ(c.model.conversations().openChatIDOfProduct(product), chats.front().id);
    EXPECT_EQ(c.model.route(), Route::product(product));
}

// The old chat's composer was instructing a task: the new chat's first message must not go to
// that task, and the new chat's composer takes the keyboard.
TEST(AppCommands, NewChatStartsANewTaskWithTheKeyboardInTheComposer)
{
    Commands c;
    const QUuid product = c.addProduct();
    c.model.navigation().navigate(Route::product(product));
    const Chat old = c.model.conversations().createChat(product);
    // The task id is random because no such task is needed; what matters is that the intent
    // differs from a new task before the trigger.
    c.model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, QUuid::createUuid()));
    // A focus request is an id that changes with each ask, so a repeated ask can be told from the
    // one before, which a flag already set could not show.
    const QUuid focusBefore = c.model.composerFocusRequest();
    // Made after the setup, so the single signal expected below belongs to the trigger.
    QSignalSpy focusAsked(&c.model, &AppModel::composerFocusRequestChanged);

    ASSERT_TRUE(c.commands.trigger(AppCommand::NewChat));
    const std::optional<QUuid> open = c.model.conversations().openChatIDOfProduct(product);
    ASSERT_TRUE(open.has_value());
    EXPECT_NE(*open, old.id);
    EXPECT_EQ(c.model.composerIntent(), ComposerIntent::newTask());
    EXPECT_EQ(focusAsked.count(), 1);
    EXPECT_NE(c.model.composerFocusRequest(), focusBefore);
    EXPECT_EQ(c.model.route(), Route::product(product));

    // A second press is a request of its own.
    const QUuid firstRequest = c.model.composerFocusRequest();
    ASSERT_TRUE(c.commands.trigger(AppCommand::NewChat));
    EXPECT_NE(c.model.composerFocusRequest(), firstRequest);
}

TEST(AppCommands, EachFindPressIsARequestOfItsOwn)
{
    Commands c;
    c.model.navigation().navigate(Route::product(c.addProduct()));
    // With the bar closed, FindNext and FindPrevious are disabled and the trigger assertions below
    // would fail.
    c.model.setFindBarOpen(true);
    AppModel& m = c.model;
    // Each command is paired with a reader of its own request id, so a press that renewed another
    // command's id instead would fail.
    const std::vector<std::pair<AppCommand, std::function<QUuid()>>> table{
        {AppCommand::Find, [&m] { return m.findOpenRequest(); }},
        {AppCommand::FindNext, [&m] { return m.findNextRequest(); }},
        {AppCommand::FindPrevious, [&m] { return m.findPreviousRequest(); }},
    };
    for (const auto& [command, read] : table) {
        const QUuid before = read();
        ASSERT_TRUE(c.commands.trigger(command));
        const QUuid first = read();
        ASSERT_TRUE(c.commands.trigger(command));
        const QUuid second = read();
        EXPECT_NE(before, first);
        EXPECT_NE(first, second);
    }
}

TEST(AppCommands, ViewCommandsActOnTheModel)
{
    Commands c;
    c.commands.trigger(AppCommand::GoTo);
    EXPECT_TRUE(c.shell.searchPresented());
    c.commands.trigger(AppCommand::NewProduct);
    EXPECT_EQ(c.shell.productSheet(), ProductSheetMode::newProduct());
    // These five are passed to the neighbour, and each counter must be exactly 1, so a command
    // wired to the wrong action shows up.
    c.commands.trigger(AppCommand::Refresh);
    c.commands.trigger(AppCommand::Settings);
    c.commands.trigger(AppCommand::Quit);
    c.commands.trigger(AppCommand::CloseWindow);
    c.commands.trigger(AppCommand::About);
    EXPECT_EQ(c.refreshes, 1);
    EXPECT_EQ(c.settingsOpened, 1);
    EXPECT_EQ(c.quits, 1);
    EXPECT_EQ(c.closes, 1);
    EXPECT_EQ(c.abouts, 1);

    // AllProducts comes last because the model starts on that route; placed first, it would not
    // show a move.
    const std::vector<std::pair<AppCommand, Route>> routes{
        {AppCommand::Skills, Route::of(Route::Kind::Skills)},
        {AppCommand::Automations, Route::of(Route::Kind::Automations)},
        {AppCommand::CheckReadiness, Route::of(Route::Kind::Preflight)},
        {AppCommand::AllProducts, Route::of(Route::Kind::Products)},
    };
    for (const auto& [command, route] : routes) {
        c.commands.trigger(command);
        EXPECT_EQ(c.model.route(), route) << int(command);
    }
    // The four moves leave behind the starting Products route, then Skills, Automations and
    // Preflight, which makes four entries.
    EXPECT_EQ(c.model.backStack().size(), 4);

    const QUuid product = c.addProduct();
    // ProductDetails is enabled only on the route of an existing product, so the test goes there
    // before triggering it.
    c.model.navigation().navigate(Route::product(product));
    EXPECT_FALSE(c.shell.inspectorShown());
    c.commands.trigger(AppCommand::ProductDetails);
    EXPECT_TRUE(c.shell.inspectorShown());
}

// The first press from the system's appearance changes what shows, whichever the desktop
// prefers; three presses come back to where they began.
TEST(AppCommands, SwitchAppearanceCyclesAndSaves)
{
    Commands c;
    using S = kit::ColorScheme;
    // The two systems run through the same three appearances in opposite directions, so the
    // current one is not enough to find the next: from Dark the step goes to Light on a light
    // system, but to System on a dark one.
    const struct {
        S system;
        AppAppearance from;
        AppAppearance to;
    } cycle[] = {
        {S::Light, AppAppearance::System, AppAppearance::Dark},
        {S::Light, AppAppearance::Dark, AppAppearance::Light},
        {S::Light, AppAppearance::Light, AppAppearance::System},
        {S::Dark, AppAppearance::System, AppAppearance::Light},
        {S::Dark, AppAppearance::Light, AppAppearance::Dark},
        {S::Dark, AppAppearance::Dark, AppAppearance::System},
    };
    for (const auto& step : cycle)
        EXPECT_EQ(app::AppCommands::nextAppearance(step.from, step.system), step.to)
            << int(step.system) << " " << int(step.from);
    // The text names the appearance the next press will bring, not the one now in use.
    EXPECT_EQ(app::AppCommands::nextAppearanceText(AppAppearance::Dark), test::u("Switch to the dark appearance"));
    EXPECT_EQ(app::AppCommands::nextAppearanceText(AppAppearance::Light), test::u("Switch to the light appearance"));
    EXPECT_EQ(app::AppCommands::nextAppearanceText(AppAppearance::System), test::u("Follow the system's appearance"));
    // The starting value is read and not assumed; after three steps either direction is back at
    // it.
    const AppAppearance start = c.model.settings().appearance;
    for (int i = 0; i < 3; ++i)
        c.commands.trigger(AppCommand::SwitchAppearance);
    EXPECT_EQ(c.model.settings().appearance, start);
    c.commands.trigger(AppCommand::SwitchAppearance);
    // Loading from the store proves that the press was saved and not only set in the model. The
    // scheme is left out of the call, as the desktop running the test may prefer either.
    EXPECT_EQ(c.model.settingsStore().load().appearance, app::AppCommands::nextAppearance(start));
}

TEST(AppCommands, UpdateCheckOnlyWithAnUpdater)
{
    Commands c;
    // Without an updater the command is missing from the available ones, not merely disabled.
    EXPECT_FALSE(c.commands.available().contains(AppCommand::CheckForUpdates));
    EXPECT_FALSE(c.commands.trigger(AppCommand::CheckForUpdates));

    auto updater = std::make_unique<CountingUpdater>();
    // The controller takes ownership in attach, so this plain pointer is kept to read the count
    // afterwards.
    CountingUpdater* fake = updater.get();
    ASSERT_TRUE(c.updates.attach(std::move(updater)));
    EXPECT_TRUE(c.commands.available().contains(AppCommand::CheckForUpdates));
    EXPECT_EQ(c.commands.title(AppCommand::CheckForUpdates), QStringLiteral("Check for Updates…"));
    ASSERT_TRUE(c.commands.trigger(AppCommand::CheckForUpdates));
    EXPECT_EQ(fake->checks, 1);
    // While the check runs, the title tells so and the command is disabled, which keeps a second
    // check from starting over the first.
    EXPECT_EQ(c.commands.title(AppCommand::CheckForUpdates), QStringLiteral("Checking for updates…"));
    EXPECT_FALSE(c.commands.enabled(AppCommand::CheckForUpdates));
    // Reporting a result ends the check, and both the title and the enabling return to what they
    // were.
    c.updates.foundNoUpdate();
    EXPECT_EQ(c.commands.title(AppCommand::CheckForUpdates), QStringLiteral("Check for Updates…"));
    EXPECT_TRUE(c.commands.enabled(AppCommand::CheckForUpdates));
}

TEST(AppCommands, WorkInFlightCountsChatTurnsAndAutomations)
{
    Commands c;
    EXPECT_FALSE(app::AppCommands::workInFlight(c.model, c.shell));
    c.model.setSendingChatIDs({QUuid::createUuid()});
    EXPECT_TRUE(app::AppCommands::workInFlight(c.model, c.shell));
    // The sending chats are cleared first, so the next true can come only from the automation
    // being prepared.
    c.model.setSendingChatIDs({});
    c.shell.markAutomationPreparing(QUuid::createUuid(), app::ShellState::Preparing::Yes);
    EXPECT_TRUE(app::AppCommands::workInFlight(c.model, c.shell));
}

} // namespace

namespace {

// A command whose surface has no maker is not built: not enabled, and triggering it opens
// nothing; once the maker comes, it opens its surface. Back and Forward reach only a built screen.
TEST(AppCommands, ACommandWhoseSurfaceIsNotBuiltOpensNothing)
{
    using F = app::SurfaceFactory;
    // Returns a function that registers the maker later, when a case calls make. The screen is
    // captured by value because the outer call has ended by then.
    const auto screen = [](app::DetailScreen which) {
        return [which] {
            F::shared().setScreen(which, [](AppModel&, const app::DetailChoice&, QWidget* parent) { return new QWidget(parent); });
        };
    };
    // Holds a command, the step that registers its surface, and a check that reads whether the
    // command took effect.
    struct Case {
        AppCommand command;
        std::function<void()> make;
        std::function<bool(Commands&)> opened;
    };
    // No case looks at the widget that is made, so an empty QWidget will do. Each make registers
    // only the surface its own command needs, and Back shares the all-products screen because that
    // is where it would lead.
    const std::vector<Case> cases = {
        {AppCommand::NewProduct,
         [] { F::shared().setSheet(F::Sheet::AddProduct, [](AppModel&, const QString&, QWidget* parent) { return new QWidget(parent); }); },
         [](Commands& c) { return c.shell.productSheet().has_value(); }},
        {AppCommand::GoTo,
         [] { F::shared().setOverlay(F::Overlay::Palette, [](AppModel&, app::ShellState&, QWidget* parent) { return new QWidget(parent); }); },
         [](Commands& c) { return c.shell.searchPresented(); }},
        {AppCommand::ProductDetails,
         [] { F::shared().setPiece(F::Piece::Inspector, [](AppModel&, app::ShellState&, QWidget* parent) { return new QWidget(parent); }); },
         [](Commands& c) { return c.shell.inspectorShown(); }},
        {AppCommand::Settings, [] { F::shared().setWindow(F::Window::Settings, [](QWidget* parent) { return new QWidget(parent); }); },
         [](Commands& c) { return c.settingsOpened > 0; }},
        {AppCommand::AllProducts, screen(app::DetailScreen::AllProducts),
         [](Commands& c) { return c.model.route() == Route::of(Route::Kind::Products); }},
        {AppCommand::Skills, screen(app::DetailScreen::Skills),
         [](Commands& c) { return c.model.route() == Route::of(Route::Kind::Skills); }},
        {AppCommand::Automations, screen(app::DetailScreen::Automations),
         [](Commands& c) { return c.model.route() == Route::of(Route::Kind::Automations); }},
        {AppCommand::CheckReadiness, screen(app::DetailScreen::Preflight),
         [](Commands& c) { return c.model.route() == Route::of(Route::Kind::Preflight); }},
        // Back from the first product opened leads to all products.
        {AppCommand::Back, screen(app::DetailScreen::AllProducts),
         [](Commands& c) { return c.model.route() == Route::of(Route::Kind::Products); }},
    };
    for (const Case& c : cases) {
        Commands s;
        F::shared().reset();
        // Gives ProductDetails an existing product and Back an entry in the history, so the lack
        // of a maker is all that can hold them back.
        s.model.navigation().navigate(Route::product(s.addProduct()));
        // Made after the navigation, so that the signal expected below is not the one the change
        // of route sends.
        QSignalSpy changed(&s.commands, &app::AppCommands::enablingChanged);
        EXPECT_FALSE(s.commands.enabled(c.command)) << int(c.command);
        EXPECT_FALSE(s.commands.trigger(c.command)) << int(c.command);
        EXPECT_FALSE(c.opened(s)) << int(c.command);
        c.make();
        // Registering a maker must itself announce the change, as nothing else happens between the
        // refusals and this point.
        EXPECT_GT(changed.count(), 0) << int(c.command);
        EXPECT_TRUE(s.commands.built(c.command)) << int(c.command);
        EXPECT_TRUE(s.commands.trigger(c.command)) << int(c.command);
        EXPECT_TRUE(c.opened(s)) << int(c.command);
    }
}

} // namespace
