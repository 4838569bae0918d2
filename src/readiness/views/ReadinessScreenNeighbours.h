#pragma once

#include "readiness/ReadinessRunner.h"
#include "readiness/ReadinessScreenRules.h"

#include <QString>
#include <QStringList>

namespace orvane {

// What the readiness screen asks of the model: the re-checks and the operations its fix
// controls start. Each operation posts its own notice; the screen does not wait for them.
class ReadinessScreenNeighbours {
public:
    enum class Force { No, Yes };

    virtual ~ReadinessScreenNeighbours() = default;
    virtual void refreshReadiness(Force force, UseMemory useMemory) = 0;
    [[nodiscard]] virtual ReadinessScreenRules::EngineWork engineWork() const = 0;
    // Marks the folders trusted for Claude Code and checks again.
    virtual void trustFolders(const QStringList& folders) = 0;
    // Answers Claude Code's first-run questions and checks again.
    virtual void finishClaudeSetup() = 0;
    virtual void installEngine() = 0;
    virtual void stopWorkAndInstallEngine() = 0;
    virtual void installPackages(const QStringList& packages) = 0;
    virtual void runInTerminal(const QStringList& command) = 0;
    virtual void revealInFiles(const QString& path) = 0;
};

} // namespace orvane
