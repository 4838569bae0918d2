#pragma once

#include "foreman/session/ForemanLauncher.h"

#include <QProcessEnvironment>
#include <QString>

namespace orvane {

// Starts the foreman's Claude Code under bubblewrap, which runs `claude` in the fence of the
// product folder. No shell stands between them, so no start-up file changes the PATH or the
// environment the agent gets: an allow-list of the application's (no tokens of other
// services, no session bus or runtime folder reach the agent). The socket filter reaches
// bubblewrap on its own descriptor. Without bubblewrap, or without a profile or the socket
// filter written, nothing starts: the foreman never runs unfenced. Main thread only.
class SandboxedLauncher final : public ForemanLauncher {
public:
    // `pathValue` is the PATH the child gets ("/usr/bin:/bin" when empty).
    SandboxedLauncher(QString stateFolder, QString pathValue,
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    [[nodiscard]] std::unique_ptr<AgentProcess> launch(const QString& folder, const QStringList& claudeArguments) override;

    // The variables the agent may see, PATH replaced.
    [[nodiscard]] static QStringList allowedEnvironment(const QProcessEnvironment& environment, const QString& pathValue);
    // The PATH value of this process, or "/usr/bin:/bin".
    [[nodiscard]] static QString processPath();

private:
    QString m_stateFolder;
    QString m_pathValue;
    QProcessEnvironment m_environment;
};

} // namespace orvane
