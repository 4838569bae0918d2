#pragma once

#include "model/chat/HistoryItem.h"
#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "model/product/Project.h"
#include "model/product/ProjectPlacement.h"
#include "model/work/BacklogTask.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
class EngineInstanceViews;
struct SupervisorInstance;

// What the lookups ask of other areas; each has the answer the application gives today
// unless the wirer knows better. Main thread.
class ProductLookupNeighbours {
public:
    virtual ~ProductLookupNeighbours() = default;

    // The task waits on the user: its instance asks a question, an open question entry of
    // the task is in the product's conversation, or it carries a blocker text.
    [[nodiscard]] bool taskNeedsYou(const ChatModel& model, const BacklogTask& task) const;
    // The same with the task's instance already looked up (none when it has none).
    [[nodiscard]] bool taskWithInstanceNeedsYou(const ChatModel& model, const BacklogTask& task,
                                                const SupervisorInstance* instance) const;
    // A report file is known for the task. No such map is kept yet: none has one.
    [[nodiscard]] virtual bool hasReport(const QUuid& taskID) const
    {
        (void)taskID;
        return false;
    }
    // Where the product's new work may go: its workspace projects, then its source ones.
    [[nodiscard]] virtual ProjectPlacement::Scope placementScope(const ChatModel& model, const Product& product) const;
};

// To which product a backlog task, a folder or an engine instance belongs, and what belongs
// to a product: its resources with their projects, its tasks in their fixed orders and the
// engine instance working for it. Answers are read from the stores and the engine snapshot;
// only the grouping of the backlog by product is kept, once per change of the backlog, the
// products or the projects, and no longer than a resolved folder is trusted when a task is
// placed by its folder alone. Main thread.
class ProductLookups final {
public:
    // One resource ready to show: the project it points to and whether a live instance
    // works in that project's folder.
    struct ResolvedResource {
        QUuid id;
        ProductResource resource;
        std::optional<Project> project;
        bool isLive = false;
        bool operator==(const ResolvedResource&) const = default;
    };

    // `neighbours` outlives the lookups; the defaults when null.
    explicit ProductLookups(const ChatModel& model, const ProductLookupNeighbours* neighbours = nullptr);

    // Approved, merged or closed; a failed task is still open.
    [[nodiscard]] static bool isFinished(const BacklogTask& task);

    // The task's own product while it exists; else the first product that works (workspace
    // access) in the task's project; else in the project registered at its folder.
    [[nodiscard]] std::optional<QUuid> productForTask(const BacklogTask& task) const;
    // The first product in stored order with a workspace resource on the project; a product
    // that only reads it does not count.
    [[nodiscard]] std::optional<QUuid> productWorkingIn(const QUuid& projectID) const;

    [[nodiscard]] std::vector<ResolvedResource> resolvedResources(const Product& product) const;
    // Every task when none; else the tasks whose product is that one. Stored order.
    [[nodiscard]] std::vector<BacklogTask> tasksForProduct(const std::optional<QUuid>& productID) const;
    [[nodiscard]] std::vector<BacklogTask> tasksOfProduct(const Product& product) const;
    // The same tasks where the backlog holds them, without copies: valid until it changes.
    [[nodiscard]] std::vector<const BacklogTask*> storedTasksOfProduct(const Product& product) const;
    // New whenever the grouping of the backlog by product was made again (a store changed,
    // or the folders of tasks known by their folder alone were resolved afresh): while it
    // stays, every product has the tasks it had.
    [[nodiscard]] quint64 groupingRevision() const;
    // Some task is placed by what its folder resolves to: the grouping may change with no
    // store telling, so a change of named tasks does not bound what moved.
    [[nodiscard]] bool groupingFollowsFolders() const;
    // The task's project delivers to a client.
    [[nodiscard]] bool taskIsForClient(const BacklogTask& task) const;
    // None without a product id; empty for an id that names no product; else the writable
    // projects followed by the read-only ones, each once.
    [[nodiscard]] std::optional<std::vector<Project>> placementCandidates(const std::optional<QUuid>& productID) const;
    // The first live instance of the product's projects, in resource order.
    [[nodiscard]] const SupervisorInstance* liveInstance(const Product& product) const;
    // The first live instance of the product's projects that is at work: its worker busy, a
    // review or audit running, work waiting to be handed to it, or a task of the backlog in
    // progress on it. A chat's session between two turns is live without working.
    [[nodiscard]] const SupervisorInstance* workingInstance(const Product& product) const;
    // Unfinished tasks, latest update first (stable).
    [[nodiscard]] std::vector<BacklogTask> openTasks(const Product& product) const;
    // The same, as the store holds them: valid until the backlog next changes.
    [[nodiscard]] std::vector<const BacklogTask*> storedOpenTasks(const Product& product) const;
    [[nodiscard]] int reviewCount(const Product& product) const;
    // Finished tasks, latest update first (stable), as history rows.
    [[nodiscard]] std::vector<HistoryItem> productHistory(const Product& product) const;
    // Running, waiting and paused tasks (latest update first), then the planned ones by
    // priority and age; ideas and tasks in any other work state are left out.
    [[nodiscard]] std::vector<BacklogTask> productTaskStates(const Product& product) const;

private:
    // The first instance on one of the product's projects, in project order, that `accept` takes.
    [[nodiscard]] const SupervisorInstance* firstInstance(
        const Product& product,
        const std::function<bool(const EngineInstanceViews&, const SupervisorInstance&)>& accept) const;
    // Who owns what, read once from the stores for a pass over many tasks.
    struct Owners {
        QSet<QUuid> products;
        // Project id to the first product, in stored order, that works in it.
        QHash<QUuid, QUuid> workingProduct;
        // Canonical folder to the first project registered there.
        QHash<QString, QUuid> projectAtFolder;
    };
    [[nodiscard]] Owners owners() const;
    // Positions in the backlog of each product's tasks, for the stores as they are now.
    [[nodiscard]] const QHash<QUuid, std::vector<qsizetype>>& tasksByProduct() const;
    [[nodiscard]] static std::optional<QUuid> productForTask(const BacklogTask& task, const Owners& owners);
    // The task's place is decided by what its folder resolves to (its product and project say nothing).
    [[nodiscard]] static bool placedByFolder(const BacklogTask& task, const Owners& owners);

    const ChatModel& m_model;
    const ProductLookupNeighbours& m_neighbours;
};

} // namespace orvane
