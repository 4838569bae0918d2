#include "app/MainWindow.h"

#include "model/common/UiText.h"
#include "platform/AppIcon.h"

#include <QLabel>

namespace orvane::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIcon(platform::appIcon());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultWidth, kDefaultHeight);
    auto* placeholder = new QLabel(uiText("No product yet."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace orvane::app
