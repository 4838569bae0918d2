#pragma once

#include "engine/process/CommandResult.h"
#include "model/common/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace orvane {

// How the delivery script says it handled a message.
enum class RelayTier { Live, Resumed, Preparing, Queued, Conflict, None, Error };

template <>
struct EnumTraits<RelayTier> {
    static constexpr std::array table{
        EnumEntry<RelayTier>{RelayTier::Live, "live"},           EnumEntry<RelayTier>{RelayTier::Resumed, "resumed"},
        EnumEntry<RelayTier>{RelayTier::Preparing, "preparing"}, EnumEntry<RelayTier>{RelayTier::Queued, "queued"},
        EnumEntry<RelayTier>{RelayTier::Conflict, "conflict"},   EnumEntry<RelayTier>{RelayTier::None, "none"},
        EnumEntry<RelayTier>{RelayTier::Error, "error"},
    };
};

// What one run of the engine's delivery script ("worker-send.sh") says about a message: read
// from the run's output and exit status alone. Pure; any thread.
struct RelayResult {
    RelayTier tier = RelayTier::Error;
    // The session took the message and said so with exit status 0 (live and resumed only).
    bool confirmed = false;
    // Handed over, but the script could not tell whether the worker took it (exit status 2).
    bool uncertain = false;
    // The line shown to the user.
    QString message;
    // The message did not reach the worker: only an error result can be undelivered.
    bool undelivered = false;
    // A line "handshake-blocked=login".
    bool needsSignIn = false;
    // A line "resume-refused=transcript".
    bool conversationGone = false;
    // From the first acceptable "start-refused=tool:NAME" line.
    std::optional<QString> missingTool;
    // From a line "pipeline-refused=REASON": the chat's pipeline cannot run as it is, and
    // nothing was typed or queued.
    std::optional<QString> pipelineRefused;

    // `output` is the run's combined output (CommandResult::combinedOutput).
    [[nodiscard]] static RelayResult parse(const QString& output, int exitCode, bool launched, const CommandEnd& endedBy);
    [[nodiscard]] static RelayResult parse(const CommandResult& run);

    bool operator==(const RelayResult&) const = default;
};

} // namespace orvane
