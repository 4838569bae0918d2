#pragma once

#include "kit/Theme.h"
#include "model/product/SettingsChoices.h"

#include <QList>
#include <QObject>
#include <QString>

namespace orvane {
class ChatModel;
class ShellModel;
}

namespace orvane::app {

class ShellState;
class UpdateController;

// The application's menu commands: which exist, when each is enabled and what it does.
// Logic only (the menus and shortcuts are MenuCommands); main thread only.
enum class AppCommand {
    CheckForUpdates,
    Settings,
    Quit,
    NewProduct,
    NewChat,
    Find,
    FindNext,
    FindPrevious,
    GoTo,
    Refresh,
    ProductDetails,
    SwitchAppearance,
    AllProducts,
    Skills,
    Automations,
    Back,
    Forward,
    CheckReadiness,
    CloseWindow,
    About,
};

// What the commands do beyond the model, done by the application around them. Main thread.
class AppCommandsNeighbours {
public:
    virtual ~AppCommandsNeighbours() = default;

    virtual void refresh() = 0;
    virtual void openSettings() = 0;
    virtual void quit() = 0;
    // Closes the window in front (the main window hides; the tray or the quit rule decides
    // what follows).
    virtual void closeWindow() = 0;
    // The About sheet: the version, the licence, where the state folder is.
    virtual void showAbout() = 0;
    // Shows or hides the product inspector; false leaves it to the model's flag, which the
    // command then flips.
    virtual bool toggleInspector() { return false; }
};

class AppCommands final : public QObject {
    Q_OBJECT
public:
    // `updates` may be null (no update command then); `neighbours` outlives the commands.
    AppCommands(ShellModel& model, ShellState& shell, UpdateController* updates, AppCommandsNeighbours& neighbours,
                QObject* parent = nullptr);

    // The commands offered, in menu order: the update check only while an updater is attached.
    [[nodiscard]] QList<AppCommand> available() const;
    // Whether what the command opens is built (the surface factory has its maker); a command
    // whose surface is not built is hidden and does nothing.
    [[nodiscard]] bool built(AppCommand command) const;
    // Built, and allowed now; Back and Forward only toward a built screen.
    [[nodiscard]] bool enabled(AppCommand command) const;
    [[nodiscard]] QString title(AppCommand command) const;
    // The title as its menu item shows it: "&" before the letter that picks it with the menu
    // open, a letter of its own within its menu in each language's table.
    [[nodiscard]] QString menuTitle(AppCommand command) const;
    // Runs an enabled command; a disabled one does nothing (false).
    bool trigger(AppCommand command);

    // system → light → dark → system while the desktop is dark; system → dark → light →
    // system while it is light, so the first press from the system's appearance changes
    // what shows.
    [[nodiscard]] static AppAppearance nextAppearance(AppAppearance appearance, kit::ColorScheme system);
    // The same with the desktop's preference as it is now.
    [[nodiscard]] static AppAppearance nextAppearance(AppAppearance appearance);
    // What the next press gives, as the appearance button's tooltip says it.
    [[nodiscard]] static QString nextAppearanceText(AppAppearance next);

    // Whether work runs that a restart for an update would break: engine instances that
    // work, chat turns in flight (Codex turns included) and automations being prepared.
    [[nodiscard]] static bool workInFlight(const ShellModel& model, const ShellState& shell);

signals:
    // A value the enabling rules read may have changed.
    void enablingChanged();

private:
    // The route names a product that exists (a removed one, reached through Back, does not count).
    [[nodiscard]] bool onExistingProduct() const;

    ShellModel& m_model;
    ChatModel& m_chats;
    ShellState& m_shell;
    UpdateController* m_updates;
    AppCommandsNeighbours& m_neighbours;
};

} // namespace orvane::app
