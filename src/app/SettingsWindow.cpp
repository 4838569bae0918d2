#include "app/SettingsWindow.h"

#include "model/common/UiText.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

SettingsWindow::ContentFactory& factory()
{
    static SettingsWindow::ContentFactory instance;
    return instance;
}

QPointer<SettingsWindow>& openWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

} // namespace

void SettingsWindow::setContentFactory(ContentFactory contentFactory)
{
    factory() = std::move(contentFactory);
}

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uiText("Settings"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = factory() ? factory()(this) : nullptr;
    if (!content) {
        auto* placeholder = new QLabel(uiText("Settings"), this);
        placeholder->setTextFormat(Qt::PlainText);
        placeholder->setAlignment(Qt::AlignCenter);
        content = placeholder;
    }
    layout->addWidget(content);
}

SettingsWindow* SettingsWindow::openOrRaise()
{
    if (!openWindow())
        openWindow() = new SettingsWindow;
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
