#include "settings/ToolCheck.h"

#include "engine/process/ProcessRunner.h"
#include "model/common/UiText.h"

namespace orvane {

const QStringList& ToolCheck::tools()
{
    static const QStringList names{QStringLiteral("corvathane"), QStringLiteral("pelquist"), QStringLiteral("tmux"),
                                   QStringLiteral("git"),        QStringLiteral("codex"),    QStringLiteral("claude")};
    return names;
}

QList<ToolStatus> ToolCheck::parse(const QString& output)
{
    QList<ToolStatus> found;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pieces = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            continue;
        found.append(ToolStatus{pieces.at(0), pieces.at(1) == QLatin1StringView("1")});
    }
    if (found.isEmpty()) {
        for (const QString& name : tools())
            found.append(ToolStatus{name, false});
    }
    return found;
}

RunRequest ToolCheck::checkRequest()
{
    return {.script = QString::fromLatin1(kScript), .args = tools(), .timeout = kCheckTimeout};
}

RunRequest ToolCheck::statusRequest()
{
    return {.script = QString::fromLatin1(kEngineStatusScript), .timeout = kStatusTimeout};
}

QString ToolCheck::statusText(const CommandResult& result)
{
    const QString output = result.combinedOutput();
    return output.isEmpty() ? uiText("No output (is the engine installed?)") : output;
}

void ToolCheck::run(QObject* context, std::function<void(const QList<ToolStatus>&)> done)
{
    ProcessRunner::run(checkRequest(), context,
                       [done = std::move(done)](const CommandResult& result) { done(parse(result.stdout)); });
}

void ToolCheck::engineStatus(QObject* context, std::function<void(const QString&)> done)
{
    ProcessRunner::run(statusRequest(), context,
                       [done = std::move(done)](const CommandResult& result) { done(statusText(result)); });
}

} // namespace orvane
