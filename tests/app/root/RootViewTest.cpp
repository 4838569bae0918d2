/*
 * Drives a whole main window through its model, shell state and simulated input, then checks which
 * surfaces appear, which widgets survive a change and where the keyboard goes. A test usually
 * fills the process-wide SurfaceFactory with screens, builds a Window, navigates or sets a request
 * on the model or shell, and reads the result back from the root view. The factory and the theme
 * outlive any one test, so registrations are cleared before or after use, and objects that
 * builders point to are declared ahead of the window. Some effects are finished on the spot and
 * others in a later turn of the event loop. The first are checked directly, the second by polling
 * with waitFor.
 */
#include "AppTestSupport.h"
#include "BuildingScreen.h"

#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/wiring/AreaScreens.h"
#include "app/root/DetailSurface.h"
#include "app/root/OverlayLayer.h"
#include "app/root/ProductsScreen.h"
#include "app/root/RootView.h"
#include "app/root/SheetPresenter.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/ChatRows.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/SidebarParts.h"
#include "app/sidebar/SidebarView.h"
#include "automations/views/editor/AutomationEditorSheet.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/commit/CommitAsMeSheet.h"
#include "chat/views/composer/RenameChatSheet.h"
#include "chat/views/prompts/TaskPrompts.h"
#include "kit/Theme.h"
#include "kit/ToastStack.h"
#include "kit/Buttons.h"
#include "core/Navigation.h"
#include "dispatch/views/diagnostics/TaskDiagnosticsSheet.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "products/views/grid/AllProductsView.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace orvane;
using app::SurfaceFactory;

namespace {

// A screen that says which choice built it, so a test can tell a fresh one from a kept one.
struct CountingScreens {
    // Tests compare this before and after a navigation instead of expecting a total, so earlier
    // builds do not matter.
    int built = 0;
    // The builder keeps a pointer to this object, so declare it before the Window: it is then
    // destroyed after the window, which could still ask for a screen until its end.
    CountingScreens()
    {
        SurfaceFactory::shared().reset();
        SurfaceFactory::shared().setScreen(app::DetailScreen::Conversation, [this](AppModel&, const app::DetailChoice& choice, QWidget* parent) {
            ++built;
            auto* label = new QLabel(choice.identity, parent);
            label->setObjectName(QStringLiteral("conversation"));
            return label;
        });
    }
    // Drops the builder before the pointer it captured goes stale, also when an ASSERT leaves the
    // test early.
    ~CountingScreens() { SurfaceFactory::shared().reset(); }
};

// The member order is part of the design. The root is built from the model, the shell and the
// window, so those come first, and destruction in reverse takes the window down while the shell
// and the model are still alive.
struct Window {
    test::AppModelFixture fixture;
    // Bound to the fixture's model by a default initialiser, which runs in declaration order, so
    // it must stay below the fixture.
    AppModel& model = *fixture.model;
    app::ShellState shell;
    app::MainWindow window;
    // Not deleted here; use it only while the window lives. It comes last because its initialiser
    // calls into the window.
    app::RootView* root;

    explicit Window(const QString& name)
        : fixture(name)
        , root(window.showRoot(*fixture.model, shell, nullptr))
    {
        // Showing only asks for the window. Tests that depend on painting or on keyboard focus
        // still wait for it to be exposed or active.
        window.show();
    }
    // Creates the product without navigating to it, so the route stays where the test put it.
    QUuid product(const QString& name) { return model.products().createProduct(name, {}, {}).id; }
};

// A screen opened while the keyboard was on the screen it replaces (a menu command's, Check
// Readiness) takes the keyboard on its first control, not the sidebar's foot; one opened from
// the sidebar leaves the keyboard where the user has it.
TEST(RootView, TheScreenOpenedTakesTheKeyboardFromTheOneItReplaces)
{
    SurfaceFactory::shared().reset();
    // Returns a builder rather than a screen. The builder keeps the two bare pointers and runs
    // much later, which works because string literals are passed in.
    const auto screenWith = [](const char* name, const char* button) {
        return [name, button](AppModel&, const app::DetailChoice&, QWidget* parent) -> QWidget* {
            auto* screen = new QWidget(parent);
            screen->setObjectName(QString::fromLatin1(name));
            auto* layout = new QVBoxLayout(screen);
            // A label takes no keyboard focus by default, so with it in front the first child is
            // not the answer: the surface has to find the first control that accepts the keyboard.
            auto* label = new QLabel(QString::fromLatin1(name), screen);
            layout->addWidget(label);
            auto* control = new QPushButton(QString::fromLatin1(button), screen);
            // Named like its text, so the test can both find the button and recognise it as the
            // application's focus widget.
            control->setObjectName(QString::fromLatin1(button));
            layout->addWidget(control);
            return screen;
        };
    };
    SurfaceFactory::shared().setScreen(app::DetailScreen::AllProducts, screenWith("grid", "Add a product"));
    SurfaceFactory::shared().setScreen(app::DetailScreen::Preflight, screenWith("readiness", "Check again"));
    SurfaceFactory::shared().setScreen(app::DetailScreen::Skills, screenWith("skills", "Find a skill"));
    // Declared before the window so that it runs after the window is gone, and it runs even if an
    // ASSERT returns early.
    const auto cleanup = qScopeGuard([] { SurfaceFactory::shared().reset(); });
    Window w(QStringLiteral("root-focus"));
    // A widget only has the focus while its window is active. Without this, setFocus would merely
    // note the widget for later and hasFocus would stay false.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.model.navigation().navigate(Route::of(Route::Kind::Products));
    auto* add = w.root->detail()->findChild<QPushButton*>(QStringLiteral("Add a product"));
    ASSERT_NE(add, nullptr);
    add->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(add->hasFocus());

    w.model.navigation().navigate(Route::of(Route::Kind::Preflight));
    // The focus may move in a later turn, so it is polled for. On failure the message names the
    // widget that held the keyboard instead.
    EXPECT_TRUE(test::waitFor("the readiness screen's control to take the keyboard", [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->objectName() == QStringLiteral("Check again");
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");

    // From the sidebar the keyboard stays in the sidebar.
    QWidget* inSidebar = w.root->sidebar()->searchField();
    // The field may pass the focus on to a widget inside it, so both cases are accepted, and the
    // widget that really got it is remembered for the comparison below.
    inSidebar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inSidebar->hasFocus() || inSidebar->isAncestorOf(QApplication::focusWidget()));
    QWidget* before = QApplication::focusWidget();
    w.model.navigation().navigate(Route::of(Route::Kind::Skills));
    // Nothing is expected to happen, so there is no condition to wait for. These turns give a
    // queued focus move the chance to show itself before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// Follows one surface through changes that keep the route, changes of product, and the removal and
// return of the product on show. Only the conversation screen is registered, so the other places
// appear as named empty ones.
TEST(RootView, DetailScreensAreFreshPerIdentityAndFallBackForARemovedProduct)
{
    CountingScreens screens;
    Window w(QStringLiteral("root-detail"));
    const QUuid a = w.product(QStringLiteral("A"));
    const QUuid b = w.product(QStringLiteral("B"));
    app::DetailSurface* detail = w.root->detail();

    w.model.navigation().navigate(Route::product(a));
    // A guarded pointer, because the same variable later tells that the widget was deleted: it
    // turns null by itself.
    QPointer<QWidget> first = detail->screen();
    EXPECT_EQ(first->objectName(), QStringLiteral("conversation"));
    w.model.conversations().createChat(a); // a change that keeps the route keeps the screen
    // Pinning the other product changes the product list but not the route, so the very same
    // widget must still be there.
    w.model.products().togglePinned(b);
    EXPECT_EQ(detail->screen(), first.data());

    w.model.navigation().navigate(Route::product(b));
    EXPECT_TRUE(test::waitFor("the screen left to go", [&] { return first.isNull(); }));
    w.model.navigation().navigate(Route::of(Route::Kind::Products));
    EXPECT_EQ(detail->screen()->objectName(), QStringLiteral("emptyPlace:allProducts"));
    // Product A had a screen earlier. One more build on coming back shows that a screen is made
    // afresh for each visit and not kept by product.
    const int before = screens.built;
    w.model.navigation().navigate(Route::product(a));
    EXPECT_EQ(screens.built, before + 1);

    // Removed: the grid, with the route kept; restored: its screen again.
    w.model.products().removeProduct(a, test::kNow);
    EXPECT_EQ(detail->screen()->objectName(), QStringLiteral("emptyPlace:allProducts"));
    EXPECT_EQ(w.model.route(), Route::product(a));
    w.model.products().restoreProduct(a);
    EXPECT_EQ(detail->screen()->objectName(), QStringLiteral("conversation"));

    // The id is newly made, so no automation carries it, and the surface is expected to settle on
    // the automations place.
    w.model.setRoute(Route::automation(QUuid::createUuid()));
    EXPECT_EQ(detail->screen()->objectName(), QStringLiteral("emptyPlace:automations"));
}

// Notes whether the screen left was still there when its successor's first frame was drawn.
class FirstDrawing final : public QObject {
public:
    // Create it right after the navigation, before events run again. A first frame drawn earlier
    // would be missed, and a later one recorded in its place.
    FirstDrawing(QWidget* screen, QPointer<QWidget> left)
        : m_left(std::move(left))
    {
        screen->installEventFilter(this);
    }
    // Has three states: empty while nothing has been drawn, otherwise whether the screen left
    // still existed at the first paint.
    std::optional<bool> leftWasThere;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first paint counts. Later ones come once the screen left may have been deleted,
        // and would overwrite the answer with false.
        if (event->type() == QEvent::Paint && !leftWasThere)
            leftWasThere = !m_left.isNull();
        // The base class returns false, so the paint event goes on to the screen and the watching
        // changes nothing.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_left;
};

// Tearing a chat's screen down does not hold its successor's first frame: the screen left is
// hidden and out of the surface at once, and deleted after the new one is drawn, or at once
// when nothing is drawn; the surface's end takes any still waiting with it.
TEST(RootView, AChatScreenLeftGoesOnlyAfterTheNextOneIsDrawn)
{
    // Outside the loop, so a single registration serves every window made in it and outlives them
    // all.
    CountingScreens screens;
    struct Case {
        const char* name;
        bool windowShown;
        // Where the routes go from the first product's chat, as products B, A or the grid.
        const char* path;
    };
    for (const Case& c : {Case{"to the grid", true, "G"}, Case{"through three chats in a turn", true, "BAG"},
                          Case{"window hidden", false, "G"}}) {
        Window w(QStringLiteral("root-retire"));
        // A hidden window paints nothing, which takes the surface down the path where no first
        // drawing can release the screens left.
        if (!c.windowShown)
            w.window.hide();
        else
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window)) << c.name;
        const QUuid a = w.product(QStringLiteral("A"));
        const QUuid b = w.product(QStringLiteral("B"));
        app::DetailSurface* detail = w.root->detail();
        w.model.navigation().navigate(Route::product(a));
        // Going to the first chat leaves the window's opening screen behind. Waiting for that one
        // to go makes the count below start from zero.
        ASSERT_TRUE(test::waitFor("nothing left waiting", [&] { return detail->retiredScreens() == 0; })) << c.name;

        std::vector<QPointer<QWidget>> left;
        // For "BAG", starting on A: A is left for B, B for a new A, and that A for the grid. Three
        // screens end up in the list, with the grid on show.
        for (const char* step = c.path; *step; ++step) {
            // Taken before navigating, because afterwards screen() already returns the successor.
            left.emplace_back(detail->screen());
            w.model.navigation().navigate(*step == 'G' ? Route::of(Route::Kind::Products) : Route::product(*step == 'A' ? a : b));
        }
        QWidget* shown = detail->screen();
        // Watches the last screen left, the one the final successor directly replaced.
        FirstDrawing drawing(shown, left.back());
        // No events have run since the navigation, so every screen left must still exist. That
        // holds for the hidden window too: deletion waits for a later turn and does not happen
        // inside navigate.
        for (const QPointer<QWidget>& screen : left) {
            ASSERT_FALSE(screen.isNull()) << c.name;
            EXPECT_FALSE(screen->isVisible()) << c.name;
            EXPECT_EQ(detail->layout()->indexOf(screen), -1) << c.name;
        }
        // One for "G" and three for "BAG": screens passed through within a single turn wait
        // together and do not replace one another.
        EXPECT_EQ(detail->retiredScreens(), qsizetype(left.size())) << c.name;
        EXPECT_TRUE(test::waitFor("the screens left to go", [&] {
            return std::all_of(left.begin(), left.end(), [](const QPointer<QWidget>& screen) { return screen.isNull(); });
        })) << c.name;
        EXPECT_EQ(detail->retiredScreens(), 0) << c.name;
        EXPECT_EQ(detail->screen(), shown) << c.name;
        EXPECT_EQ(shown->isVisible(), c.windowShown) << c.name;
        // Without a shown window no paint arrives and the record stays empty, so there is nothing
        // to compare.
        if (c.windowShown)
            EXPECT_EQ(drawing.leftWasThere, std::optional(true)) << c.name;
    }

    // Left while the surface ends: gone with it.
    QPointer<QWidget> left;
    {
        // The scope ends straight after the navigation with no event turn between, so the screen
        // is still waiting when the surface is destroyed.
        Window w(QStringLiteral("root-retire-end"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        w.model.navigation().navigate(Route::product(w.product(QStringLiteral("A"))));
        left = w.root->detail()->screen();
        w.model.navigation().navigate(Route::of(Route::Kind::Products));
        ASSERT_FALSE(left.isNull());
    }
    EXPECT_TRUE(left.isNull());
}

// A chat left for the grid of many products, whose cards are built a few a turn, goes on a
// turn of its own once the last card is built, not beside one of the building turns.
TEST(RootView, AChatScreenLeftForTheGridGoesOnceItsCardsAreBuilt)
{
    CountingScreens screens;
    Window w(QStringLiteral("root-retire-grid"));
    // Puts the real grid in place of the empty one. It needs the window's shell, so it can only be
    // registered once the window exists.
    app::registerProductsScreen(SurfaceFactory::shared(), &w.shell);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const QUuid first = w.product(QStringLiteral("Product 0"));
    // Counting starts at 1 because Product 0 exists already, so the total is the first batch plus
    // eight further turns of cards. That leaves building to do after navigate returns.
    for (int n = 1; n < AllProductsView::kCardsBuiltFirst + 8 * AllProductsView::kCardsBuiltATurn; ++n)
        w.product(QStringLiteral("Product %1").arg(n));
    app::DetailSurface* detail = w.root->detail();
    // The longest wait far beyond a loaded machine's building: only the end of it frees the chat.
    detail->setBuildingWait(600'000);
    w.model.navigation().navigate(Route::product(first));
    ASSERT_TRUE(test::waitFor("nothing left waiting", [&] { return detail->retiredScreens() == 0; }));

    QPointer<QWidget> left = detail->screen();
    w.model.navigation().navigate(Route::of(Route::Kind::Products));
    auto* grid = qobject_cast<AllProductsView*>(detail->screen());
    ASSERT_NE(grid, nullptr);
    // If the grid were finished already, the rest of the test would pass without showing anything
    // about the wait.
    ASSERT_TRUE(grid->building());
    std::optional<bool> leftThereAtTheEnd;
    // Notes, at the moment building ends, whether the chat still exists. True means it was not
    // freed during a building turn; that it then goes at all is checked separately.
    QObject::connect(grid, &AllProductsView::buildingChanged, grid, [&](bool building) {
        if (!building && !leftThereAtTheEnd)
            leftThereAtTheEnd = !left.isNull();
    });
    EXPECT_TRUE(test::waitFor("the chat left to go", [&] { return left.isNull(); }));
    EXPECT_EQ(leftThereAtTheEnd, std::optional(true));
    EXPECT_FALSE(grid->building());
}

// A successor that keeps building holds the screen left no longer than the longer wait; one
// that ends its building after its first drawing lets it go then.
TEST(RootView, AScreenLeftWaitsForItsSuccessorsBuildingWithinALongerWait)
{
    CountingScreens screens;
    // Points at the screen built for the current window and turns null when that window takes it
    // down, so each round reads its own.
    QPointer<test::BuildingScreen> made;
    SurfaceFactory::shared().setScreen(app::DetailScreen::AllProducts, [&](AppModel&, const app::DetailChoice&, QWidget* parent) {
        made = new test::BuildingScreen(parent);
        return made.data();
    });
    // The first round ends the building by hand, the second leaves it running until the longest
    // wait is over.
    for (const bool ends : {true, false}) {
        Window w(QStringLiteral("root-retire-building"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        app::DetailSurface* detail = w.root->detail();
        // A wait far longer than any stall of a loaded machine where the building ends, so the
        // screen left can only have gone for that end; a short one where it never ends.
        const int longest = ends ? 600'000 : 4'000;
        detail->setBuildingWait(longest);
        w.model.navigation().navigate(Route::product(w.product(QStringLiteral("A"))));
        ASSERT_TRUE(test::waitFor("nothing left waiting", [&] { return detail->retiredScreens() == 0; }));
        QPointer<QWidget> left = detail->screen();
        QElapsedTimer since;
        // Started before the navigation, so the time measured also covers the surface's own wait,
        // which begins later. That allows a plain lower bound below.
        since.start();
        w.model.navigation().navigate(Route::of(Route::Kind::Products));
        ASSERT_EQ(detail->screen(), made.data());
        FirstDrawing drawing(made, left);
        // Drawn, and past the wait for a first drawing: still there while building.
        ASSERT_TRUE(test::waitFor("the successor drawn and the first wait passed", [&] {
            // Twice the ordinary wait leaves a margin. If that wait still applied to a building
            // successor, the screen left would be gone by now and the next check would fail.
            return drawing.leftWasThere && since.elapsed() > 2 * app::DetailSurface::kRetiredWaitMs;
        })) << ends;
        EXPECT_FALSE(left.isNull()) << ends;
        if (ends)
            made->setBuilding(false);
        EXPECT_TRUE(test::waitFor("the screen left to go", [&] { return left.isNull(); })) << ends;
        // Never before the longest wait while the successor builds.
        if (!ends)
            EXPECT_GE(since.elapsed(), longest) << ends;
        // Letting the old screen go must not disturb the one on show, whether or not it has
        // finished building.
        EXPECT_TRUE(made->isVisible()) << ends;
    }
}

// Walks one window through several routes and reads the toolbar after each step, with no waiting:
// title, buttons and inspector follow the model at once.
TEST(RootView, ToolbarTitleAndButtonsFollowTheModel)
{
    // The buttons and rows under test open these places.
    test::StandInSurfaces surfaces;
    Window w(QStringLiteral("root-toolbar"));
    // A name with markup in it shows up any label that would read it as rich text: the tags would
    // vanish and the ampersand could change.
    const QUuid a = w.product(QStringLiteral("<b>Bold</b> & plain"));
    app::RootView* root = w.root;

    w.model.navigation().navigate(Route::of(Route::Kind::Skills));
    EXPECT_FALSE(root->inspectorButton()->isEnabled());
    EXPECT_FALSE(root->productMenuShown());
    EXPECT_EQ(root->titleLabel()->text(), QStringLiteral("Skills"));

    w.model.navigation().navigate(Route::product(a));
    EXPECT_TRUE(root->inspectorButton()->isEnabled());
    EXPECT_TRUE(root->productMenuShown());
    EXPECT_EQ(root->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(root->titleLabel()->text(), QStringLiteral("<b>Bold</b> & plain"));

    // The shell holds the user's wish to see the inspector, the root whether it is open now. On
    // the grid the panel closes but the wish stays set, so the two differ there.
    QTest::mouseClick(root->inspectorButton(), Qt::LeftButton);
    EXPECT_TRUE(w.shell.inspectorShown());
    EXPECT_TRUE(root->inspectorOpen());
    w.model.navigation().navigate(Route::of(Route::Kind::Products));
    EXPECT_FALSE(root->inspectorOpen());
    EXPECT_TRUE(w.shell.inspectorShown());

    QTest::mouseClick(root->paletteButton(), Qt::LeftButton);
    EXPECT_TRUE(w.shell.searchPresented());

    w.model.setReportViewer(ReportViewer{});
    // Asks whether the toolbar is hidden relative to the window, which does not depend on the
    // window itself being on screen.
    EXPECT_FALSE(root->toolbar()->isVisibleTo(&w.window));
    EXPECT_EQ(root->titleLabel()->text(), QString());
    w.model.setReportViewer(std::nullopt);
    // A gallery id for a work item that is gone hides nothing.
    w.shell.setVariantGalleryItemID(QUuid::createUuid());
    EXPECT_TRUE(root->toolbar()->isVisibleTo(&w.window));
    EXPECT_EQ(root->overlay(SurfaceFactory::Overlay::VariantGallery), nullptr);
}

// The toolbar is as tall with a subtitle as without one: a route that has none does not move
// the screen below it, which would be drawn twice over.
TEST(RootView, TheScreenBelowTheToolbarKeepsItsPlaceWhenTheSubtitleGoes)
{
    test::StandInSurfaces surfaces;
    Window w(QStringLiteral("root-toolbar-height"));
    app::RootView* root = w.root;
    // Delivers only the posted layout requests, with no painting or timers. It does so three times
    // because laying out one widget can post a request for its parent.
    const auto settled = [&] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The position in the window together with the size, so both a shift and a change of
        // height show in a single comparison.
        return QRect(root->detail()->mapTo(&w.window, QPoint()), root->detail()->size());
    };
    w.model.navigation().navigate(Route::product(w.product(QStringLiteral("Shop"))));
    // Makes sure the two routes really differ in their subtitle; otherwise equal places would
    // prove nothing.
    ASSERT_FALSE(root->subtitleLabel()->text().isEmpty());
    ASSERT_TRUE(root->subtitleLabel()->isVisibleTo(&w.window));
    const QRect withSubtitle = settled();
    w.model.navigation().navigate(Route::of(Route::Kind::Products));
    ASSERT_FALSE(root->subtitleLabel()->isVisibleTo(&w.window));
    EXPECT_EQ(settled(), withSubtitle);
    w.model.navigation().navigate(Route::of(Route::Kind::Skills));
    EXPECT_EQ(settled(), withSubtitle);
}

// The desktop's light or dark preference, as the test sets it.
class DesktopScheme final : public kit::SystemSchemeSource {
public:
    // The scheme is fixed for the object's life. Changing the desktop's preference means
    // installing another source in the theme.
    explicit DesktopScheme(kit::ColorScheme scheme)
        : m_scheme(scheme)
    {
    }
    [[nodiscard]] kit::ColorScheme scheme() const override { return m_scheme; }

private:
    kit::ColorScheme m_scheme;
};

// Every press of the appearance button from the system's appearance changes what shows, on
// a light desktop and on a dark one, and its tooltip says what the next press gives.
TEST(RootView, AppearanceButtonCyclesAndSaves)
{
    using S = kit::ColorScheme;
    // Each row gives the results of three presses starting from System. On a light desktop they
    // are Dark, Light, System; on a dark one Light, Dark, System. The first always goes to the
    // opposite of the desktop, since the same one would look unchanged.
    const struct {
        S desktop;
        AppAppearance order[3];
        const char* firstTip;
    } desktops[] = {
        {S::Light, {AppAppearance::Dark, AppAppearance::Light, AppAppearance::System}, "Switch to the dark appearance"},
        {S::Dark, {AppAppearance::Light, AppAppearance::Dark, AppAppearance::System}, "Switch to the light appearance"},
    };
    for (const auto& d : desktops) {
        SCOPED_TRACE(int(d.desktop));
        // Installed before the window is built, so the button's first tooltip is already worked
        // out for this desktop.
        kit::Theme::shared().setSystemSource(std::make_unique<DesktopScheme>(d.desktop));
        Window w(QStringLiteral("root-appearance"));
        AppSettings system = w.model.settings();
        system.appearance = AppAppearance::System;
        w.model.setSettings(system);
        // Nothing in the test carries the settings over to the theme, so both are set by hand to
        // start from System.
        kit::Theme::shared().setAppearance(AppAppearance::System);
        ASSERT_EQ(kit::Theme::shared().scheme(), d.desktop);
        EXPECT_EQ(w.root->appearanceButton()->toolTip().toStdString(), d.firstTip);
        QTest::mouseClick(w.root->appearanceButton(), Qt::LeftButton);
        // Applied as the running application applies a change of the settings.
        kit::Theme::shared().setAppearance(w.model.settings().appearance);
        EXPECT_NE(kit::Theme::shared().scheme(), d.desktop) << "the first press changed nothing that shows";
        // The press for i = 0 was made above, so the loop presses only for 1 and 2: three presses
        // in all, ending back on System.
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                QTest::mouseClick(w.root->appearanceButton(), Qt::LeftButton);
            EXPECT_EQ(w.model.settings().appearance, d.order[i]) << i;
        }
        // Back on System, the button must look and read as it did before the first press.
        EXPECT_EQ(w.root->appearanceButton()->glyph(), kit::Symbol::CircleLeftHalfFilled);
        EXPECT_EQ(w.root->appearanceButton()->toolTip().toStdString(), d.firstTip);
    }
    // The theme is shared by the whole process, so the tests that follow find a light one whatever
    // this test set.
    kit::Theme::shared().setSystemSource(std::make_unique<DesktopScheme>(S::Light));
    kit::Theme::shared().setAppearance(AppAppearance::Light);
}

// Opens the viewer and then the palette over it, and checks both the stacking and that Escape
// takes away only the palette's request.
TEST(RootView, PaletteLiesAboveTheViewerAndGalleryAndGoesOnEscape)
{
    // The viewer under the palette is one an area provides.
    test::StandInSurfaces surfaces;
    Window w(QStringLiteral("root-layers"));
    w.model.setReportViewer(ReportViewer{});
    w.shell.setSearchPresented(true);
    app::OverlayLayer* palette = w.root->overlay(SurfaceFactory::Overlay::Palette);
    app::OverlayLayer* viewer = w.root->overlay(SurfaceFactory::Overlay::ReportViewer);
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(viewer, nullptr);
    // Qt keeps sibling widgets in drawing order, the topmost last, and raising one moves it to the
    // end. Comparing places in this list therefore compares what covers what.
    const QObjectList children = w.root->children();
    EXPECT_GT(children.indexOf(static_cast<QObject*>(palette)), children.indexOf(static_cast<QObject*>(viewer)));
    EXPECT_GT(children.indexOf(static_cast<QObject*>(w.root->toasts())), children.indexOf(palette));

    QTest::keyClick(palette, Qt::Key_Escape);
    EXPECT_FALSE(w.shell.searchPresented());
    EXPECT_EQ(w.root->overlay(SurfaceFactory::Overlay::Palette), nullptr);
    // Shown again: a new one.
    w.shell.setSearchPresented(true);
    // Escape cleared the flag, so setting it again counts as a new request and the overlay is
    // built anew.
    EXPECT_NE(w.root->overlay(SurfaceFactory::Overlay::Palette), nullptr);
}

// An overlay no area provides is never shown: its request goes as a dismissal would take it,
// so nothing covers the window or keeps its commands off; once provided, it shows.
TEST(RootView, AnOverlayNoAreaProvidesIsNeverShown)
{
    SurfaceFactory::shared().reset();
    Window w(QStringLiteral("root-unbuilt-overlay"));
    w.model.navigation().navigate(Route::product(w.product(QStringLiteral("A"))));
    // Leaves the factory empty at the moment the requests come, whatever was registered since the
    // reset above.
    SurfaceFactory::shared().reset();
    struct Case {
        const char* name;
        SurfaceFactory::Overlay which;
        // One function makes the request and the other tells whether it is still set. With these,
        // requests kept in the model and in the shell go through the same steps.
        std::function<void()> ask;
        std::function<bool()> asked;
    };
    const std::vector<Case> cases = {
        {"report viewer", SurfaceFactory::Overlay::ReportViewer, [&] { w.model.setReportViewer(ReportViewer{}); },
         [&] { return w.model.reportViewer().has_value(); }},
        {"palette", SurfaceFactory::Overlay::Palette, [&] { w.shell.setSearchPresented(true); }, [&] { return w.shell.searchPresented(); }},
    };
    for (const Case& c : cases) {
        // No events are run before the checks, so an unmet request must already be cleared when
        // its setter returns.
        c.ask();
        EXPECT_EQ(w.root->overlay(c.which), nullptr) << c.name;
        EXPECT_FALSE(c.asked()) << c.name;
        EXPECT_TRUE(w.root->toolbar()->isVisibleTo(&w.window)) << c.name;
        EXPECT_TRUE(w.shell.nothingPresented(w.model)) << c.name;

        // Registered while the window is open: the factory is asked at each request, so an overlay
        // provided late still shows.
        SurfaceFactory::shared().setOverlay(c.which, [](AppModel&, app::ShellState&, QWidget* parent) { return new QLabel(QStringLiteral("shown"), parent); });
        c.ask();
        ASSERT_NE(w.root->overlay(c.which), nullptr) << c.name;
        EXPECT_TRUE(c.asked()) << c.name;
        // Dismissing clears the request, so the next case starts with nothing presented.
        QTest::keyClick(w.root->overlay(c.which), Qt::Key_Escape);
        EXPECT_FALSE(c.asked()) << c.name;
    }
    SurfaceFactory::shared().reset();
}

// Follows a sheet whose request is an id: opening, changing the id while open, Escape, clearing
// from the model, and an id whose product is removed.
TEST(RootView, SheetsOpenOnAValueRebuildInPlaceAndClearOnEveryDismissal)
{
    Window w(QStringLiteral("root-sheets"));
    const QUuid a = w.product(QStringLiteral("A"));
    const QUuid b = w.product(QStringLiteral("B"));
    app::SheetPresenter* rename = w.root->sheet(SurfaceFactory::Sheet::RenameProduct);
    ASSERT_NE(rename, nullptr);

    w.shell.setRenamingProductID(a);
    // The dialog exists as soon as the id is set, but becoming visible may take another turn,
    // hence the wait below.
    QPointer<QDialog> dialog = rename->dialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(test::waitFor("the sheet shown", [&] { return dialog->isVisible(); }));
    QPointer<QWidget> content = rename->content();

    // A new id with the sheet open swaps only the content. The dialog stays the same object, and
    // the old content is already deleted when the setter returns.
    w.shell.setRenamingProductID(b);
    EXPECT_EQ(rename->dialog(), dialog.data());
    EXPECT_TRUE(content.isNull());
    EXPECT_EQ(rename->shownKey(), b.toString(QUuid::WithoutBraces));

    // Dismissing the dialog writes the empty value back, so the shell does not go on asking for a
    // closed sheet.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(w.shell.renamingProductID(), std::nullopt);

    // Cleared from elsewhere: closed, nothing written back.
    w.model.setWebPreview(QUrl(QStringLiteral("https://example.org/a")));
    app::SheetPresenter* preview = w.root->sheet(SurfaceFactory::Sheet::LinkPreview);
    ASSERT_NE(preview->dialog(), nullptr);
    w.model.setWebPreview(std::nullopt);
    EXPECT_EQ(preview->dialog(), nullptr);

    // A request for a product that is gone shows nothing and stays set.
    w.model.products().removeProduct(a, test::kNow);
    // The request stays pending while the product is gone. Restoring the product is then enough to
    // open the sheet, with no second request.
    w.shell.setRenamingProductID(a);
    EXPECT_EQ(rename->dialog(), nullptr);
    EXPECT_EQ(w.shell.renamingProductID(), a);
    w.model.products().restoreProduct(a);
    EXPECT_NE(rename->dialog(), nullptr);
}

// A chat row's "Rename…" and "Make it an automation…" open the application's own sheets over
// the window for that chat: the rename sheet holding its name, the editor drafted from it.
TEST(RootView, AChatRowRenamesItsChatAndMakesAnAutomationOfIt)
{
    // The registered screens are given a pointer to this, so it is declared first and outlives the
    // window.
    ChatHolds holds;
    SurfaceFactory& factory = SurfaceFactory::shared();
    factory.reset();
    app::registerAreaScreens(factory, nullptr, &holds);
    app::registerAutomationsScreen(factory, {});
    Window w(QStringLiteral("root-chat-row"));
    const QUuid p = w.product(QStringLiteral("Shop"));
    const QUuid chatID = w.model.conversations().createChat(p).id;
    ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = p;
    message.chatID = chatID;
    message.kind = ConversationEntry::Kind::User;
    message.at = test::kNow;
    message.text = QStringLiteral("Write the release notes of the week.\nKeep them short.");
    w.model.conversations().append(message);
    // Read from the store, not spelled out, so the test does not depend on how a chat gets its
    // first title.
    const QString title = w.model.conversations().chat(chatID)->title;
    ASSERT_FALSE(title.isEmpty());
    w.model.conversations().setOpenChat(chatID, p);
    w.model.navigation().navigate(Route::product(p));
    // Fills a menu as the row would and triggers the action with the given text. It returns false
    // if the row or the action is absent, and looks the row up on each call, so no row pointer is
    // held across a rename.
    const auto choose = [&](const QString& text) {
        app::ChatRowBase* row = w.root->sidebar()->group(p)->chatRowState(chatID);
        if (!row)
            return false;
        QMenu menu;
        row->fillMenu(&menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                action->trigger();
                return true;
            }
        }
        return false;
    };

    app::SheetPresenter* rename = w.root->sheet(SurfaceFactory::Sheet::RenameChat);
    // Cancelling has to come first: it leaves the title alone, so both rounds find the same text
    // in the field. Saving first would break the second round's expectation.
    for (const bool save : {false, true}) {
        ASSERT_TRUE(choose(QStringLiteral("Rename…")));
        auto* sheet = qobject_cast<RenameChatSheet*>(rename->content());
        ASSERT_NE(sheet, nullptr);
        QPointer<QDialog> dialog = rename->dialog();
        EXPECT_TRUE(test::waitFor("the sheet shown", [&] { return dialog && dialog->isVisible() && sheet->isVisible(); }));
        EXPECT_EQ(sheet->field()->text(), title);
        // The spaces are there to be trimmed: saving stores "Release notes", which the
        // automation's draft later takes as its name.
        sheet->field()->setText(QStringLiteral("  Release notes  "));
        if (save)
            sheet->saveButton()->click();
        else
            QTest::keyClick(sheet->field(), Qt::Key_Escape);
        EXPECT_EQ(w.model.conversations().chat(chatID)->title, save ? QStringLiteral("Release notes") : title) << save;
        EXPECT_EQ(w.shell.renamingChatID(), std::nullopt) << save;
        EXPECT_EQ(rename->dialog(), nullptr) << save;
    }

    ASSERT_TRUE(choose(QStringLiteral("Make it an automation…")));
    EXPECT_EQ(w.shell.automationEditor(), AutomationEditorRequest::fromChat(chatID));
    app::SheetPresenter* editing = w.root->sheet(SurfaceFactory::Sheet::AutomationEditor);
    auto* editor = qobject_cast<AutomationEditor*>(editing->content());
    ASSERT_NE(editor, nullptr);
    QPointer<QDialog> dialog = editing->dialog();
    EXPECT_TRUE(test::waitFor("the editor shown", [&] { return dialog && dialog->isVisible() && editor->isVisible(); }));
    EXPECT_GE(dialog->width(), AutomationEditor::kMinimumWidth) << "the editor is cut at the sheet's edge";
    EXPECT_GE(dialog->height(), AutomationEditor::kMinimumHeight);
    // The draft takes its product and name from the chat and its brief from the user's message,
    // line break included.
    EXPECT_EQ(editor->editing().draft().productID, p);
    EXPECT_EQ(editor->editing().draft().name, QStringLiteral("Release notes"));
    EXPECT_EQ(editor->editing().draft().brief, message.text);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(w.shell.automationEditor(), std::nullopt);
    EXPECT_EQ(editing->dialog(), nullptr);
    EXPECT_TRUE(w.model.automations().automations().empty()) << "nothing is stored until the user saves";
    factory.reset();
}

// The task detail id shows the task's diagnostics sheet; every way of closing it clears the id.
TEST(RootView, TheTaskDetailShowsTheTasksDiagnosticsUntilDismissed)
{
    // Handed to the area screens by pointer, so it must outlive the window declared after it.
    ChatHolds holds;
    app::registerAreaScreens(SurfaceFactory::shared(), nullptr, &holds);
    Window w(QStringLiteral("root-diagnostics"));
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Write the greeting");
    w.model.backlog().add(task);
    app::SheetPresenter* diagnostics = w.root->sheet(SurfaceFactory::Sheet::TaskDiagnostics);
    ASSERT_NE(diagnostics, nullptr);

    // The second round sets the same id again. That opens the sheet only because the first
    // dismissal cleared the id, so the round also checks that the presenter can be used again.
    for (const bool escape : {true, false}) {
        w.shell.setTaskDetailID(task.id);
        auto* sheet = qobject_cast<TaskDiagnosticsSheet*>(diagnostics->content());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->task().id, task.id);
        QPointer<QDialog> dialog = diagnostics->dialog();
        EXPECT_TRUE(test::waitFor("the sheet shown", [&] { return dialog && dialog->isVisible(); }));
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            sheet->findChild<kit::IconButton*>(QStringLiteral("diagnostics.close"))->click();
        EXPECT_EQ(w.shell.taskDetailID(), std::nullopt) << (escape ? "Escape" : "close button");
        EXPECT_EQ(diagnostics->dialog(), nullptr);
    }

    // An id of no task shows nothing.
    w.shell.setTaskDetailID(QUuid::createUuid());
    EXPECT_EQ(diagnostics->dialog(), nullptr);
    SurfaceFactory::shared().reset();
}

// Uses an answer handler that only records, so the order of clearing and answering can be seen
// from outside.
TEST(RootView, GitConsentClearsFirstThenAnswersTheAskItShowed)
{
    SurfaceFactory::shared().reset();
    ChatHolds holds;
    SurfaceFactory::shared().setChatHolds(&holds);
    std::optional<QUuid> answered;
    // Starts out holding an ask on purpose. It can only end up empty if the handler ran and found
    // the field already cleared; an empty start would pass without that.
    std::optional<GitConsentAsk> fieldWhenAnswered{GitConsentAsk{}};
    Window w(QStringLiteral("root-git"));
    SurfaceFactory::shared().setGitConsentAnswer([&](AppModel&, const GitConsentAsk& ask) {
        answered = ask.id;
        fieldWhenAnswered = holds.gitConsentAsk();
    });

    GitConsentAsk ask;
    ask.id = QUuid::createUuid();
    // Markup in a folder name must show as typed, so every label in the box is checked for plain
    // text.
    ask.folder = QStringLiteral("/tmp/<b>project</b> & co");
    holds.setGitConsentAsk(ask);
    QMessageBox* box = w.root->gitConsent();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText() == ask.folder);
    for (QLabel* label : box->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // The request is gone by the time the click returns, while the answer may come in a later turn
    // and is waited for.
    box->findChild<QPushButton*>(QStringLiteral("createGit"))->click();
    EXPECT_EQ(holds.gitConsentAsk(), std::nullopt);
    EXPECT_TRUE(test::waitFor("the answer", [&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, ask.id);
    EXPECT_EQ(fieldWhenAnswered, std::nullopt);

    answered.reset();
    ask.id = QUuid::createUuid();
    holds.setGitConsentAsk(ask);
    // Declining clears the request in the same way but must not call the handler.
    w.root->gitConsent()->findChild<QPushButton*>(QStringLiteral("notNow"))->click();
    EXPECT_EQ(holds.gitConsentAsk(), std::nullopt);
    // One turn of events, so that an answer queued by mistake would arrive before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered.has_value());
    SurfaceFactory::shared().reset();
}

// The prompts exist only if an area registered them before the window was built, so the test
// builds one window without them and one with.
TEST(RootView, OwnsTheTaskPromptsTheChatsRegister)
{
    SurfaceFactory::shared().reset();
    {
        // In a scope of its own, so this window is gone before the screens are registered.
        Window w(QStringLiteral("root-prompts-none"));
        EXPECT_EQ(w.root->taskPrompts(), nullptr);
    }
    ChatHolds holds;
    app::registerAreaScreens(SurfaceFactory::shared(), nullptr, &holds);
    Window w(QStringLiteral("root-prompts"));
    auto* prompts = qobject_cast<TaskPrompts*>(w.root->taskPrompts());
    ASSERT_NE(prompts, nullptr);
    McpAsk ask;
    ask.id = QUuid::createUuid();
    holds.setMcpAsk(ask);
    ASSERT_NE(prompts->dialog(), nullptr);
    // Belonging to the main window keeps the prompt above it, although the prompts object itself
    // hangs on the root view.
    EXPECT_EQ(prompts->dialog()->parentWidget(), &w.window);
    QTest::keyClick(prompts->dialog(), Qt::Key_Escape);
    EXPECT_EQ(holds.mcpAsk(), std::nullopt);

    // "Commit as me…" opens the application's commit sheet; closing it clears the request.
    CommitAsMeRequest commit;
    commit.id = QUuid::createUuid();
    // Both ids are made up, so the request alone opens the sheet, without a stored chat behind it.
    commit.target = CommitAsMeRequest::ChatTarget{QUuid::createUuid(), QUuid::createUuid()};
    commit.folder = w.fixture.stateFolder;
    holds.setCommitAsMe(commit);
    // The cast tells the commit sheet from any other prompt and gives null while no dialog is
    // open, so the wait ends only on the right one.
    ASSERT_TRUE(test::waitFor([&] { return qobject_cast<CommitAsMeSheet*>(prompts->dialog()) != nullptr; }));
    QTest::keyClick(prompts->dialog(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !holds.commitAsMe().has_value(); }));
    SurfaceFactory::shared().reset();
}

} // namespace

namespace {

// The texts a user sees in the window, top to bottom, left to right.
QStringList visibleTexts(QWidget& window)
{
    struct Item {
        QPoint at;
        QString text;
    };
    // Gathers the labels first and sorts them afterwards, because findChildren returns them in the
    // order of the widget tree and not of the screen.
    QList<Item> items;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // A dialog's labels are found too, being descendants of the window. The last condition
        // leaves them out, since they belong to a window of their own.
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->window() != &window)
            continue;
        // Measured at half height, so labels centred on one row agree whatever their size: one 20
        // high at y 10 and one 14 high at y 13 both give 20.
        items.append({label->mapTo(&window, QPoint(0, label->height() / 2)), label->text()});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Rows within a few pixels read as one line.
        if (std::abs(a.at.y() - b.at.y()) > 4)
            return a.at.y() < b.at.y();
        // Reached for a gap of up to four pixels: labels at y 100 and 104 are ordered by x, those
        // at 100 and 105 by y.
        return a.at.x() < b.at.x();
    });
    QStringList texts;
    for (const Item& item : items)
        texts.append(item.text);
    return texts;
}

// Compares every label text in the window with one list, so a label added, dropped, renamed or
// moved out of order makes it fail.
TEST(RootView, WhatTheUserSees)
{
    SurfaceFactory::shared().reset();
    // The destinations show once their screens are built.
    for (auto screen : {app::DetailScreen::Skills, app::DetailScreen::Automations, app::DetailScreen::PipelineLibrary,
                        app::DetailScreen::Browser})
        SurfaceFactory::shared().setScreen(screen, [](AppModel&, const app::DetailChoice&, QWidget* parent) { return new QWidget(parent); });
    Window w(QStringLiteral("root-listing"));
    // A set size keeps the result from depending on the size a window happens to open with.
    w.window.resize(1380, 900);
    const QUuid ledger = w.product(QStringLiteral("Ledger"));
    const QUuid garden = w.product(QStringLiteral("Garden <b>planner</b> & co"));
    // The pin is what lists Ledger above Garden, although Garden is the product on show.
    w.model.products().togglePinned(ledger);
    // Six chats are one more than the product lists at first. Threads 1 to 4 keep their places, 6
    // takes the fifth, and 5 is left behind "Show more".
    for (int i = 0; i < 6; ++i) {
        const QUuid chat = w.model.conversations().createChat(ledger).id;
        w.model.conversations().renameChat(chat, QStringLiteral("Budget thread %1").arg(i + 1));
    }
    const QUuid seed = w.model.conversations().createChat(garden).id;
    w.model.conversations().renameChat(seed, QStringLiteral("Seed order"));
    w.model.navigation().navigate(Route::product(garden));
    // Positions mean nothing until the layout has run, so the labels are read only once the
    // sidebar has reached its width.
    EXPECT_TRUE(test::waitFor("the window laid out", [&] {
        QCoreApplication::processEvents();
        return w.root->sidebar()->width() >= 184;
    }));
    const QStringList texts = visibleTexts(w.window);
    // Names as written; the open chat (the newest) takes the fifth place of the first product.
    const QStringList expected{
        "Garden <b>planner</b> & co", "New conversation", "orvane", ".app", "beta", "Find a product or chat", "Skills",
        "Automations", "Pipelines", "Browser", "Products", "Ledger", "Budget thread 1", "Budget thread 2", "Budget thread 3", "Budget thread 4", "Budget thread 6",
        "Show more", "Garden <b>planner</b> & co", "Seed order", "Corvathane is idle", "Nothing in flight",
    };
    EXPECT_EQ(texts, expected);
}

} // namespace
