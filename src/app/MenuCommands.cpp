/*
 * Builds the window's menu bar from the commands that AppCommands lists as available, and turns a
 * chosen item or its shortcut into a call of AppCommands::trigger. The constructor fills the menus
 * through add, which records each action in m_actions with an empty title. After that, update
 * walks the hash and sets title, visibility and enabled state; it runs again on enablingChanged
 * and on a language change. A filter on the application object sees key events before their
 * receivers do, which is how one shortcut gets past a focused text field.
 */
#include "app/MenuCommands.h"

#include "model/common/UiText.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace orvane::app {

// The window is the QObject parent and deletes this object. The commands are held by reference, so
// they must outlive it.
MenuCommands::MenuCommands(AppCommands& commands, QMainWindow& window)
    : QObject(&window)
    , m_commands(commands)
{
    QMenuBar* bar = window.menuBar();
    const QList<AppCommand> available = commands.available();
    // A command that is not available gets no action at all, so action() returns null for it. This
    // differs from a command that is available but not built, whose action exists and is hidden.
    const auto addIf = [&](QMenu* menu, AppCommand command) {
        if (available.contains(command))
            add(menu, command);
    };

    // Each menu's title carries its Alt mnemonic, chosen in each language's table.
    QMenu* file = bar->addMenu(uiText("&File"));
    addIf(file, AppCommand::NewProduct);
    addIf(file, AppCommand::NewChat);
    file->addSeparator();
    addIf(file, AppCommand::CloseWindow);
    file->addSeparator();
    addIf(file, AppCommand::Settings);
    file->addSeparator();
    addIf(file, AppCommand::Quit);

    // The menu's "Edit" is a noun; the buttons' "Edit" is a verb so the menu's has a table context of its own.
    QMenu* edit = bar->addMenu(QCoreApplication::translate("menu bar", "&Edit"));
    addIf(edit, AppCommand::Find);
    addIf(edit, AppCommand::FindNext);
    addIf(edit, AppCommand::FindPrevious);

    QMenu* view = bar->addMenu(uiText("&View"));
    addIf(view, AppCommand::GoTo);
    addIf(view, AppCommand::Refresh);
    view->addSeparator();
    addIf(view, AppCommand::ProductDetails);
    addIf(view, AppCommand::SwitchAppearance);
    view->addSeparator();
    addIf(view, AppCommand::AllProducts);
    addIf(view, AppCommand::Skills);
    addIf(view, AppCommand::Automations);
    addIf(view, AppCommand::Back);
    addIf(view, AppCommand::Forward);
    view->addSeparator();
    addIf(view, AppCommand::CheckReadiness);

    QMenu* help = bar->addMenu(uiText("&Help"));
    addIf(help, AppCommand::CheckForUpdates);
    addIf(help, AppCommand::About);

    connect(&commands, &AppCommands::enablingChanged, this, &MenuCommands::update);
    // Must follow the last add, since the actions have no text until this runs.
    update();
    qApp->installEventFilter(this);
}

MenuCommands::~MenuCommands()
{
    // qApp is null once the application object is gone, and then there is no filter to take off.
    if (qApp)
        qApp->removeEventFilter(this);
}

QList<QKeySequence> MenuCommands::shortcuts(AppCommand command)
{
    switch (command) {
    case AppCommand::Settings:
        return {QKeySequence(Qt::CTRL | Qt::Key_Comma)};
    case AppCommand::Quit:
        return {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    case AppCommand::CloseWindow:
        return {QKeySequence(Qt::CTRL | Qt::Key_W)};
    case AppCommand::NewProduct:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)};
    case AppCommand::NewChat:
        return {QKeySequence(Qt::CTRL | Qt::Key_N)};
    case AppCommand::Find:
        return {QKeySequence(Qt::CTRL | Qt::Key_F)};
    case AppCommand::FindNext:
        return {QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::Key_F3)};
    case AppCommand::FindPrevious:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), QKeySequence(Qt::SHIFT | Qt::Key_F3)};
    case AppCommand::GoTo:
        return {QKeySequence(Qt::CTRL | Qt::Key_K)};
    case AppCommand::Refresh:
        return {QKeySequence(Qt::CTRL | Qt::Key_R)};
    case AppCommand::ProductDetails:
        return {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)};
    case AppCommand::SwitchAppearance:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)};
    case AppCommand::AllProducts:
        return {QKeySequence(Qt::CTRL | Qt::Key_0)};
    case AppCommand::Skills:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    case AppCommand::Automations:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)};
    case AppCommand::Back:
        return {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::ALT | Qt::Key_Left)};
    case AppCommand::Forward:
        return {QKeySequence(Qt::CTRL | Qt::Key_BracketRight), QKeySequence(Qt::ALT | Qt::Key_Right)};
    // These commands are reached by the menu alone. With no default label in the switch, a
    // compiler can warn when a new enumerator has no case.
    case AppCommand::CheckForUpdates:
    case AppCommand::CheckReadiness:
    case AppCommand::About:
        return {};
    }
    return {};
}

void MenuCommands::add(QMenu* menu, AppCommand command)
{
    // The title stays empty here; update fills it from the hash entry made below.
    auto* action = menu->addAction(QString());
    action->setShortcuts(shortcuts(command));
    // The shortcuts work wherever the focus is in the main window, menus closed or not.
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [this, command] { m_commands.trigger(command); });
    // The hash holds one action per command. Adding the same command to a second menu would
    // replace the entry, and update would no longer reach the first action.
    m_actions.insert(command, action);
}

void MenuCommands::update()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // "&" marks the item's Alt letter.
        it.value()->setText(m_commands.menuTitle(it.key()));
        // A command whose surface is not built is not shown, and its shortcut does nothing.
        it.value()->setVisible(m_commands.built(it.key()));
        // Qt does not fire the shortcut of a disabled action, so this switches off the keys
        // together with the item.
        it.value()->setEnabled(m_commands.enabled(it.key()));
    }
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    // New translation tables: the titles are read again.
    if (event->type() == QEvent::LanguageChange && watched == qApp)
        update();
    // Qt sends ShortcutOverride to the focused widget before it looks up shortcuts. A widget that
    // accepts it receives the key as ordinary input instead.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The comparison is exact: Ctrl+K stops here, while Ctrl+Shift+K goes on to the field as
        // usual.
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_K)) {
            // Left unaccepted, so the shortcut map gives it to "Go to…", not to the field.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::app
