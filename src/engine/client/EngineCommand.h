#pragma once

#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace orvane {

// How one of the engine's scripts is started. The engine's path never becomes shell text:
// `prefix` names the script as "$1" and `program` travels as that first argument, so a
// folder with "$", a backtick or a quote in its name is only ever data. A caller's values
// follow as "$2", "$3", ... in the tail it appends.
struct EngineCommand {
    // `bash "$1"` for a script of the engine folder; `"$1"` for a command found on the login PATH.
    QString prefix;
    // The script's full path, or the bare command name.
    QString program;

    // prefix + " " + tail (just the prefix for an empty tail).
    [[nodiscard]] QString script(const QString& tail) const;
    // program, then the caller's values.
    [[nodiscard]] QStringList arguments(const QStringList& values = {}) const;
    // Both, for a run with the given time limit; the rest of the request is left at its defaults.
    [[nodiscard]] RunRequest request(const QString& tail, const QStringList& values, std::chrono::seconds timeout) const;

    bool operator==(const EngineCommand&) const = default;
};

} // namespace orvane
