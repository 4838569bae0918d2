#include "base/LiveProcess.h"

#include "base/BoundedFile.h"

#include <QList>

#include <cerrno>
#include <climits>

#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace orvane {

namespace {

// The state letter follows the last ")": the name before it may hold spaces and parentheses.
constexpr auto kShell = R"sh(orvane_process_runs() {
  local st
  case "$1" in ''|0*|*[!0-9]*) return 1 ;; esac
  (( ${#1} <= 10 && $1 <= 2147483647 )) || return 1
  kill -0 "$1" 2>/dev/null || return 1
  st="$(head -c 4096 "/proc/$1/stat" 2>/dev/null)" || return 0
  st="${st##*) }"
  case "${st:0:1}" in Z|X) return 1 ;; esac
  return 0
}
)sh";

} // namespace

bool LiveProcess::runs(qint64 pid)
{
    if (pid < 1 || pid > INT32_MAX)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const auto stat = BoundedFile::readKernelFile(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    if (!stat)
        return true;
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0 || close + 2 >= stat->size())
        return true;
    const char state = stat->at(close + 2);
    return state != 'Z' && state != 'X';
}

std::optional<quint64> LiveProcess::startTicks(qint64 pid)
{
    if (pid < 1 || !runs(pid))
        return std::nullopt;
    const auto stat = BoundedFile::readKernelFile(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    if (!stat)
        return std::nullopt;
    // The command name in parentheses may hold spaces and parentheses: fields start after the
    // last ')'. Field 3 (state) is the first after the name; field 22 (starttime) is 19 further on.
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat->mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ticks;
}

std::optional<QDateTime> LiveProcess::startedAt(qint64 pid)
{
    const std::optional<quint64> ticks = startTicks(pid);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticks || perSecond <= 0)
        return std::nullopt;
    timespec boot{};
    timespec wall{};
    if (::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ::clock_gettime(CLOCK_REALTIME, &wall) != 0)
        return std::nullopt;
    const qint64 sinceBootMs = qint64(boot.tv_sec) * 1000 + boot.tv_nsec / 1'000'000;
    const qint64 wallMs = qint64(wall.tv_sec) * 1000 + wall.tv_nsec / 1'000'000;
    const qint64 startedMs = qint64(*ticks) * 1000 / perSecond;
    return QDateTime::fromMSecsSinceEpoch(wallMs - sinceBootMs + startedMs, Qt::UTC);
}

QString LiveProcess::shellFunction()
{
    return QString::fromUtf8(kShell);
}

} // namespace orvane
