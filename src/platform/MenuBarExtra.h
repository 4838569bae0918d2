#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QSystemTrayIcon;
class QMenu;
class QWidget;

namespace orvane::platform {

// Stands in for the menu-bar extra: a tray icon whose click opens a panel, with a small
// Open/Quit menu on its context click for trays that give no plain click. Where the desktop
// has no tray, it logs that and stays hidden.
class MenuBarExtra final : public QObject {
    Q_OBJECT
public:
    explicit MenuBarExtra(QObject* parent = nullptr);
    ~MenuBarExtra() override;

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QMenu* menu() const;

    // The panel a click opens, as a popup below the icon (at the pointer when the tray says
    // nothing of where the icon is); without one a click asks for the main window.
    void setPanel(QWidget* panel);
    [[nodiscard]] QWidget* panel() const;
    // Shows the panel by the given icon area on the screen that holds `near`.
    void showPanel(const QRect& iconArea, const QPoint& near);
    // Where a panel of `size` goes for an icon area (the pointer when empty) on a screen.
    [[nodiscard]] static QPoint panelPosition(const QSize& size, const QRect& iconArea, const QPoint& pointer,
                                              const QRect& screen);

signals:
    // The user asked for the main window.
    void openRequested();
    // The user chose Quit.
    void quitRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QWidget> m_panel;
};

} // namespace orvane::platform
