#include "engine/files/ClaudeConfigFolder.h"

#include <QDir>

namespace orvane {

QString ClaudeConfigFolder::path()
{
    return path(QDir::homePath());
}

QString ClaudeConfigFolder::path(const QString& homeFolder)
{
    const QString overridden = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return homeFolder + QStringLiteral("/.claude");
}

QString ClaudeConfigFolder::sessionsFolder(const QString& homeFolder)
{
    return path(homeFolder) + QStringLiteral("/sessions");
}

QString ClaudeConfigFolder::personalFile()
{
    const QString overridden = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    if (!overridden.isEmpty())
        return overridden + QStringLiteral("/.claude.json");
    return QDir::homePath() + QStringLiteral("/.claude.json");
}

} // namespace orvane
