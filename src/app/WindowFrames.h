#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSettings;
class QSplitter;
class QWidget;

namespace orvane::app {

// The main window's saved frame ("x y width height") and its sidebar split ("x, y, width,
// height" per column), kept in the user defaults and read back at launch. A split whose
// columns do not add up to the saved window (more than 80 px off either way) is dropped
// before the window exists, so the split starts from its default widths. Linux never had
// the older per-window-group keys, so nothing is carried over.
class WindowFrames final {
public:
    static inline const QString kFrameKey = QStringLiteral("mainWindow/frame");
    static inline const QString kSplitKey = QStringLiteral("mainWindow/sidebarSplit");
    static constexpr double kTolerance = 80.0;

    [[nodiscard]] static bool splitLayoutIsOversized(const QStringList& subviews, const QString& frame);
    // Whether the stored split is oversized and to be dropped; never under the test runner.
    [[nodiscard]] static bool splitLayoutToDrop(const QSettings& store, bool underTestRunner);
    // Removes an oversized split from `store`; true when it did.
    static bool dropOversizedSplitLayout(QSettings& store, bool underTestRunner);

    // The window's frame and, when given, the split's columns, by their keys.
    [[nodiscard]] static QVariantMap values(const QWidget& window, const QSplitter* split);
    // Saves the window's frame and, when given, the split's columns.
    static void save(QSettings& store, const QWidget& window, const QSplitter* split);
    // The same into the user defaults, on the settings writer: the GUI thread does not wait
    // for the disk (AppSettingsStore::setValuesLater); the way out waits for it.
    static void saveLater(const QWidget& window, const QSplitter* split);
    // Applies what is saved; an unreadable value leaves the window or split as it is.
    static void restore(const QSettings& store, QWidget& window, QSplitter* split);
};

} // namespace orvane::app
