#pragma once

#include "agents/codex/CodexChatRunner.h"
#include "agents/codex/CodexTurnRequest.h"
#include "engine/files/SupervisorPaths.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// Two operations the chats' Codex turns perform, held as replaceable callables so another
// implementation can stand in without touching the turns: one Codex turn, and the lookup of
// the engine's automation script. Whoever wires the chats owns one and hands it to the turns
// at construction; tests hand in one with stand-ins. Main thread.
class ReplaceableRunners final {
public:
    // One Codex turn; `done` gets its outcome on `context`'s thread.
    using RunCodexTurn = std::function<void(CodexTurnRequest request, QObject* context, CodexChatRunner::Done done)>;
    // The full path of the engine's automation script, or none.
    using AutomationCommand = std::function<std::optional<QString>()>;

    ReplaceableRunners();

    [[nodiscard]] const RunCodexTurn& runCodexTurn() const { return m_runCodexTurn; }
    void setRunCodexTurn(RunCodexTurn run) { m_runCodexTurn = run ? std::move(run) : defaultCodexTurn(); }
    [[nodiscard]] const AutomationCommand& automationCommand() const { return m_automationCommand; }
    void setAutomationCommand(AutomationCommand lookup)
    {
        m_automationCommand = lookup ? std::move(lookup) : defaultAutomationCommand();
    }

    // A runner from the request, told to its `registerRunner` before anything runs, then run.
    [[nodiscard]] static RunCodexTurn defaultCodexTurn();
    // "bin/worker-automation.sh" of the engine folder when it is an executable file; looked
    // for afresh on every call.
    [[nodiscard]] static AutomationCommand defaultAutomationCommand();
    [[nodiscard]] static std::optional<QString> automationScript(const std::optional<QString>& engineRoot);

private:
    RunCodexTurn m_runCodexTurn;
    AutomationCommand m_automationCommand;
};

} // namespace orvane
