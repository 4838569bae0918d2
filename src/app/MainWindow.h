#pragma once

#include <QMainWindow>
#include <QPointer>

namespace orvane {
class AppModel;
}

namespace orvane::app {

class RootView;
class ShellState;
class UpdateController;

// The main window: until its content is shown it holds a placeholder; then the root view
// (sidebar, detail, toolbar and every surface of the window) fills it.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1380;
    static constexpr int kDefaultHeight = 900;
    static constexpr int kMinimumWidth = 1020;
    static constexpr int kMinimumHeight = 560;

    explicit MainWindow(QWidget* parent = nullptr);

    // Replaces the placeholder by the root view over the model, once; the saved split of
    // the columns is applied and saved again when the application quits.
    RootView* showRoot(AppModel& model, ShellState& shell, UpdateController* updates);
    [[nodiscard]] RootView* root() const;

private:
    void saveSplit() const;

    QPointer<RootView> m_root;
};

} // namespace orvane::app
