#pragma once

#include "model/product/SettingsChoices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace orvane {
class AppModel;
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
};

class AppCommands final : public QObject {
    Q_OBJECT
public:
    // What the commands do beyond the model: each may be left empty (does nothing).
    struct Hooks {
        std::function<void()> refresh;
        std::function<void()> openSettings;
        std::function<void()> quit;
        // Shows or hides the product inspector; flips the shell's flag when empty.
        std::function<void()> toggleInspector;
    };

    // `updates` may be null (no update command then).
    AppCommands(AppModel& model, ShellState& shell, UpdateController* updates, Hooks hooks, QObject* parent = nullptr);

    // The commands offered, in menu order: the update check only while an updater is attached.
    [[nodiscard]] QList<AppCommand> available() const;
    [[nodiscard]] bool enabled(AppCommand command) const;
    [[nodiscard]] QString title(AppCommand command) const;
    // Runs an enabled command; a disabled one does nothing (false).
    bool trigger(AppCommand command);

    // system → light → dark → system.
    [[nodiscard]] static AppAppearance nextAppearance(AppAppearance appearance);

    // Whether work runs that a restart for an update would break: engine instances that
    // work, chat turns in flight (Codex turns included) and automations being prepared.
    [[nodiscard]] static bool workInFlight(const AppModel& model, const ShellState& shell);

signals:
    // A value the enabling rules read may have changed.
    void enablingChanged();

private:
    // The route names a product that exists (a removed one, reached through Back, does not count).
    [[nodiscard]] bool onExistingProduct() const;

    AppModel& m_model;
    ShellState& m_shell;
    UpdateController* m_updates;
    Hooks m_hooks;
};

} // namespace orvane::app
