#include "dispatch/diagnostics/ModelDiagnosticsServices.h"

#include "core/DispatchModel.h"
#include "core/EngineInstanceViews.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/WorkerTerminal.h"
#include "engine/client/WorkerSessions.h"
#include "model/common/Log.h"
#include "persistence/BacklogStore.h"

#include <QRegularExpression>

namespace orvane {

ModelDiagnosticsServices::ModelDiagnosticsServices(const DispatchModel& model)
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

bool ModelDiagnosticsServices::isSessionName(const QString& session)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    return name.match(session).hasMatch();
}

void ModelDiagnosticsServices::capturePane(const QString& session, int lines, QObject* context,
                                           std::function<void(const QString&)> done)
{
    if (!isSessionName(session)) {
        qCWarning(lcDispatch) << "not capturing a session with an unexpected name";
        // Answered through the event loop, as a capture would be: an empty pane.
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    WorkerSessions::capturePane(session, lines, context, std::move(done));
}

void ModelDiagnosticsServices::openWorkerTerminal(const QString& session)
{
    if (!isSessionName(session)) {
        qCWarning(lcDispatch) << "not attaching a terminal to a session with an unexpected name";
        return;
    }
    WorkerTerminal::open(session);
}

} // namespace orvane
