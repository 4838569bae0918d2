/*
 * Joins the prefix and the tail into script text and puts the program ahead of the values, so a
 * caller's first value is "$2", not "$1".
 */
#include "engine/client/EngineCommand.h"

namespace orvane {

QString EngineCommand::script(const QString& tail) const
{
    return tail.isEmpty() ? prefix : prefix + QLatin1Char(' ') + tail;
}

QStringList EngineCommand::arguments(const QStringList& values) const
{
    QStringList args{program};
    args += values;
    return args;
}

RunRequest EngineCommand::request(const QString& tail, const QStringList& values, std::chrono::seconds timeout) const
{
    return RunRequest{.script = script(tail), .args = arguments(values), .timeout = double(timeout.count())};
}

} // namespace orvane
