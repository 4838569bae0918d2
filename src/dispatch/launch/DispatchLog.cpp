/*
 * Builds the lines of the dispatch log and appends them to a file, opening it anew for each line
 * so no handle is kept between calls.
 */
#include "dispatch/launch/DispatchLog.h"

#include "persistence/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace orvane {

namespace launchlog {
Q_LOGGING_CATEGORY(lcDispatch, "app.orvane.dispatch")

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace launchlog

QString DispatchLog::filePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/supervisor/app-dispatch.log");
}

// The message "a b" gives the stamp, two spaces, "a b" and a line feed, encoded as UTF-8.
QByteArray DispatchLog::line(const QString& message, const QDateTime& at)
{
    return (Trace::timestamp(at) + QStringLiteral("  ") + message + QLatin1Char('\n')).toUtf8();
}

void DispatchLog::append(const QString& message, const QDateTime& at)
{
    append(filePath(), message, at);
}

void DispatchLog::append(const QString& file, const QString& message, const QDateTime& at)
{
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // as it stands. This happens before the file is opened, so the system log has the message even
    // when the file cannot be written.
    qCInfo(launchlog::lcDispatch, "%s", qUtf8Printable(message));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Opened to append, and created when missing: a file that failed to open is never
    // replaced by the one line.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    (void)out.write(line(message, at));
}

QString DispatchLog::orphanSessionMessage(const QString& session)
{
    return QStringLiteral("orphan session ") + session + QStringLiteral(" (no instance) — closing before dispatch");
}

QString DispatchLog::outcomeMessage(const QString& project, bool launched, int exitCode, bool ok, const QString& output)
{
    using launchlog::truth;
    // Replacing comes before cutting, so each line feed uses three characters of the limit: "a", a
    // line feed and "b" count as five, not three.
    QString out = output;
    out.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return QStringLiteral("project=") + project + QStringLiteral(" launched=") + truth(launched) + QStringLiteral(" exit=")
           + QString::number(exitCode) + QStringLiteral(" ok=") + truth(ok) + QStringLiteral(" out=[") + out.left(kOutputLimit)
           + QLatin1Char(']');
}

} // namespace orvane
