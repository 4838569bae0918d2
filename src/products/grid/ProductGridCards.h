#pragma once

#include "model/product/Product.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "products/grid/ProductGrid.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <vector>

namespace orvane {

class ChatModel;
class AutomationStore;
class BacklogStore;
class ConversationStore;
class ProductsStore;
class ProjectsStore;
class WorkItemStore;
struct TaskChanges;
struct SupervisorSnapshot;

// The grid's cards kept from one refresh to the next. A card is made again (ProductGrid::card
// over the readings) only when what it was made from changed: its product, its tasks, the
// engine instances its tasks and folders are run by, its chats, or the automations and work
// items. A refresh after a change of one task makes the cards of that task's products (and of
// those whose tasks share its work folder), comparing the task lists of only the products the
// change's tasks were and are in; one that changed nothing makes none. A product
// with automation runs or work items follows the whole snapshot (their states read chats and
// streams through other areas): its card is made on every refresh. Main thread.
class ProductGridCards final : public QObject {
    Q_OBJECT
public:
    // What the cards are made from, as the model holds it.
    struct Sources {
        const BacklogStore& backlog;
        const ProductsStore& products;
        const ProjectsStore& projects;
        const ConversationStore& conversations;
        const AutomationStore& automations;
        const WorkItemStore& workItems;
        const SupervisorSnapshot& snapshot;
    };

    // `model`, `sources` and `readings` outlive the cards; `model` is only handed to the lookups.
    ProductGridCards(const ChatModel& model, Sources sources, const ProductGridReadings& readings, QObject* parent = nullptr);

    // How many cards one refresh makes at most: a first look at many products, or a poll that
    // changed the tasks of many, has their cards made over as many refreshes as it takes, each
    // a turn of the event loop, so the window keeps drawing. A card not made yet shows its
    // product with the work last read of it (none at a first look).
    static constexpr qsizetype kCardsMadeARefresh = 24;

    // Brings the cards up to date, or the next `most` of those due (`pending` then tells more
    // are); true when any card, or their order, changed.
    bool refresh(qsizetype most = kCardsMadeARefresh);
    // The cards of the last refresh in display order, as ProductGrid::cards would make them.
    [[nodiscard]] const std::vector<ProductGrid::Card>& cards() const { return m_cards; }
    // Cards due to be made again that the last refresh left for the next.
    [[nodiscard]] bool pending() const { return !m_leftover.isEmpty(); }
    // How many cards the last refresh made again.
    [[nodiscard]] qsizetype madeLastTime() const { return m_made; }
    // How many products' lists of tasks the last refresh compared with the kept ones.
    [[nodiscard]] qsizetype comparedLastTime() const { return m_compared; }
    // A change naming more tasks than this has every product's list compared.
    static constexpr qsizetype kNamedTasksAtMost = 64;

private:
    // What one card was made from.
    struct Kept {
        ProductGrid::Card card;
        Product product;
        std::vector<BacklogTask> tasks;
        // The instance names and run ids whose instances its tasks and folders are run by.
        QSet<QString> slugs;
        QSet<QString> runIDs;
    };

    // Marks every card whose product's chats changed.
    void chatsChanged(const QUuid& chatID);
    void noteTaskChanges(const TaskChanges& changes);
    // The kept products whose lists may differ after the named tasks changed.
    [[nodiscard]] QSet<QUuid> productsOfNamedTasks() const;
    // The products whose reading of the snapshot changed from the last one seen.
    void markSnapshotChanges(QSet<QUuid>& dirty);
    // The work folders' instance names of tasks that differ between the two lists.
    [[nodiscard]] QSet<QString> changedTaskSlugs(const std::vector<BacklogTask>& before,
                                                 const std::vector<BacklogTask>& after) const;
    void keepReadings(Kept& kept);
    void rebuildFollowers();

    const ChatModel& m_model;
    Sources m_sources;
    const ProductGridReadings& m_readings;
    std::vector<ProductGrid::Card> m_cards;
    QHash<QUuid, Kept> m_kept;
    // Each kept task's product.
    QHash<QUuid, QUuid> m_taskProducts;
    // The tasks changed since the last refresh, while every change named them.
    QSet<QUuid> m_namedTasks;
    bool m_tasksUnnamed = true;
    quint64 m_namedBacklog = 0;
    std::vector<Product> m_order;
    std::vector<SupervisorInstance> m_instances;
    quint64 m_grouping = 0;
    quint64 m_products = 0;
    quint64 m_projects = 0;
    bool m_all = true;
    bool m_followersStale = true;
    QSet<QUuid> m_dirty;
    // Due cards a refresh left for the next one (the products' followers among them).
    QSet<QUuid> m_leftover;
    // Products with automation runs or work items.
    QSet<QUuid> m_followers;
    qsizetype m_made = 0;
    qsizetype m_compared = 0;
};

} // namespace orvane
