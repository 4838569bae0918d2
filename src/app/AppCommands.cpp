/*
 * Decides which application commands are offered, whether each can run now and what it is called,
 * and carries them out. A command passes through two gates: built asks whether its screen or sheet
 * exists in this build, and enabled adds the conditions of the moment. trigger repeats the enabled
 * check before it acts, then hands the work to the navigation, the shell state, the chat model,
 * the updater or the neighbours. The constructor listens to the state those gates read and folds
 * it into one enablingChanged signal, upon which listeners ask again.
 */
#include "app/AppCommands.h"

#include "app/SettingsWindow.h"
#include "app/ShellState.h"
#include "app/UpdateController.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatOpening.h"
#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "core/Navigation.h"
#include "core/ShellModel.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

namespace orvane::app {

// The model, the shell and the neighbours are held by reference and must outlive this object. The
// updater may be null, and every use of it has to allow for that.
AppCommands::AppCommands(ShellModel& model, ShellState& shell, UpdateController* updates,
                         AppCommandsNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_chats(model.shellChats())
    , m_shell(shell)
    , m_updates(updates)
    , m_neighbours(neighbours)
{
    // One signal without a payload covers all commands, so a listener re-reads every command it
    // shows. A new condition in enabled, built or a title needs its source of change connected
    // below, or menus keep a stale state.
    const auto changed = [this] { emit enablingChanged(); };
    m_chats.whenChanged(ChatModel::Change::Route, this, changed);
    for (auto change : {ShellModel::ShellChange::BackRoutes, ShellModel::ShellChange::ForwardRoutes, ShellModel::ShellChange::PreviewedPage,
                        ShellModel::ShellChange::ViewedReport, ShellModel::ShellChange::FindBarShown})
        m_model.whenShellChanged(change, this, changed);
    for (auto signal : {&ShellState::searchPresentedChanged, &ShellState::productSheetChanged, &ShellState::taskDetailIDChanged,
                        &ShellState::renamingProductIDChanged, &ShellState::renamingChatIDChanged,
                        &ShellState::automationEditorChanged, &ShellState::variantGalleryItemIDChanged})
        connect(&m_shell, signal, this, changed);
    // Removing a product can disable New Chat and Product Details without any route change, since
    // onExistingProduct looks the product up in this store.
    connect(&m_chats.products(), &ProductsStore::productsChanged, this, changed);
    // Makers can be registered after this object is made; built gives a different answer from then
    // on.
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, changed);
    if (m_updates)
        connect(m_updates, &UpdateController::checkingChanged, this, changed);
}

QList<AppCommand> AppCommands::available() const
{
    QList<AppCommand> commands;
    // Without an update controller the command is left out altogether, not just disabled.
    if (m_updates && m_updates->controller())
        commands.append(AppCommand::CheckForUpdates);
    // Lists what is offered, not what can run: a command whose screen isn't built is still
    // included and is turned off by enabled. The list is written by hand, so a new command has to
    // be added here as well as in the switches below.
    for (AppCommand command :
         {AppCommand::Settings, AppCommand::Quit, AppCommand::NewProduct, AppCommand::NewChat, AppCommand::CloseWindow, AppCommand::Find,
          AppCommand::FindNext, AppCommand::FindPrevious, AppCommand::GoTo, AppCommand::Refresh,
          AppCommand::ProductDetails, AppCommand::SwitchAppearance, AppCommand::AllProducts, AppCommand::Skills,
          AppCommand::Automations, AppCommand::Back, AppCommand::Forward, AppCommand::CheckReadiness, AppCommand::About})
        commands.append(command);
    return commands;
}

bool AppCommands::onExistingProduct() const
{
    const Route& route = m_chats.route();
    // The route may still name a product that is no longer in the store, so the kind alone is not
    // enough. Callers can rely on route().id being the id of a stored product when this is true.
    return route.kind == Route::Kind::Product && m_chats.products().product(route.id).has_value();
}

bool AppCommands::built(AppCommand command) const
{
    const SurfaceFactory& factory = SurfaceFactory::shared();
    // There is no default case, so compilers that warn about unhandled enum values point here when
    // a command is added.
    switch (command) {
    case AppCommand::Settings:
        return SettingsWindow::available();
    case AppCommand::NewProduct:
        return factory.has(SurfaceFactory::Sheet::AddProduct);
    case AppCommand::GoTo:
        return factory.has(SurfaceFactory::Overlay::Palette);
    case AppCommand::ProductDetails:
        return factory.has(SurfaceFactory::Piece::Inspector);
    case AppCommand::AllProducts:
        return factory.has(DetailScreen::AllProducts);
    case AppCommand::Skills:
        return factory.has(DetailScreen::Skills);
    case AppCommand::Automations:
        return factory.has(DetailScreen::Automations);
    case AppCommand::CheckReadiness:
        return factory.has(DetailScreen::Preflight);
    // A product's chats are the application's core: the conversation screen is always there.
    case AppCommand::NewChat:
    // These need no registered maker, so they count as built; the conditions of the moment are
    // left to enabled.
    case AppCommand::CheckForUpdates:
    case AppCommand::Quit:
    case AppCommand::Find:
    case AppCommand::FindNext:
    case AppCommand::FindPrevious:
    case AppCommand::Refresh:
    case AppCommand::SwitchAppearance:
    case AppCommand::Back:
    case AppCommand::Forward:
    case AppCommand::CloseWindow:
    case AppCommand::About:
        return true;
    }
    return true;
}

bool AppCommands::enabled(AppCommand command) const
{
    // Comes first so that no case below can enable a command that has nothing to open.
    if (!built(command))
        return false;
    const SurfaceFactory& factory = SurfaceFactory::shared();
    switch (command) {
    case AppCommand::CheckForUpdates:
        // Off while a check is running, which keeps a second one from being started through this
        // command.
        return m_updates && m_updates->controller() && !m_updates->checking();
    case AppCommand::NewChat:
    case AppCommand::ProductDetails:
        return onExistingProduct();
    case AppCommand::Find:
        // Find stays off while the shell presents something, such as a sheet; the constructor
        // watches the shell's presenting properties for this reason.
        return m_shell.nothingPresented(m_model);
    case AppCommand::FindNext:
    case AppCommand::FindPrevious:
        // Stepping through matches also needs the find bar to be open, as there is no search to
        // continue otherwise.
        return m_shell.nothingPresented(m_model) && m_model.findBarShown();
    case AppCommand::Back:
        // The emptiness test must stay in front, because last() on an empty list is invalid. The
        // route is then checked for a screen, so Back is not offered towards a page that can't be
        // shown.
        return !m_model.backRoutes().isEmpty() && factory.hasScreenFor(m_chats, m_model.backRoutes().last());
    case AppCommand::Forward:
        return !m_model.forwardRoutes().isEmpty() && factory.hasScreenFor(m_chats, m_model.forwardRoutes().last());
    // Everything else only depends on built. A new command lands here and is always enabled once
    // built, unless it gets its own case.
    default:
        return true;
    }
}

QString AppCommands::title(AppCommand command) const
{
    switch (command) {
    case AppCommand::CheckForUpdates:
        // The wording depends on the updater's state, so a title must not be stored once and
        // reused; checkingChanged leads to enablingChanged for that purpose.
        return m_updates && m_updates->checking() ? uiText("Checking for updates…") : uiText("Check for Updates…");
    case AppCommand::Settings:
        return uiText("Settings…");
    case AppCommand::Quit:
        return uiText("Quit Orvane");
    case AppCommand::NewProduct:
        return uiText("New Product…");
    case AppCommand::NewChat:
        return uiText("New Chat");
    case AppCommand::Find:
        return uiText("Find…");
    case AppCommand::FindNext:
        return uiText("Find Next");
    case AppCommand::FindPrevious:
        return uiText("Find Previous");
    case AppCommand::GoTo:
        return uiText("Go to…");
    case AppCommand::Refresh:
        return uiText("Refresh");
    case AppCommand::ProductDetails:
        return uiText("Product Details");
    case AppCommand::SwitchAppearance:
        return uiText("Switch Appearance");
    case AppCommand::AllProducts:
        return uiText("All Products");
    case AppCommand::Skills:
        return uiText("Skills");
    case AppCommand::Automations:
        return uiText("Automations");
    case AppCommand::Back:
        return uiText("Back");
    case AppCommand::Forward:
        return uiText("Forward");
    case AppCommand::CheckReadiness:
        return uiText("Check Readiness…");
    case AppCommand::CloseWindow:
        return uiText("Close Window");
    case AppCommand::About:
        return uiText("About Orvane");
    }
    return {};
}

// The same wording as title, with "&" before the letter Qt uses as the keyboard mnemonic. The two
// are kept apart since a bare "&" would show up wherever the text isn't treated as a menu label. A
// changed wording has to be changed in both.
QString AppCommands::menuTitle(AppCommand command) const
{
    switch (command) {
    case AppCommand::CheckForUpdates:
        return m_updates && m_updates->checking() ? uiText("Checking for &updates…") : uiText("Check for &Updates…");
    case AppCommand::Settings:
        return uiText("&Settings…");
    case AppCommand::Quit:
        return uiText("&Quit Orvane");
    case AppCommand::NewProduct:
        return uiText("New &Product…");
    case AppCommand::NewChat:
        return uiText("&New Chat");
    case AppCommand::Find:
        return uiText("&Find…");
    case AppCommand::FindNext:
        return uiText("Find &Next");
    case AppCommand::FindPrevious:
        return uiText("Find &Previous");
    case AppCommand::GoTo:
        return uiText("&Go to…");
    case AppCommand::Refresh:
        return uiText("&Refresh");
    case AppCommand::ProductDetails:
        return uiText("Product &Details");
    case AppCommand::SwitchAppearance:
        return uiText("Switch &Appearance");
    case AppCommand::AllProducts:
        return uiText("All &Products");
    case AppCommand::Skills:
        return uiText("&Skills");
    case AppCommand::Automations:
        return uiText("Au&tomations");
    case AppCommand::Back:
        return uiText("&Back");
    case AppCommand::Forward:
        return uiText("&Forward");
    case AppCommand::CheckReadiness:
        return uiText("&Check Readiness…");
    case AppCommand::CloseWindow:
        return uiText("&Close Window");
    case AppCommand::About:
        return uiText("&About Orvane");
    }
    return {};
}

bool AppCommands::trigger(AppCommand command)
{
    // More than a courtesy to the user: the cases below rely on it. The updater is used without a
    // null test, and New Chat takes the route's id as a product id, both of which enabled has just
    // established. False means nothing was done; true means the command was handed on, not that
    // its work has finished.
    if (!enabled(command))
        return false;
    Navigation& navigation = m_chats.navigation();
    switch (command) {
    case AppCommand::CheckForUpdates:
        m_updates->checkForUpdates();
        break;
    case AppCommand::Settings:
        m_neighbours.openSettings();
        break;
    case AppCommand::Quit:
        m_neighbours.quit();
        break;
    case AppCommand::NewProduct:
        m_shell.setProductSheet(ProductSheetMode::newProduct());
        break;
    case AppCommand::NewChat:
        ChatOpening::newChat(m_chats, m_chats.route().id);
        break;
    case AppCommand::Find:
        // A fresh value per press: two presses are two requests.
        m_model.requestFind(ShellModel::FindRequest::Open);
        break;
    case AppCommand::FindNext:
        m_model.requestFind(ShellModel::FindRequest::Next);
        break;
    case AppCommand::FindPrevious:
        m_model.requestFind(ShellModel::FindRequest::Previous);
        break;
    case AppCommand::GoTo:
        m_shell.setSearchPresented(true);
        break;
    case AppCommand::Refresh:
        m_neighbours.refresh();
        break;
    case AppCommand::ProductDetails:
        // The neighbours get the first chance to toggle the inspector. Only when they report false
        // is the shell's own flag flipped, so one press never toggles twice.
        if (!m_neighbours.toggleInspector())
            m_shell.setInspectorShown(!m_shell.inspectorShown());
        break;
    case AppCommand::SwitchAppearance: {
        // Works on a copy of the whole settings, changes the one field and stores it all back, so
        // the other settings keep their values.
        AppSettings settings = m_chats.settings();
        settings.appearance = nextAppearance(settings.appearance);
        m_chats.setSettings(std::move(settings));
        break;
    }
    case AppCommand::AllProducts:
        navigation.navigate(Route::of(Route::Kind::Products));
        break;
    case AppCommand::Skills:
        navigation.navigate(Route::of(Route::Kind::Skills));
        break;
    case AppCommand::Automations:
        navigation.navigate(Route::of(Route::Kind::Automations));
        break;
    case AppCommand::Back:
        navigation.goBack();
        break;
    case AppCommand::Forward:
        navigation.goForward();
        break;
    case AppCommand::CheckReadiness:
        navigation.navigate(Route::of(Route::Kind::Preflight));
        break;
    case AppCommand::CloseWindow:
        m_neighbours.closeWindow();
        break;
    case AppCommand::About:
        m_neighbours.showAbout();
        break;
    }
    return true;
}

// Cycles through three settings, starting with the one that visibly changes something. On a dark
// system the order is System, Light, Dark, System; on a light one it is System, Dark, Light,
// System. The step back to System keeps the look and only resumes following the system.
AppAppearance AppCommands::nextAppearance(AppAppearance appearance, kit::ColorScheme system)
{
    // The explicit appearance that looks unlike the system's comes first.
    const AppAppearance unlike = system == kit::ColorScheme::Dark ? AppAppearance::Light : AppAppearance::Dark;
    const AppAppearance alike = system == kit::ColorScheme::Dark ? AppAppearance::Dark : AppAppearance::Light;
    if (appearance == AppAppearance::System)
        return unlike;
    if (appearance == unlike)
        return alike;
    return AppAppearance::System;
}

AppAppearance AppCommands::nextAppearance(AppAppearance appearance)
{
    // Reads the system's scheme at the moment of the call, so the cycle's order follows a system
    // that switches between light and dark. The other overload depends on its arguments alone.
    return nextAppearance(appearance, kit::Theme::shared().systemScheme());
}

// Takes the appearance a press would lead to, as nextAppearance returns it, not the one in force.
QString AppCommands::nextAppearanceText(AppAppearance next)
{
    switch (next) {
    case AppAppearance::Light:
        return uiText("Switch to the light appearance");
    case AppAppearance::Dark:
        return uiText("Switch to the dark appearance");
    case AppAppearance::System:
        break;
    }
    return uiText("Follow the system's appearance");
}

// True when any one of three holds: an engine instance is working, a chat message is being sent,
// or an automation is being prepared. Each covers work the others don't report, so a new kind of
// background work needs its own term here.
bool AppCommands::workInFlight(const ShellModel& model, const ShellState& shell)
{
    const ChatModel& chats = model.shellChats();
    const std::vector<BacklogTask>& backlog = chats.backlog().tasks();
    // Kept in a local so that the snapshot stays alive while the views built from it are used
    // below.
    const SupervisorSnapshot snapshot = chats.snapshot();
    return !EngineInstanceViews(snapshot, backlog).workingInstances().empty() || !chats.sendingChatIDs().isEmpty()
           || !shell.automationPreparing().isEmpty();
}

} // namespace orvane::app
