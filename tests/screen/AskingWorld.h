#pragma once

// Both sides of a screen request folder: the engine's own agent tool (idir/capture, idir/ui)
// writes the request as a chat's session would, and the service answers it, proving the
// session against a real automation door's live secrets and spending from its run's budget.

#include "core/services/AutomationDoor.h"
#include "screen/AskingRuns.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <optional>

namespace orvane::test {

struct AskingWorld {
    QString state = makeTempDir(QStringLiteral("asking-world"));
    AutomationDoor door;
    QUuid chat = QUuid::createUuid();
    QString secret = door.sessionTokens().tokenFor(chat);
    // The run the chat's session works in.
    QString name = QStringLiteral("proj-0123456789ab");
    QString instance = state + QStringLiteral("/instances/") + name;
    // The instance each chat works in, by name.
    QHash<QUuid, QString> chatInstances{{chat, name}};

    AskingWorld() { QDir().mkpath(instance); }

    // Another chat, working in the instance `instanceName`; its secret.
    QString otherChat(const QString& instanceName, QUuid* id = nullptr)
    {
        const QUuid other = QUuid::createUuid();
        chatInstances.insert(other, instanceName);
        QDir().mkpath(state + QStringLiteral("/instances/") + instanceName);
        if (id)
            *id = other;
        return door.sessionTokens().tokenFor(other);
    }

    // As the application wires the screen doors: chats' and dispatched runs' secrets prove, a
    // run spends from the budgets it was dispatched with, a chat from its instance's runspec.
    AskingRuns::Wiring wiring()
    {
        AskingRuns::Wiring wiring;
        wiring.prover = [this](RequestProof::Refusals refusals, const QString& timeKey) {
            return door.prover(std::move(refusals), QDateTime::currentDateTimeUtc(), timeKey,
                               AutomationDoor::Askers::chatsAndRuns);
        };
        wiring.runOf = [this](const QString& asking) -> std::optional<AskingRuns::Run> {
            const QString instances = state + QStringLiteral("/instances/");
            if (const auto run = door.runSecrets().runOf(asking))
                return AskingRuns::Run{QStringLiteral("run ") + run->dispatchID, run->budgets, instances + run->instance};
            const auto chatID = door.sessionTokens().chatOf(asking);
            if (!chatID || !chatInstances.contains(*chatID))
                return std::nullopt;
            const QString folder = instances + chatInstances.value(*chatID);
            return AskingRuns::Run{folder, std::nullopt, folder};
        };
        return wiring;
    }

    // The run's limits, as the engine writes them when a task starts.
    void budgets(const QJsonObject& budgets)
    {
        writeFile(instance + QStringLiteral("/runspec.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("budgets"), budgets}}).toJson());
        writeFile(instance + QStringLiteral("/run-id"), "run-20270101-000000-abcdef01\n");
    }

    struct Ran {
        int code = -1;
        QString out;
        QString err;
    };
    // The engine's agent tool `tool`, run as the chat's session runs it: with its secret and
    // its run's name, less what `without` takes away, with what `with` sets. The service
    // answers meanwhile.
    Ran run(const QString& tool, const QStringList& arguments, const QStringList& without = {},
            const QList<std::pair<QString, QString>>& with = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), state);
        environment.insert(QStringLiteral("ORVANE_CHAT_TURN"), secret);
        environment.insert(QStringLiteral("CORVATHANE_INSTANCE"), name);
        environment.insert(QStringLiteral("SUPERVISOR_REQUEST_WAIT"), QStringLiteral("240"));
        // The service's heartbeat counts for an hour, so a slow machine does not age it between
        // two runs of a tool.
        environment.insert(QStringLiteral("SUPERVISOR_SERVICE_STALE"), QStringLiteral("3600"));
        for (const QString& gone : without)
            environment.remove(gone);
        for (const auto& [key, value] : with)
            environment.insert(key, value);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(state);
        process.start(QStringLiteral("/bin/bash"),
                      QStringList{qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine/idir/") + tool}
                          + arguments);
        Ran ran;
        if (!process.waitForStarted(30000))
            return ran;
        if (!waitFor("the agent tool", [&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(270)))
            process.kill();
        process.waitForFinished(30000);
        ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        ran.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        ran.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return ran;
    }
};

} // namespace orvane::test
