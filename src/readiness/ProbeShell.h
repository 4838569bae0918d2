#pragma once

#include "engine/process/CommandResult.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>

class QObject;

namespace orvane {

// How the probes run their command lines: through the process runner with the login PATH,
// or, in tests, with the environment given here set over it. Main thread.
struct ProbeShell {
    std::map<QString, QString> extraEnv = {};

    void run(const QString& script, const QStringList& args, std::chrono::milliseconds limit, QObject* context,
             std::function<void(const CommandResult&)> done) const;
    // Where the login shell finds `program` ("command -v", 10 s), trimmed; "" when it finds
    // none, when the lookup cannot start or when it runs out of time.
    void commandPath(const QString& program, QObject* context, std::function<void(QString)> done) const;

    static constexpr std::chrono::milliseconds kLookupLimit{10'000};
};

} // namespace orvane
