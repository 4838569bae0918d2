#include "core/ReplaceableRunners.h"

#include "engine/client/CodexExec.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

ReplaceableRunners::ReplaceableRunners()
    : m_runCodexTurn(defaultCodexTurn())
    , m_automationCommand(defaultAutomationCommand())
{
}

ReplaceableRunners::RunCodexTurn ReplaceableRunners::defaultCodexTurn()
{
    return [](CodexTurnRequest request, QObject* context, CodexChatRunner::Done done) {
        // The turn writes the project: the engine notes its Claude Code settings around it.
        if (const std::optional<QString> engine = SupervisorPaths::engineRoot()) {
            const QString around = QDir(*engine).filePath(QStringLiteral("bin/claude-sources.sh"));
            if (QFileInfo(around).isFile())
                request.aroundTurn = around;
        }
        // Codex gets the user's settings as the engine gives them to its own turns.
        request.settingsReader = CodexExec::reader(SupervisorPaths::engineRoot()).value_or(QString());
        CodexChatRunner::runTurn(std::move(request), context, std::move(done));
    };
}

std::optional<QString> ReplaceableRunners::automationScript(const std::optional<QString>& engineRoot)
{
    if (!engineRoot)
        return std::nullopt;
    const QString path = QDir(*engineRoot).filePath(QStringLiteral("bin/worker-automation.sh"));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return std::nullopt;
    return path;
}

ReplaceableRunners::AutomationCommand ReplaceableRunners::defaultAutomationCommand()
{
    return [] { return automationScript(SupervisorPaths::engineRoot()); };
}

} // namespace orvane
