#pragma once

#include "core/TaskInstanceIndex.h"
#include "dispatch/presentation/PresentationNeighbours.h"

#include <QMetaObject>

namespace orvane {

class AcceptancesInFlight;
class DispatchModel;
class ProjectsStore;
class ReviewRecords;
class RunTrail;

// The task words' reads answered from the application model: the snapshot's instance of the
// task, the backlog's waits and holds, the known projects, the trail's questions and entries,
// and the report files of the engine's run folders, a report once found remembered in the
// review records, and the acceptances running now. Main thread only; what it is given outlives it.
class ModelPresentationFacts final : public PresentationNeighbours {
public:
    ModelPresentationFacts(const DispatchModel& model, const RunTrail& trail, ReviewRecords& records,
                           const AcceptancesInFlight* inFlight = nullptr);
    ~ModelPresentationFacts() override;
    ModelPresentationFacts(const ModelPresentationFacts&) = delete;
    ModelPresentationFacts& operator=(const ModelPresentationFacts&) = delete;

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] const SupervisorInstance* taskInstance(const BacklogTask& task) const override;
    [[nodiscard]] bool taskNeedsYou(const BacklogTask& task) const override;
    [[nodiscard]] bool trailPosted(const BacklogTask& task) const override;
    [[nodiscard]] bool hasReport(const BacklogTask& task) const override;
    [[nodiscard]] std::optional<QString> dependencyWaitText(const BacklogTask& task) const override;
    [[nodiscard]] bool isHeld(const BacklogTask& task) const override;
    [[nodiscard]] std::optional<Project> taskProject(const BacklogTask& task) const override;
    [[nodiscard]] DeliveryMode taskDeliveryMode(const BacklogTask& task) const override;
    [[nodiscard]] bool acceptanceInFlight(const BacklogTask& task) const override;

    // By the task's project id, else by its folder.
    [[nodiscard]] static std::optional<Project> projectOfTask(const ProjectsStore& projects, const BacklogTask& task);

    // The task's report page, or none; see ReviewJudgement::taskReportLocation.
    [[nodiscard]] std::optional<QString> taskReportLocation(const BacklogTask& task) const;

private:
    const DispatchModel& m_model;
    const RunTrail& m_trail;
    ReviewRecords& m_records;
    const AcceptancesInFlight* m_inFlight;
    // Every card of a chat asks for its task's instance several times a redraw.
    mutable KeptTaskInstances m_instances;
    QMetaObject::Connection m_snapshotReplaced;
};

} // namespace orvane
