#include "kit/ThumbnailCache.h"

#include <QCoreApplication>
#include <QThread>

namespace orvane::kit {

namespace {

void onGuiThread()
{
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "ThumbnailCache", "used off the GUI thread");
}

} // namespace

ThumbnailCache& ThumbnailCache::shared()
{
    onGuiThread();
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
    m_order.removeAll(url);
    m_order.append(url);
    while (m_order.size() > m_limit)
        m_images.remove(m_order.takeFirst());
}

} // namespace orvane::kit
