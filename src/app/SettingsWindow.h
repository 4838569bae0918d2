#pragma once

#include <QDialog>

namespace orvane::app {

// The settings window: made fresh on every open, raised when already open, its content
// fixed at 660 × 620. The content is the surface factory's settings window, registered by
// the settings screen's owner; while none is, the window is never opened.
class SettingsWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 620;

    // Whether there is content to open the window with.
    [[nodiscard]] static bool available();
    // Opens a new window, or raises the one that is open; the window shown. None while
    // there is no content.
    static SettingsWindow* openOrRaise();
    // The open window, if any.
    [[nodiscard]] static SettingsWindow* current();

private:
    explicit SettingsWindow(QWidget* parent = nullptr);
};

} // namespace orvane::app
