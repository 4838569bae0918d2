/*
 * Finds out whether git or python3 is missing by running one shell lookup through ProcessRunner.
 * The asynchronous call wraps the blocking one in a background task and passes its answer to the
 * callback.
 */
#include "engine/process/DeveloperTools.h"

#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"

namespace orvane {

bool DeveloperTools::isShimTool(const QString& tool)
{
    return tool == QLatin1String("git") || tool == QLatin1String("python3");
}

bool DeveloperTools::needsCommandLineTools(const QString& tool, const QString& foundPath)
{
    Q_UNUSED(tool);
    Q_UNUSED(foundPath);
    return false;
}

bool DeveloperTools::commandNeedsCommandLineToolsNow(const QString& tool, const std::map<QString, QString>& extraEnv)
{
    if (!isShimTool(tool))
        return false;
    // The name travels as "$1", so the shell never parses it as code. With "|| true" a failed
    // lookup still exits normally, and only empty output marks a missing tool.
    const CommandResult result = ProcessRunner::runAndWait(RunRequest{
        .script = QStringLiteral("command -v \"$1\" 2>/dev/null || true"),
        .args = {tool},
        .extraEnv = extraEnv,
        .timeout = 10,
    });
    if (!result.launched || !result.endedBy.isExited())
        return false;
    return result.stdout.trimmed().isEmpty();
}

void DeveloperTools::commandNeedsCommandLineTools(const QString& tool, QObject* context, std::function<void(bool)> done)
{
    // No extra environment is passed on here, so this lookup uses the default empty map.
    runInBackground(nullptr, context, [tool] { return commandNeedsCommandLineToolsNow(tool); },
                    [done = std::move(done)](bool missing) {
                        if (done)
                            done(missing);
                    });
}

} // namespace orvane
