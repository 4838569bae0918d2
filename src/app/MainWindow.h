#pragma once

#include <QMainWindow>

namespace orvane::app {

// The main window. Its content grows with the screens; its title and default size are fixed.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1380;
    static constexpr int kDefaultHeight = 900;
    static constexpr int kMinimumWidth = 1020;
    static constexpr int kMinimumHeight = 560;

    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace orvane::app
