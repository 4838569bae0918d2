/*
 * Hands out parts of the engine client by asking the model on every call, so nothing is cached
 * here and the model must outlive this object.
 */
#include "dispatch/DispatchEngine.h"

#include "core/DispatchModel.h"
#include "engine/client/SupervisorClient.h"

namespace orvane {

DispatchEngine::DispatchEngine(const DispatchModel& model)
    : m_model(model)
{
}

ClientCore& DispatchEngine::core() const
{
    return m_model.client();
}

EngineCommands& DispatchEngine::commands() const
{
    return m_model.client().commands();
}

EngineReview& DispatchEngine::review() const
{
    return m_model.client().review();
}

SnapshotReader& DispatchEngine::snapshotReader() const
{
    return m_model.client().snapshot();
}

} // namespace orvane
