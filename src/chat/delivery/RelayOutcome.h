#pragma once

#include "engine/files/RelayResult.h"

#include <QString>

#include <optional>

namespace orvane {

// What one answer of the engine's worker-send means for the message and the chat: the
// entry's mark, the notice, and what follows. Pure; any thread.
struct RelayOutcome {
    enum class Mark { Taken, Queued, Failed };
    // After the relay: look for the session's instance and store its binding, then refresh;
    // or only refresh; or nothing.
    enum class Follow { InstanceThenRefresh, Refresh, Nothing };

    Mark mark = Mark::Failed;
    Follow follow = Follow::Nothing;
    // The entry goes into the confirmed deliveries.
    bool confirmed = false;
    // The chat's current error is cleared.
    bool clearError = false;
    // A notice (already looked up) with its key and repair mode.
    std::optional<QString> notice;
    std::optional<QString> key;
    int mode = 2;
    // A refusal marker line for the start markers to act on instead of a notice.
    std::optional<QString> markerLine;
    // The chat's pipeline cannot run as it is: the refusal in the picker's words, shown
    // instead of a notice; the message stays unsent and nothing is repaired.
    std::optional<QString> pipelineRefusal;

    // Whether the binding the message went to has a Claude session id.
    enum class Session { None, Known };
    [[nodiscard]] static RelayOutcome of(const RelayResult& result, Session session);

    bool operator==(const RelayOutcome&) const = default;
};

} // namespace orvane
