#pragma once

#include "core/services/ModelPart.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ProductsStore;
class ProjectsStore;
struct AppModelParts;
struct Product;

// The product icon cache: thumbnails by path, the candidates last found for each product,
// and the paths being read or found unreadable. Files are read off the GUI thread and each
// path at most once per process, failures included; results land here, never in the view
// that asked, so a view gone meanwhile loses nothing. Main thread only. Starts empty. The
// products area makes it; the model owns it for the life of the process.
class ProductIcons final : public ModelPart {
    Q_OBJECT

public:
    static constexpr int kThumbnailPixels = 128;
    static constexpr int kCandidateLimit = 12;

    // Reads a file into a thumbnail; the real one by default (tests count the reads).
    using ThumbnailMaker = std::function<QImage(const QString& path, int maxPixels)>;
    using CandidateFinder = std::function<QStringList(const QStringList& folders, int limit)>;

    explicit ProductIcons(QObject* parent = nullptr);
    ~ProductIcons() override;

    // Makes the cache and gives it to the model's parts, which own it.
    static void placeIn(AppModelParts& parts, const QString& stateFolder);

    void setThumbnailMaker(ThumbnailMaker maker) { m_maker = std::move(maker); }
    void setCandidateFinder(CandidateFinder finder) { m_finder = std::move(finder); }

    [[nodiscard]] std::optional<QImage> image(const std::optional<QString>& path) const;
    [[nodiscard]] bool isLoading(const QString& path) const { return m_loading.contains(path); }
    [[nodiscard]] bool isUnreadable(const QString& path) const { return m_unreadable.contains(path); }
    [[nodiscard]] std::optional<QStringList> cachedCandidates(const QUuid& productID) const;

    // Makes the path's thumbnail once; `thumbnailReady` tells when it is there.
    void loadThumbnail(const QString& path);
    // The product's candidates: the cached list when there is one and `scan` allows it, else a
    // fresh scan. `done` runs on the main thread while `context` lives.
    enum class Scan { CachedFirst, Fresh };
    void candidates(const QUuid& productID, const QStringList& folders, Scan scan, QObject* context,
                    std::function<void(const QStringList&)> done);

    // The folders of the product's project resources, in resource order.
    [[nodiscard]] static QStringList productFolders(const Product& product, const ProjectsStore& projects);
    // Gives a product its first icon once: the best candidate, or none; either way the
    // product counts as scanned afterwards.
    void autoPick(const QUuid& productID, ProductsStore& products, const ProjectsStore& projects);

    // Waits for every read and scan in flight (tests and shutdown).
    void waitForIdle();

signals:
    void thumbnailReady(const QString& path);
    void candidatesChanged(const QUuid& productID);

private:
    QHash<QString, QImage> m_thumbnails;
    QHash<QUuid, QStringList> m_candidates;
    QSet<QString> m_loading;
    QSet<QString> m_unreadable;
    ThumbnailMaker m_maker;
    CandidateFinder m_finder;
};

} // namespace orvane
