#include "engine/client/ToolServers.h"

#include "engine/client/DeliverLater.h"
#include "engine/files/SupervisorPaths.h"

#include <QFileInfo>

namespace orvane {

RunRequest ToolServers::mcpListRequest(const QString& scriptPath, Listing listing)
{
    const bool fast = listing == Listing::Fast;
    // The script's error output is thrown away by the command text itself. The listing probes
    // every server, which can start programs of its own: it runs in a process group of its own
    // so the time-out ends all of them, not only the shell.
    RunRequest request;
    request.script = fast ? QStringLiteral("bash \"$1\" list --json --fast --timeout=45 2>/dev/null")
                          : QStringLiteral("bash \"$1\" list --json --timeout=45 2>/dev/null");
    request.args = {scriptPath};
    request.timeout = double((fast ? kFastLimit : kLimit).count());
    request.processTree = ProcessTree::Isolated;
    return request;
}

void ToolServers::mcpInventory(Listing listing, QObject* context, std::function<void(const MCPInventory&)> done) const
{
    const auto root = SupervisorPaths::engineRoot();
    const QString script = root ? *root + QStringLiteral("/bin/mcp.sh") : QString();
    if (!root || !QFileInfo::exists(script)) {
        deliverLater(context, [done = std::move(done)] { done(MCPInventory::empty()); });
        return;
    }
    // Only standard output is read: the exit status does not matter when the answer reads.
    const bool fast = listing == Listing::Fast;
    ProcessRunner::run(mcpListRequest(script, listing), context, [fast, done = std::move(done)](const CommandResult& result) {
        done(MCPInventory::fromAnswer(result.stdout, fast));
    });
}

} // namespace orvane
