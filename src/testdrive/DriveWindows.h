#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;
class QScrollArea;

namespace orvane {

// How the test drive finds and reads the application's own windows. Main thread only.
class DriveWindows final {
public:
    // For probes: the visible window named "main" or "main-…", else the first visible one.
    [[nodiscard]] static QWidget* mainWindow();
    // For shots: the first visible window wider than 400.
    [[nodiscard]] static QWidget* shotWindow();
    // The thread: under the main window, the scroll area whose content is the tallest.
    [[nodiscard]] static QScrollArea* threadScrollArea();
    // "content … pt, viewport … pt, offset …, … pt from the end", or "no thread".
    [[nodiscard]] static QString threadSummary();
    // Whether the text shows inside the thread's visible area.
    [[nodiscard]] static bool isOnScreen(const QString& text);
    // A PNG of the image; empty when encoding fails.
    [[nodiscard]] static QByteArray png(const QImage& image);
};

} // namespace orvane
