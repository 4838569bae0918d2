/*
 * Each function goes through the model's client and returns a reference to one of its parts,
 * creating nothing itself.
 */
#include "products/EngineParts.h"

#include "core/ChatModel.h"
#include "engine/client/SupervisorClient.h"

namespace orvane {

EngineSkills& engineSkills(const ChatModel& model)
{
    return model.client().skills();
}

EngineWorkers& engineWorkers(const ChatModel& model)
{
    return model.client().workers();
}

OneShotAgents& oneShotAgents(const ChatModel& model)
{
    return model.client().oneShot();
}

} // namespace orvane
