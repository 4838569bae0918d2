#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// A tool server of a project that waits for the user's decision, as the engine reports it:
// its name and what it runs (the program with its arguments, or the address it is reached
// at; empty when the project's file names neither).
struct PendingToolServer {
    QString name;
    QString command;
    bool operator==(const PendingToolServer&) const = default;
};

inline QStringList toolServerNames(const QList<PendingToolServer>& servers)
{
    QStringList names;
    names.reserve(servers.size());
    for (const PendingToolServer& server : servers)
        names.append(server.name);
    return names;
}

} // namespace orvane
