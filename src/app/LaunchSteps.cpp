#include "app/LaunchSteps.h"

#include <QFile>

namespace orvane::app {

bool LaunchSteps::tracedIn(const QByteArray& statusText)
{
    for (const QByteArray& line : statusText.split('\n')) {
        if (!line.startsWith("TracerPid:"))
            continue;
        bool ok = false;
        const qint64 tracer = line.mid(10).trimmed().toLongLong(&ok);
        return ok && tracer != 0;
    }
    return false;
}

bool LaunchSteps::underDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    return tracedIn(status.read(64 * 1024));
}

QString LaunchSteps::launchLine(qint64 pid, bool debugger)
{
    return QStringLiteral("Orvane launch pid=%1 debugger=%2")
        .arg(QString::number(pid), debugger ? QStringLiteral("true") : QStringLiteral("false"));
}

bool LaunchSteps::isWeekURL(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1StringView("orvane"), Qt::CaseInsensitive) == 0
           && url.host().compare(QLatin1StringView("week"), Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> LaunchSteps::weekURLIn(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (isWeekURL(url))
            return url;
    }
    return std::nullopt;
}

} // namespace orvane::app
