/*
 * Finds likely icon files by walking folders breadth first and scoring names, then turns a chosen
 * file into a square thumbnail. The walk hands its scored paths to a sort that puts the best first
 * and drops repeats. Size limits, a cap on listed folders and a decoding limit bound the work.
 * Nothing is kept between calls apart from constant name lists.
 */
#include "products/IconFiles.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QQueue>

#include <algorithm>

namespace orvane {

const QStringList& IconFiles::imageExtensions()
{
    static const QStringList list{"png", "icns", "ico", "svg", "pdf", "jpg", "jpeg", "webp"};
    return list;
}

const QStringList& IconFiles::skippedFolders()
{
    static const QStringList list{"node_modules", "build",  ".build", "DerivedData", "Pods",   "Carthage", "dist",
                                  "out",          "target", "vendor", "venv",        "__pycache__", "coverage", ".next",
                                  ".nuxt",        ".gradle", ".yarn", ".cache",      ".terraform"};
    return list;
}

bool IconFiles::isUsableImage(const QFileInfo& file)
{
    // The link test stands apart because isFile follows a link and would accept one that points to
    // a file.
    if (file.isSymLink() || !file.isFile())
        return false;
    if (!imageExtensions().contains(file.suffix().toLower()))
        return false;
    const qint64 size = file.size();
    // Both ends count: 256 bytes passes and 255 does not.
    return size >= kMinimumBytes && size <= kMaximumBytes;
}

std::optional<int> IconFiles::iconScore(const QFileInfo& file, int depth)
{
    if (!isUsableImage(file))
        return std::nullopt;
    const QString extension = file.suffix().toLower();
    const QString name = file.completeBaseName().toLower();
    // The base comes from the first rule that fits, then loses points. AppIcon.png at depth 2
    // gives 80 - 6 = 74; icon.ico at depth 1 gives 80 - 25 - 3 = 52; favicon.ico at depth 0
    // matches a word inside the name and gives 65 - 25 = 40.
    int score = 0;
    if (extension == QLatin1String("icns")) {
        score = 95;
    } else if (name.startsWith(QLatin1String("appicon")) || name.startsWith(QLatin1String("app-icon")) ||
               name.startsWith(QLatin1String("icon")) || name.startsWith(QLatin1String("logo"))) {
        score = 80;
    } else {
        static const QStringList words{"icon", "logo", "mark", "brand", "favicon", "launcher", "glyph"};
        if (std::none_of(words.begin(), words.end(), [&](const QString& w) { return name.contains(w); }))
            return std::nullopt;
        score = 65;
    }
    // Taken off once, even when both the name and the extension match.
    if (name.contains(QLatin1String("favicon")) || extension == QLatin1String("ico"))
        score -= 25;
    return score - 3 * depth;
}

std::optional<QString> IconFiles::largestImage(const QFileInfoList& entries)
{
    std::optional<QString> best;
    qint64 bestSize = -1;
    for (const QFileInfo& entry : entries) {
        // Strictly larger, so among equal sizes the first entry stays.
        if (isUsableImage(entry) && entry.size() > bestSize) {
            best = entry.filePath();
            bestSize = entry.size();
        }
    }
    return best;
}

void IconFiles::scanForIcons(const QString& folder, QList<QPair<QString, int>>& found)
{
    const QFileInfo root(folder);
    if (!root.isDir() || root.isSymLink())
        return;
    QQueue<QPair<QString, int>> queue;
    queue.enqueue({root.filePath(), 0});
    int listed = 0;
    // The queue is first in, first out, so when the cap cuts the walk short the folders near the
    // root have been listed.
    while (!queue.isEmpty() && listed < kMaximumFolders) {
        const auto [path, depth] = queue.dequeue();
        ++listed;
        // Links are left out of the listing: nothing outside the folder, no loops.
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        // Such a folder holds one icon in several sizes, so it gives a single candidate and is not
        // entered further. At depth 3 it scores 97, above any icns file.
        if (path.endsWith(QLatin1String(".appiconset"))) {
            if (const auto largest = largestImage(entries))
                found.append({*largest, 100 - depth});
            continue;
        }
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                // The root has depth 0 and folders at depth 3 still queue their children, so the
                // deepest folder listed is at depth 4. Skipped names match with their exact case.
                if (depth <= 3 && !skippedFolders().contains(entry.fileName()))
                    queue.enqueue({entry.filePath(), depth + 1});
            } else if (const auto score = iconScore(entry, depth)) {
                found.append({entry.filePath(), *score});
            }
        }
    }
}

QStringList IconFiles::iconCandidates(const QStringList& folders, int limit)
{
    QList<QPair<QString, int>> found;
    for (const QString& folder : folders)
        scanForIcons(folder, found);
    // Equal scores are ordered by path, so the same files give the same list.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList paths;
    for (const auto& [path, score] : found) {
        if (paths.size() >= limit)
            break;
        // Overlapping folders can find one file twice with different depths; the higher score
        // comes first and is the one kept.
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QImage IconFiles::iconThumbnail(const QString& path, int maxPixels)
{
    const QFileInfo info(path);
    if (maxPixels <= 0 || info.isSymLink() || !info.isFile() || info.size() > kMaximumBytes)
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Asking for the small size lets the reader scale while reading: 512 x 256 at 128 pixels
    // becomes 128 x 64. When the size is not known beforehand, a full square is asked for.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    else
        reader.setScaledSize(QSize(maxPixels, maxPixels));
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0)
        return {};
    QImage square(maxPixels, maxPixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fitted again from the image as read, because the automatic transform can swap width and
    // height. A 128 x 64 image is drawn 32 pixels from the top.
    const QSize fitted = image.size().scaled(maxPixels, maxPixels, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((maxPixels - fitted.width()) / 2, (maxPixels - fitted.height()) / 2), fitted), image);
    painter.end();
    // Set after painting, since a ratio of 2 would double the painter's coordinates.
    square.setDevicePixelRatio(2);
    return square;
}

} // namespace orvane
