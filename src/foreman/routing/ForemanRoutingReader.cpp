/*
 * Gathers in one pass what the routing prompt says about the work, so that building the prompt
 * needs no model access. Facts about workers, queue and backlog are filled in first and stand
 * without a product. Then currentProduct picks the product, and only if there is one are its
 * resources, open tasks, finished work and conversation added. The model and the products
 * neighbour are held by reference, so both must outlive the reader.
 */
#include "foreman/routing/ForemanRoutingReader.h"

#include "base/FilePaths.h"
#include "core/EngineInstanceViews.h"
#include "core/ForemanModel.h"
#include "model/product/Product.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <QDir>
#include <QThread>

namespace orvane {

ForemanRoutingReader::ForemanRoutingReader(const ForemanModel& model, const ForemanProductNeighbours& products)
    : m_model(model)
    , m_products(products)
{
}

std::optional<Product> ForemanRoutingReader::currentProduct(const std::optional<QUuid>& conversationTarget) const
{
    // An unset target and an id that matches no product both fall through to the product on
    // screen.
    if (std::optional<Product> product = m_model.products().product(conversationTarget))
        return product;
    if (m_model.route().kind == Route::Kind::Product)
        return m_model.products().product(m_model.route().id);
    return std::nullopt;
}

RoutingFacts ForemanRoutingReader::read(const std::optional<QUuid>& conversationTarget) const
{
    Q_ASSERT(QThread::currentThread() == m_model.modelObject().thread());
    // The time is taken once, so worker phases and task states in the same prompt are judged
    // against the same moment.
    const QDateTime now = m_model.now();
    const SupervisorSnapshot& snapshot = m_model.snapshot();
    const std::vector<BacklogTask>& backlog = m_model.backlog().tasks();
    const EngineInstanceViews views(snapshot, backlog);

    RoutingFacts facts;
    facts.home = QDir::homePath();
    for (const SupervisorInstance* instance : views.workingInstances())
        facts.working.push_back({FilePaths::lastComponent(instance->projectPath), instance->phase(now)});
    facts.pendingInQueue = static_cast<qsizetype>(snapshot.queue.pending.size());
    facts.runnerAlive = snapshot.queue.runnerAlive;
    for (const BacklogTask& task : m_model.backlog().tasksInReview())
        facts.inReview << task.title;
    facts.needUser = static_cast<qsizetype>(snapshot.queue.needsUser.size());
    for (const BacklogTask& task : m_model.backlog().dispatchableTasks())
        facts.ready << task.title;

    const std::optional<Product> product = currentProduct(conversationTarget);
    // facts.product stays unset here, which differs from a product whose lists are empty.
    if (!product)
        return facts;
    RoutingFacts::ProductFacts memory;
    memory.name = product->name;
    memory.summary = product->summary;
    memory.brief = product->brief;
    for (const ProductResource& resource : product->resources) {
        RoutingFacts::Resource line{resource.name, resource.access, std::nullopt, resource.urlString};
        // A resource whose project id is no longer known is still listed, only without a path.
        if (resource.projectID) {
            if (const std::optional<Project> project = m_model.projects().project(*resource.projectID))
                line.projectPath = project->path;
        }
        memory.resources.push_back(std::move(line));
    }
    // Task states come from the same instance views as the working list above, so the two cannot
    // disagree about a snapshot.
    for (const BacklogTask& task : m_products.openTasks(*product))
        memory.openTasks.push_back({task.title, WorkProgress::taskState(task, views.taskInstance(task), true, now)});
    for (const ForemanProductNeighbours::FinishedWork& work : m_products.productHistory(*product))
        memory.finished.push_back({work.title, TimeWords::shared().dayLabel(work.finishedAt)});
    for (const ConversationEntry& entry : m_model.conversations().entriesOfProduct(product->id))
        memory.entries.push_back({entry.kind, entry.text});
    facts.product = std::move(memory);
    return facts;
}

} // namespace orvane
