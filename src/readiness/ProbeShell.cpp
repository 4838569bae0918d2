/*
 * Hands the probes' scripts to the process runner, turning the limit from milliseconds into
 * seconds, so 10,000 becomes 10.0.
 */
#include "readiness/ProbeShell.h"

#include "engine/process/ProcessRunner.h"

namespace orvane {

void ProbeShell::run(const QString& script, const QStringList& args, std::chrono::milliseconds limit, QObject* context,
                     std::function<void(const CommandResult&)> done) const
{
    ProcessRunner::run({.script = script,
                        .args = args,
                        .extraEnv = extraEnv,
                        .timeout = std::chrono::duration<double>(limit).count()},
                       context, std::move(done));
}

void ProbeShell::commandPath(const QString& program, QObject* context, std::function<void(QString)> done) const
{
    // The name travels as an argument, so it is not parsed as script. The "|| true" hides a failed
    // lookup's status; empty output alone means not found.
    run(QStringLiteral("command -v \"$1\" 2>/dev/null || true"), {program}, kLookupLimit, context,
        [done = std::move(done)](const CommandResult& result) { done(result.stdout.trimmed()); });
}

} // namespace orvane
