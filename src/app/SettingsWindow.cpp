/*
 * Keeps at most one settings window alive in a function-local pointer that the opening and reading
 * calls share. A closed window deletes itself, the pointer turns null, and the next opening builds
 * a new one.
 */
#include "app/SettingsWindow.h"

#include "app/root/SurfaceFactory.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

// QPointer goes null when the dialog is destroyed, so no caller is handed a dangling window.
QPointer<SettingsWindow>& openWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uiText("Settings"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Openings through openOrRaise() reach this after available() has found the factory's content.
    layout->addWidget(SurfaceFactory::shared().window(SurfaceFactory::Window::Settings, this));
}

bool SettingsWindow::available()
{
    return SurfaceFactory::shared().has(SurfaceFactory::Window::Settings);
}

SettingsWindow* SettingsWindow::openOrRaise()
{
    if (!openWindow()) {
        if (!available()) {
            qCWarning(lcLifecycle) << "the settings window has no content yet; not opened";
            return nullptr;
        }
        openWindow() = new SettingsWindow;
    }
    SettingsWindow* window = openWindow();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

SettingsWindow* SettingsWindow::current()
{
    return openWindow();
}

} // namespace orvane::app
