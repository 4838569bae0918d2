#pragma once

#include "engine/process/CommandResult.h"
#include "readiness/PreflightCheck.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>

class QObject;

namespace orvane {

// The live sign-in calls: one real one-word call of each agent's command line proves it
// answers with the user's account. Each call runs in a fresh private folder, removed when it
// ends, so nothing another user planted in a shared folder (hooks, CLAUDE.md, AGENTS.md)
// reaches the agent. Main thread.
class SignInProbes final {
public:
    struct Call {
        // Set over the environment of the call (tests put their fake PATH here).
        std::map<QString, QString> extraEnv = {};
        std::chrono::milliseconds limit{0};
    };
    static constexpr std::chrono::milliseconds kClaudeLimit{45'000};
    static constexpr std::chrono::milliseconds kCodexLimit{90'000};

    // "claude-auth" / "codex-auth", ready or missing; `done` runs on `context`'s thread.
    static void claude(const Call& call, QObject* context, std::function<void(PreflightCheck)> done);
    static void codex(const Call& call, QObject* context, std::function<void(PreflightCheck)> done);

    // The verdicts on a finished call. Claude is ready only when its whole answer is "ok"
    // (any capitals, trailing punctuation aside): an error that merely holds the letters,
    // such as an expired token's "… · Please run /login", is no answer. Codex is ready on
    // any answer with exit status 0.
    [[nodiscard]] static PreflightCheck claudeVerdict(const CommandResult& result);
    [[nodiscard]] static PreflightCheck codexVerdict(const CommandResult& result);

    static constexpr int kEvidenceLength = 200;
};

} // namespace orvane
