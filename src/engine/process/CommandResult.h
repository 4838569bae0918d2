#pragma once

#include <QString>

#include <variant>

namespace orvane {

// Why a command line ended. Two values are equal when case and seconds are equal.
struct CommandEnd {
    // The idle budget elapsed without output on either stream and the runner asked the child to end.
    struct WentQuiet {
        double idle = 0;
        bool operator==(const WentQuiet&) const = default;
    };
    // The hard time-out elapsed and the runner asked the child to end.
    struct HitCeiling {
        double after = 0;
        bool operator==(const HitCeiling&) const = default;
    };
    // The child ended on its own.
    struct Exited {
        bool operator==(const Exited&) const = default;
    };
    // The child failed to start.
    struct NeverStarted {
        bool operator==(const NeverStarted&) const = default;
    };

    std::variant<Exited, WentQuiet, HitCeiling, NeverStarted> value;

    [[nodiscard]] static CommandEnd exited() { return {Exited{}}; }
    [[nodiscard]] static CommandEnd neverStarted() { return {NeverStarted{}}; }
    [[nodiscard]] static CommandEnd wentQuiet(double idle) { return {WentQuiet{idle}}; }
    [[nodiscard]] static CommandEnd hitCeiling(double after) { return {HitCeiling{after}}; }

    [[nodiscard]] bool isExited() const { return std::holds_alternative<Exited>(value); }
    [[nodiscard]] bool isNeverStarted() const { return std::holds_alternative<NeverStarted>(value); }
    [[nodiscard]] bool isWentQuiet() const { return std::holds_alternative<WentQuiet>(value); }
    [[nodiscard]] bool isHitCeiling() const { return std::holds_alternative<HitCeiling>(value); }

    // "exited", "neverStarted", "wentQuiet(0.5)", "hitCeiling(2)": for logs and test output.
    [[nodiscard]] QString description() const;

    bool operator==(const CommandEnd&) const = default;
};

// What every caller of the process runner receives: exactly one per run, never an error.
struct CommandResult {
    // Standard output decoded as UTF-8 (invalid sequences become U+FFFD), trailing line ends removed.
    QString stdout;
    // The same for standard error; the two streams are never merged by the runner.
    QString stderr;
    // The shell's exit status; the signal number when a signal ended it; -1 when it never started.
    int exitCode = -1;
    // False only when the child failed to start.
    bool launched = false;
    CommandEnd endedBy;
    // True only when the engine gate turned the command away before it started: told by this
    // flag, not by the refusal's text, which follows the interface language.
    bool refusedByGate = false;

    // Both outputs for display: one alone when the other is empty, else stdout, a line feed, stderr.
    [[nodiscard]] QString combinedOutput() const;

    bool operator==(const CommandResult&) const = default;
};

} // namespace orvane
