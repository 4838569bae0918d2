#include "app/MainWindow.h"

#include "app/WindowFrames.h"
#include "app/palette/CommandPalette.h"
#include "app/root/RootView.h"
#include "app/wiring/ShellWiring.h"
#include "core/ShellModel.h"
#include "model/common/UiText.h"
#include "persistence/AppSettingsStore.h"
#include "platform/AppIcon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>

namespace orvane::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIcon(platform::appIcon());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultWidth, kDefaultHeight);
    auto* placeholder = new QLabel(uiText("No product yet."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

RootView* MainWindow::showRoot(AppModel& model, ShellState& shell, UpdateController* updates)
{
    if (m_root)
        return m_root;
    CommandPalette::registerOverlay();
    m_root = new RootView(shellModelOf(model), rootNeighbours(model), shell, updates, *this);
    setCentralWidget(m_root);
    {
        const auto defaults = AppSettingsStore::userDefaults();
        WindowFrames::restore(*defaults, *this, m_root->splitter());
    }
    // Quitting is the application's: the split is saved on every way out, window open or not.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::saveSplit);
    return m_root;
}

RootView* MainWindow::root() const
{
    return m_root;
}

void MainWindow::saveSplit() const
{
    if (!m_root)
        return;
    WindowFrames::saveLater(*this, m_root->splitter());
}

} // namespace orvane::app
