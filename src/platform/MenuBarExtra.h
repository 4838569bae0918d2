#pragma once

#include <QObject>

#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace orvane::platform {

// Stands in for the menu-bar extra: a tray icon with a small popup menu. Where the desktop
// has no tray, it logs that and stays hidden.
class MenuBarExtra final : public QObject {
    Q_OBJECT
public:
    explicit MenuBarExtra(QObject* parent = nullptr);
    ~MenuBarExtra() override;

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QMenu* menu() const;

signals:
    // The user asked for the main window.
    void openRequested();
    // The user chose Quit.
    void quitRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace orvane::platform
