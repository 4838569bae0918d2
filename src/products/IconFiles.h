#pragma once

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// Image files in a product's folders that may serve as its icon, and a small picture of
// one. Pure reads of the file system, safe on any thread; callers keep them off the GUI
// thread. Symbolic links are never followed, so a walk stays inside its folder and cannot
// loop, and a link handed in as an icon path gives no picture.
class IconFiles final {
public:
    static constexpr qint64 kMinimumBytes = 256;
    static constexpr qint64 kMaximumBytes = 6 * 1024 * 1024;
    static constexpr int kMaximumFolders = 320;
    static constexpr int kMaximumDepth = 4;
    // Decoding stops above this many megabytes, whatever the file claims its size is.
    static constexpr int kAllocationLimitMB = 64;

    [[nodiscard]] static const QStringList& imageExtensions();
    [[nodiscard]] static const QStringList& skippedFolders();

    // At most `limit` paths, best first, each once.
    [[nodiscard]] static QStringList iconCandidates(const QStringList& folders, int limit);
    // The candidates of one folder, with their scores, appended to `found`.
    static void scanForIcons(const QString& folder, QList<QPair<QString, int>>& found);
    [[nodiscard]] static std::optional<int> iconScore(const QFileInfo& file, int depth);
    [[nodiscard]] static std::optional<QString> largestImage(const QFileInfoList& entries);
    [[nodiscard]] static bool isUsableImage(const QFileInfo& file);

    // A square picture `maxPixels` wide (half as many points), the image fitted with its
    // aspect kept; a null image when the file is missing, a link, too large or not an image.
    [[nodiscard]] static QImage iconThumbnail(const QString& path, int maxPixels);
};

} // namespace orvane
