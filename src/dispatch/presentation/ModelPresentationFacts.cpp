#include "dispatch/presentation/ModelPresentationFacts.h"

#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/presentation/AcceptancesInFlight.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskAcceptance.h"
#include "engine/client/ClientCore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProjectsStore.h"
#include "workcopies/RunTrail.h"

namespace orvane {

ModelPresentationFacts::ModelPresentationFacts(const DispatchModel& model, const RunTrail& trail,
                                               ReviewRecords& records, const AcceptancesInFlight* inFlight)
    : m_model(model)
    , m_trail(trail)
    , m_records(records)
    , m_inFlight(inFlight)
{
    m_snapshotReplaced = model.whenSnapshotChanged(nullptr, [this] { m_instances.forget(); });
}

ModelPresentationFacts::~ModelPresentationFacts()
{
    QObject::disconnect(m_snapshotReplaced);
}

QDateTime ModelPresentationFacts::now() const
{
    return m_model.now();
}

const SupervisorInstance* ModelPresentationFacts::taskInstance(const BacklogTask& task) const
{
    // The answer points into the model's snapshot: valid until it is replaced.
    const BacklogStore& backlog = m_model.backlog();
    return m_instances.of(m_model.snapshot(), backlog.tasks(), backlog.revision()).taskInstance(task);
}

bool ModelPresentationFacts::taskNeedsYou(const BacklogTask& task) const
{
    return m_trail.taskNeedsYou(task);
}

bool ModelPresentationFacts::trailPosted(const BacklogTask& task) const
{
    return m_trail.hasTrailEntry(task.id);
}

bool ModelPresentationFacts::hasReport(const BacklogTask& task) const
{
    return taskReportLocation(task).has_value();
}

std::optional<QString> ModelPresentationFacts::taskReportLocation(const BacklogTask& task) const
{
    const SupervisorPaths paths = DispatchEngine(m_model).core().paths();
    const std::optional<QString> known = m_records.reportPath(task.id);
    std::optional<QString> location =
        ReviewJudgement::taskReportLocation(task, known, paths.stateDir + QStringLiteral("/reports"), paths);
    // Remembered, so the next redraw looks at one file instead of the run folders.
    if (location && location != known)
        m_records.rememberReportPath(task.id, *location);
    return location;
}

std::optional<QString> ModelPresentationFacts::dependencyWaitText(const BacklogTask& task) const
{
    return m_model.backlog().dependencyWaitText(task);
}

bool ModelPresentationFacts::isHeld(const BacklogTask& task) const
{
    return m_model.backlog().isHeld(task);
}

std::optional<Project> ModelPresentationFacts::taskProject(const BacklogTask& task) const
{
    return projectOfTask(m_model.projects(), task);
}

std::optional<Project> ModelPresentationFacts::projectOfTask(const ProjectsStore& projects, const BacklogTask& task)
{
    if (task.projectID) {
        if (auto project = projects.project(*task.projectID))
            return project;
    }
    if (task.projectPath)
        return projects.projectAtPath(*task.projectPath);
    return std::nullopt;
}

DeliveryMode ModelPresentationFacts::taskDeliveryMode(const BacklogTask& task) const
{
    return TaskAcceptance::taskDeliveryMode(task, m_model.projects());
}

bool ModelPresentationFacts::acceptanceInFlight(const BacklogTask& task) const
{
    return m_inFlight && m_inFlight->contains(task.id);
}

} // namespace orvane
