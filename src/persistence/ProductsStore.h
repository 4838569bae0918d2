#pragma once

#include "base/Clock.h"
#include "model/common/Json.h"
#include "model/common/KeptElements.h"
#include "model/product/Product.h"
#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class CoalescedWrites;
class ProjectsStore;

// The user's products ("products.json", in stored order) and the products the user removed
// (the removed-products file, oldest removal first), which can be restored until they are
// purged. Every change is written at once. Main thread only.
//
// Nothing read is lost: both files are read element by element, and an element that cannot
// be read is logged and written back exactly as it was found. A file that cannot be read at
// all is set aside by the reader, and the start-up migrations then skip this run.
class ProductsStore final : public QObject {
    Q_OBJECT

public:
    struct RemovedProduct {
        Product product;
        QDateTime removedAt;

        [[nodiscard]] static std::expected<RemovedProduct, json::DecodeError> fromJson(const QJsonValue& value,
                                                                                      const QDateTime& now);
        [[nodiscard]] QJsonObject toJson() const;

        // Keys this version does not know and values it could not read, written back unchanged.
        json::Unread unread{};

        bool operator==(const RemovedProduct&) const = default;
    };

    struct Options {
        CoalescedWrites* writer = nullptr; // the shared writer when null
        Clock now;                         // the current time when empty
    };

    // `removedPath` empty: the products file's name without extension + "-removed.json",
    // beside it.
    ProductsStore(const QString& productsPath, const QString& adoptedFlagPath, const QString& summaryFlagPath,
                  const QString& removedPath, Options options, QObject* parent = nullptr);
    ProductsStore(const QString& productsPath, const QString& adoptedFlagPath, const QString& summaryFlagPath,
                  QObject* parent = nullptr);
    ~ProductsStore() override;

    // How long the icon scans of a burst wait to be told and written (what a crash can lose).
    static constexpr int kIconScanDelayMs = 500;

    [[nodiscard]] static QString removedPathFor(const QString& productsPath);

    // ---- reading ----
    [[nodiscard]] const std::vector<Product>& products() const { return m_products; }
    [[nodiscard]] const std::vector<RemovedProduct>& removed() const { return m_removed; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }
    // New (never seen before in the process) on every change of the list; the icon scans of a
    // burst take one when they are told.
    [[nodiscard]] quint64 revision() const { return m_revision; }
    [[nodiscard]] LoadStatus removedLoadStatus() const { return m_removedLoadStatus; }
    // Elements of products.json that could not be read; they are written back unchanged.
    [[nodiscard]] qsizetype unreadableCount() const { return static_cast<qsizetype>(m_unreadable.size()); }

    [[nodiscard]] std::optional<Product> product(const std::optional<QUuid>& id) const;
    // A product that works in the project's folder wins over an earlier one that only reads it.
    [[nodiscard]] std::optional<Product> productForProject(const QUuid& projectID) const;
    // Pinned products in stored order, then the others in stored order.
    [[nodiscard]] std::vector<Product> orderedProducts() const;
    // Pinned first, then most recently worked on (never worked on last), then ordered position.
    [[nodiscard]] std::vector<Product> sortedProducts() const;
    // The latest last-opened date wins, the earlier stored on a tie; nothing when none was opened.
    [[nodiscard]] std::optional<Product> lastOpenedProduct() const;
    // Products in `removed` order whose project ids meet `projectIDs`.
    [[nodiscard]] std::vector<Product> removedProductsUsing(const QSet<QUuid>& projectIDs) const;

    // ---- changes (the first product with the id; an unknown id changes and writes nothing) ----
    // Stamps the product as opened now; the file is written only when the previous stamp is
    // missing or at least an hour old, otherwise the stamp rides on the next write.
    void markOpened(const QUuid& id);
    void markWorkedOn(const QUuid& id);
    // A blank name becomes "Untitled product". Appended and written.
    Product createProduct(const QString& name, const std::vector<ProductResource>& resources, const QString& brief);
    // Trimmed; a blank name changes nothing.
    void renameProduct(const QUuid& id, const QString& name);
    void setSummary(const QString& summary, const QUuid& id);
    void setBrief(const QString& brief, const QUuid& id);
    void togglePinned(const QUuid& id);
    // A resource for a project the product already uses only renames the first such resource.
    void addResource(const ProductResource& resource, const QUuid& productID);
    // Writes whenever the product exists, even when no resource had the id.
    void removeResource(const QUuid& resourceID, const QUuid& productID);
    void setResourceAccess(ResourceAccess access, const QUuid& resourceID, const QUuid& productID);
    // The first automatic icon search only: nothing once the product was scanned. The scans
    // of a start come one by one: they are told (productsChanged) and written once for the
    // burst, kIconScanDelay after the first, off the main thread; the flush at quit lands it.
    void recordIconScan(const std::optional<QString>& iconPath, const QUuid& id);
    void setIcon(const std::optional<QString>& iconPath, const QUuid& id);

    // Moves the product to `removed` (replacing an older entry for it), dated `at`.
    void removeProduct(const QUuid& id, const QDateTime& at);
    // Back at the end of the stored order, unless a product with the id is already there.
    std::optional<Product> restoreProduct(const QUuid& id);
    void forgetRemoved(const QUuid& id);
    // Drops removed entries older than `cutOff` and gives their product ids, in `removed` order.
    std::vector<QUuid> pruneRemoved(const QDateTime& cutOff);

    // ---- one-time start-up migrations (each leaves a flag file holding true once done) ----
    // Every registered project that no product uses becomes a product of its own.
    // Skipped for this run, flag not written, when products.json or projects.json was not
    // read whole: a project used only by an unreadable product would get a second product.
    void adoptProjects(const ProjectsStore& projects);
    // Empties summaries that only repeat a project-kind label. Skipped for this run when
    // products.json could not be read at all.
    void cleanGeneratedSummaries();

signals:
    void productsChanged();
    void removedChanged();

private:
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] qsizetype indexOf(const QUuid& id) const;
    // Applies `edit` to a copy of the first product with the id and stores it, notifying
    // only when it differs. False when no product has the id.
    bool edit(const QUuid& id, const std::function<void(Product&)>& change);
    void setProducts(std::vector<Product> products);
    void setRemoved(std::vector<RemovedProduct> removed);
    void saveProducts() const;
    void saveRemoved() const;
    [[nodiscard]] static bool flagDone(const JSONFile<bool>& flag);

    CoalescedWrites* m_writer;
    Clock m_clock;
    JSONFile<QJsonValue> m_file;
    JSONFile<QJsonValue> m_removedFile;
    JSONFile<bool> m_migrationFlag;
    JSONFile<bool> m_summaryCleanupFlag;
    std::vector<Product> m_products;
    std::vector<RemovedProduct> m_removed;
    KeptElements m_unreadable;
    KeptElements m_unreadableRemoved;
    LoadStatus m_loadStatus = LoadStatus::Missing;
    quint64 m_revision = 0;
    // Tells the icon scans of a burst at once.
    QTimer m_iconScansTold;
    LoadStatus m_removedLoadStatus = LoadStatus::Missing;
};

} // namespace orvane
