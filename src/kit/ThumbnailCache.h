#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QUrl>

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

namespace orvane::kit {

// Small previews of files by file address, kept for the life of the process. The oldest
// stored entry goes first once more than `limit` are held: only storing moves an entry, a
// lookup never does, so the cache drops entries in the order they came (not by use). Keys are
// the addresses as given, never resolved or normalised. GUI thread only, the one instance
// included.
class ThumbnailCache final {
public:
    static constexpr qint64 kLimit = 240;

    // Made on first use; never released or replaced.
    [[nodiscard]] static ThumbnailCache& shared();

    // The image stored under `url`, or none: one hash lookup that changes nothing, cheap
    // enough to call while drawing. The image shares its data with the cache's.
    [[nodiscard]] std::optional<QPixmap> cachedImage(const QUrl& url) const;
    // Stores the image (replacing an earlier one for `url`), moves `url` to the newest place and
    // drops the oldest entries beyond the limit.
    void insert(const QPixmap& image, const QUrl& url);

    // The picture of a file: at once from the cache whatever size is asked; else an image
    // file decoded off the GUI thread and stretched to 208 × 156, else the icon of its file
    // type at `size`. A picture made is stored; none (missing file, nothing to show) is not,
    // so a later request tries again. `done` runs on the GUI thread, at once on a hit.
    void preview(const QUrl& url, QSize size, std::function<void(std::optional<QPixmap>)> done);

    // The 208 × 156 picture of an image file, or none when it does not decode as one.
    // Reads at most 64 MB of pixels. Any thread.
    [[nodiscard]] static std::optional<QImage> imageFileThumbnail(const QUrl& url);
    static constexpr int kThumbWidth = 208;
    static constexpr int kThumbHeight = 156;

    [[nodiscard]] qint64 limit() const { return m_limit; }
    [[nodiscard]] qsizetype size() const { return m_images.size(); }
    // Oldest first.
    [[nodiscard]] const QList<QUrl>& order() const { return m_order; }

    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

private:
    ThumbnailCache() = default;

    QHash<QUrl, QPixmap> m_images;
    QList<QUrl> m_order;
    const qint64 m_limit = kLimit;
};

} // namespace orvane::kit
