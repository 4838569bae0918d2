#pragma once

#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkProgress.h"
#include "model/work/WorkState.h"
#include "products/ProductLookups.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
struct Product;
class TaskInstanceIndex;

// What the status asks beyond the lookups. Main thread.
class ProductStatusNeighbours : public ProductLookupNeighbours {
public:
    // The state of the product's automation runs that most needs the user. Judging a run
    // takes its chat's phase, which the chat area knows: none unless the wirer answers.
    [[nodiscard]] virtual std::optional<WorkState> automationAttentionState(const QUuid& productID) const
    {
        (void)productID;
        return std::nullopt;
    }
    // The outcome of one stream; none when no backlog task carries it. The run queue's rule.
    [[nodiscard]] virtual std::optional<WorkProgress::StreamOutcome> streamLane(const ChatModel& model, const QUuid& streamID,
                                                                                const WorkItem& item) const;
};

// One state that sums up a product for its badge (tray, grid, phone link): the most pressing
// of its open tasks, the engine instance working for it, its partly delivered work items and
// its automation runs; and the state of one work item from its streams. Computed afresh on
// every call. Main thread.
class ProductStatus final {
public:
    // Highest first; done is not ranked.
    static constexpr WorkState kPrecedence[] = {WorkState::NeedsAnswer, WorkState::Stopped,     WorkState::Partial,
                                                WorkState::Failed,      WorkState::ReportReady, WorkState::Running,
                                                WorkState::Paused,      WorkState::Planned};

    // `neighbours` outlives the status; the defaults when null. `instances`, when given, is an
    // index of the model's backlog and snapshot as they are now: a caller that asks of many
    // products at one moment walks the backlog once, not once for every open task.
    explicit ProductStatus(const ChatModel& model, const ProductStatusNeighbours* neighbours = nullptr,
                           const TaskInstanceIndex* instances = nullptr);

    // The first state of the precedence the list holds; else its first state; none when empty.
    [[nodiscard]] static std::optional<WorkState> choose(const std::vector<WorkState>& collected);
    // What the live instance adds by its phase: running (needsAnswer with a question waiting),
    // needsAnswer, paused, or nothing when done or idle.
    [[nodiscard]] static std::optional<WorkState> instanceState(WorkerPhase phase, bool hasPendingQuestion);

    // None when nothing about the product calls for a badge.
    [[nodiscard]] std::optional<WorkState> productStatus(const Product& product) const;
    // The streams whose task exists, folded by the item's kind.
    [[nodiscard]] WorkState workItemState(const WorkItem& item) const;

private:
    const ChatModel& m_model;
    const ProductStatusNeighbours& m_neighbours;
    const TaskInstanceIndex* m_instances;
};

} // namespace orvane
