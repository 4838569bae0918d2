#pragma once

#include "app/AppCommands.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace orvane::app {

// The menus of the main window: one action per command, its shortcuts, and its enabled
// state and title kept current from the command rules. Ctrl+K reaches "Go to…" even from a
// text field, which would otherwise take it as delete-to-end-of-line.
class MenuCommands final : public QObject {
    Q_OBJECT
public:
    MenuCommands(AppCommands& commands, QMainWindow& window);
    ~MenuCommands() override;

    [[nodiscard]] QAction* action(AppCommand command) const { return m_actions.value(command); }
    // The shortcuts of a command, the first one shown in the menu.
    [[nodiscard]] static QList<QKeySequence> shortcuts(AppCommand command);

    // Re-reads every action's title, enabled state and whether it is shown.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(QMenu* menu, AppCommand command);

    AppCommands& m_commands;
    QHash<AppCommand, QAction*> m_actions;
};

} // namespace orvane::app
