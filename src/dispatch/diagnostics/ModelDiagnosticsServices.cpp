#include "dispatch/diagnostics/ModelDiagnosticsServices.h"

#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/WorkerTerminal.h"
#include "engine/client/WorkerSessions.h"
#include "persistence/BacklogStore.h"

namespace orvane {

ModelDiagnosticsServices::ModelDiagnosticsServices(const AppModel& model)
    : m_model(model)
{
}

std::optional<QString> ModelDiagnosticsServices::workerSession(const BacklogTask& task) const
{
    // The caller's copy may be old (a sheet keeps the task it opened on): the run it is bound
    // to now is the backlog's.
    const BacklogTask current = m_model.backlog().task(task.id).value_or(task);
    const SupervisorInstance* instance =
        EngineInstanceViews(m_model.snapshot(), m_model.backlog().tasks()).taskInstance(current);
    // An instance without a session has no pane to show or attach to.
    if (!instance || instance->session.isEmpty())
        return std::nullopt;
    return instance->session;
}

void ModelDiagnosticsServices::loadReviewPackage(const BacklogTask& task, QObject* context,
                                                 std::function<void(std::optional<ReviewPackage>)> done)
{
    ReviewPackageLoader(m_model).load(task, context, std::move(done));
}

void ModelDiagnosticsServices::capturePane(const QString& session, int lines, QObject* context,
                                           std::function<void(const QString&)> done)
{
    WorkerSessions::capturePane(session, lines, context, std::move(done));
}

void ModelDiagnosticsServices::openWorkerTerminal(const QString& session)
{
    WorkerTerminal::open(session);
}

} // namespace orvane
