#pragma once

#include "foreman/live/AgentProcess.h"
#include "foreman/session/ForemanLauncher.h"
#include "foreman/session/ForemanSession.h"

#include "support/TestSupport.h"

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

inline const ForemanKey kKey{QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
                             QUuid::fromString(QStringLiteral("{66666666-7777-8888-9999-AAAAAAAAAAAA}"))};
inline const QStringList kTools{QStringLiteral("Read"), QStringLiteral("Grep"), QStringLiteral("Glob")};

} // namespace orvane::test
