/*
 * Renders a finished command as text: why it ended as a short tag, and its two outputs as one
 * string.
 */
#include "engine/process/CommandResult.h"

namespace orvane {

QString CommandEnd::description() const
{
    struct Describe {
        QString operator()(const Exited&) const { return QStringLiteral("exited"); }
        QString operator()(const NeverStarted&) const { return QStringLiteral("neverStarted"); }
        QString operator()(const WentQuiet& e) const { return QStringLiteral("wentQuiet(%1)").arg(e.idle); }
        QString operator()(const HitCeiling& e) const { return QStringLiteral("hitCeiling(%1)").arg(e.after); }
    };
    // std::visit needs an overload for each alternative, so a new case does not compile until
    // Describe handles it.
    return std::visit(Describe{}, value);
}

QString CommandResult::combinedOutput() const
{
    // When both are empty this returns an empty string, without a lone line feed.
    if (stderr.isEmpty())
        return stdout;
    if (stdout.isEmpty())
        return stderr;
    return stdout + QLatin1Char('\n') + stderr;
}

} // namespace orvane
