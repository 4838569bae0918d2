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
    // The shown window of that object name or title (the settings window beside the main one).
    [[nodiscard]] static QWidget* shownWindow(const QString& name);
    // The thread: the shown scroll area named "thread" under the main window.
    [[nodiscard]] static QScrollArea* threadScrollArea();
    // "content … pt, viewport … pt, offset …, … pt from the end", or "no thread".
    [[nodiscard]] static QString threadSummary();
    // Whether the text shows inside the thread's visible area.
    [[nodiscard]] static bool isOnScreen(const QString& text);
    // Whether the answers in the thread's view are drawn, frame by frame.
    struct AnswerDrawing {
        bool noAnswerInView = false;
        bool pastTheEnd = false;
        bool answerNotDrawn = false;
        bool allSeeThrough = false;
        QString text;
        [[nodiscard]] bool blank() const { return noAnswerInView || pastTheEnd || answerNotDrawn || allSeeThrough; }
    };
    [[nodiscard]] static AnswerDrawing answerDrawing();
    // The widget's opacity as drawn inside `ancestor`: the product of the opacity effects on
    // the way up, 0 when it or a parent is hidden.
    [[nodiscard]] static double effectiveOpacity(const QWidget* widget, const QWidget* ancestor);
    // A PNG of the image; empty when encoding fails.
    [[nodiscard]] static QByteArray png(const QImage& image);
};

} // namespace orvane
