#include "dispatch/review/WorkerTerminal.h"

#include "platform/TerminalLauncher.h"

namespace orvane {

QStringList WorkerTerminal::attachCommand(const QString& sessionName)
{
    // "=" makes the target exact: a prefix of another session's name never matches.
    return {QStringLiteral("tmux"), QStringLiteral("attach"), QStringLiteral("-t"), u'=' + sessionName};
}

void WorkerTerminal::open(const QString& sessionName)
{
    (void)platform::TerminalLauncher::run(attachCommand(sessionName));
}

} // namespace orvane
