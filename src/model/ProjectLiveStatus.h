#pragma once

#include "model/EngineInstance.h"
#include "model/QueueState.h"

#include <QString>

#include <optional>

namespace orvane {

// What the engine does in one project right now, rebuilt from every engine snapshot and
// never stored.
struct ProjectLiveStatus {
    bool supervised = false;               // an instance works there, watchdog alive, no final result
    std::optional<WorkerPhase> phase;      // of that instance
    std::optional<QString> branch;         // the instance's branch
    int queuedCount = 0;                   // pending queue entries for the folder
    bool needsAttention = false;           // waits for the user
    std::optional<QueueOutcome> lastOutcome; // of the folder's newest finished queue entry
    bool healthy = true;                   // false only when the watchdog is gone without a result

    bool operator==(const ProjectLiveStatus&) const = default;
};

} // namespace orvane
