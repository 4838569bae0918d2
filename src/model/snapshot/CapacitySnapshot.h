#pragma once

#include "model/snapshot/UsageSnapshot.h"

namespace orvane {

// The usage of both agents as read in one refresh of the engine's state.
struct CapacitySnapshot {
    UsageSnapshot claude = UsageSnapshot::absent();
    UsageSnapshot codex = UsageSnapshot::absent();

    bool operator==(const CapacitySnapshot&) const = default;
};

} // namespace orvane
