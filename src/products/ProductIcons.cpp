/*
 * Keeps icon thumbnails and candidate lists in memory and fills them by background reads. A job
 * gets copies of the function and values it needs; its answer is handled by this object, which
 * updates the cache before it signals or calls back. Thumbnails move from loading to either ready
 * or unreadable, and candidate lists are replaced whole by a later scan. The first automatic pick
 * goes through the same candidate cache.
 */
#include "products/ProductIcons.h"

#include "core/AppModelParts.h"
#include "products/IconFiles.h"
#include "engine/process/Background.h"
#include "model/product/Product.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>

namespace orvane {

ProductIcons::ProductIcons(QObject* parent)
    : ModelPart(parent)
    , m_maker(&IconFiles::iconThumbnail)
    , m_finder(&IconFiles::iconCandidates)
{
}

// A read still running finishes on its own thread; its answer goes nowhere.
ProductIcons::~ProductIcons() = default;

void ProductIcons::placeIn(AppModelParts& parts, const QString& stateFolder)
{
    (void)stateFolder;
    auto icons = std::make_unique<ProductIcons>();
    // The plain pointer is taken before the move, which empties `icons`; ownership lies with
    // `iconsPart`.
    parts.icons = icons.get();
    parts.iconsPart = std::move(icons);
}

std::optional<QImage> ProductIcons::image(const std::optional<QString>& path) const
{
    if (!path)
        return std::nullopt;
    const auto found = m_thumbnails.constFind(*path);
    if (found == m_thumbnails.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QStringList> ProductIcons::cachedCandidates(const QUuid& productID) const
{
    const auto found = m_candidates.constFind(productID);
    if (found == m_candidates.constEnd())
        return std::nullopt;
    return *found;
}

void ProductIcons::loadThumbnail(const QString& path)
{
    // A path already ready, failed or under way starts no second read, so a view may ask on every
    // repaint.
    if (path.isEmpty() || m_thumbnails.contains(path) || m_unreadable.contains(path) || m_loading.contains(path))
        return;
    m_loading.insert(path);
    // The maker is copied into the job, so replacing it meanwhile does not touch a read under way.
    runInBackground(nullptr, this, [maker = m_maker, path] { return maker(path, kThumbnailPixels); },
                    [this, path](const QImage& image) {
                        // The path leaves the loading set and gets its result before the signal,
                        // so a slot sees the final state.
                        m_loading.remove(path);
                        if (image.isNull())
                            m_unreadable.insert(path);
                        else
                            m_thumbnails.insert(path, image);
                        // Sent for unreadable files too, so a slot has to ask `image` whether
                        // there is a picture.
                        emit thumbnailReady(path);
                    });
}

void ProductIcons::candidates(const QUuid& productID, const QStringList& folders, Scan scan, QObject* context,
                              std::function<void(const QStringList&)> done)
{
    if (scan == Scan::CachedFirst) {
        // A cached answer calls `done` before this method returns; a scan answers later. Callers
        // must cope with both. An empty cached list counts as an answer and starts no scan.
        if (const auto cached = cachedCandidates(productID)) {
            if (done)
                done(*cached);
            return;
        }
    }
    // The list lands in the cache even when the asker is gone; only its answer is dropped.
    QPointer<QObject> guard(context);
    // The guard is null both for a caller that gave no context and for one whose context was
    // destroyed. This flag tells them apart: the first still gets its answer.
    const bool hasContext = context != nullptr;
    runInBackground(nullptr, this, [finder = m_finder, folders] { return finder(folders, kCandidateLimit); },
                    [this, productID, guard, hasContext, done](const QStringList& list) {
                        m_candidates.insert(productID, list);
                        emit candidatesChanged(productID);
                        if (done && (!hasContext || guard))
                            done(list);
                    });
}

QStringList ProductIcons::productFolders(const Product& product, const ProjectsStore& projects)
{
    QStringList folders;
    for (const QUuid& id : product.projectIDs()) {
        // Ids whose project is no longer stored are left out, so the list can be shorter than the
        // product's.
        if (const auto project = projects.project(id))
            folders.append(project->path);
    }
    return folders;
}

void ProductIcons::autoPick(const QUuid& productID, ProductsStore& products, const ProjectsStore& projects)
{
    const auto product = products.product(productID);
    if (!product || product->iconScanned)
        return;
    // The answer may come after a scan, so the store is held by a guarded pointer and asked by id,
    // not through the product copy.
    QPointer<ProductsStore> store(&products);
    candidates(productID, productFolders(*product, projects), Scan::CachedFirst, &products, [store, productID](const QStringList& list) {
        if (!store)
            return;
        // Candidates come best first. An empty list is recorded as no icon instead of being
        // dropped, so the scan's result still reaches the store.
        store->recordIconScan(list.isEmpty() ? std::nullopt : std::optional<QString>(list.first()), productID);
    });
}

void ProductIcons::waitForIdle()
{
    // An answer may start a further read (a scan's pick), so go on until none is left.
    for (int round = 0; round < 16; ++round) {
        // Relies on the watchers of running reads being direct children of this object. The rounds
        // are capped at 16, so reads that keep starting others cannot hold the caller forever.
        const auto pending = findChildren<QFutureWatcherBase*>(QString(), Qt::FindDirectChildrenOnly);
        if (pending.isEmpty())
            return;
        // Waiting on the pool, not on each future: a future waited on may be run here, on
        // the calling thread, which the reads must never use.
        QThreadPool::globalInstance()->waitForDone(60000);
        // Finished futures post their news as events; sending them here runs the answers without
        // an event loop.
        for (QFutureWatcherBase* watcher : pending)
            QCoreApplication::sendPostedEvents(watcher);
    }
}

} // namespace orvane
