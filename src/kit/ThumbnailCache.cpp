/*
 * Makes small pictures of files and keeps a bounded number of them by address. A request is
 * answered from the cache at once, or an image file is decoded on a pool thread and the result is
 * queued back to the GUI thread, where it is stored and handed over. Only QImage is touched on the
 * worker; QPixmap, the icon lookup and the cache stay on the GUI thread.
 */
#include "kit/ThumbnailCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace orvane::kit {

namespace {

// Passes when no application object exists. Q_ASSERT_X normally compiles to nothing in release
// builds, so there the rule rests on the callers.
void onGuiThread()
{
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "ThumbnailCache", "used off the GUI thread");
}

} // namespace

ThumbnailCache& ThumbnailCache::shared()
{
    onGuiThread();
    // Held by pointer and never deleted, so no static destructor frees pixmaps after the
    // application object is gone.
    static ThumbnailCache* cache = new ThumbnailCache();
    return *cache;
}

std::optional<QPixmap> ThumbnailCache::cachedImage(const QUrl& url) const
{
    onGuiThread();
    const auto found = m_images.constFind(url);
    if (found == m_images.constEnd())
        return std::nullopt;
    return *found;
}

void ThumbnailCache::insert(const QPixmap& image, const QUrl& url)
{
    onGuiThread();
    m_images.insert(url, image);
    // m_order holds each key of m_images exactly once. Without this removal a replaced entry would
    // be listed twice, and dropping the older listing would delete the newer image.
    m_order.removeAll(url);
    m_order.append(url);
    while (m_order.size() > m_limit)
        m_images.remove(m_order.takeFirst());
}

std::optional<QImage> ThumbnailCache::imageFileThumbnail(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    QImageReader reader(path);
    // A hostile header asking for a huge canvas is refused before decoding.
    reader.setAllocationLimit(64);
    // Applies the orientation stored in the file, so a rotated photo comes out upright.
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    QImage thumb(kThumbWidth, kThumbHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels.
    thumb.fill(Qt::transparent);
    QPainter painter(&thumb);
    // Copies the pixels with their alpha instead of blending them over the background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to fill: the tiles are one shape whatever the picture's proportions.
    painter.drawImage(QRect(0, 0, kThumbWidth, kThumbHeight), decoded);
    // Painting must be over before the image is handed to the result while the painter still
    // exists.
    painter.end();
    return thumb;
}

void ThumbnailCache::preview(const QUrl& url, QSize size, std::function<void(std::optional<QPixmap>)> done)
{
    onGuiThread();
    if (auto hit = cachedImage(url)) {
        // On a hit the callback runs before preview() returns; on a miss it runs later from the
        // event loop. Callers must cope with both.
        done(std::move(hit));
        return;
    }
    QObject* gui = QCoreApplication::instance();
    QPointer<QObject> guard(gui);
    (void)QtConcurrent::run([url, size, done, guard] {
        std::optional<QImage> made = imageFileThumbnail(url);
        // If the application object is gone once decoding ends, the result is dropped and the
        // callback is not called.
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [url, size, done, made = std::move(made)] {
                ThumbnailCache& cache = ThumbnailCache::shared();
                if (made) {
                    const QPixmap picture = QPixmap::fromImage(*made);
                    cache.insert(picture, url);
                    done(picture);
                    return;
                }
                // Reached when the file did not decode as an image, including when it is missing.
                const QString path = url.toLocalFile();
                if (path.isEmpty() || !QFileInfo::exists(path)) {
                    done(std::nullopt);
                    return;
                }
                // Any other file: its type's icon from the theme, when the theme has one.
                const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
                QIcon icon = QIcon::fromTheme(type.iconName());
                // Falls back from the exact name to the broader one, for instance from text-plain
                // to text-x-generic.
                if (icon.isNull())
                    icon = QIcon::fromTheme(type.genericIconName());
                const QPixmap picture = icon.isNull() ? QPixmap() : icon.pixmap(size);
                if (picture.isNull()) {
                    done(std::nullopt);
                    return;
                }
                cache.insert(picture, url);
                done(picture);
            },
            Qt::QueuedConnection);
    });
}

} // namespace orvane::kit
