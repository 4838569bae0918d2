#pragma once

#include "model/work/Evidence.h"

#include <QString>

#include <variant>

namespace orvane {

struct CommandResult;

// The engine's answer to a check of another folder a run changed (its verify-elsewhere).
struct ElsewhereEvidence {
    // The evidence the engine wrote for the other folder.
    struct Found {
        Evidence evidence;
        bool operator==(const Found&) const = default;
    };
    // The engine has no such run, or the run has ended.
    struct NoRun {
        bool operator==(const NoRun&) const = default;
    };
    // The run exists, but its record does not name that folder.
    struct NotInRun {
        bool operator==(const NotInRun&) const = default;
    };
    // Nothing usable: a failed command, no output line, an unreadable file or record.
    struct NoResult {
        bool operator==(const NoResult&) const = default;
    };

    std::variant<Found, NoRun, NotInRun, NoResult> value = NoResult{};

    // The command's answer. The markers "not-in-run", "no-run" and "run-ended" (each in double
    // quotes, anywhere in the output) win over the exit code. Otherwise, after a clean exit, the
    // last output line names the evidence file; it is read only when it is a regular file of at
    // most kMaxEvidenceBytes whose real location lies inside the engine state folder `stateDir`:
    // the path comes from the engine's output and must not lead the application elsewhere.
    [[nodiscard]] static ElsewhereEvidence fromResult(const CommandResult& result, const QString& stateDir);

    static constexpr qint64 kMaxEvidenceBytes = 8 * 1024 * 1024;

    bool operator==(const ElsewhereEvidence&) const = default;
};

} // namespace orvane
