/*
 * Gathers the work states of a product's open tasks, its live engine instance, its work items and
 * its automation runs into one list, then lets a fixed ranking pick the state to show. The
 * neighbours answer what depends on other areas, and the same object serves the lookups as well.
 * The work item state used in that pass can also be asked for on its own.
 */
#include "products/ProductStatus.h"

#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "core/TaskInstanceIndex.h"
#include "model/product/Product.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"
#include "workcopies/UrgentWork.h"

#include <algorithm>

namespace orvane {

namespace {

const ProductStatusNeighbours& statusDefaults()
{
    // Statuses built without neighbours keep a reference to this object, so it has to outlive
    // them; one static instance serves them all.
    static const ProductStatusNeighbours defaults;
    return defaults;
}

} // namespace

std::optional<WorkProgress::StreamOutcome> ProductStatusNeighbours::streamLane(const ChatModel& model, const QUuid& streamID,
                                                                               const WorkItem& item) const
{
    return UrgentWork::laneOf(model.backlog(), model.snapshot(), model.now(), streamID, item);
}

ProductStatus::ProductStatus(const ChatModel& model, const ProductStatusNeighbours* neighbours,
                             const TaskInstanceIndex* instances)
    : m_model(model)
    , m_neighbours(neighbours ? *neighbours : statusDefaults())
    , m_instances(instances)
{
}

std::optional<WorkState> ProductStatus::choose(const std::vector<WorkState>& collected)
{
    if (collected.empty())
        return std::nullopt;
    // The ranking is walked, not the list: with Running, Planned and Failed collected,
    // NeedsAnswer, Stopped and Partial find nothing and Failed is returned.
    for (const WorkState wanted : kPrecedence) {
        if (std::find(collected.begin(), collected.end(), wanted) != collected.end())
            return wanted;
    }
    // Reached only when the list holds no ranked state, for instance just done; here alone the
    // order of collecting decides.
    return collected.front();
}

std::optional<WorkState> ProductStatus::instanceState(WorkerPhase phase, bool hasPendingQuestion)
{
    switch (phase) {
    case WorkerPhase::Starting:
    case WorkerPhase::Working:
    case WorkerPhase::Reviewing:
        // A waiting question changes the answer for these active phases only; a paused or offline
        // instance stays Paused even with one.
        return hasPendingQuestion ? WorkState::NeedsAnswer : WorkState::Running;
    case WorkerPhase::AwaitingDecision:
    case WorkerPhase::Blocked:
    case WorkerPhase::Stalled:
        return WorkState::NeedsAnswer;
    case WorkerPhase::PausedForLimit:
    case WorkerPhase::Offline:
        return WorkState::Paused;
    case WorkerPhase::Done:
    case WorkerPhase::Idle:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<WorkState> ProductStatus::productStatus(const Product& product) const
{
    const ProductLookups lookups(m_model, &m_neighbours);
    // Read once, so that the tasks and the instance are judged at the same moment.
    const QDateTime now = m_model.now();
    std::vector<WorkState> collected;
    {
        const EngineInstanceViews views(m_model.snapshot(), m_model.backlog().tasks());
        for (const BacklogTask* task : lookups.storedOpenTasks(product)) {
            const SupervisorInstance* instance = m_instances ? m_instances->taskInstance(*task) : views.taskInstance(*task);
            collected.push_back(WorkProgress::taskState(*task, instance,
                                                        m_neighbours.taskWithInstanceNeedsYou(m_model, *task, instance), now));
        }
    }
    // Counts even without an open task: a product whose only sign of life is a working instance
    // without a question gets Running.
    if (const SupervisorInstance* instance = lookups.liveInstance(product)) {
        if (const auto state = instanceState(instance->phase(now), instance->pendingQuestion.has_value()))
            collected.push_back(*state);
    }
    for (const WorkItem& item : m_model.workItems().itemsForProduct(product.id)) {
        // Other item states are dropped, so a failed or running item does not reach the badge by
        // this path.
        if (workItemState(item) == WorkState::Partial)
            collected.push_back(WorkState::Partial);
    }
    if (const auto automations = m_neighbours.automationAttentionState(product.id))
        collected.push_back(*automations);
    return choose(collected);
}

WorkState ProductStatus::workItemState(const WorkItem& item) const
{
    std::vector<WorkProgress::StreamOutcome> outcomes;
    for (const WorkItem::Stream& stream : item.streams) {
        // A stream without an outcome is left out, not counted as undone; itemState may therefore
        // get fewer outcomes than the item has streams, or none.
        if (auto lane = m_neighbours.streamLane(m_model, stream.id, item))
            outcomes.push_back(*lane);
    }
    return WorkProgress::itemState(item.kind, outcomes);
}

} // namespace orvane
