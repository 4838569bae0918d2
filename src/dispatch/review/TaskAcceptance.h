#pragma once

#include "model/chat/DeliveryMode.h"
#include "model/product/AppEvent.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

class BusyCount;
class DispatchModel;
class ProjectsStore;
class ReviewNeighbours;
class ReviewRecords;
struct MergeOutcome;
struct PullRequestResult;

// Accepting a reviewed task: the package is loaded again and the facts must allow it; then
// the task's branch is merged locally, or pushed with a pull request for a client or research
// project that has a remote. Every refusal and failure leaves the task where it was. Main
// thread.
class TaskAcceptance final {
public:
    // One sentence for the director and whether the task was accepted.
    using Answer = std::function<void(const QString& sentence, bool accepted)>;

    TaskAcceptance(DispatchModel& model, ReviewRecords& records, BusyCount& busy, ReviewNeighbours& neighbours);

    // Returns at once. `shown` is the package the caller showed; used when a reload gives none.
    void acceptTask(const BacklogTask& task, const std::optional<ReviewPackage>& shown, Answer answer = {});

    // The delivery mode of the task's project; personal when it has none or is unknown.
    [[nodiscard]] static DeliveryMode taskDeliveryMode(const BacklogTask& task, const ProjectsStore& projects);

private:
    void decide(const BacklogTask& task, const ReviewPackage& package, const std::optional<QString>& framesProblem,
                const Answer& answer);
    void openPullRequest(const BacklogTask& task, const ReviewPackage& package, const Answer& answer);
    void mergeLocally(const BacklogTask& task, const ReviewPackage& package, DeliveryMode delivery, const Answer& answer);
    void pullRequestAnswered(const BacklogTask& task, const QString& branch, const QString& target,
                             const PullRequestResult& result, const Answer& answer);
    void mergeAnswered(const BacklogTask& task, const ReviewPackage& package, DeliveryMode delivery,
                       const MergeOutcome& outcome, const Answer& answer);
    void refused(const QString& toast, const QString& sentence, const Answer& answer);
    void logEvent(const BacklogTask& task, AppEvent::Kind kind, const QString& title);

    DispatchModel& m_model;
    ReviewRecords& m_records;
    BusyCount& m_busy;
    ReviewNeighbours& m_neighbours;
    // Answers of work still running when this goes are dropped with it.
    QObject m_context;
};

} // namespace orvane
