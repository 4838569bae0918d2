#include "products/grid/ProductGridCards.h"

#include "core/EngineInstanceViews.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductLookups.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// The instance name of the folder a task is run in, when the snapshot is asked by folder.
std::optional<QString> gridTaskSlug(const BacklogTask& task)
{
    if (task.boundRunID && !task.boundRunID->isEmpty())
        return std::nullopt;
    if (!task.dispatchedAt || !EngineInstanceViews::isActive(task.state) || !task.projectPath)
        return std::nullopt;
    return InstanceNames::instanceName(EngineInstanceViews::workFolder(task));
}

using GridInstanceGroups = QHash<QString, std::vector<const SupervisorInstance*>>;

GridInstanceGroups gridInstancesBySlug(const std::vector<SupervisorInstance>& instances)
{
    GridInstanceGroups groups;
    for (const SupervisorInstance& instance : instances)
        groups[instance.slug].push_back(&instance);
    return groups;
}

bool sameGridGroup(const std::vector<const SupervisorInstance*>& a, const std::vector<const SupervisorInstance*>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i]))
            return false;
    return true;
}

// The product's own side of its card, its work as last read (none for a card not read yet).
ProductGrid::Card gridCardAwaitingWork(const Product& product, const ProductGrid::Card& before)
{
    ProductGrid::Card card = ProductGrid::productSide(product);
    if (before.id == product.id) {
        card.status = before.status;
        card.finished = before.finished;
    }
    return card;
}

} // namespace

ProductGridCards::ProductGridCards(const ChatModel& model, Sources sources, const ProductGridReadings& readings,
                                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_sources(sources)
    , m_readings(readings)
{
    // None of these makes the grid refresh; each only tells which cards the next refresh makes.
    const ConversationStore& conversations = sources.conversations;
    connect(&conversations, &ConversationStore::chatEntriesChanged, this,
            [this](const ChatEntryChanges& changes) { chatsChanged(changes.chatID); });
    connect(&conversations, &ConversationStore::productChatsChanged, this,
            [this](const QUuid& productID) { m_dirty.insert(productID); });
    const auto everything = [this] {
        m_all = true;
        m_followersStale = true;
    };
    connect(&sources.automations, &AutomationStore::automationsChanged, this, everything);
    connect(&sources.automations, &AutomationStore::runsChanged, this, everything);
    // A work item shows on its own product's card only.
    connect(&sources.workItems, &WorkItemStore::itemsChanged, this, [this](const ItemChanges& changes) {
        if (changes.whole)
            m_all = true;
        m_dirty.unite(changes.products);
        m_followersStale = true;
    });
    connect(&sources.backlog, &BacklogStore::tasksChanged, this, &ProductGridCards::noteTaskChanges);
}

void ProductGridCards::noteTaskChanges(const TaskChanges& changes)
{
    // Only a run of changes each naming its tasks bounds which products' lists moved.
    if (changes.whole || m_namedTasks.size() + changes.size() > kNamedTasksAtMost)
        m_tasksUnnamed = true;
    if (!m_tasksUnnamed) {
        for (const QList<QUuid>* ids : {&changes.added, &changes.changed, &changes.removed})
            for (const QUuid& id : *ids)
                m_namedTasks.insert(id);
    }
    m_namedBacklog = m_sources.backlog.revision();
}

QSet<QUuid> ProductGridCards::productsOfNamedTasks() const
{
    QSet<QUuid> products;
    const ProductLookups lookups(m_model);
    for (const QUuid& id : m_namedTasks) {
        if (const auto was = m_taskProducts.constFind(id); was != m_taskProducts.constEnd())
            products.insert(*was);
        if (const auto task = m_sources.backlog.task(id))
            if (const auto now = lookups.productForTask(*task))
                products.insert(*now);
    }
    return products;
}

void ProductGridCards::chatsChanged(const QUuid& chatID)
{
    // Entries of no chat still belong to a product, which the change does not name.
    const auto chat = chatID.isNull() ? std::nullopt : m_sources.conversations.chat(chatID);
    if (chat)
        m_dirty.insert(chat->productID);
    else
        m_all = true;
}

void ProductGridCards::rebuildFollowers()
{
    m_followers.clear();
    const AutomationStore& automations = m_sources.automations;
    QSet<QUuid> withRuns;
    for (const AutomationRun& run : automations.runs())
        withRuns.insert(run.automationID);
    for (const Automation& automation : automations.automations())
        if (withRuns.contains(automation.id))
            m_followers.insert(automation.productID);
    for (const WorkItem& item : m_sources.workItems.items())
        m_followers.insert(item.productID);
    m_followersStale = false;
}

void ProductGridCards::keepReadings(Kept& kept)
{
    for (const BacklogTask& task : kept.tasks)
        if (m_taskProducts.value(task.id) == kept.product.id)
            m_taskProducts.remove(task.id);
    kept.tasks = ProductLookups(m_model).tasksOfProduct(kept.product);
    for (const BacklogTask& task : kept.tasks)
        m_taskProducts.insert(task.id, kept.product.id);
    kept.slugs.clear();
    kept.runIDs.clear();
    for (const QUuid& projectID : kept.product.projectIDs())
        if (const auto project = m_sources.projects.project(projectID))
            kept.slugs.insert(InstanceNames::instanceName(project->path));
    for (const BacklogTask& task : kept.tasks) {
        if (task.boundRunID && !task.boundRunID->isEmpty())
            kept.runIDs.insert(*task.boundRunID);
        else if (const auto slug = gridTaskSlug(task))
            kept.slugs.insert(*slug);
    }
}

QSet<QString> ProductGridCards::changedTaskSlugs(const std::vector<BacklogTask>& before,
                                                 const std::vector<BacklogTask>& after) const
{
    // Which task runs a folder depends on the other tasks in it: a task that changed there
    // touches every card reading that folder.
    QHash<QUuid, const BacklogTask*> old;
    for (const BacklogTask& task : before)
        old.insert(task.id, &task);
    QSet<QString> slugs;
    const auto note = [&slugs](const BacklogTask& task) {
        if (const auto slug = gridTaskSlug(task))
            slugs.insert(*slug);
    };
    for (const BacklogTask& task : after) {
        const BacklogTask* was = old.take(task.id);
        if (was && *was == task)
            continue;
        note(task);
        if (was)
            note(*was);
    }
    for (const BacklogTask* gone : std::as_const(old))
        note(*gone);
    return slugs;
}

void ProductGridCards::markSnapshotChanges(QSet<QUuid>& dirty)
{
    const std::vector<SupervisorInstance>& now = m_sources.snapshot.instances;
    const GridInstanceGroups before = gridInstancesBySlug(m_instances);
    const GridInstanceGroups after = gridInstancesBySlug(now);
    QSet<QString> slugs;
    QSet<QString> runIDs;
    const auto note = [&](const QString& slug, const std::vector<const SupervisorInstance*>& group) {
        slugs.insert(slug);
        for (const SupervisorInstance* instance : group)
            if (instance->runID)
                runIDs.insert(*instance->runID);
    };
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was != before.cend() && sameGridGroup(*was, *it))
            continue;
        note(it.key(), *it);
        if (was != before.cend())
            note(it.key(), *was);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            note(it.key(), *it);
    if (slugs.isEmpty())
        return;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        if (it->slugs.intersects(slugs) || it->runIDs.intersects(runIDs))
            dirty.insert(it.key());
}

bool ProductGridCards::refresh(qsizetype most)
{
    // The cards made here are read at one moment of the model.
    struct Reading {
        const ProductGridReadings& readings;
        explicit Reading(const ProductGridReadings& r) : readings(r) { readings.beginReading(); }
        ~Reading() { readings.endReading(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    } reading(m_readings);
    most = std::max<qsizetype>(most, 1);
    const quint64 grouping = ProductLookups(m_model).groupingRevision();
    const quint64 products = m_sources.products.revision();
    const quint64 projects = m_sources.projects.revision();
    // A change of the products or projects may move any task to another product.
    if (products != m_products || projects != m_projects)
        m_all = true;
    if (m_followersStale)
        rebuildFollowers();
    QSet<QUuid> dirty = std::exchange(m_dirty, {});
    if (m_sources.snapshot.instances != m_instances) {
        if (!m_all)
            markSnapshotChanges(dirty);
        m_instances = m_sources.snapshot.instances;
    }
    const bool tasksChanged = grouping != m_grouping;
    m_grouping = grouping;
    m_products = products;
    m_projects = projects;
    m_made = 0;
    m_compared = 0;
    // What the named changes bound, taken now: every path below reads the backlog as it is.
    const bool named = !m_tasksUnnamed && m_namedBacklog == m_sources.backlog.revision();
    const QSet<QUuid> namedProducts = named && tasksChanged ? productsOfNamedTasks() : QSet<QUuid>{};
    m_namedTasks.clear();
    m_tasksUnnamed = false;

    if (m_all) {
        m_all = false;
        m_leftover.clear();
        m_taskProducts.clear();
        m_order = m_sources.products.orderedProducts();
        // Reading a card's work is what costs: a share is read now, in display order, and the
        // rest on the next refreshes; until then they show their product as it is now with
        // the work last read, or none.
        QHash<QUuid, Kept> kept;
        std::vector<ProductGrid::Card> cards;
        cards.reserve(m_order.size());
        for (const Product& product : m_order) {
            Kept k;
            if (m_made < most) {
                k.product = product;
                k.card = ProductGrid::card(product, m_readings);
                keepReadings(k);
                ++m_made;
            } else {
                if (const auto was = m_kept.find(product.id); was != m_kept.end())
                    k = std::move(*was);
                k.product = product;
                k.card = gridCardAwaitingWork(product, k.card);
                for (const BacklogTask& task : k.tasks)
                    m_taskProducts.insert(task.id, product.id);
                m_leftover.insert(product.id);
            }
            cards.push_back(k.card);
            kept.insert(product.id, std::move(k));
        }
        m_kept = std::move(kept);
        if (cards == m_cards)
            return false;
        m_cards = std::move(cards);
        return true;
    }

    if (tasksChanged) {
        // The grouping is made once per change of the backlog; a product is made again only
        // when its own list of tasks differs.
        const ProductLookups lookups(m_model);
        const bool bounded = named && !lookups.groupingFollowsFolders();
        QSet<QString> touched;
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (bounded && !namedProducts.contains(it.key()))
                continue;
            ++m_compared;
            const std::vector<const BacklogTask*> now = lookups.storedTasksOfProduct(it->product);
            if (std::equal(now.begin(), now.end(), it->tasks.begin(), it->tasks.end(),
                           [](const BacklogTask* a, const BacklogTask& b) { return *a == b; }))
                continue;
            std::vector<BacklogTask> copied;
            copied.reserve(now.size());
            for (const BacklogTask* task : now)
                copied.push_back(*task);
            touched.unite(changedTaskSlugs(it->tasks, copied));
            dirty.insert(it.key());
        }
        if (!touched.isEmpty()) {
            for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
                if (it->slugs.intersects(touched))
                    dirty.insert(it.key());
        }
    }
    // Followers are made once a round: a refresh that goes on with the cards left over holds
    // those it has not made yet.
    if (m_leftover.isEmpty())
        dirty.unite(m_followers);
    else
        dirty.unite(std::exchange(m_leftover, {}));
    bool changed = false;
    for (ProductGrid::Card& card : m_cards) {
        if (!dirty.contains(card.id))
            continue;
        const auto it = m_kept.find(card.id);
        if (it == m_kept.end())
            continue;
        if (m_made == most) {
            m_leftover.insert(card.id);
            continue;
        }
        it->card = ProductGrid::card(it->product, m_readings);
        keepReadings(*it);
        ++m_made;
        if (it->card != card) {
            card = it->card;
            changed = true;
        }
    }
    return changed;
}

} // namespace orvane
