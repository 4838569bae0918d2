#pragma once

#include "app/TrayGlances.h"

#include <QWidget>

class QVBoxLayout;

namespace orvane {
class ChatModel;
class ProductStatusNeighbours;
class ShellModel;
}

namespace orvane::app {

class ShellState;

// What the tray's panel asks of the shell around it. Main thread.
class TrayPanelNeighbours {
public:
    virtual ~TrayPanelNeighbours() = default;

    // Brings the main window forward, or opens it.
    virtual void showMainWindow() = 0;
    virtual void quit() = 0;
    // What judges the products' automation runs for their states; none: the runs count for nothing.
    [[nodiscard]] virtual const ProductStatusNeighbours* productStatus() const { return nullptr; }
};

// The tray's panel: whether the engine works, the products that need the user and those
// working now, the keep-awake notice, and the ways to the main window and out. Rebuilt from
// the model whenever what it shows changes while it is open. Main thread.
class TrayPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kInset = 12;

    // `neighbours` outlives the panel.
    TrayPanel(ShellModel& model, ShellState& shell, TrayPanelNeighbours& neighbours, QWidget* parent = nullptr);

    // Reads the model afresh.
    void rebuild();
    // A row's click: the main window, then the product's place that needs the user.
    void openGlance(const TrayGlances::Glance& glance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildIfShown();
    void addSection(const char* eyebrow, const std::vector<TrayGlances::Glance>& glances, bool needs);
    QWidget* row(const TrayGlances::Glance& glance, bool needs);

    ShellModel& m_model;
    ChatModel& m_chats;
    ShellState& m_shell;
    TrayPanelNeighbours& m_neighbours;
    QVBoxLayout* m_layout;
};

} // namespace orvane::app
