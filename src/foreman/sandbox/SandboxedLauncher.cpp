/*
 * Builds the fenced command line for one agent process and starts it. launch finds both programs
 * on the stored PATH, has ForemanSandbox write its files into the state folder, and hands
 * AgentProcess the bubblewrap program with its arguments, the claude command and a filtered
 * environment. The steps run from lookups to file writes to the start, and one that fails logs a
 * warning or just returns null, so the caller gets either a started process or nothing.
 */
#include "foreman/sandbox/SandboxedLauncher.h"

#include "foreman/live/AgentProcess.h"
#include "foreman/sandbox/ForemanSandbox.h"
#include "model/common/Log.h"

#include <QStandardPaths>

namespace orvane {

// The emptiness test runs before the move in the same expression, so the argument is still intact
// when it is read. An empty PATH would leave both program lookups in launch with nothing to
// search.
SandboxedLauncher::SandboxedLauncher(QString stateFolder, QString pathValue, QProcessEnvironment environment)
    : m_stateFolder(std::move(stateFolder))
    , m_pathValue(pathValue.isEmpty() ? QStringLiteral("/usr/bin:/bin") : std::move(pathValue))
    , m_environment(std::move(environment))
{
}

// An unset variable reads as an empty string, so unset and empty both take the fallback.
QString SandboxedLauncher::processPath()
{
    const QString path = qEnvironmentVariable("PATH");
    return path.isEmpty() ? QStringLiteral("/usr/bin:/bin") : path;
}

QStringList SandboxedLauncher::allowedEnvironment(const QProcessEnvironment& environment, const QString& pathValue)
{
    // Names are compared with case, which is why the proxy variables stand here in both spellings.
    static const QStringList kNames{
        QStringLiteral("HOME"),        QStringLiteral("LANG"),         QStringLiteral("LANGUAGE"),
        QStringLiteral("USER"),        QStringLiteral("LOGNAME"),      QStringLiteral("SHELL"),
        QStringLiteral("TERM"),        QStringLiteral("TZ"),           QStringLiteral("CLAUDE_CONFIG_DIR"),
        QStringLiteral("HTTPS_PROXY"), QStringLiteral("https_proxy"),  QStringLiteral("HTTP_PROXY"),
        QStringLiteral("http_proxy"),  QStringLiteral("NO_PROXY"),     QStringLiteral("no_proxy"),
        QStringLiteral("NODE_EXTRA_CA_CERTS"), QStringLiteral("SSL_CERT_FILE"), QStringLiteral("SSL_CERT_DIR"),
        // Claude Code's own switches.
        QStringLiteral("DISABLE_AUTOUPDATER"), QStringLiteral("DISABLE_TELEMETRY"), QStringLiteral("DISABLE_ERROR_REPORTING"),
        QStringLiteral("DISABLE_BUG_COMMAND"), QStringLiteral("DISABLE_NON_ESSENTIAL_MODEL_CALLS"),
    };
    // Claude Code's own sign-in and service: a user who signs in with a key has no other one,
    // and without it every foreman answer is "Not logged in". Other services' tokens stay out.
    const auto claudeCodes = [](const QString& name) {
        // Whole prefixes pass here, so a new switch of these two families needs no entry in the
        // list above.
        return name.startsWith(QStringLiteral("ANTHROPIC_")) || name.startsWith(QStringLiteral("CLAUDE_CODE_"));
    };
    // PATH is not among the allowed names, so the environment's own value is skipped in the loop
    // and the result holds this one alone. For example LC_ALL and XDG_CONFIG_HOME are copied,
    // while DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR are left out.
    QStringList out{QStringLiteral("PATH=") + pathValue};
    for (const QString& name : environment.keys()) {
        // The runtime folder is hidden in the fence: naming it would only send a program
        // looking for the session bus there.
        const bool allowed = kNames.contains(name) || name.startsWith(QStringLiteral("LC_"))
                             || (name.startsWith(QStringLiteral("XDG_")) && name != QStringLiteral("XDG_RUNTIME_DIR"))
                             || claudeCodes(name);
        if (allowed)
            out << name + u'=' + environment.value(name);
    }
    return out;
}

std::unique_ptr<AgentProcess> SandboxedLauncher::launch(const QString& folder, const QStringList& claudeArguments)
{
    const std::optional<QString> bwrap = ForemanSandbox::bubblewrap(m_pathValue);
    if (!bwrap) {
        qCWarning(lcLifecycle) << "foreman: no bubblewrap on the PATH, the foreman is not started";
        return nullptr;
    }
    // Searched on the same PATH the child gets, not on this process's. The path found is used
    // twice below: for the binds of the fence and as the command run inside it, and the two must
    // agree.
    const QString claude =
        QStandardPaths::findExecutable(QStringLiteral("claude"), m_pathValue.split(u':', Qt::SkipEmptyParts));
    if (claude.isEmpty()) {
        qCWarning(lcLifecycle) << "foreman: no claude on the PATH";
        return nullptr;
    }
    // Built from the stored environment, so the fence opens the same configuration folder that
    // CLAUDE_CONFIG_DIR names to the child.
    const ForemanSandbox::Paths paths = ForemanSandbox::pathsFor(folder, m_environment);
    if (!ForemanSandbox::writeProfile(paths, m_stateFolder)) {
        qCWarning(lcLifecycle) << "foreman: the sandbox profile could not be written";
        return nullptr;
    }
    ForemanSandbox::makeClaudeStorage(paths);
    AgentProcess::Launch launch;
    launch.program = *bwrap;
    // The sandbox arguments end with "--", so what follows is the command: first the program, then
    // its own arguments.
    launch.arguments = ForemanSandbox::bubblewrapArguments(paths, claude) + QStringList{claude} + claudeArguments;
    // bubblewrap reads the socket filter from the descriptor its arguments name.
    if (!ForemanSandbox::socketFilter().isEmpty()) {
        // With an empty program this block is skipped and no descriptor is passed. A program that
        // exists but cannot be written ends the launch.
        const std::optional<QString> filter = ForemanSandbox::writeSocketFilter(m_stateFolder);
        if (!filter) {
            qCWarning(lcLifecycle) << "foreman: the socket filter could not be written";
            return nullptr;
        }
        launch.readFiles.append({ForemanSandbox::kFilterDescriptor, *filter});
    }
    launch.workingFolder = folder;
    launch.environment = allowedEnvironment(m_environment, m_pathValue);
    auto process = std::make_unique<AgentProcess>();
    if (!process->start(launch))
        return nullptr;
    return process;
}

} // namespace orvane
