#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class EngineCommands;
class EngineWorkers;
class ForemanModel;
class OneShotAgents;

// The engine as the foreman meets it: the one file of the foreman that reaches the engine
// client, over the foreman's view of the model. Main thread.
class ForemanEngine final {
public:
    explicit ForemanEngine(const ForemanModel& model);

    [[nodiscard]] EngineCommands& commands() const;
    [[nodiscard]] EngineWorkers& workers() const;
    [[nodiscard]] OneShotAgents& oneShot() const;

    // The finished task's review package from git, the engine's run folder and the worker's
    // report, as the review loads it: none when the task has no project path. The load runs
    // on the global pool; `done` on `context`'s thread, never once `context` is gone.
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) const;

private:
    const ForemanModel& m_model;
};

} // namespace orvane
