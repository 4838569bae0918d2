#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace orvane {

class AgentProcess;

// Starts the foreman's Claude Code process for a folder: a started process, or none when
// it cannot run (no sandbox, no profile, a failed start). Main thread only.
class ForemanLauncher {
public:
    virtual ~ForemanLauncher() = default;
    [[nodiscard]] virtual std::unique_ptr<AgentProcess> launch(const QString& folder, const QStringList& claudeArguments) = 0;
};

} // namespace orvane
