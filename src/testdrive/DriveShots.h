#pragma once

#include <QString>

namespace orvane {

class AppModel;
class TestDrive;

// The test drive's pictures, written as PNG files: a surface built for the selected product
// and drawn offscreen at twice its size, the main window drawn by its own widgets ("drawn"),
// or the window as the screen shows it ("window"). Every path is checked against the drive's
// folder first. Main thread; the window shots reply from a later turn of the event loop.
class DriveShots final {
public:
    struct Request {
        QString path;
        QString what;
        bool dark = false;
        QString report;
        QString task;
        // For "drawn": the shown window of that name or title instead of the main one.
        QString window;
    };

    static constexpr int kCanvasWidth = 760;
    static constexpr int kCanvasPadding = 18;
    static constexpr int kScale = 2;
    static constexpr int kDrawDelayMs = 450;

    static void shot(TestDrive& drive, AppModel& model, const Request& request);
    // The window drawn into the file; the reply text.
    [[nodiscard]] static QString drawWindow(const QString& path, const QString& windowName = {});
};

} // namespace orvane
