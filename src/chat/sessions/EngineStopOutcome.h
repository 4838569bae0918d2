#pragma once

#include <QString>

namespace orvane {

// How stopping an engine run and waiting for it ended.
struct EngineStopOutcome {
    enum class Kind {
        Stopped,          // no instance of the folder left, and the session (when named) gone
        StillRegistered,  // an instance of the folder is still listed after the wait
        SessionStillOpen, // no instance listed, but the session may still run
        Failed,           // the engine's stop command failed; `message` says how
    };
    Kind kind = Kind::Stopped;
    QString message;
    bool operator==(const EngineStopOutcome&) const = default;
};

} // namespace orvane
