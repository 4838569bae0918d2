/*
 * Keeps two lists in memory, the current products and the removed ones, and mirrors each to its
 * own JSON file. The constructor loads both. After that an edit copies a list, changes the copy
 * and hands it to setProducts or setRemoved, which compare, swap and signal; the matching save
 * follows, so listeners hear of a change before its save is asked for. Icon scans take another
 * path: they alter the list in place and leave the signal to a timer and the write to a delayed
 * snapshot.
 */
#include "persistence/ProductsStore.h"

#include "model/common/UiText.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/StoreList.h"
#include "persistence/StoreRevision.h"

#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace orvane {

namespace {

// The gap in markOpened runs from the previous opening, not from the last write. After an opening
// at 10:00:00, one at 10:59:59 comes 3599 s later and stays in memory; had it come at 11:00:00, it
// would be written.
constexpr qint64 kOpenedSaveSpacingSeconds = 3600;

const QStringList kProductDateKeys = {QStringLiteral("addedAt"), QStringLiteral("lastOpenedAt"),
                                      QStringLiteral("lastWorkedAt")};

// Dates with a fraction of a second read as whole seconds, also in legacy decisions.
QJsonValue productWithWholeSecondDates(const QJsonValue& value)
{
    // A value that is not an object passes through untouched, which leaves the verdict to
    // Product::fromJson.
    if (!value.isObject())
        return value;
    QJsonObject object = storelist::wholeSecondDates(value.toObject(), kProductDateKeys);
    // Decisions sit one level deeper, out of reach of the key list above, so each one needs its
    // own pass for its "at" date.
    const QJsonValue decisions = object.value(QStringLiteral("decisions"));
    if (decisions.isArray()) {
        QJsonArray list = decisions.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).isObject())
                list.replace(i, storelist::wholeSecondDates(list.at(i).toObject(), {QStringLiteral("at")}));
        }
        // toArray() gave a copy, so the changed array has to be put back into the object.
        object.insert(QStringLiteral("decisions"), list);
    }
    return object;
}

} // namespace

// ---- RemovedProduct -------------------------------------------------------------------

std::expected<ProductsStore::RemovedProduct, json::DecodeError> ProductsStore::RemovedProduct::fromJson(
    const QJsonValue& value, const QDateTime& now)
{
    // The checks run from the outside in: the object, its date, then the product, and the first
    // failure is the one reported. An entry without a readable removal date fails as a whole,
    // since pruneRemoved has to compare that date.
    if (!value.isObject())
        return std::unexpected(json::DecodeError{{}, QStringLiteral("not an object")});
    const QJsonObject object = storelist::wholeSecondDates(value.toObject(), {QStringLiteral("removedAt")});
    json::ObjectReader r(object);
    RemovedProduct entry;
    entry.removedAt = r.required<QDateTime>(QStringLiteral("removedAt"));
    if (!r.ok())
        return std::unexpected(r.error());
    // The nested product gets the same date treatment as an element of the products file.
    auto product = Product::fromJson(productWithWholeSecondDates(r.raw(QStringLiteral("product"))), now);
    // The inner error becomes text under the key "product", so the message still tells which part
    // of the entry failed.
    if (!product)
        return std::unexpected(json::DecodeError{QStringLiteral("product"), product.error().text()});
    entry.product = std::move(*product);
    entry.unread = r.unread();
    return entry;
}

QJsonObject ProductsStore::RemovedProduct::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("product"), product.toJson());
    object.insert(QStringLiteral("removedAt"), json::dateText(removedAt));
    return unread.restore(object);
}

// ---- the store ------------------------------------------------------------------------

ProductsStore::ProductsStore(const QString& productsPath, const QString& adoptedFlagPath,
                             const QString& summaryFlagPath, const QString& removedPath, Options options,
                             QObject* parent)
    : QObject(parent)
    , m_writer(options.writer ? options.writer : &CoalescedWrites::shared())
    , m_clock(std::move(options.now))
    , m_file(productsPath, *m_writer)
    , m_removedFile(removedPath.isEmpty() ? removedPathFor(productsPath) : removedPath, *m_writer)
    , m_migrationFlag(adoptedFlagPath, *m_writer)
    , m_summaryCleanupFlag(summaryFlagPath, *m_writer)
{
    // One moment serves both loads, so the elements of either file are decoded against the same
    // time. It is read from m_clock, which the initialiser list has already set.
    const QDateTime stamp = now();
    StoreList<Product> products = loadStoreList<Product>(*m_writer, m_file.path(), [&stamp](const QJsonValue& v) {
        return Product::fromJson(productWithWholeSecondDates(v), stamp);
    });
    // The members are set directly and not through setProducts, so loading sends no signal, yet
    // the list still gets a revision.
    m_products = std::move(products.items);
    m_revision = nextStoreRevision();
    m_unreadable = std::move(products.unreadable);
    m_loadStatus = products.status;

    // The removed list has its own status and its own leftovers. Trouble in that file leaves
    // m_loadStatus alone and so does not hold back the migrations.
    StoreList<RemovedProduct> removed = loadStoreList<RemovedProduct>(
        *m_writer, m_removedFile.path(), [&stamp](const QJsonValue& v) { return RemovedProduct::fromJson(v, stamp); });
    m_removed = std::move(removed.items);
    m_unreadableRemoved = std::move(removed.unreadable);
    m_removedLoadStatus = removed.status;

    m_iconScansTold.setSingleShot(true);
    m_iconScansTold.setInterval(kIconScanDelayMs);
    // The burst is one change: one revision, taken as it is told.
    connect(&m_iconScansTold, &QTimer::timeout, this, [this] {
        m_revision = nextStoreRevision();
        emit productsChanged();
    });
}

ProductsStore::~ProductsStore()
{
    // Icon scans still waiting take their copy of the list now: it no longer needs the store.
    m_writer->settle(m_file.path());
}

ProductsStore::ProductsStore(const QString& productsPath, const QString& adoptedFlagPath,
                             const QString& summaryFlagPath, QObject* parent)
    : ProductsStore(productsPath, adoptedFlagPath, summaryFlagPath, QString(), Options{}, parent)
{
}

QString ProductsStore::removedPathFor(const QString& productsPath)
{
    // "/data/products.json" splits into "/data" and "products" and gives
    // "/data/products-removed.json". Only the last extension is cut, so "my.products.json" gives
    // "my.products-removed.json".
    const QFileInfo info(productsPath);
    const QString folder = info.path();
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + info.completeBaseName()
           + QStringLiteral("-removed.json");
}

QDateTime ProductsStore::now() const
{
    // Whole seconds, as the file keeps them, so what is in memory is what reads back.
    return json::wholeSeconds(timeNow(m_clock));
}

qsizetype ProductsStore::indexOf(const QUuid& id) const
{
    // Gives the first match, or -1. Callers must test for the negative value before casting to
    // size_t, where it would turn into a huge index.
    const auto it = std::find_if(m_products.begin(), m_products.end(), [&id](const Product& p) { return p.id == id; });
    return it == m_products.end() ? -1 : static_cast<qsizetype>(it - m_products.begin());
}

void ProductsStore::setProducts(std::vector<Product> products)
{
    // An edit that leaves the list equal ends here, with no new revision and no signal. Callers
    // are not told, so their save still follows.
    if (products == m_products)
        return;
    m_products = std::move(products);
    // Renewed before the signal, so a listener that calls revision() gets the number belonging to
    // the new list.
    m_revision = nextStoreRevision();
    emit productsChanged();
}

void ProductsStore::setRemoved(std::vector<RemovedProduct> removed)
{
    // The removed list has no revision of its own; m_revision speaks for the products alone, and
    // this signal is the notice of a change here.
    if (removed == m_removed)
        return;
    m_removed = std::move(removed);
    emit removedChanged();
}

bool ProductsStore::edit(const QUuid& id, const std::function<void(Product&)>& change)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    // The change runs on a copy so that setProducts still has the old list to compare with. The
    // result true means the product was found, not that anything in it changed.
    std::vector<Product> products = m_products;
    change(products[static_cast<size_t>(i)]);
    setProducts(std::move(products));
    return true;
}

void ProductsStore::saveProducts() const
{
    // The unreadable elements go into the write along with the products; without them the first
    // save would drop them from the file.
    m_file.save(storeListJson(m_products, m_unreadable));
}

void ProductsStore::saveRemoved() const
{
    m_removedFile.save(storeListJson(m_removed, m_unreadableRemoved));
}

// ---- reading --------------------------------------------------------------------------

std::optional<Product> ProductsStore::product(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    const qsizetype i = indexOf(*id);
    if (i < 0)
        return std::nullopt;
    // This is a copy, which later edits to the store do not reach.
    return m_products[static_cast<size_t>(i)];
}

std::optional<Product> ProductsStore::productForProject(const QUuid& projectID) const
{
    // A resource without a project holds an empty optional, which equals no id, so it cannot
    // match.
    const auto uses = [&projectID](const Product& product, bool workspaceOnly) {
        return std::any_of(product.resources.begin(), product.resources.end(), [&](const ProductResource& r) {
            return r.projectID == projectID && (!workspaceOnly || r.access == ResourceAccess::Workspace);
        });
    };
    // The whole list is searched for workspace use before a looser match counts. A single pass
    // testing both would return whichever product is stored first.
    for (const bool workspaceOnly : {true, false}) {
        for (const Product& product : m_products) {
            if (uses(product, workspaceOnly))
                return product;
        }
    }
    return std::nullopt;
}

std::vector<Product> ProductsStore::orderedProducts() const
{
    std::vector<Product> ordered;
    ordered.reserve(m_products.size());
    std::copy_if(m_products.begin(), m_products.end(), std::back_inserter(ordered), [](const Product& p) { return p.pinned; });
    std::copy_if(m_products.begin(), m_products.end(), std::back_inserter(ordered), [](const Product& p) { return !p.pinned; });
    return ordered;
}

std::vector<Product> ProductsStore::sortedProducts() const
{
    std::vector<Product> sorted = orderedProducts();
    // A stable sort keeps the ordered position on equal keys.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Product& a, const Product& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        // Two equal stamps, or two missing ones, answer false in both directions, as a sort
        // comparison must for equal elements.
        if (a.lastWorkedAt == b.lastWorkedAt)
            return false;
        // At most one stamp is missing at this point, and the product that has one goes first.
        // Unpinned products stamped 9:00, none and 11:00 come out as 11:00, 9:00, none. Past this
        // test both stamps can be dereferenced.
        if (!a.lastWorkedAt || !b.lastWorkedAt)
            return a.lastWorkedAt.has_value();
        return *a.lastWorkedAt > *b.lastWorkedAt;
    });
    return sorted;
}

std::optional<Product> ProductsStore::lastOpenedProduct() const
{
    const Product* latest = nullptr;
    for (const Product& product : m_products) {
        // latest is only set to a product that has a stamp, which is what allows its stamp to be
        // dereferenced without a check.
        if (product.lastOpenedAt && (!latest || *product.lastOpenedAt > *latest->lastOpenedAt))
            latest = &product;
    }
    if (!latest)
        return std::nullopt;
    return *latest;
}

std::vector<Product> ProductsStore::removedProductsUsing(const QSet<QUuid>& projectIDs) const
{
    std::vector<Product> found;
    for (const RemovedProduct& entry : m_removed) {
        const std::vector<QUuid> ids = entry.product.projectIDs();
        // One answer per entry, so a product that shares several ids with the set is listed once.
        if (std::any_of(ids.begin(), ids.end(), [&projectIDs](const QUuid& id) { return projectIDs.contains(id); }))
            found.push_back(entry.product);
    }
    return found;
}

// ---- changes --------------------------------------------------------------------------

void ProductsStore::markOpened(const QUuid& id)
{
    const QDateTime stamp = now();
    // Filled in from inside the edit, because the old stamp is gone from the list once edit
    // returns.
    std::optional<QDateTime> previous;
    if (!edit(id, [&](Product& p) {
            previous = p.lastOpenedAt;
            p.lastOpenedAt = stamp;
        }))
        return;
    // A previous stamp in the future gives a negative spacing and no write.
    if (!previous || previous->secsTo(stamp) >= kOpenedSaveSpacingSeconds)
        saveProducts();
}

void ProductsStore::markWorkedOn(const QUuid& id)
{
    const QDateTime stamp = now();
    // Work counts as an opening too. Unlike markOpened, this writes at each call that finds the
    // product.
    if (edit(id, [&stamp](Product& p) {
            p.lastWorkedAt = stamp;
            p.lastOpenedAt = stamp;
        }))
        saveProducts();
}

Product ProductsStore::createProduct(const QString& name, const std::vector<ProductResource>& resources,
                                     const QString& brief)
{
    Product product;
    product.id = QUuid::createUuid();
    product.name = name.trimmed();
    if (product.name.isEmpty())
        product.name = uiText("Untitled product");
    product.resources = resources;
    product.addedAt = now();
    product.brief = brief;
    std::vector<Product> products = m_products;
    // Copied in, not moved, because the same product is returned below and the caller learns the
    // new id from it.
    products.push_back(product);
    setProducts(std::move(products));
    saveProducts();
    return product;
}

void ProductsStore::renameProduct(const QUuid& id, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    if (edit(id, [&trimmed](Product& p) { p.name = trimmed; }))
        saveProducts();
}

void ProductsStore::setSummary(const QString& summary, const QUuid& id)
{
    if (edit(id, [&summary](Product& p) { p.summary = summary; }))
        saveProducts();
}

void ProductsStore::setBrief(const QString& brief, const QUuid& id)
{
    if (edit(id, [&brief](Product& p) { p.brief = brief; }))
        saveProducts();
}

void ProductsStore::togglePinned(const QUuid& id)
{
    if (edit(id, [](Product& p) { p.pinned = !p.pinned; }))
        saveProducts();
}

void ProductsStore::addResource(const ProductResource& resource, const QUuid& productID)
{
    const bool found = edit(productID, [&resource](Product& p) {
        // Without a project there is nothing to match on, so such a resource is appended even if a
        // similar one is there.
        if (resource.projectID) {
            const auto same = std::find_if(p.resources.begin(), p.resources.end(),
                                           [&resource](const ProductResource& r) { return r.projectID == resource.projectID; });
            if (same != p.resources.end()) {
                // The existing resource keeps its id and access; those of the passed resource are
                // dropped.
                same->name = resource.name;
                return;
            }
        }
        p.resources.push_back(resource);
    });
    if (found)
        saveProducts();
}

void ProductsStore::removeResource(const QUuid& resourceID, const QUuid& productID)
{
    const bool found = edit(productID, [&resourceID](Product& p) {
        std::erase_if(p.resources, [&resourceID](const ProductResource& r) { return r.id == resourceID; });
    });
    if (found)
        saveProducts();
}

void ProductsStore::setResourceAccess(ResourceAccess access, const QUuid& resourceID, const QUuid& productID)
{
    const qsizetype i = indexOf(productID);
    if (i < 0)
        return;
    // Checked ahead of edit, which reports success for a found product whatever its function does.
    // This way an unknown resource causes no write, and the function below can use its iterator
    // without a test.
    const std::vector<ProductResource>& resources = m_products[static_cast<size_t>(i)].resources;
    const bool hasResource = std::any_of(resources.begin(), resources.end(),
                                         [&resourceID](const ProductResource& r) { return r.id == resourceID; });
    if (!hasResource)
        return;
    edit(productID, [&](Product& p) {
        const auto it = std::find_if(p.resources.begin(), p.resources.end(),
                                     [&resourceID](const ProductResource& r) { return r.id == resourceID; });
        it->access = access;
    });
    saveProducts();
}

void ProductsStore::recordIconScan(const std::optional<QString>& iconPath, const QUuid& id)
{
    const qsizetype i = indexOf(id);
    // The flag, not the path, records that a search took place, so a product for which no icon was
    // found is not recorded again.
    if (i < 0 || m_products[static_cast<size_t>(i)].iconScanned)
        return;
    // In place and told later: a start scans every product, and telling and writing each
    // scan would cost a copy, a write and a rebuild of the sidebar per product.
    Product& product = m_products[static_cast<size_t>(i)];
    product.iconScanned = true;
    product.iconPath = iconPath;
    // The delay is passed in seconds: 500 / 1000.0 is 0.5, where a division of whole numbers would
    // give 0.
    m_writer->scheduleSnapshot(
        m_file.path(), this,
        [this]() -> CoalescedWrites::Producer {
            // The outer function reads the members and turns the list into JSON; the inner one
            // holds only that result, so the encoding needs nothing from the store.
            return [json = QJsonValue(storeListJson(m_products, m_unreadable))] {
                return storefile::encode(json, json::Layout::Indented);
            };
        },
        kIconScanDelayMs / 1000.0);
    // Started only when idle, so the wait counts from the first scan: scans at 0, 200 and 400 ms
    // are told together at about 500 ms. A restart at each scan would keep pushing the signal
    // back.
    if (!m_iconScansTold.isActive())
        m_iconScansTold.start();
}

void ProductsStore::setIcon(const std::optional<QString>& iconPath, const QUuid& id)
{
    if (edit(id, [&iconPath](Product& p) {
            // Setting the flag as well keeps a later recordIconScan from replacing this choice,
            // even when the choice is no icon.
            p.iconPath = iconPath;
            p.iconScanned = true;
        }))
        saveProducts();
}

void ProductsStore::removeProduct(const QUuid& id, const QDateTime& at)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    // The product is copied out before it is erased below, and the date is cut to whole seconds so
    // that it equals what the file gives back.
    RemovedProduct entry{m_products[static_cast<size_t>(i)], json::wholeSeconds(at)};

    std::vector<Product> products = m_products;
    std::erase_if(products, [&id](const Product& p) { return p.id == id; });
    std::vector<RemovedProduct> removed = m_removed;
    // A product is never listed twice among the removed.
    std::erase_if(removed, [&id](const RemovedProduct& r) { return r.product.id == id; });
    removed.push_back(std::move(entry));

    setProducts(std::move(products));
    setRemoved(std::move(removed));
    saveProducts();
    saveRemoved();
}

std::optional<Product> ProductsStore::restoreProduct(const QUuid& id)
{
    const auto it = std::find_if(m_removed.begin(), m_removed.end(), [&id](const RemovedProduct& r) { return r.product.id == id; });
    if (it == m_removed.end())
        return std::nullopt;
    // A copy is needed because setRemoved replaces the list that the iterator points into.
    const Product stored = it->product;

    std::vector<RemovedProduct> removed = m_removed;
    std::erase_if(removed, [&id](const RemovedProduct& r) { return r.product.id == id; });
    // A product already listed under the id stays as it is; the removed entry is still dropped,
    // and it is the entry's product that is returned.
    if (indexOf(id) < 0) {
        std::vector<Product> products = m_products;
        products.push_back(stored);
        setProducts(std::move(products));
    }
    setRemoved(std::move(removed));
    saveProducts();
    saveRemoved();
    return stored;
}

void ProductsStore::forgetRemoved(const QUuid& id)
{
    std::vector<RemovedProduct> removed = m_removed;
    // When nothing was erased there is no signal and no write.
    if (std::erase_if(removed, [&id](const RemovedProduct& r) { return r.product.id == id; }) == 0)
        return;
    setRemoved(std::move(removed));
    saveRemoved();
}

std::vector<QUuid> ProductsStore::pruneRemoved(const QDateTime& cutOff)
{
    std::vector<QUuid> ids;
    QSet<QUuid> idSet;
    for (const RemovedProduct& entry : m_removed) {
        // Strictly earlier, so an entry dated exactly at cutOff stays.
        if (entry.removedAt < cutOff) {
            ids.push_back(entry.product.id);
            idSet.insert(entry.product.id);
        }
    }
    if (ids.empty())
        return ids;
    std::vector<RemovedProduct> removed = m_removed;
    // The set serves the lookup here, while the vector keeps the order for the caller.
    std::erase_if(removed, [&idSet](const RemovedProduct& r) { return idSet.contains(r.product.id); });
    setRemoved(std::move(removed));
    saveRemoved();
    return ids;
}

} // namespace orvane
