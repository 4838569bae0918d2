#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QUrl>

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
