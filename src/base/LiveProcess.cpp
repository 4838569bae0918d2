#include "base/LiveProcess.h"

#include "base/BoundedFile.h"

#include <cerrno>
#include <climits>

#include <signal.h>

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

QString LiveProcess::shellFunction()
{
    return QString::fromUtf8(kShell);
}

} // namespace orvane
