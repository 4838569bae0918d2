#pragma once

#include "foreman/live/AgentProcess.h"
#include "foreman/session/ForemanLauncher.h"
#include "foreman/session/ForemanSession.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcessEnvironment>

#include <map>
#include <vector>

namespace orvane::test {

// Starts the fake claude straight away, unfenced, with the test's own variables: for the
// session's own rules, which do not depend on the fence.
class DirectLauncher final : public ForemanLauncher {
public:
    std::unique_ptr<AgentProcess> launch(const QString& folder, const QStringList& claudeArguments) override
    {
        launches.push_back(claudeArguments);
        if (refuse)
            return nullptr;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        auto process = std::make_unique<AgentProcess>();
        if (!process->start({fixturesBin() + QStringLiteral("/claude"), claudeArguments, folder, environment.toStringList()}))
            return nullptr;
        processes.emplace_back(process.get());
        return process;
    }

    bool refuse = false;
    std::map<QString, QString> variables;
    std::vector<QStringList> launches;
    // Each started process, for as long as it lives.
    std::vector<QPointer<AgentProcess>> processes;
};

// Every update a session published, in order.
struct UpdateLog {
    std::vector<ForemanUpdate> updates;

    void follow(ForemanSession& session)
    {
        QObject::connect(&session, &ForemanSession::updated, &session,
                         [this](const ForemanKey&, const ForemanUpdate& update) { updates.push_back(update); });
    }
    [[nodiscard]] std::vector<ForemanUpdate> of(ForemanUpdate::Kind kind) const
    {
        std::vector<ForemanUpdate> out;
        for (const ForemanUpdate& update : updates) {
            if (update.kind == kind)
                out.push_back(update);
        }
        return out;
    }
    [[nodiscard]] qsizetype count(ForemanUpdate::Kind kind) const { return static_cast<qsizetype>(of(kind).size()); }
};

// A clock the test moves.
struct ManualClock {
    QDateTime now = kNow;
    [[nodiscard]] Clock clock()
    {
        return [this] { return now; };
    }
};

// A folder for the PATH whose `claude` is a link into an install folder of the test's own, as
// an installed Claude Code is: the fake claude (or `program`, when given) with its conversation
// helper beside it. The fence shows that install and nothing of where the sources or the build
// lie, so a fenced test never depends on where the checkout is.
inline QString installedClaudeBin(const QByteArray& program = {})
{
    const QString root = makeTempDir(QStringLiteral("claude-install"));
    QDir().mkpath(root + QStringLiteral("/lib"));
    QDir().mkpath(root + QStringLiteral("/bin"));
    const QString installed = root + QStringLiteral("/lib/claude");
    writeFile(installed, program.isEmpty() ? readFile(fixturesBin() + QStringLiteral("/claude")) : program);
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/foreman/fixtures/claude-conversation.py"),
                root + QStringLiteral("/lib/claude-conversation.py"));
    QFile::link(QStringLiteral("../lib/claude"), root + QStringLiteral("/bin/claude"));
    return root + QStringLiteral("/bin");
}

inline const ForemanKey kKey{QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
                             QUuid::fromString(QStringLiteral("{66666666-7777-8888-9999-AAAAAAAAAAAA}"))};
inline const QStringList kTools{QStringLiteral("Read"), QStringLiteral("Grep"), QStringLiteral("Glob")};

} // namespace orvane::test
