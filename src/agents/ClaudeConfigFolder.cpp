#include "agents/ClaudeConfigFolder.h"

#include <QDir>

namespace orvane {

QString ClaudeConfigFolder::path()
{
    const QString overridden = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::homePath() + QStringLiteral("/.claude");
}

} // namespace orvane
