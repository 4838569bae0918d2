/*
 * Answers which product a task belongs to and builds the product views from that: open tasks,
 * history, review counts, instances and running or planned work. A task is placed by its product
 * id, then its project, then its folder. Single questions ask the stores directly, while lists go
 * through an index shared by all lookups and rebuilt when a store's revision changes or resolved
 * folders grow old. The index holds positions, not tasks, so it must be read against the backlog
 * it was built from.
 */
#include "products/ProductLookups.h"

#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <algorithm>
#include <chrono>

namespace orvane {

namespace {

// One shared object that lives until the process ends, so a lookup may keep a reference to it.
const ProductLookupNeighbours& lookupDefaults()
{
    static const ProductLookupNeighbours defaults;
    return defaults;
}

// Latest update first; equal dates keep their stored order.
void sortByUpdateLatestFirst(std::vector<BacklogTask>& tasks)
{
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const BacklogTask& a, const BacklogTask& b) { return a.updatedAt > b.updatedAt; });
}

} // namespace

// Builds the instance views for this one task. A caller that already has the instance can use the
// other method and spare that work.
bool ProductLookupNeighbours::taskNeedsYou(const ChatModel& model, const BacklogTask& task) const
{
    return taskWithInstanceNeedsYou(model, task,
                                    EngineInstanceViews(model.snapshot(), model.backlog().tasks()).taskInstance(task));
}

// A pending question, a blocker with text, or a question in the product's conversation is enough.
// The first two need no lookup and are tested first; a task without an instance simply skips the
// first.
bool ProductLookupNeighbours::taskWithInstanceNeedsYou(const ChatModel& model, const BacklogTask& task,
                                                       const SupervisorInstance* instance) const
{
    if (instance && instance->pendingQuestion)
        return true;
    if (task.externalBlocker && !task.externalBlocker->trimmed().isEmpty())
        return true;
    // Passes itself on, so the nested lookup uses the same neighbours instead of the defaults.
    const auto productID = ProductLookups(model, this).productForTask(task);
    return productID && model.conversations().hasTaskEntry(*productID, task.id, ConversationEntry::Kind::Question);
}

ProjectPlacement::Scope ProductLookupNeighbours::placementScope(const ChatModel& model, const Product& product) const
{
    return ProjectPlacement::scope(&product, model.projects().projects());
}

// Model and neighbours are held by reference, so both must outlive this object.
ProductLookups::ProductLookups(const ChatModel& model, const ProductLookupNeighbours* neighbours)
    : m_model(model)
    , m_neighbours(neighbours ? *neighbours : lookupDefaults())
{
}

// Splits a product's tasks in two: `openTasks` drops what this accepts and `productHistory` keeps
// it, so a task shows in one of them and not in both.
bool ProductLookups::isFinished(const BacklogTask& task)
{
    return task.state == TaskState::Approved || task.state == TaskState::Merged || task.state == TaskState::Closed;
}

// Only workspace access makes a product the owner. When two products work in one project, the
// first in stored order wins.
std::optional<QUuid> ProductLookups::productWorkingIn(const QUuid& projectID) const
{
    for (const Product& product : m_model.products().products()) {
        for (const ProductResource& resource : product.resources) {
            if (resource.access == ResourceAccess::Workspace && resource.projectID == projectID)
                return product.id;
        }
    }
    return std::nullopt;
}

// Gathers in one walk what `productForTask` needs, so placing many tasks costs hash lookups
// instead of a search through the products for each.
ProductLookups::Owners ProductLookups::owners() const
{
    Owners owners;
    for (const Product& product : m_model.products().products()) {
        owners.products.insert(product.id);
        for (const ProductResource& resource : product.resources) {
            // The first product stays, as in `productWorkingIn`; overwriting would make the index
            // and the direct search disagree.
            if (resource.access == ResourceAccess::Workspace && resource.projectID
                && !owners.workingProduct.contains(*resource.projectID))
                owners.workingProduct.insert(*resource.projectID, product.id);
        }
    }
    for (const Project& project : m_model.projects().projects()) {
        const QString folder = CanonicalPaths::canonicalPath(project.path);
        // Two projects can resolve to the same folder, for example through a link; the first
        // stored one stands for it.
        if (!owners.projectAtFolder.contains(folder))
            owners.projectAtFolder.insert(folder, project.id);
    }
    return owners;
}

// Each step that finds nothing hands on to the next. A task with a removed product id and a
// project nobody works in can still be placed by its folder. Keep the order the same as in the
// overload without owners and in `placedByFolder`.
std::optional<QUuid> ProductLookups::productForTask(const BacklogTask& task, const Owners& owners)
{
    // A product id whose product was removed does not end the search.
    if (task.productID && owners.products.contains(*task.productID))
        return task.productID;
    if (task.projectID) {
        if (const auto it = owners.workingProduct.constFind(*task.projectID); it != owners.workingProduct.constEnd())
            return *it;
    }
    if (task.projectPath && !task.projectPath->isEmpty()) {
        const auto project = owners.projectAtFolder.constFind(CanonicalPaths::canonicalPath(*task.projectPath));
        if (project != owners.projectAtFolder.constEnd()) {
            if (const auto it = owners.workingProduct.constFind(*project); it != owners.workingProduct.constEnd())
                return *it;
        }
    }
    return std::nullopt;
}

// Tells whether placing the task got as far as its folder. It is true even when the folder leads
// to no product, because a link or volume may change that later without any store noticing.
bool ProductLookups::placedByFolder(const BacklogTask& task, const Owners& owners)
{
    if (task.productID && owners.products.contains(*task.productID))
        return false;
    if (task.projectID && owners.workingProduct.contains(*task.projectID))
        return false;
    return task.projectPath && !task.projectPath->isEmpty();
}

std::optional<QUuid> ProductLookups::productForTask(const BacklogTask& task) const
{
    // One task: the stores are asked directly; a pass over many builds the owners once.
    if (task.productID) {
        const auto& products = m_model.products().products();
        if (std::any_of(products.begin(), products.end(), [&](const Product& p) { return p.id == *task.productID; }))
            return task.productID;
    }
    if (task.projectID) {
        // Goes on to the folder when no product works in the project, just as the indexed version
        // does.
        if (auto id = productWorkingIn(*task.projectID))
            return id;
    }
    if (task.projectPath && !task.projectPath->isEmpty()) {
        if (const auto project = m_model.projects().projectAtPath(*task.projectPath))
            return productWorkingIn(project->id);
    }
    return std::nullopt;
}

std::vector<ProductLookups::ResolvedResource> ProductLookups::resolvedResources(const Product& product) const
{
    const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
    std::vector<ResolvedResource> resolved;
    resolved.reserve(product.resources.size());
    for (const ProductResource& resource : product.resources) {
        // Every resource gives a row, so the rows match the product's resources one to one.
        // Without a known project the row keeps an empty project and is not live.
        ResolvedResource row{resource.id, resource, std::nullopt, false};
        if (resource.projectID)
            row.project = m_model.projects().project(*resource.projectID);
        row.isLive = row.project && views.snapshotInstance(row.project->path) != nullptr;
        resolved.push_back(std::move(row));
    }
    return resolved;
}

namespace {
// Both values describe the shared index below, so they belong to the process and not to one lookup
// object.
quint64 groupingsMade = 0;
bool groupingReadsFolders = false;
}

// Brings the index up to date before reading the counter. An unchanged number means the grouping
// was not rebuilt in between, so a caller can keep what it derived from it.
quint64 ProductLookups::groupingRevision() const
{
    (void)tasksByProduct();
    return groupingsMade;
}

// Refreshes first as well, so the answer fits the grouping now in use. When true, the grouping can
// change although no store did.
bool ProductLookups::groupingFollowsFolders() const
{
    (void)tasksByProduct();
    return groupingReadsFolders;
}

// The reference points into a static index: it holds until a later call rebuilds it, so use it at
// once and do not keep it. The index is a plain static without a lock, so calls belong on one
// thread.
const QHash<QUuid, std::vector<qsizetype>>& ProductLookups::tasksByProduct() const
{
    // Every view asks for many products on every poll; the walk over the whole backlog is
    // done again only when a store changed. Revisions are never reused, so the index of
    // one model is never taken for another's. A task known only by its folder is placed by
    // what the folder resolves to, which no store tells of (a link moved, a volume mounted):
    // an index holding one is trusted no longer than the resolved folders are.
    struct Index {
        quint64 backlog = 0;
        quint64 products = 0;
        quint64 projects = 0;
        bool readsFolders = false;
        std::chrono::steady_clock::time_point builtAt;
        QHash<QUuid, std::vector<qsizetype>> byProduct;
    };
    static Index index;
    constexpr std::chrono::duration<double> kFresh(CanonicalPaths::kFreshSeconds);
    const auto now = std::chrono::steady_clock::now();
    const BacklogStore& backlog = m_model.backlog();
    // All three revisions must match. An index that depends on folders must also be younger than
    // kFreshSeconds; one placed wholly by ids has no age limit.
    if (index.backlog == backlog.revision() && index.products == m_model.products().revision()
        && index.projects == m_model.projects().revision() && (!index.readsFolders || now - index.builtAt < kFresh))
        return index.byProduct;
    index.byProduct.clear();
    ++groupingsMade;
    index.readsFolders = false;
    // The time from before the walk is used, so the age covers the folder resolving done during
    // it.
    index.builtAt = now;
    const Owners known = owners();
    const std::vector<BacklogTask>& tasks = backlog.tasks();
    // Positions are added in rising order, so a product's tasks keep the backlog's order. If tasks
    // 0 and 2 belong to one product and task 1 to none, its entry is 0, 2 and task 1 appears
    // nowhere.
    for (qsizetype i = 0; i < qsizetype(tasks.size()); ++i) {
        const BacklogTask& task = tasks[std::size_t(i)];
        if (const auto product = productForTask(task, known))
            index.byProduct[*product].push_back(i);
        // Once one task was placed by folder the whole index counts as depending on folders.
        index.readsFolders = index.readsFolders || placedByFolder(task, known);
    }
    // The revisions are stored with the finished index; the next call compares against them.
    index.backlog = backlog.revision();
    index.products = m_model.products().revision();
    index.projects = m_model.projects().revision();
    groupingReadsFolders = index.readsFolders;
    return index.byProduct;
}

// No id means the whole backlog, tasks without a product included. An id with no tasks gives an
// empty list.
std::vector<BacklogTask> ProductLookups::tasksForProduct(const std::optional<QUuid>& productID) const
{
    if (!productID)
        return m_model.backlog().tasks();
    const auto& byProduct = tasksByProduct();
    const auto it = byProduct.constFind(*productID);
    if (it == byProduct.constEnd())
        return {};
    const std::vector<BacklogTask>& all = m_model.backlog().tasks();
    std::vector<BacklogTask> tasks;
    tasks.reserve(it->size());
    // Positions beyond the end of the backlog are passed over instead of read.
    for (const qsizetype i : *it)
        if (std::size_t(i) < all.size())
            tasks.push_back(all[std::size_t(i)]);
    return tasks;
}

// The same selection as `tasksForProduct` without copying the tasks. The pointers lead into the
// backlog's own list and must not be kept past a change to it.
std::vector<const BacklogTask*> ProductLookups::storedTasksOfProduct(const Product& product) const
{
    const auto& byProduct = tasksByProduct();
    const auto it = byProduct.constFind(product.id);
    if (it == byProduct.constEnd())
        return {};
    const std::vector<BacklogTask>& all = m_model.backlog().tasks();
    std::vector<const BacklogTask*> tasks;
    tasks.reserve(it->size());
    for (const qsizetype i : *it)
        if (std::size_t(i) < all.size())
            tasks.push_back(&all[std::size_t(i)]);
    return tasks;
}

std::vector<BacklogTask> ProductLookups::tasksOfProduct(const Product& product) const
{
    return tasksForProduct(product.id);
}

bool ProductLookups::taskIsForClient(const BacklogTask& task) const
{
    // A task that names no project, or one no longer stored, does not count as client work; its
    // folder is not consulted.
    if (!task.projectID)
        return false;
    const auto project = m_model.projects().project(*task.projectID);
    return project && project->delivery == DeliveryMode::Client;
}

// The two empty answers differ: nullopt means no product was given, so there is nothing to narrow
// by, while an empty list means the product is unknown and offers no project.
std::optional<std::vector<Project>> ProductLookups::placementCandidates(const std::optional<QUuid>& productID) const
{
    if (!productID)
        return std::nullopt;
    const auto product = m_model.products().product(productID);
    if (!product)
        return std::vector<Project>{};
    return ProjectPlacement::uniqueProjects(m_neighbours.placementScope(m_model, *product));
}

const SupervisorInstance* ProductLookups::firstInstance(
    const Product& product, const std::function<bool(const EngineInstanceViews&, const SupervisorInstance&)>& accept) const
{
    // The product is read again from the store, so a copy held by the caller may be old: its id
    // decides and the current projects are used. A removed product gives null.
    const auto stored = m_model.products().product(product.id);
    if (!stored)
        return nullptr;
    const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
    for (const QUuid& projectID : stored->projectIDs()) {
        const auto project = m_model.projects().project(projectID);
        if (!project)
            continue;
        const SupervisorInstance* instance = views.snapshotInstance(project->path);
        // The order of the product's projects decides between several matches. An instance that is
        // refused does not end the search.
        if (instance && accept(views, *instance))
            return instance;
    }
    return nullptr;
}

const SupervisorInstance* ProductLookups::liveInstance(const Product& product) const
{
    return firstInstance(product, [](const EngineInstanceViews&, const SupervisorInstance&) { return true; });
}

const SupervisorInstance* ProductLookups::workingInstance(const Product& product) const
{
    // An instance also counts as working when it is not busy itself but its task is in an active
    // state, such as between two steps of a run.
    return firstInstance(product, [](const EngineInstanceViews& views, const SupervisorInstance& instance) {
        const BacklogTask* task = views.instanceTask(instance);
        return instance.isBusy() || (task && EngineInstanceViews::isActive(task->state));
    });
}

std::vector<BacklogTask> ProductLookups::openTasks(const Product& product) const
{
    std::vector<BacklogTask> open = tasksOfProduct(product);
    // Works on copies, so removing and sorting leave the backlog as it is.
    std::erase_if(open, [](const BacklogTask& task) { return isFinished(task); });
    sortByUpdateLatestFirst(open);
    return open;
}

// The same tasks in the same order as `openTasks`, but as pointers, for callers that only read.
// Sorting moves the pointers, not the stored tasks. Change the filter or the order in both.
std::vector<const BacklogTask*> ProductLookups::storedOpenTasks(const Product& product) const
{
    std::vector<const BacklogTask*> open = storedTasksOfProduct(product);
    std::erase_if(open, [](const BacklogTask* task) { return isFinished(*task); });
    std::stable_sort(open.begin(), open.end(),
                     [](const BacklogTask* a, const BacklogTask* b) { return a->updatedAt > b->updatedAt; });
    return open;
}

int ProductLookups::reviewCount(const Product& product) const
{
    // Counts through pointers, so no task is copied for a number.
    const std::vector<const BacklogTask*> open = storedOpenTasks(product);
    return int(std::count_if(open.begin(), open.end(),
                             [](const BacklogTask* task) { return task->state == TaskState::Review; }));
}

// Rows are ordered by `updatedAt` but show `finishedAt`, so the dates shown need not fall
// steadily. A task finalized at 10:00 and updated at 12:00 stands above one updated at 11:00, yet
// shows 10:00.
std::vector<HistoryItem> ProductLookups::productHistory(const Product& product) const
{
    std::vector<BacklogTask> finished = tasksOfProduct(product);
    std::erase_if(finished, [](const BacklogTask& task) { return !isFinished(task); });
    // Sorted by the last update, though the row shows when finalizing began.
    sortByUpdateLatestFirst(finished);
    std::vector<HistoryItem> history;
    history.reserve(finished.size());
    for (const BacklogTask& task : finished) {
        HistoryItem item;
        item.id = task.id;
        item.title = task.title;
        item.finishedAt = task.finalizingSince.value_or(task.updatedAt);
        // The foreman's latest text is preferred; the task's own detail stands in when there is
        // none.
        item.summary = m_model.conversations().latestForemanText(task.id).value_or(task.detail);
        item.hasReport = m_neighbours.hasReport(task.id);
        item.outcome = task.lastOutcome;
        item.closedByYou = task.state == TaskState::Closed;
        history.push_back(std::move(item));
    }
    return history;
}

// Gives running, waiting and paused tasks first, latest update first, then planned ones. Ideas are
// removed beforehand, and open tasks in another work state are left out, so this can be shorter
// than `openTasks`.
std::vector<BacklogTask> ProductLookups::productTaskStates(const Product& product) const
{
    std::vector<BacklogTask> open = openTasks(product);
    std::erase_if(open, [](const BacklogTask& task) { return task.type == TaskType::Idea; });
    const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
    // Taken once, so all tasks are judged against the same moment.
    const QDateTime now = m_model.now();
    std::vector<BacklogTask> active;
    std::vector<BacklogTask> planned;
    for (const BacklogTask& task : open) {
        // The state is worked out from the task, its instance, whether it needs the director and
        // the time, not read from the stored state alone.
        const WorkState state = WorkProgress::taskState(task, views.taskInstance(task),
                                                        m_neighbours.taskNeedsYou(m_model, task), now);
        if (state == WorkState::Running || state == WorkState::NeedsAnswer || state == WorkState::Paused)
            active.push_back(task);
        else if (state == WorkState::Planned)
            planned.push_back(task);
    }
    // Lower numbers come first, then older tasks. Priorities 2, 1, 1 become 1, 1, 2, with the
    // earlier created of the two ones in front. The stable sort leaves full ties in latest-update
    // order.
    std::stable_sort(planned.begin(), planned.end(), [](const BacklogTask& a, const BacklogTask& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.createdAt < b.createdAt;
    });
    active.insert(active.end(), planned.begin(), planned.end());
    return active;
}

} // namespace orvane
