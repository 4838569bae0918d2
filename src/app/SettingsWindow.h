#pragma once

#include <QDialog>

#include <functional>

namespace orvane::app {

// The settings window: made fresh on every open, raised when already open, its content
// fixed at 660 × 620. The settings screen itself comes from the content factory.
class SettingsWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 620;

    using ContentFactory = std::function<QWidget*(QWidget* parent)>;
    // Set once by the settings screen's owner; a placeholder until then.
    static void setContentFactory(ContentFactory factory);

    // Opens a new window, or raises the one that is open; the window shown.
    static SettingsWindow* openOrRaise();
    // The open window, if any.
    [[nodiscard]] static SettingsWindow* current();

private:
    explicit SettingsWindow(QWidget* parent = nullptr);
};

} // namespace orvane::app
