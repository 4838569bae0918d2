#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What an unattended worker will have: the tool servers Claude Code has configured, with their
// state, and the command-line tools found on the login PATH, with the time of the check.
// Stored as "worker-environment.json" in the engine state folder.
struct WorkerEnvironment {
    struct Server {
        QString name;
        QString status; // "connected", "needs_auth" or "failed"
        bool operator==(const Server&) const = default;
    };

    std::vector<Server> servers; // in the order Claude Code listed them
    QStringList tools;           // the probed names that were found, in probing order
    std::optional<QDateTime> checkedAt;

    // "servers" and "tools" are required; "checkedAt" is a number of seconds since 2001-01-01
    // UTC. A value of the wrong type anywhere fails the whole file.
    [[nodiscard]] static std::optional<WorkerEnvironment> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    // The servers of Claude Code's server listing ("claude mcp list", one line a server:
    // "name: command or address - ✓ Connected"): the name before the first colon, the state
    // from the status after the last " - " (or after the colon when there is none): a leading
    // mark (✔ or ✓ connected, ✘ or ✗ failed, ! or ⚠ needs_auth) or status words ("Connected",
    // "Failed to connect", "Needs authentication"), else a check or cross mark anywhere in
    // it. A "!" inside an address or a message is no mark. Other lines are skipped.
    [[nodiscard]] static std::vector<Server> parseServerList(const QString& output);
    // The tools a worker's PATH is probed for, in this order.
    [[nodiscard]] static QStringList probedTools();

    // The connected servers' names in code-point order.
    [[nodiscard]] QStringList availableServers() const;
    // The servers that are not connected, in listing order.
    [[nodiscard]] std::vector<Server> unusableServers() const;
    // What the foreman's planning prompt is told of the run's reach; empty when nothing is
    // known.
    [[nodiscard]] QString promptBlock() const;

    bool operator==(const WorkerEnvironment&) const = default;
};

} // namespace orvane
