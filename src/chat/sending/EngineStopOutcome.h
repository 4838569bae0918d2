#pragma once

#include <QString>

namespace orvane {

// How stopping an engine run and waiting for it to go ended.
struct EngineStopOutcome {
    enum class Kind { Stopped, StillRegistered, SessionStillOpen, Failed };

    Kind kind = Kind::Stopped;
    QString message; // Failed: what the stop command said, may be empty

    bool operator==(const EngineStopOutcome&) const = default;
};

} // namespace orvane
