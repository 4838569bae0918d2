#pragma once

// The real Claude Code and Codex, and the project's model service they talk to, for the tests
// of any area that drive them.
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace orvane::test {

// The folder of the real Claude Code and Codex, or none when they cannot be had. The suite
// installs them once before the tests that drive them ("realagents.install"); this only looks.
inline std::optional<QString> realAgentsFolder()
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    environment.insert(QStringLiteral("ORVANE_REAL_AGENTS_NO_INSTALL"), QStringLiteral("1"));
    install.setProcessEnvironment(environment);
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/scripts/install-real-agents.sh"), {});
    if (!install.waitForFinished(60 * 1000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(install.readAllStandardOutput()).trimmed();
}

// The project's own model service (tests/realagents/model_service.py) on a loopback port of
// its own, ended with the object.
class RealModelService final {
public:
    explicit RealModelService(const QString& folder)
        : m_folder(folder)
    {
        m_process.start(QStringLiteral("python3"),
                        {qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/realagents/model_service.py"),
                         folder + QStringLiteral("/port"), requests()});
    }
    ~RealModelService() { end(); }
    RealModelService(const RealModelService&) = delete;
    RealModelService& operator=(const RealModelService&) = delete;

    // Ends the service now, before the object goes (a test that counts its children).
    void end()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    [[nodiscard]] bool listens() const { return !port().isEmpty(); }
    [[nodiscard]] QString port() const { return QString::fromUtf8(readFile(m_folder + QStringLiteral("/port"))).trimmed(); }
    [[nodiscard]] QString requests() const { return m_folder + QStringLiteral("/requests.jsonl"); }

private:
    QString m_folder;
    QProcess m_process;
};

} // namespace orvane::test
