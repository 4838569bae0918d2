#pragma once

namespace orvane {

class ChatModel;
class EngineSkills;
class EngineWorkers;
class OneShotAgents;

// The parts of the engine client the products area calls, taken from the model's view of it.
// The one place of the area that sees the whole client. Main thread only.
[[nodiscard]] EngineSkills& engineSkills(const ChatModel& model);
[[nodiscard]] EngineWorkers& engineWorkers(const ChatModel& model);
[[nodiscard]] OneShotAgents& oneShotAgents(const ChatModel& model);

} // namespace orvane
