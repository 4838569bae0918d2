#pragma once

#include "readiness/PreflightCheck.h"

#include <QString>

namespace orvane {

// Why a command-line program failed a probe, told from its exit status and what it printed.
enum class ProbeFailure {
    // The shell found no such command.
    NotOnPath,
    // The launcher on PATH is there, the program it starts is gone.
    ExecutableMissing,
    // The program was built for another processor.
    WrongArchitecture,
    // The system refused to run it (kept for the messages macOS prints; Linux prints none).
    BlockedBySystem,
    // The program ran and said the account is the problem.
    NotSignedIn,
    Unknown,
};

// The failure texts and fixes of the two agents' sign-in checks. Pure; any thread.
class ProbeFailures final {
public:
    // The first rule that holds: exit 127 or "command not found", the system's refusal, the
    // wrong processor, a launcher whose program is gone ("spawn" and "enoent"), one of the
    // sign-in phrases, else unknown. Capitals are ignored.
    [[nodiscard]] static ProbeFailure classify(int exitCode, const QString& output);
    // Whether the output names the account as the problem (the sign-in phrases alone).
    [[nodiscard]] static bool mentionsSignIn(const QString& output);
    // Claude Code's one-line request to sign in again ("… · Please run /login").
    [[nodiscard]] static bool isLoginPrompt(const QString& text);

    // The missing "claude-auth" or "codex-auth" check for a cause, with `evidence` as given.
    [[nodiscard]] static PreflightCheck claudeFailureCheck(ProbeFailure failure, const QString& evidence);
    [[nodiscard]] static PreflightCheck codexFailureCheck(ProbeFailure failure, const QString& evidence);
};

} // namespace orvane
