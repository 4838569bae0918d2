/*
 * Reaches the engine through the model's client, asked afresh on each call, and loads review
 * packages in the background.
 */
#include "foreman/ForemanEngine.h"

#include "core/ForemanModel.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "engine/client/SupervisorClient.h"
#include "engine/process/Background.h"

#include <QThreadPool>

namespace orvane {

ForemanEngine::ForemanEngine(const ForemanModel& model)
    : m_model(model)
{
}

EngineCommands& ForemanEngine::commands() const
{
    return m_model.client().commands();
}

EngineWorkers& ForemanEngine::workers() const
{
    return m_model.client().workers();
}

OneShotAgents& ForemanEngine::oneShot() const
{
    return m_model.client().oneShot();
}

void ForemanEngine::loadReviewPackage(const BacklogTask& task, QObject* context,
                                      std::function<void(std::optional<ReviewPackage>)> done) const
{
    // Here `done` runs at once, before this method returns and on the caller's thread, so callers
    // must be ready for both orders.
    if (!task.projectPath) {
        done(std::nullopt);
        return;
    }
    // The task, instances and paths are copied into the job before it starts, so the pool thread
    // never touches the model.
    runInBackground(
        QThreadPool::globalInstance(), context,
        [task, instances = m_model.snapshot().instances, paths = m_model.client().paths()] {
            return ReviewPackageLoader::loadNow(task, instances, paths);
        },
        std::move(done));
}

} // namespace orvane
