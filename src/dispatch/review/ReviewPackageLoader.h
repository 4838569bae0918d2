#pragma once

#include "engine/files/SupervisorPaths.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

namespace orvane {

class DispatchModel;

// Gathers the review package of a finished task from git, the engine's run folder and the
// report the worker left. Nothing is kept: every load reads disk and git as they are then.
class ReviewPackageLoader final {
public:
    // `pool` runs the loads (the global pool when null).
    explicit ReviewPackageLoader(const DispatchModel& model, QThreadPool* pool = nullptr);

    // None when the task has no project path. The load runs off the main thread; `done` runs
    // on `context`'s thread, never once `context` is gone. Main thread.
    void load(const BacklogTask& task, QObject* context, std::function<void(std::optional<ReviewPackage>)> done) const;

    // The same on the calling thread, with the engine's instances and state folder given: for
    // workers, tests and benchmarks, never the main thread.
    [[nodiscard]] static std::optional<ReviewPackage> loadNow(const BacklogTask& task,
                                                              const std::vector<SupervisorInstance>& instances,
                                                              const SupervisorPaths& paths);

    // The first instance whose project folder is the task's (canonical paths compared).
    [[nodiscard]] static const SupervisorInstance* instanceFor(const QString& projectPath,
                                                               const std::vector<SupervisorInstance>& instances);

private:
    const DispatchModel& m_model;
    QThreadPool* m_pool;
};

} // namespace orvane
