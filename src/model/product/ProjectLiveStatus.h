#pragma once

#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/QueueState.h"

#include <QString>

#include <optional>

namespace orvane {

// What the engine is doing for one project, rebuilt by the projects store from every engine
// snapshot; never stored.
struct ProjectLiveStatus {
    // An engine instance works in the project, its watchdog is alive and it has no final result.
    bool supervised = false;
    // The worker phase of that instance; absent when no instance works in the project.
    std::optional<WorkerPhase> phase;
    std::optional<QString> branch;
    // The engine queue's pending entries for the project.
    int queuedCount = 0;
    // The instance ended with "needs-user", or the queue lists the project as needing the user.
    bool needsAttention = false;
    // The outcome of the project's first entry among the queue's finished entries.
    std::optional<QueueOutcome> lastOutcome;
    // False only when the project's instance lost its watchdog without a final result.
    bool healthy = true;

    bool operator==(const ProjectLiveStatus&) const = default;
};

} // namespace orvane
