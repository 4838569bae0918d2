#include "app/LaunchSteps.h"

#include <QFile>
#include <QGuiApplication>

#include <ctime>

#include <unistd.h>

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

std::optional<qint64> LaunchSteps::startTicksIn(const QByteArray& statText)
{
    // The command name (field 2) is in parentheses and may hold spaces and parentheses: the
    // fields are counted from after its last closing one, which is field 3.
    const qsizetype close = statText.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = statText.mid(close + 1).simplified().split(' ');
    constexpr int kStartTime = 22 - 3;
    if (fields.size() <= kStartTime)
        return std::nullopt;
    bool ok = false;
    const qint64 ticks = fields.at(kStartTime).toLongLong(&ok);
    return ok ? std::optional<qint64>(ticks) : std::nullopt;
}

std::optional<qint64> LaunchSteps::msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto ticks = startTicksIn(stat.read(4096));
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now {};
    if (!ticks || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const qint64 nowMs = static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    return nowMs - *ticks * 1000 / perSecond;
}

QString LaunchSteps::launchLine(qint64 pid, bool debugger)
{
    return QStringLiteral("Orvane launch pid=%1 debugger=%2")
        .arg(QString::number(pid), debugger ? QStringLiteral("true") : QStringLiteral("false"));
}

void LaunchSteps::nameApplication(const QString& version)
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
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
