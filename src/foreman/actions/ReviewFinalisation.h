#pragma once

#include "model/work/BacklogTask.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ActionNeighbours;
class ForemanModel;
class ReviewRecords;
class TaskAcceptance;
class WorkerRelay;

// Accepting reviewed work the director confirmed: while the task's worker lives it is asked
// to commit, merge locally and switch to the target itself; only when no session can take
// that is the task accepted directly. Main thread.
class ReviewFinalisation final {
public:
    ReviewFinalisation(ForemanModel& model, ActionNeighbours& neighbours, WorkerRelay& relay, ReviewRecords& records,
                       TaskAcceptance& acceptance);

    // Checks the review package and hands the request to the task's worker. `done` once the
    // attempt has ended (a direct acceptance included). Every note goes to the product's
    // conversation (the proposal's), else to the task's product's.
    void finaliseReview(const BacklogTask& task, const std::optional<QUuid>& productID, std::function<void()> done = {});
    // Tells the director and accepts the task through review, with the package loaded again.
    void acceptWithoutWorker(const BacklogTask& task, const std::optional<QUuid>& productID,
                             std::function<void()> done = {});

    // The worker's request, the merge target named as destination and as branch to switch to.
    [[nodiscard]] static QString finaliseRequest(const QString& mergeTarget);

private:
    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    WorkerRelay& m_relay;
    ReviewRecords& m_records;
    TaskAcceptance& m_acceptance;
    QObject m_context;
};

} // namespace orvane
